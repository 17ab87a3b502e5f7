/*
 * Records, as text, each request the client code sends through EngineFrame::sed, and installs
 * itself there for its lifetime. Every override turns its arguments into a line such as
 * "sell(500,301)" and appends it to calls without writing anything to the stream. take() hands the
 * log to a test and empties it, so each check sees only what was sent since the last one. The
 * constructor saves the writer that was installed before and the destructor puts it back, so
 * recorders nest like a stack as long as they are destroyed in reverse order of creation.
 */
#pragma once

// A request writer that records the requests the panels, item views, map
// clicks and default actions send, as text ("sell(50,-50001)",
// "sendMessage(hello)") instead of writing them. It is installed as
// EngineFrame::sed for its lifetime.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/EngineFrame.h"
#include "network/client/MemoryChannel.h"
#include "network/client/ServerEventDispatcher.h"

namespace clienttest {

class RecordingRequests : public zun::network::client::ServerEventDispatcher {
public:
    // The old writer is saved before this one is installed, because the destructor needs it to
    // restore EngineFrame::sed.
    RecordingRequests() : ServerEventDispatcher(output, listeners) {
        previous = quilmar::client::EngineFrame::sed;
        quilmar::client::EngineFrame::sed = this;
    }
    // Restores exactly what the constructor found, which may be nullptr, whether or not anything
    // reassigned sed in the meantime.
    ~RecordingRequests() override { quilmar::client::EngineFrame::sed = previous; }
    RecordingRequests(const RecordingRequests&) = delete;
    RecordingRequests& operator=(const RecordingRequests&) = delete;

    // Public, so tests may also read or clear it directly; take() is the way to read and reset in
    // one step.
    std::vector<std::string> calls;
    // The calls so far, then forgets them.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    // A call with no arguments still gets parentheses, so this records "requestLogout()".
    void requestLogout() override { record("requestLogout"); }
    // Items and map clicks.
    void attack(int64_t id) override { record("attack", id); }
    void stopAttack() override { record("stopAttack"); }
    void eat(int64_t id) override { record("eat", id); }
    void use(int16_t product, int64_t id) override { record("use", product, id); }
    void drink(int64_t id) override { record("drink", id); }
    void read(int64_t id) override { record("read", id); }
    void makeLight(int64_t id) override { record("makeLight", id); }
    void extinguishLight(int64_t id) override { record("extinguishLight", id); }
    void setPosition(int64_t item, int16_t slot) override { record("setPosition", item, slot); }
    void setPosition(int64_t item, int64_t container, int16_t slot) override {
        record("setPosition", item, container, slot);
    }
    void setPosition(int64_t item, int16_t w, int16_t x, int16_t z, int32_t y) override {
        record("setPosition", item, w, x, z, y);
    }
    void openContainer(int64_t id) override { record("openContainer", id); }
    void closeContainer(int64_t id) override { record("closeContainer", id); }
    void updateMoney(int64_t id) override { record("updateMoney", id); }

    // Shop, dialogue and trade.
    void requestCatalog(int64_t npc) override { record("requestCatalog", npc); }
    void sell(int64_t npc, int64_t item) override { record("sell", npc, item); }
    void requestPrice(int64_t npc, int64_t item, int32_t kind) override { record("requestPrice", npc, item, kind); }
    void buy(int64_t npc, int64_t item, int16_t slot) override { record("buy", npc, item, slot); }
    void buy(int64_t npc, int64_t item, int64_t container, int16_t slot) override {
        record("buy", npc, item, container, slot);
    }
    void buy(int64_t npc, int64_t item, int16_t w, int16_t x, int16_t z, int32_t y) override {
        record("buy", npc, item, w, x, z, y);
    }
    void repair(int64_t npc, int64_t item) override { record("repair", npc, item); }
    void identify(int64_t id) override { record("identify", id); }
    void identify(int64_t npc, int64_t item) override { record("identify", npc, item); }
    void requestDialogs(int64_t npc) override { record("requestDialogs", npc); }
    void sendAnswer(int64_t npc, int32_t action) override { record("sendAnswer", npc, action); }
    void cancelTrade() override { record("cancelTrade"); }
    void sendTradeItem(int64_t item, int16_t slot) override { record("sendTradeItem", item, slot); }
    void sendTradeStatusOK() override { record("sendTradeStatusOK"); }
    void sendTradeStatusFinish() override { record("sendTradeStatusFinish"); }
    void sendTradeMoney(int64_t money) override { record("sendTradeMoney", money); }
    void resetTradeItem(int16_t slot) override { record("resetTradeItem", slot); }

    // Chat and friends.
    void addVIP(const std::string& name) override { record("addVIP", name); }
    void delVIP(int64_t id) override { record("delVIP", id); }
    // The int8_t widens to int64_t in text(), so channel 3 is recorded as "channelLogin(3)", a
    // number and not a character.
    void channelLogin(int8_t channel) override { record("channelLogin", channel); }
    void channelLogout(int8_t channel) override { record("channelLogout", channel); }
    void sendMessage(const std::string& text) override { record("sendMessage", text); }
    void sendChannelMessage(int8_t channel, const std::string& text) override {
        record("sendChannelMessage", channel, text);
    }
    void sendPrivateMessage(int64_t id, const std::string& text) override {
        record("sendPrivateMessage", id, text);
    }

private:
    // Strings pass through unchanged. Every integer argument, from int8_t to int64_t, goes to the
    // int64_t overload and becomes decimal digits, so negative shop ids keep their sign.
    static std::string text(const std::string& value) { return value; }
    static std::string text(int64_t value) { return std::to_string(value); }

    template <class... Values>
    void record(const char* name, const Values&... values) {
        // Example: record("sell", 50, -50001) gives the parts {"50","-50001"}, and the loop below
        // turns them into "sell(50,-50001)".
        const std::vector<std::string> parts{text(values)...};
        std::string line = std::string(name) + "(";
        // A comma goes only between parts, so an empty pack leaves "name(" to be closed as
        // "name()".
        for (size_t i = 0; i < parts.size(); ++i) line += (i > 0 ? "," : "") + parts[i];
        calls.push_back(line + ")");
    }

    // Channel, stream and listener list exist only to satisfy the base constructor. The overrides
    // above never write to the stream.
    zun::network::client::MemoryChannel channel;
    zun::network::client::DataOutputStream output{channel};
    std::vector<zun::network::client::ClientEventListener*> listeners;
    // The writer that was installed when this one was built; the destructor restores it.
    zun::network::client::ServerEventDispatcher* previous = nullptr;
};

}  // namespace clienttest
