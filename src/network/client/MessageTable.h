#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "network/client/ClientEventListener.h"
#include "network/client/DataInputStream.h"
#include "network/client/DataOutputStream.h"

namespace zun::network::client {

// The field kinds of one message in wire order, one letter each: B S I J F Z L
// as in the message names, and 1 for a list of 32-bit integers ("I1").
struct FieldKinds {
    static constexpr size_t MAX_FIELDS = 12;
    std::array<char, MAX_FIELDS> kind{};
    size_t count = 0;

    constexpr bool operator==(const FieldKinds&) const = default;

    // The fields a message name spells after its last underscore. A request
    // name has one L there that is not on the wire; an event name whose last
    // word is no field list (CLOSE_DIALOG) has no fields.
    static constexpr FieldKinds ofName(std::string_view name, bool request) {
        std::string_view letters = name.substr(name.rfind('_') + 1);
        if (request) {
            if (letters.empty() || letters.front() != 'L') throw "a request name ends in L and its fields";
            letters.remove_prefix(1);
        }
        if (letters.find_first_not_of("BSIJFZL1") != std::string_view::npos) {
            if (request) throw "not a field letter";
            letters = {};
        }
        FieldKinds out;
        for (size_t i = 0; i < letters.size(); ++i) {
            if (out.count == MAX_FIELDS) throw "too many fields";
            const bool list = letters[i] == 'I' && i + 1 < letters.size() && letters[i + 1] == '1';
            if (letters[i] == '1' && !(i > 0 && letters[i - 1] == 'I')) throw "1 follows I only";
            out.kind[out.count++] = list ? '1' : letters[i];
            if (list) ++i;
        }
        return out;
    }
};

// How one field type travels: its kind letter, its read and its write (only
// the kinds requests carry are written).
template <class T>
struct WireField {
    static constexpr char KIND = std::is_same_v<T, int8_t>                 ? 'B'
                                 : std::is_same_v<T, int16_t>              ? 'S'
                                 : std::is_same_v<T, int32_t>              ? 'I'
                                 : std::is_same_v<T, int64_t>              ? 'J'
                                 : std::is_same_v<T, float>                ? 'F'
                                 : std::is_same_v<T, bool>                 ? 'Z'
                                 : std::is_same_v<T, std::string>          ? 'L'
                                 : std::is_same_v<T, std::vector<int32_t>> ? '1'
                                                                           : '\0';
    static_assert(KIND != '\0', "not a field type of the protocol");

    static T read(DataInputStream& in) {
        if constexpr (KIND == 'B') return in.readByte();
        else if constexpr (KIND == 'S') return in.readShort();
        else if constexpr (KIND == 'I') return in.readInt();
        else if constexpr (KIND == 'J') return in.readLong();
        else if constexpr (KIND == 'F') return in.readFloat();
        else if constexpr (KIND == 'Z') return in.readBoolean();
        else if constexpr (KIND == 'L') return in.readString();
        else return in.readIntList();
    }
    static void write(DataOutputStream& out, const T& value) {
        if constexpr (KIND == 'B') out.writeByte(value);
        else if constexpr (KIND == 'S') out.writeShort(value);
        else if constexpr (KIND == 'I') out.writeInt(value);
        else if constexpr (KIND == 'J') out.writeLong(value);
        else if constexpr (KIND == 'L') out.writeString(value);
        else static_assert(KIND == 'L', "requests carry no such field");
    }
};

// The field kinds of a list of field types.
template <class... T>
constexpr FieldKinds kindsOf() {
    FieldKinds out;
    ((out.kind[out.count++] = WireField<std::decay_t<T>>::KIND), ...);
    return out;
}

// A message name as a template argument.
template <size_t N>
struct MessageName {
    char text[N]{};
    constexpr MessageName(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
    constexpr char at(size_t i) const { return i < N - 1 ? text[i] : '\0'; }
};

// Instantiated where a table row and a name differ: the compiler's message
// names the two letters ('\0' past a name's end).
template <char InTable, char InName>
constexpr bool sameLetter() {
    static_assert(InTable == InName, "the message table spells this id's row with another letter");
    return true;
}

// Whether the row RowOf gives for Id is spelt Name; a wrong id or letter does
// not compile, and an id outside the table fails in RowOf.
template <std::string_view (*RowOf)(int16_t), int16_t Id, MessageName Name>
constexpr bool namesItsRow() {
    constexpr std::string_view row = RowOf(Id);
    constexpr std::string_view name = Name.view();
    constexpr size_t at = std::mismatch(row.begin(), row.end(), name.begin(), name.end()).first - row.begin();
    if constexpr (at < row.size() || at < name.size())
        return sameLetter<at < row.size() ? row[at] : '\0', Name.at(at)>();
    return true;
}

// Every message of the protocol, described once: each message from the
// server by its name (whose letters give its fields) and the listener
// callback it calls, each request by its name; the id is the position in the
// table from 0x8000. The reader, the writer and the framing of incoming
// messages all work from here.
class MessageTable {
public:
    static constexpr int32_t FIRST_ID = -32768;  // 0x8000 read as a signed 16-bit number

