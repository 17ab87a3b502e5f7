/*
 * These tests check how ServerEventDispatcher encodes client requests by having it write into an
 * in-memory channel through a DataOutputStream and then inspecting the bytes. Each case builds a
 * fresh Writer, so the channel, stream, listener list and dispatcher start empty and nothing
 * carries over between cases. One test decodes every request with the test server's table, so both
 * sides agree on the wire format, and another compares exact bytes. A third cuts text to fit a
 * 16-bit length. The last breaks the channel and checks that listeners hear of it once and that
 * nothing more is written.
 */
#include "network/client/ServerEventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "WireCodec.h"
#include "network/client/MemoryChannel.h"
#include "support/Capture.h"
#include "support/RecordingEventListener.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"
#include "tools/Utf8.h"

using zun::network::client::DataOutputStream;
using zun::network::client::MemoryChannel;
using zun::network::client::ServerEventDispatcher;

namespace {

// Members initialize in declaration order, so channel exists before output wraps it, and both
// exist before sed is built over output and listeners.
struct Writer {
    MemoryChannel channel;
    DataOutputStream output{channel};
    std::vector<zun::network::client::ClientEventListener*> listeners;
    ServerEventDispatcher sed{output, listeners};
};

// Renders each byte as two upper-case hex digits with single spaces between them; for example,
// bytes 0x80 0x01 become "80 01", and no bytes give an empty string.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps bytes above 0x7F from sign-extending, so b >> 4 stays within 0..15.
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Every request, decoded by the test server's own table: the text it records
// and the whole message consumed.
TEST(ServerEventDispatcherTest, EveryRequestDecodesByTheServersTable) {
    // The 64-bit extremes show that J values survive the round trip at both ends of their range.
    constexpr int64_t JMIN = std::numeric_limits<int64_t>::min();
    constexpr int64_t JMAX = std::numeric_limits<int64_t>::max();
    using D = ServerEventDispatcher;
    // Each case pairs the text that the server's decoder should produce with a call on the
    // dispatcher; overloads such as setPosition, buy and castSpell are told apart by the type
    // suffix in the expected name.
    const std::vector<std::pair<std::string, std::function<void(D&)>>> cases = {
        {"LOGIN_LLL(\"anna\",\"0123456789ABCDEF0123456789ABCDEF01234567\")",
         [](D& d) { d.login("anna", "0123456789ABCDEF0123456789ABCDEF01234567"); }},
        {"REQUEST_LOGOUT_L()", [](D& d) { d.requestLogout(); }},
        {"GOTO_POS_LSSSI(1,10,20,300)", [](D& d) { d.gotoPos(1, 10, 20, 300); }},
        {"ATTACK_LJ(-2)", [](D& d) { d.attack(-2); }},
        {"STOP_ATTACK_L()", [](D& d) { d.stopAttack(); }},
        {"ADD_V_I_P_LL(\"Bjørn\")", [](D& d) { d.addVIP("Bjørn"); }},
        {"DEL_V_I_P_LJ(" + std::to_string(JMAX) + ")", [](D& d) { d.delVIP(JMAX); }},
        {"CHANNEL_LOGIN_LB(-128)", [](D& d) { d.channelLogin(-128); }},
        {"CHANNEL_LOGOUT_LB(127)", [](D& d) { d.channelLogout(127); }},
        {"SEND_MESSAGE_LL(\"hello\")", [](D& d) { d.sendMessage("hello"); }},
        {"SEND_CHANNEL_MESSAGE_LBL(3,\"x y\")", [](D& d) { d.sendChannelMessage(3, "x y"); }},
        {"SEND_PRIVATE_MESSAGE_LJL(77,\"\")", [](D& d) { d.sendPrivateMessage(77, ""); }},
        {"EAT_LJ(1)", [](D& d) { d.eat(1); }},
        {"USE_LSJ(-32768,2)", [](D& d) { d.use(-32768, 2); }},
        {"IDENTIFY_LJ(3)", [](D& d) { d.identify(3); }},
        {"DRINK_LJ(4)", [](D& d) { d.drink(4); }},
        {"READ_LJ(5)", [](D& d) { d.read(5); }},
        {"MAKE_LIGHT_LJ(6)", [](D& d) { d.makeLight(6); }},
        {"EXTINGUISH_LIGHT_LJ(7)", [](D& d) { d.extinguishLight(7); }},
        {"SET_POSITION_LJS(8,32767)", [](D& d) { d.setPosition(8, 32767); }},
        {"SET_POSITION_LJJS(9,10,-1)", [](D& d) { d.setPosition(9, 10, -1); }},
        {"SET_POSITION_LJSSSI(11,0,-5,6,-2147483648)", [](D& d) { d.setPosition(11, 0, -5, 6, -2147483647 - 1); }},
        {"OPEN_CONTAINER_LJ(12)", [](D& d) { d.openContainer(12); }},
        {"CLOSE_CONTAINER_LJ(13)", [](D& d) { d.closeContainer(13); }},
        {"MARK_OPPONENT_LJ(14)", [](D& d) { d.markOpponent(14); }},
        {"UNMARK_OPPONENT_L()", [](D& d) { d.unmarkOpponent(); }},
        {"REQUEST_CATALOG_LJ(15)", [](D& d) { d.requestCatalog(15); }},
        {"SELL_LJJ(16,17)", [](D& d) { d.sell(16, 17); }},
        {"REQUEST_PRICE_LJJI(18,19,3)", [](D& d) { d.requestPrice(18, 19, 3); }},
        {"BUY_LJJS(20,-50001,4)", [](D& d) { d.buy(20, -50001, 4); }},
        {"BUY_LJJJS(21,22,23,24)", [](D& d) { d.buy(21, 22, 23, 24); }},
        {"BUY_LJJSSSI(25,26,1,2,3,2147483647)", [](D& d) { d.buy(25, 26, 1, 2, 3, 2147483647); }},
        {"REPAIR_LJJ(27,28)", [](D& d) { d.repair(27, 28); }},
        {"IDENTIFY_LJJ(29," + std::to_string(JMIN) + ")", [](D& d) { d.identify(29, JMIN); }},
        {"SET_HIT_REGION_LB(-1)", [](D& d) { d.setHitRegion(-1); }},
        {"CAST_SPELL_LS(30)", [](D& d) { d.castSpell(30); }},
        {"CAST_SPELL_LSJ(31,32)", [](D& d) { d.castSpell(31, 32); }},
        {"CAST_SPELL_LSSSSI(33,1,2,3,4)", [](D& d) { d.castSpell(33, 1, 2, 3, 4); }},
        {"REQUEST_DIALOGS_LJ(34)", [](D& d) { d.requestDialogs(34); }},
        {"SEND_ANSWER_LJI(35,-36)", [](D& d) { d.sendAnswer(35, -36); }},
        {"REQUEST_QUEST_UPDATE_L()", [](D& d) { d.requestQuestUpdate(); }},
        {"REQUEST_CONDITION_UPDATE_LS(37)", [](D& d) { d.requestConditionUpdate(37); }},
        {"UPDATE_MONEY_LJ(38)", [](D& d) { d.updateMoney(38); }},
        {"ADD_HOT_MAGIC_BUTTON_LSS(7,4)", [](D& d) { d.addHotMagicButton(7, 4); }},
        {"ASK_FOR_TRADE_LJ(39)", [](D& d) { d.askForTrade(39); }},
        {"CANCEL_ASK_FOR_TRADE_LJ(40)", [](D& d) { d.cancelAskForTrade(40); }},
        {"CANCEL_TRADE_L()", [](D& d) { d.cancelTrade(); }},
        {"SEND_TRADE_ITEM_LJS(41,-6)", [](D& d) { d.sendTradeItem(41, -6); }},
        {"SEND_TRADE_STATUS_O_K_L()", [](D& d) { d.sendTradeStatusOK(); }},
        {"SEND_TRADE_STATUS_FINISH_L()", [](D& d) { d.sendTradeStatusFinish(); }},
        {"SEND_TRADE_MONEY_LJ(42)", [](D& d) { d.sendTradeMoney(42); }},
        {"RESET_TRADE_ITEM_LS(5)", [](D& d) { d.resetTradeItem(5); }},
        {"SEND_EXCEPTION_LL(\"Type: boom\n   at frame\")", [](D& d) { d.sendException("Type: boom\n   at frame"); }},
    };
    // Ties the case list to the size of the server table, so a request added there without a case
    // here makes the test fail.
    ASSERT_EQ(cases.size(), quilmar::testserver::WireTable::requests().size());
    for (const auto& [expected, call] : cases) {
        Writer w;
        call(w.sed);
        size_t pos = 0;
        // decodeRequest advances pos past what it consumed, and an empty optional means the bytes
        // ended before a whole message.
        auto message = quilmar::testserver::WireCodec::decodeRequest(w.channel.written, pos);
        ASSERT_TRUE(message.has_value()) << expected << ": incomplete " << hex(w.channel.written);
        EXPECT_EQ(message->toText(), expected);
        // pos reaching the size shows that nothing was written beyond what the table describes.
        EXPECT_EQ(pos, w.channel.written.size()) << expected << ": trailing bytes " << hex(w.channel.written);
    }
}

// Expected strings are the hex of the whole message; for example, gotoPos(1,10,20,300) gives 00
// 01, 00 0A and 00 14 as shorts and then 00 00 01 2C for the int 300. Text goes as a two-byte
// length and then UTF-8, so ü is the two bytes C3 BC.
TEST(ServerEventDispatcherTest, MessagesAreByteExact) {
    using D = ServerEventDispatcher;
    const std::vector<std::pair<std::string, std::function<void(D&)>>> cases = {
        {"80 01", [](D& d) { d.requestLogout(); }},
        {"80 02 00 01 00 0A 00 14 00 00 01 2C", [](D& d) { d.gotoPos(1, 10, 20, 300); }},
        {"80 09 00 03 61 62 63", [](D& d) { d.sendMessage("abc"); }},
        {"80 09 00 00", [](D& d) { d.sendMessage(""); }},
        {"80 09 00 02 C3 BC", [](D& d) { d.sendMessage("\u00FC"); }},
        {"80 22 FF", [](D& d) { d.setHitRegion(-1); }},
        {"80 03 FF FF FF FF FF FF FF FE", [](D& d) { d.attack(-2); }},
        {"80 2B 00 07 00 04", [](D& d) { d.addHotMagicButton(7, 4); }},
        {"80 00 00 01 61 00 01 62", [](D& d) { d.login("a", "b"); }},
        // Invalid UTF-8 leaves as U+FFFD, so the server never receives it.
        {"80 09 00 05 61 EF BF BD 62", [](D& d) { d.sendMessage("a\xFF" "b"); }},
    };
    for (const auto& [expected, call] : cases) {
        Writer w;
        call(w.sed);
        EXPECT_EQ(hex(w.channel.written), expected);
    }
}

// A text longer than a count can state is cut before the character that
// would cross 65535 bytes; a message larger than the buffer still leaves whole.
TEST(ServerEventDispatcherTest, OverlongTextIsCutAtACharacterBoundary) {
    // With 65533 a's, the first three-byte euro would end at byte 65536, so the cut keeps 65533;
    // 65534 a's keep 65534, and 65535 a's fill the count exactly. The limit therefore falls after
    // two bytes of a character, after one byte, and right before one.
    for (size_t prefix : {size_t(65533), size_t(65534), size_t(65535)}) {
        std::string text(prefix, 'a');
        for (int i = 0; i < 10; ++i) text += "\u20AC";  // three bytes each
        Writer w;
        w.sed.sendMessage(text);
        const std::string& out = w.channel.written;
        ASSERT_GE(out.size(), 4u);
        // The count is read big-endian from bytes 2 and 3, after the two leading bytes.
        size_t count = static_cast<uint8_t>(out[2]) << 8 | static_cast<uint8_t>(out[3]);
        EXPECT_EQ(out.size(), 4 + count) << prefix;
        EXPECT_LE(count, 65535u);
        EXPECT_GT(count, 65532u);
        // The sent text must be an exact prefix of the input, so it is only cut, with nothing
        // replaced or reordered.
        EXPECT_EQ(out.substr(4), text.substr(0, count)) << prefix;
        EXPECT_TRUE(zun::tools::Utf8::isValid(out.substr(4))) << prefix;
    }
}

// The error printer that sends every logged trace to the server, as the
// client installs it after login.
class ReportingPrinter : public zun::tools::PrintStream {
public:
    explicit ReportingPrinter(ServerEventDispatcher& sed) : sed(sed) {}
    // Each report is counted before it is forwarded, so the count includes reports that the
    // dispatcher then drops.
    void print(std::string_view text) override {
        ++reports;
        sed.sendException(std::string(text));
    }
    int reports = 0;

protected:
    void write(std::string_view) override {}

private:
    // A reference, so the dispatcher must outlive the printer.
    ServerEventDispatcher& sed;
};

// A failed write tells every listener once, in order; the failure is logged
// without the report re-entering itself, and later requests are dropped.
TEST(ServerEventDispatcherTest, FailedWriteReportsConnectionBrokenOnceWithoutReentry) {
    // Collects logged output so that the failure's message can be checked at the end.
    testsupport::LogCapture log;
    Writer w;
    std::vector<std::string> order;
    // Each listener appends its name to the shared vector after the recording base has handled the
    // call, so the vector shows both the order and the number of notifications.
    struct Named : testsupport::RecordingEventListener {
        std::vector<std::string>* order;
        std::string name;
        void connectionBroken() override {
            RecordingEventListener::connectionBroken();
            order->push_back(name);
        }
    } first, second;
    first.order = second.order = &order;
    first.name = "first";
    second.name = "second";
    w.listeners = {&first, &second};
    ReportingPrinter printer(w.sed);
    // With this printer installed, a logged write failure calls sendException on the same
    // dispatcher, which is the re-entry path under test.
    zun::tools::Logger::setErrorPrinter(&printer);

    // From here on every write fails, and gotoPos is the first to meet it.
    w.channel.failWrites(true);
    w.sed.gotoPos(0, 1, 2, 3);
    // Both of these calls come after the break and must add no bytes and no further notifications.
    w.sed.sendMessage("later");
    w.sed.sendException("trace");
    // The printer is a local, so it is uninstalled before the assertions run.
    zun::tools::Logger::setErrorPrinter(nullptr);

    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // Only the failure's log entry reached print; the direct sendException("trace") never goes
    // through the printer.
    EXPECT_EQ(printer.reports, 1);  // the logged failure, whose report was dropped
    EXPECT_TRUE(w.sed.isConnectionBroken());
    EXPECT_TRUE(w.channel.written.empty());
    // The failure is logged with the "Broken pipe" text.
    EXPECT_TRUE(log.contains("Broken pipe"));
}

}  // namespace
