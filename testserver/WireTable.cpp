/*
 * Builds the protocol's two layout tables from lines of text: events are what the server sends,
 * requests what the client sends. Each line holds a message name followed by field-kind words, and
 * its place in the array gives its id, 0x8000 plus the index. Each table is built once, on its
 * first use, into a function-local static and is returned by reference, so the Layout pointers
 * handed out by the lookups stay valid for the life of the program. Lookup by name scans the table
 * in line order, while lookup by id indexes it directly.
 */
#include "WireTable.h"

#include <sstream>
#include <stdexcept>

namespace quilmar::testserver {

namespace {

// Name, then the field kinds in wire order. Ids count up from 0x8000 in the
// order of the lines.
const char* const EVENT_LINES[] = {
    "LOGIN_RESULT_BJ i8 i64",
    "LOGOUT_BI i8 i32",
    "SEND_MESSAGE_JL i64 text",
    "SEND_PRIVATE_MESSAGE_JLL i64 text text",
    "NEW_CHAT_CHANNEL_BL i8 text",
    "CHAT_BLL i8 text text",
    "SEND_V_I_P_JLB i64 text i8",
    "UPDATE_V_I_P_JB i64 i8",
    "SET_ANIMATION_B i8",
    "SET_ANIMATION_BS i8 i16",
    "SET_ANIMATION_JB i64 i8",
    "SET_ANIMATION_JBS i64 i8 i16",
    "SET_PARTICLE_I i32",
    "SET_PARTICLE_JI i64 i32",
    "SET_PARTICLE_SSSII i16 i16 i16 i32 i32",
    "SET_PARTICLE_SSSII1 i16 i16 i16 i32 i32list",
    "SET_PARTICLE_LOOPS_JIB i64 i32 i8",
    "SET_BULLET_SSIS i16 i16 i32 i16",
    "SET_BULLET_JSSIS i64 i16 i16 i32 i16",
    "NEW_SERVER_MESSAGE_I i32",
    "NEW_SERVER_MESSAGE_IB i32 i8",
    "NEW_SERVER_MESSAGE_IJB i32 i64 i8",
    "NEW_SERVER_MESSAGE_II i32 i32",
    "NEW_SERVER_MESSAGE_IIB i32 i32 i8",
    "NEW_SERVER_MESSAGE_III i32 i32 i32",
    "NEW_SERVER_MESSAGE_IIIB i32 i32 i32 i8",
    "NEW_SERVER_MESSAGE_IIII i32 i32 i32 i32",
    "NEW_SERVER_MESSAGE_IIIIB i32 i32 i32 i32 i8",
    "NEW_SERVER_MESSAGE_IIIL i32 i32 i32 text",
    "NEW_SERVER_MESSAGE_IIILB i32 i32 i32 text i8",
    "NEW_ITEM_JS i64 i16",
    "NEW_LOOT_CONTAINER_JSJ i64 i16 i64",
    "NEW_LOOT_CONTAINER_JSJJI i64 i16 i64 i64 i32",
    "SET_POSITION_JSSSI i64 i16 i16 i16 i32",
    "SET_POSITION_SSSI i16 i16 i16 i32",
    "SET_POSITION_JJS i64 i64 i16",
    "SET_POSITION_JJ i64 i64",
    "SET_POSITION_JS i64 i16",
    "SET_DEFENSE_JFFFFFFFF i64 f32 f32 f32 f32 f32 f32 f32 f32",
    "SET_OFFENSE_JFFFFFFFF i64 f32 f32 f32 f32 f32 f32 f32 f32",
    "SET_STRUCTURE_POINTS_JS i64 i16",
    "REMOVE_ITEM_J i64",
    "SET_HITPOINTS_JBI i64 i8 i32",
    "SET_HITPOINTS_JBIII i64 i8 i32 i32 i32",
    "SET_HITPOINTS_BI i8 i32",
    "OPEN_CONTAINER_J i64",
    "CLOSE_CONTAINER_J i64",
    "SET_PRICE_I i32",
    "NEW_SHOP_ITEM_JJSSI i64 i64 i16 i16 i32",
    "SET_SPEED_JS i64 i16",
    "SET_MONEY_J i64",
    "SET_MANA_I i32",
    "SET_GOOD_KARMA_S i16",
    "SET_GOOD_KARMA_JS i64 i16",
    "SET_LEVEL_JS i64 i16",
    "SET_LEVEL_S i16",
    "SET_NAME_JL i64 text",
    "SET_NAME_JLZZ i64 text bool bool",
    "SET_MENGE_JS i64 i16",
    "SET_STAT_BSII i8 i16 i32 i32",
    "SET_SKILL_SSIIB i16 i16 i32 i32 i8",
    "SEND_TEXT_L text",
    "SEND_ANSWER_LI text i32",
    "CLOSE_DIALOG",
    "ADD_QUEST_SZ i16 bool",
    "UPDATE_QUEST_SZ i16 bool",
    "UPDATE_CONDITION_IZ i32 bool",
    "ADD_HOT_MAGIC_BUTTON_SS i16 i16",
    "DYING",
    "IDENTIFIED_ITEM_J i64",
    "SHOW_TRADE_WINDOW_J i64",
    "ASK_FOR_TRADE_J i64",
    "CANCEL_ASK_FOR_TRADE_J i64",
    "CANCEL_TRADE",
    "SEND_TRADE_STATUS_B i8",
    "FINISH_TRADE",
    "SEND_TRADE_MONEY_J i64",
    "RESET_TRADE_ITEM_S i16",
    "SET_LIGHT_ISS i32 i16 i16",
    "SET_LIGHT_JISS i64 i32 i16 i16",
    "SET_LIGHT_ISSSSSI i32 i16 i16 i16 i16 i16 i32",
    "SET_BURNING_TIME_JI i64 i32",
    "EXTINGUISH_LIGHT_JI i64 i32",
    "EXTINGUISH_LIGHT_J i64",
};

// Request ids follow the line order too, so inserting or moving a line renumbers every request
// after it. A line holding only a name, such as REQUEST_LOGOUT_L, is a message with no fields and
// encodes as its id alone.
const char* const REQUEST_LINES[] = {
    "LOGIN_LLL text text",
    "REQUEST_LOGOUT_L",
    "GOTO_POS_LSSSI i16 i16 i16 i32",
    "ATTACK_LJ i64",
    "STOP_ATTACK_L",
    "ADD_V_I_P_LL text",
    "DEL_V_I_P_LJ i64",
    "CHANNEL_LOGIN_LB i8",
    "CHANNEL_LOGOUT_LB i8",
    "SEND_MESSAGE_LL text",
    "SEND_CHANNEL_MESSAGE_LBL i8 text",
    "SEND_PRIVATE_MESSAGE_LJL i64 text",
    "EAT_LJ i64",
    "USE_LSJ i16 i64",
    "IDENTIFY_LJ i64",
    "DRINK_LJ i64",
    "READ_LJ i64",
    "MAKE_LIGHT_LJ i64",
    "EXTINGUISH_LIGHT_LJ i64",
    "SET_POSITION_LJS i64 i16",
    "SET_POSITION_LJJS i64 i64 i16",
    "SET_POSITION_LJSSSI i64 i16 i16 i16 i32",
    "OPEN_CONTAINER_LJ i64",
    "CLOSE_CONTAINER_LJ i64",
    "MARK_OPPONENT_LJ i64",
    "UNMARK_OPPONENT_L",
    "REQUEST_CATALOG_LJ i64",
    "SELL_LJJ i64 i64",
    "REQUEST_PRICE_LJJI i64 i64 i32",
    "BUY_LJJS i64 i64 i16",
    "BUY_LJJJS i64 i64 i64 i16",
    "BUY_LJJSSSI i64 i64 i16 i16 i16 i32",
    "REPAIR_LJJ i64 i64",
    "IDENTIFY_LJJ i64 i64",
    "SET_HIT_REGION_LB i8",
    "CAST_SPELL_LS i16",
    "CAST_SPELL_LSJ i16 i64",
    "CAST_SPELL_LSSSSI i16 i16 i16 i16 i32",
    "REQUEST_DIALOGS_LJ i64",
    "SEND_ANSWER_LJI i64 i32",
    "REQUEST_QUEST_UPDATE_L",
    "REQUEST_CONDITION_UPDATE_LS i16",
    "UPDATE_MONEY_LJ i64",
    "ADD_HOT_MAGIC_BUTTON_LSS i16 i16",
    "ASK_FOR_TRADE_LJ i64",
    "CANCEL_ASK_FOR_TRADE_LJ i64",
    "CANCEL_TRADE_L",
    "SEND_TRADE_ITEM_LJS i64 i16",
    "SEND_TRADE_STATUS_O_K_L",
    "SEND_TRADE_STATUS_FINISH_L",
    "SEND_TRADE_MONEY_LJ i64",
    "RESET_TRADE_ITEM_LS i16",
    "SEND_EXCEPTION_LL text",
};

// The first whitespace-separated word is the name and every later word a field kind. An unknown
// word makes parseField throw std::invalid_argument. Thrown inside the static initialiser of
// events() or requests(), that leaves the table unbuilt, and the next call tries to build it
// again.
template <size_t N>
std::vector<Layout> build(const char* const (&lines)[N]) {
    std::vector<Layout> layouts;
    for (size_t i = 0; i < N; ++i) {
        std::istringstream in(lines[i]);
        // The id is the line's index plus 0x8000; the uint16_t cast keeps it exact while a table
        // has no more than 0x8000 lines.
        Layout layout{static_cast<uint16_t>(0x8000 + i), {}, {}};
        in >> layout.name;
        for (std::string word; in >> word;) layout.fields.push_back(WireTable::parseField(word));
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

const Layout* find(const std::vector<Layout>& layouts, std::string_view name) {
    // This is a linear scan in line order, so with a duplicate name the earlier line wins, and the
    // later one can be reached only by id.
    for (const Layout& l : layouts)
        if (l.name == name) return &l;
    return nullptr;
}

}  // namespace

Field WireTable::parseField(std::string_view word) {
    // Only these exact lower-case words are accepted; "I8" or "int" throws.
    if (word == "i8") return Field::Int8;
    if (word == "i16") return Field::Int16;
    if (word == "i32") return Field::Int32;
    if (word == "i64") return Field::Int64;
    if (word == "f32") return Field::Float32;
    if (word == "bool") return Field::Bool;
    if (word == "text") return Field::Text;
    if (word == "i32list") return Field::Int32List;
    throw std::invalid_argument("unknown field kind: " + std::string(word));
}

const std::vector<Layout>& WireTable::events() {
    // A function-local static is built on the first call, its initialisation is thread-safe since
    // C++11, and every caller shares it.
    static const std::vector<Layout> table = build(EVENT_LINES);
    return table;
}

const std::vector<Layout>& WireTable::requests() {
    static const std::vector<Layout> table = build(REQUEST_LINES);
    return table;
}

const Layout* WireTable::findEvent(std::string_view name) { return find(events(), name); }
const Layout* WireTable::findRequest(std::string_view name) { return find(requests(), name); }

const Layout* WireTable::requestById(uint16_t id) {
    const auto& table = requests();
    // This is the same range check decode makes, but it returns null instead of throwing: with
    // three requests, 0x8003 gives null.
    if (id < 0x8000 || id - 0x8000u >= table.size()) return nullptr;
    return &table[id - 0x8000u];
}

}  // namespace quilmar::testserver
