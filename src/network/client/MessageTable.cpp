#include "network/client/MessageTable.h"

#include <utility>

namespace zun::network::client {

namespace {

using L = ClientEventListener;

// A message name as a template argument.
template <size_t N>
struct Name {
    char text[N]{};
    constexpr Name(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// The callback parameter of each field kind.
template <char K>
struct Param;
template <> struct Param<'B'> { using type = int8_t; };
template <> struct Param<'S'> { using type = int16_t; };
template <> struct Param<'I'> { using type = int32_t; };
template <> struct Param<'J'> { using type = int64_t; };
template <> struct Param<'F'> { using type = float; };
template <> struct Param<'Z'> { using type = bool; };
template <> struct Param<'L'> { using type = const std::string&; };
template <> struct Param<'1'> { using type = const std::vector<int32_t>&; };

// The listener callback type that the fields of a message name call for; it
// picks the callback among those of the same name.
template <Name N>
struct Callback {
    static constexpr FieldKinds FIELDS = FieldKinds::ofName(N.view(), false);
    template <size_t... I>
    static auto pointer(std::index_sequence<I...>) -> void (L::*)(typename Param<FIELDS.kind[I]>::type...);
    using type = decltype(pointer(std::make_index_sequence<FIELDS.count>{}));
};

// Reads the fields the callback's parameters name, then calls it on every listener.
template <auto M>
struct Decoder;
template <class... A, void (L::*M)(A...)>
struct Decoder<M> {
    static void deliver(DataInputStream& input, std::vector<L*>& listeners) {
        // A braced list is evaluated left to right: the fields are read in wire order.
        const std::tuple<std::decay_t<A>...> values{WireField<std::decay_t<A>>::read(input)...};
        const size_t count = listeners.size();
        for (size_t i = 0; i < count; ++i) std::apply([&](const auto&... v) { (listeners[i]->*M)(v...); }, values);
    }
};

// Bytes of a field of fixed size; 0 for texts and lists.
constexpr uint32_t fixedSize(char kind) {
    switch (kind) {
        case 'B':
        case 'Z':
            return 1;
        case 'S':
            return 2;
        case 'I':
        case 'F':
            return 4;
        case 'J':
            return 8;
        default:
            return 0;
    }
}

template <Name N, typename Callback<N>::type M>
constexpr MessageTable::Event event() {
    constexpr FieldKinds fields = Callback<N>::FIELDS;
    uint32_t fixed = 2;
    for (size_t i = 0; i < fields.count; ++i) fixed += fixedSize(fields.kind[i]);
    bool variable = false;
    for (size_t i = 0; i < fields.count; ++i) variable = variable || fixedSize(fields.kind[i]) == 0;
    return {N.text, fields, fixed, variable, &Decoder<M>::deliver};
}

// In id order from 0x8000.
constexpr std::array<MessageTable::Event, MessageTable::EVENT_COUNT> EVENTS = {
    event<"LOGIN_RESULT_BJ", &L::loginResult>(),
    event<"LOGOUT_BI", &L::logout>(),
    event<"SEND_MESSAGE_JL", &L::sendMessage>(),
    event<"SEND_PRIVATE_MESSAGE_JLL", &L::sendPrivateMessage>(),
    event<"NEW_CHAT_CHANNEL_BL", &L::newChatChannel>(),
    event<"CHAT_BLL", &L::chat>(),
    event<"SEND_V_I_P_JLB", &L::sendVIP>(),
    event<"UPDATE_V_I_P_JB", &L::updateVIP>(),
    event<"SET_ANIMATION_B", &L::setAnimation>(),
    event<"SET_ANIMATION_BS", &L::setAnimation>(),
    event<"SET_ANIMATION_JB", &L::setAnimation>(),
    event<"SET_ANIMATION_JBS", &L::setAnimation>(),
    event<"SET_PARTICLE_I", &L::setParticle>(),
    event<"SET_PARTICLE_JI", &L::setParticle>(),
    event<"SET_PARTICLE_SSSII", &L::setParticle>(),
    event<"SET_PARTICLE_SSSII1", &L::setParticle>(),
    event<"SET_PARTICLE_LOOPS_JIB", &L::setParticleLoops>(),
    event<"SET_BULLET_SSIS", &L::setBullet>(),
    event<"SET_BULLET_JSSIS", &L::setBullet>(),
    event<"NEW_SERVER_MESSAGE_I", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IB", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IJB", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_II", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IIB", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_III", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IIIB", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IIII", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IIIIB", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IIIL", &L::newServerMessage>(),
    event<"NEW_SERVER_MESSAGE_IIILB", &L::newServerMessage>(),
    event<"NEW_ITEM_JS", &L::newItem>(),
    event<"NEW_LOOT_CONTAINER_JSJ", &L::newLootContainer>(),
    event<"NEW_LOOT_CONTAINER_JSJJI", &L::newLootContainer>(),
    event<"SET_POSITION_JSSSI", &L::setPosition>(),
    event<"SET_POSITION_SSSI", &L::setPosition>(),
    event<"SET_POSITION_JJS", &L::setPosition>(),
    event<"SET_POSITION_JJ", &L::setPosition>(),
    event<"SET_POSITION_JS", &L::setPosition>(),
    event<"SET_DEFENSE_JFFFFFFFF", &L::setDefense>(),
    event<"SET_OFFENSE_JFFFFFFFF", &L::setOffense>(),
    event<"SET_STRUCTURE_POINTS_JS", &L::setStructurePoints>(),
    event<"REMOVE_ITEM_J", &L::removeItem>(),
    event<"SET_HITPOINTS_JBI", &L::setHitpoints>(),
    event<"SET_HITPOINTS_JBIII", &L::setHitpoints>(),
    event<"SET_HITPOINTS_BI", &L::setHitpoints>(),
    event<"OPEN_CONTAINER_J", &L::openContainer>(),
    event<"CLOSE_CONTAINER_J", &L::closeContainer>(),
    event<"SET_PRICE_I", &L::setPrice>(),
    event<"NEW_SHOP_ITEM_JJSSI", &L::newShopItem>(),
    event<"SET_SPEED_JS", &L::setSpeed>(),
    event<"SET_MONEY_J", &L::setMoney>(),
    event<"SET_MANA_I", &L::setMana>(),
    event<"SET_GOOD_KARMA_S", &L::setGoodKarma>(),
    event<"SET_GOOD_KARMA_JS", &L::setGoodKarma>(),
    event<"SET_LEVEL_JS", &L::setLevel>(),
    event<"SET_LEVEL_S", &L::setLevel>(),
    event<"SET_NAME_JL", &L::setName>(),
    event<"SET_NAME_JLZZ", &L::setName>(),
    event<"SET_MENGE_JS", &L::setMenge>(),
    event<"SET_STAT_BSII", &L::setStat>(),
    event<"SET_SKILL_SSIIB", &L::setSkill>(),
    event<"SEND_TEXT_L", &L::sendText>(),
    event<"SEND_ANSWER_LI", &L::sendAnswer>(),
    event<"CLOSE_DIALOG", &L::closeDialog>(),
    event<"ADD_QUEST_SZ", &L::addQuest>(),
    event<"UPDATE_QUEST_SZ", &L::updateQuest>(),
    event<"UPDATE_CONDITION_IZ", &L::updateCondition>(),
    event<"ADD_HOT_MAGIC_BUTTON_SS", &L::addHotMagicButton>(),
    event<"DYING", &L::dying>(),
    event<"IDENTIFIED_ITEM_J", &L::identifiedItem>(),
    event<"SHOW_TRADE_WINDOW_J", &L::showTradeWindow>(),
    event<"ASK_FOR_TRADE_J", &L::askForTrade>(),
    event<"CANCEL_ASK_FOR_TRADE_J", &L::cancelAskForTrade>(),
    event<"CANCEL_TRADE", &L::cancelTrade>(),
    event<"SEND_TRADE_STATUS_B", &L::sendTradeStatus>(),
    event<"FINISH_TRADE", &L::finishTrade>(),
    event<"SEND_TRADE_MONEY_J", &L::sendTradeMoney>(),
    event<"RESET_TRADE_ITEM_S", &L::resetTradeItem>(),
    event<"SET_LIGHT_ISS", &L::setLight>(),
    event<"SET_LIGHT_JISS", &L::setLight>(),
    event<"SET_LIGHT_ISSSSSI", &L::setLight>(),
    event<"SET_BURNING_TIME_JI", &L::setBurningTime>(),
    event<"EXTINGUISH_LIGHT_JI", &L::extinguishLight>(),
    event<"EXTINGUISH_LIGHT_J", &L::extinguishLight>(),
};

constexpr size_t longestEvent() {
    size_t longest = 0;
    for (const MessageTable::Event& e : EVENTS) {
        size_t bytes = e.fixedBytes;
        for (size_t i = 0; i < e.fields.count; ++i) {
            if (e.fields.kind[i] == 'L') bytes += 2 + 32767;
            if (e.fields.kind[i] == '1') bytes += 2 + 4 * 32767;
        }
        if (bytes > longest) longest = bytes;
    }
    return longest;
}

}  // namespace

const size_t MessageTable::MAX_EVENT_BYTES = longestEvent();

const std::array<MessageTable::Event, MessageTable::EVENT_COUNT>& MessageTable::events() { return EVENTS; }

MessageTable::Frame MessageTable::frame(const uint8_t* bytes, size_t size) {
    if (size < 2) return {2, false};
    const Event* e = event(static_cast<int16_t>(bytes[0] << 8 | bytes[1]));
    if (e == nullptr) return {2, true};
    if (!e->variable) return {e->fixedBytes, size >= e->fixedBytes};
    size_t at = 2;
    for (size_t i = 0; i < e->fields.count; ++i) {
        const char kind = e->fields.kind[i];
        if (kind != 'L' && kind != '1') {
            at += fixedSize(kind);
            continue;
        }
        if (size < at + 2) return {at + 2, false};
        const int16_t count = static_cast<int16_t>(bytes[at] << 8 | bytes[at + 1]);
        at += 2;
        if (count < 0) return {at, true};
        at += static_cast<size_t>(count) * (kind == '1' ? 4 : 1);
    }
    return {at, size >= at};
}

}  // namespace zun::network::client
