#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "network/client/ClientEventListener.h"
#include "network/client/DataOutputStream.h"
#include "network/client/MessageTable.h"
#include "network/client/ServerEventIDs.h"
#include "tools/Exception.h"

namespace zun::network::client {

class NetworkClient;

// The request writer: one operation per request, in id order, each writing
// one whole message and flushing it. A failed write is reported to the
// listeners once (connectionBroken); from then on the connection counts as
// broken and requests are dropped, so reporting never re-enters itself.
class ServerEventDispatcher {
public:
    ServerEventDispatcher(DataOutputStream& output, std::vector<ClientEventListener*>& listeners);
    virtual ~ServerEventDispatcher() = default;
    ServerEventDispatcher(const ServerEventDispatcher&) = delete;
    ServerEventDispatcher& operator=(const ServerEventDispatcher&) = delete;

    virtual void login(const std::string& userName, const std::string& passwordDigest);
    virtual void requestLogout();
    virtual void gotoPos(int16_t w, int16_t x, int16_t z, int32_t y);
    virtual void attack(int64_t targetId);
    virtual void stopAttack();
    virtual void addVIP(const std::string& name);
    virtual void delVIP(int64_t friendId);
    virtual void channelLogin(int8_t channel);
    virtual void channelLogout(int8_t channel);
    virtual void sendMessage(const std::string& text);
    virtual void sendChannelMessage(int8_t channel, const std::string& text);
    virtual void sendPrivateMessage(int64_t friendId, const std::string& text);
    virtual void eat(int64_t id);
    virtual void use(int16_t productType, int64_t id);
    virtual void identify(int64_t id);
    virtual void drink(int64_t id);
    virtual void read(int64_t id);
    virtual void makeLight(int64_t id);
    virtual void extinguishLight(int64_t id);
    virtual void setPosition(int64_t itemId, int16_t slot);
    virtual void setPosition(int64_t itemId, int64_t containerId, int16_t slot);
    virtual void setPosition(int64_t itemId, int16_t w, int16_t x, int16_t z, int32_t y);
    virtual void openContainer(int64_t id);
    virtual void closeContainer(int64_t id);
    virtual void markOpponent(int64_t id);
    virtual void unmarkOpponent();
    virtual void requestCatalog(int64_t npcId);
    virtual void sell(int64_t npcId, int64_t itemId);
    virtual void requestPrice(int64_t npcId, int64_t itemId, int32_t kind);
    virtual void buy(int64_t npcId, int64_t shopItemId, int16_t slot);
    virtual void buy(int64_t npcId, int64_t shopItemId, int64_t containerId, int16_t slot);
    virtual void buy(int64_t npcId, int64_t shopItemId, int16_t w, int16_t x, int16_t z, int32_t y);
    virtual void repair(int64_t npcId, int64_t itemId);
    virtual void identify(int64_t npcId, int64_t itemId);
    virtual void setHitRegion(int8_t zone);
    virtual void castSpell(int16_t spellType);
    virtual void castSpell(int16_t spellType, int64_t targetId);
    virtual void castSpell(int16_t spellType, int16_t w, int16_t x, int16_t z, int32_t y);
    virtual void requestDialogs(int64_t npcId);
    virtual void sendAnswer(int64_t npcId, int32_t actionId);
    virtual void requestQuestUpdate();
    virtual void requestConditionUpdate(int16_t questId);
    virtual void updateMoney(int64_t id);
    virtual void addHotMagicButton(int16_t spellType, int16_t slot);
    virtual void askForTrade(int64_t playerId);
    virtual void cancelAskForTrade(int64_t playerId);
    virtual void cancelTrade();
    virtual void sendTradeItem(int64_t itemId, int16_t slot);
    virtual void sendTradeStatusOK();
    virtual void sendTradeStatusFinish();
    virtual void sendTradeMoney(int64_t money);
    virtual void resetTradeItem(int16_t slot);
    virtual void sendException(const std::string& text);

    bool isConnectionBroken() const { return broken; }

private:
    friend class NetworkClient;

    // Instantiated where a request's field letter and the writer's argument
    // differ: the compiler's message names both letters.
    template <char InTable, char InArguments>
    static constexpr bool sameFieldLetter() {
        static_assert(InTable == InArguments, "the request's field letter differs from the writer's argument type");
        return true;
    }
    template <int16_t Id, class... Field, size_t... I>
    static constexpr bool fieldsMatch(std::index_sequence<I...>) {
        return (sameFieldLetter<MessageTable::requestFields(Id).kind[I], WireField<Field>::KIND>() && ...);
    }

    // Writes the request's id and fields and flushes them; the argument types
    // must be the fields the message table gives the id.
    template <int16_t Id, class... Field>
    void send(const Field&... fields) {
        static_assert(MessageTable::requestFields(Id).count == sizeof...(Field), "not the number of fields of the request");
        static_assert(fieldsMatch<Id, Field...>(std::index_sequence_for<Field...>{}));
        if (broken) return;
        try {
            output.writeShort(Id);
            (WireField<Field>::write(output, fields), ...);
            output.flush();
        } catch (const zun::tools::IOException& e) {
            callConnectionBroken(e);
        }
    }

    // Marks the connection broken, logs the failure and calls connectionBroken()
    // on every listener in list order; does nothing once the connection is broken.
    void callConnectionBroken(const std::exception& exception);
    // The same without logging, for a failure already logged by the caller.
    void reportConnectionBroken(const std::exception* exception);

    DataOutputStream& output;
    std::vector<ClientEventListener*>& listeners;
    bool broken = false;
};

}  // namespace zun::network::client
