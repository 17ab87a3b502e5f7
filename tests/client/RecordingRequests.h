#pragma once

// A request writer that records the trade, shop and dialogue requests as text
// ("sell(50,-50001)") instead of writing them, installed as EngineFrame::sed
// for its lifetime.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "client/EngineFrame.h"
#include "network/client/MemoryChannel.h"
#include "network/client/ServerEventDispatcher.h"

namespace clienttest {

class RecordingRequests : public zun::network::client::ServerEventDispatcher {
public:
    RecordingRequests() : ServerEventDispatcher(output, listeners) {
        previous = quilmar::client::EngineFrame::sed;
        quilmar::client::EngineFrame::sed = this;
    }
    ~RecordingRequests() override { quilmar::client::EngineFrame::sed = previous; }
    RecordingRequests(const RecordingRequests&) = delete;
    RecordingRequests& operator=(const RecordingRequests&) = delete;

    std::vector<std::string> calls;
    // The calls so far, then forgets them.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    void requestCatalog(int64_t npc) override { record("requestCatalog", {npc}); }
    void sell(int64_t npc, int64_t item) override { record("sell", {npc, item}); }
    void requestPrice(int64_t npc, int64_t item, int32_t kind) override { record("requestPrice", {npc, item, kind}); }
    void buy(int64_t npc, int64_t item, int16_t slot) override { record("buy", {npc, item, slot}); }
    void buy(int64_t npc, int64_t item, int64_t container, int16_t slot) override {
        record("buy", {npc, item, container, slot});
    }
    void repair(int64_t npc, int64_t item) override { record("repair", {npc, item}); }
    void identify(int64_t npc, int64_t item) override { record("identify", {npc, item}); }
    void requestDialogs(int64_t npc) override { record("requestDialogs", {npc}); }
    void sendAnswer(int64_t npc, int32_t action) override { record("sendAnswer", {npc, action}); }
    void cancelTrade() override { record("cancelTrade", {}); }
    void sendTradeItem(int64_t item, int16_t slot) override { record("sendTradeItem", {item, slot}); }
    void sendTradeStatusOK() override { record("sendTradeStatusOK", {}); }
    void sendTradeStatusFinish() override { record("sendTradeStatusFinish", {}); }
    void sendTradeMoney(int64_t money) override { record("sendTradeMoney", {money}); }
    void resetTradeItem(int16_t slot) override { record("resetTradeItem", {slot}); }
    void setPosition(int64_t item, int16_t slot) override { record("setPosition", {item, slot}); }
    void setPosition(int64_t item, int64_t container, int16_t slot) override {
        record("setPosition", {item, container, slot});
    }

private:
    void record(const char* name, std::initializer_list<int64_t> values) {
        std::string text = std::string(name) + "(";
        bool first = true;
        for (int64_t v : values) {
            text += (first ? "" : ",") + std::to_string(v);
            first = false;
        }
        calls.push_back(text + ")");
    }

    zun::network::client::MemoryChannel channel;
    zun::network::client::DataOutputStream output{channel};
    std::vector<zun::network::client::ClientEventListener*> listeners;
    zun::network::client::ServerEventDispatcher* previous = nullptr;
};

}  // namespace clienttest