    // One message from the server.
    struct Event {
        const char* name;
        FieldKinds fields;
        // Bytes of the id and of the fields whose size is fixed.
        uint32_t fixedBytes;
        // Whether a text or list makes the length depend on the counts inside.
        bool variable;
        // Reads the fields, then calls the callback on every listener in list order.
        void (*deliver)(DataInputStream& input, std::vector<ClientEventListener*>& listeners);
    };

    // How far the bytes at the head of the stream make up one message.
    struct Frame {
        // The whole message's length when complete, else the bytes needed to
        // learn more of it (at least one more than there are).
        size_t length;
        bool complete;
    };

    static constexpr std::array<std::string_view, 53> REQUESTS = {
        "LOGIN_LLL", "REQUEST_LOGOUT_L", "GOTO_POS_LSSSI", "ATTACK_LJ", "STOP_ATTACK_L", "ADD_V_I_P_LL",
        "DEL_V_I_P_LJ", "CHANNEL_LOGIN_LB", "CHANNEL_LOGOUT_LB", "SEND_MESSAGE_LL", "SEND_CHANNEL_MESSAGE_LBL",
        "SEND_PRIVATE_MESSAGE_LJL", "EAT_LJ", "USE_LSJ", "IDENTIFY_LJ", "DRINK_LJ", "READ_LJ", "MAKE_LIGHT_LJ",
        "EXTINGUISH_LIGHT_LJ", "SET_POSITION_LJS", "SET_POSITION_LJJS", "SET_POSITION_LJSSSI", "OPEN_CONTAINER_LJ",
        "CLOSE_CONTAINER_LJ", "MARK_OPPONENT_LJ", "UNMARK_OPPONENT_L", "REQUEST_CATALOG_LJ", "SELL_LJJ",
        "REQUEST_PRICE_LJJI", "BUY_LJJS", "BUY_LJJJS", "BUY_LJJSSSI", "REPAIR_LJJ", "IDENTIFY_LJJ",
        "SET_HIT_REGION_LB", "CAST_SPELL_LS", "CAST_SPELL_LSJ", "CAST_SPELL_LSSSSI", "REQUEST_DIALOGS_LJ",
        "SEND_ANSWER_LJI", "REQUEST_QUEST_UPDATE_L", "REQUEST_CONDITION_UPDATE_LS", "UPDATE_MONEY_LJ",
        "ADD_HOT_MAGIC_BUTTON_LSS", "ASK_FOR_TRADE_LJ", "CANCEL_ASK_FOR_TRADE_LJ", "CANCEL_TRADE_L",
        "SEND_TRADE_ITEM_LJS", "SEND_TRADE_STATUS_O_K_L", "SEND_TRADE_STATUS_FINISH_L", "SEND_TRADE_MONEY_LJ",
        "RESET_TRADE_ITEM_LS", "SEND_EXCEPTION_LL"};
    static constexpr size_t EVENT_COUNT = 84;

    // The message from the server with this id, or null for an unknown id.
    static const Event* event(int32_t id) {
        const uint32_t position = static_cast<uint32_t>(id - FIRST_ID);
        return position < EVENT_COUNT ? &events()[position] : nullptr;
    }
    static const std::array<Event, EVENT_COUNT>& events();

    // Where the first message of the bytes ends. An unknown id is a message
    // of its own two bytes; a negative count ends the message there, so that
    // reading it reports the count.
    static Frame frame(const uint8_t* bytes, size_t size);

    // The longest message the server can send: every text and list at its
    // largest count.
    static const size_t MAX_EVENT_BYTES;

    // The name of the request with this id.
    static constexpr std::string_view requestName(int16_t id) {
        return REQUESTS.at(static_cast<size_t>(id - FIRST_ID));
    }

    // The field kinds of the request with this id; checked against the
    // writer's argument types when it compiles.
    static constexpr FieldKinds requestFields(int16_t id) { return FieldKinds::ofName(requestName(id), true); }
};

}  // namespace zun::network::client
