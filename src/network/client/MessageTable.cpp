/*
 * Builds the compile-time table of messages from the server and works out where each one ends in
 * the byte stream. Each row pairs a message name with a listener callback. The letters after the
 * name's last underscore give the field kinds. Those kinds select the callback's overload by
 * parameter type and give the row's fixed byte count and whether a text or list makes its length
 * variable. Each row's Decoder reads the fields in wire order and then calls the callback on every
 * listener. Static checks prove that each ClientEventIDs constant names its own row, and frame
 * measures the first message in buffered bytes so that only whole messages are decoded.
 */
#include "network/client/MessageTable.h"

#include <utility>

#include "network/client/ClientEventIDs.h"

namespace zun::network::client {

namespace {

using L = ClientEventListener;

// The callback parameter of each field kind.
template <char K>
struct Param;
template <> struct Param<'B'> { using type = int8_t; };
template <> struct Param<'S'> { using type = int16_t; };
template <> struct Param<'I'> { using type = int32_t; };
template <> struct Param<'J'> { using type = int64_t; };
template <> struct Param<'F'> { using type = float; };
template <> struct Param<'Z'> { using type = bool; };
// Texts and lists are taken by const reference; Decoder decays these parameters to std::string and
// std::vector<int32_t> to hold the values it reads.
template <> struct Param<'L'> { using type = const std::string&; };
template <> struct Param<'1'> { using type = const std::vector<int32_t>&; };

// The listener callback type that the fields of a message name call for; it
// picks the callback among those of the same name.
template <MessageName N>
struct Callback {
    // Parsed as an event name, so a name whose last word is no field list, such as CLOSE_DIALOG,
    // yields zero fields and selects a callback without parameters.
    static constexpr FieldKinds FIELDS = FieldKinds::ofName(N.view(), false);
    // Only declared, for use inside decltype: expanding Param over each kind spells the member
    // pointer type. For example, SET_POSITION_JJS gives void (L::*)(int64_t, int64_t, int16_t), so
    // &L::setPosition converts to exactly that overload.
    template <size_t... I>
    static auto pointer(std::index_sequence<I...>) -> void (L::*)(typename Param<FIELDS.kind[I]>::type...);
    using type = decltype(pointer(std::make_index_sequence<FIELDS.count>{}));
};

// Reads the fields the callback's parameters name, then calls it on every listener.
template <auto M>
struct Decoder;
// The partial specialization deduces the parameter types A from the pointer value M itself, so
// each table row gets its own deliver function.
template <class... A, void (L::*M)(A...)>
struct Decoder<M> {
    // Has the signature of Event::deliver, so its address fills that field of a row.
    static void deliver(DataInputStream& input, std::vector<L*>& listeners) {
        // A braced list is evaluated left to right: the fields are read in wire order.
        const std::tuple<std::decay_t<A>...> values{WireField<std::decay_t<A>>::read(input)...};
        // Indexing up to a count fixed before the first call means a listener appended by a
        // callback is not called for this message, and no iterator is held across the calls.
        const size_t count = listeners.size();
        // The fields are read once, and every listener receives the same decoded values in list
        // order.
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
        // 'L', '1' and any other letter land here; event() treats a size of 0 as marking a
        // variable-length field.
        default:
            return 0;
    }
}

// The second parameter has the Callback type, so a row whose callback has no overload matching its
// name's letters does not compile.
template <MessageName N, typename Callback<N>::type M>
constexpr MessageTable::Event event() {
    constexpr FieldKinds fields = Callback<N>::FIELDS;
    // Starts at 2 for the 16-bit id. For example, SET_HITPOINTS_JBI gives 2 + 8 + 1 + 4 = 15 and
    // is not variable. SEND_MESSAGE_JL gives 2 + 8 = 10 and is variable, and frame adds the text's
    // count and characters.
    uint32_t fixed = 2;
    for (size_t i = 0; i < fields.count; ++i) fixed += fixedSize(fields.kind[i]);
    bool variable = false;
    for (size_t i = 0; i < fields.count; ++i) variable = variable || fixedSize(fields.kind[i]) == 0;
    // Members follow Event's order: name, fields, fixedBytes, variable, deliver. N.text points
    // into a class-type template parameter object, which has static storage duration, so the
    // pointer outlives this call.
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

// The name of the message from the server with this id.
constexpr std::string_view eventName(int16_t id) { return EVENTS.at(static_cast<size_t>(id - MessageTable::FIRST_ID)).name; }

// Each id is its event's row of the table.
static_assert(ClientEventIDs::COUNT == MessageTable::EVENT_COUNT);
// Each check compares the row eventName gives for an id constant with the name spelt here. A
// differing letter fails through sameLetter, whose message shows both letters. An id beyond the
// table fails in std::array::at during constant evaluation.
static_assert(namesItsRow<&eventName, ClientEventIDs::LOGIN_RESULT_BJ, "LOGIN_RESULT_BJ">());
static_assert(namesItsRow<&eventName, ClientEventIDs::LOGOUT_BI, "LOGOUT_BI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SEND_MESSAGE_JL, "SEND_MESSAGE_JL">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SEND_PRIVATE_MESSAGE_JLL, "SEND_PRIVATE_MESSAGE_JLL">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_CHAT_CHANNEL_BL, "NEW_CHAT_CHANNEL_BL">());
static_assert(namesItsRow<&eventName, ClientEventIDs::CHAT_BLL, "CHAT_BLL">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SEND_V_I_P_JLB, "SEND_V_I_P_JLB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::UPDATE_V_I_P_JB, "UPDATE_V_I_P_JB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_ANIMATION_B, "SET_ANIMATION_B">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_ANIMATION_BS, "SET_ANIMATION_BS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_ANIMATION_JB, "SET_ANIMATION_JB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_ANIMATION_JBS, "SET_ANIMATION_JBS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_PARTICLE_I, "SET_PARTICLE_I">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_PARTICLE_JI, "SET_PARTICLE_JI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_PARTICLE_SSSII, "SET_PARTICLE_SSSII">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_PARTICLE_SSSII1, "SET_PARTICLE_SSSII1">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_PARTICLE_LOOPS_JIB, "SET_PARTICLE_LOOPS_JIB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_BULLET_SSIS, "SET_BULLET_SSIS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_BULLET_JSSIS, "SET_BULLET_JSSIS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_I, "NEW_SERVER_MESSAGE_I">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IB, "NEW_SERVER_MESSAGE_IB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IJB, "NEW_SERVER_MESSAGE_IJB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_II, "NEW_SERVER_MESSAGE_II">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IIB, "NEW_SERVER_MESSAGE_IIB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_III, "NEW_SERVER_MESSAGE_III">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IIIB, "NEW_SERVER_MESSAGE_IIIB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IIII, "NEW_SERVER_MESSAGE_IIII">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IIIIB, "NEW_SERVER_MESSAGE_IIIIB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IIIL, "NEW_SERVER_MESSAGE_IIIL">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SERVER_MESSAGE_IIILB, "NEW_SERVER_MESSAGE_IIILB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_ITEM_JS, "NEW_ITEM_JS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_LOOT_CONTAINER_JSJ, "NEW_LOOT_CONTAINER_JSJ">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_LOOT_CONTAINER_JSJJI, "NEW_LOOT_CONTAINER_JSJJI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_POSITION_JSSSI, "SET_POSITION_JSSSI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_POSITION_SSSI, "SET_POSITION_SSSI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_POSITION_JJS, "SET_POSITION_JJS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_POSITION_JJ, "SET_POSITION_JJ">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_POSITION_JS, "SET_POSITION_JS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_DEFENSE_JFFFFFFFF, "SET_DEFENSE_JFFFFFFFF">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_OFFENSE_JFFFFFFFF, "SET_OFFENSE_JFFFFFFFF">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_STRUCTURE_POINTS_JS, "SET_STRUCTURE_POINTS_JS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::REMOVE_ITEM_J, "REMOVE_ITEM_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_HITPOINTS_JBI, "SET_HITPOINTS_JBI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_HITPOINTS_JBIII, "SET_HITPOINTS_JBIII">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_HITPOINTS_BI, "SET_HITPOINTS_BI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::OPEN_CONTAINER_J, "OPEN_CONTAINER_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::CLOSE_CONTAINER_J, "CLOSE_CONTAINER_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_PRICE_I, "SET_PRICE_I">());
static_assert(namesItsRow<&eventName, ClientEventIDs::NEW_SHOP_ITEM_JJSSI, "NEW_SHOP_ITEM_JJSSI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_SPEED_JS, "SET_SPEED_JS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_MONEY_J, "SET_MONEY_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_MANA_I, "SET_MANA_I">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_GOOD_KARMA_S, "SET_GOOD_KARMA_S">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_GOOD_KARMA_JS, "SET_GOOD_KARMA_JS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_LEVEL_JS, "SET_LEVEL_JS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_LEVEL_S, "SET_LEVEL_S">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_NAME_JL, "SET_NAME_JL">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_NAME_JLZZ, "SET_NAME_JLZZ">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_MENGE_JS, "SET_MENGE_JS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_STAT_BSII, "SET_STAT_BSII">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_SKILL_SSIIB, "SET_SKILL_SSIIB">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SEND_TEXT_L, "SEND_TEXT_L">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SEND_ANSWER_LI, "SEND_ANSWER_LI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::CLOSE_DIALOG, "CLOSE_DIALOG">());
static_assert(namesItsRow<&eventName, ClientEventIDs::ADD_QUEST_SZ, "ADD_QUEST_SZ">());
static_assert(namesItsRow<&eventName, ClientEventIDs::UPDATE_QUEST_SZ, "UPDATE_QUEST_SZ">());
static_assert(namesItsRow<&eventName, ClientEventIDs::UPDATE_CONDITION_IZ, "UPDATE_CONDITION_IZ">());
static_assert(namesItsRow<&eventName, ClientEventIDs::ADD_HOT_MAGIC_BUTTON_SS, "ADD_HOT_MAGIC_BUTTON_SS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::DYING, "DYING">());
static_assert(namesItsRow<&eventName, ClientEventIDs::IDENTIFIED_ITEM_J, "IDENTIFIED_ITEM_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SHOW_TRADE_WINDOW_J, "SHOW_TRADE_WINDOW_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::ASK_FOR_TRADE_J, "ASK_FOR_TRADE_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::CANCEL_ASK_FOR_TRADE_J, "CANCEL_ASK_FOR_TRADE_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::CANCEL_TRADE, "CANCEL_TRADE">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SEND_TRADE_STATUS_B, "SEND_TRADE_STATUS_B">());
static_assert(namesItsRow<&eventName, ClientEventIDs::FINISH_TRADE, "FINISH_TRADE">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SEND_TRADE_MONEY_J, "SEND_TRADE_MONEY_J">());
static_assert(namesItsRow<&eventName, ClientEventIDs::RESET_TRADE_ITEM_S, "RESET_TRADE_ITEM_S">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_LIGHT_ISS, "SET_LIGHT_ISS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_LIGHT_JISS, "SET_LIGHT_JISS">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_LIGHT_ISSSSSI, "SET_LIGHT_ISSSSSI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::SET_BURNING_TIME_JI, "SET_BURNING_TIME_JI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::EXTINGUISH_LIGHT_JI, "EXTINGUISH_LIGHT_JI">());
static_assert(namesItsRow<&eventName, ClientEventIDs::EXTINGUISH_LIGHT_J, "EXTINGUISH_LIGHT_J">());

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

// Defined here, where EVENTS is visible; because longestEvent is constexpr, this const is
// constant-initialized before any code reads it.
const size_t MessageTable::MAX_EVENT_BYTES = longestEvent();

// Lets event() in the header index the table without seeing EVENTS.
const std::array<MessageTable::Event, MessageTable::EVENT_COUNT>& MessageTable::events() { return EVENTS; }

MessageTable::Frame MessageTable::frame(const uint8_t* bytes, size_t size) {
    // Without two bytes the id is unknown, so the frame asks for 2.
    if (size < 2) return {2, false};
    // The id is big-endian and read as signed. For example, bytes 0x80 0x05 give -32763, which
    // event() maps to row 5, CHAT_BLL.
    const Event* e = event(static_cast<int16_t>(bytes[0] << 8 | bytes[1]));
    // An unknown id is framed as complete at its two bytes, so the caller reads it without waiting
    // for more data.
    if (e == nullptr) return {2, true};
    // A row without texts or lists is always fixedBytes long; when it is incomplete, that length
    // exceeds the bytes present, as Frame requires.
    if (!e->variable) return {e->fixedBytes, size >= e->fixedBytes};
    // Walks the fields in wire order, skipping fixed ones by size and reading the count at the
    // head of each text or list.
    size_t at = 2;
    for (size_t i = 0; i < e->fields.count; ++i) {
        const char kind = e->fields.kind[i];
        if (kind != 'L' && kind != '1') {
            at += fixedSize(kind);
            continue;
        }
        // The count itself has not fully arrived, so the frame asks for the bytes up to and
        // including it.
        if (size < at + 2) return {at + 2, false};
        const int16_t count = static_cast<int16_t>(bytes[at] << 8 | bytes[at + 1]);
        at += 2;
        // A negative count stops the walk just after the count, and the frame is marked complete
        // so that decoding reaches the count.
        if (count < 0) return {at, true};
        // A list element is 4 bytes and a text byte is 1. For CHAT_BLL with a first text count of
        // 5: at is 2 + 1 = 3, the count moves at to 5, the text moves it to 10, and the second
        // count must then arrive at bytes 10 and 11.
        at += static_cast<size_t>(count) * (kind == '1' ? 4 : 1);
    }
    // When bytes are missing, at is the total length the counts seen so far require, which exceeds
    // size.
    return {at, size >= at};
}

}  // namespace zun::network::client
