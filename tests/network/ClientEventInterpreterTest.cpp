#include "network/client/ClientEventInterpreter.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "WireCodec.h"
#include "network/client/MalformedMessageException.h"
#include "network/client/MemoryChannel.h"
#include "support/Bytes.h"
#include "support/Capture.h"
#include "support/RecordingEventListener.h"

using quilmar::testserver::Field;
using quilmar::testserver::WireCodec;
using quilmar::testserver::WireTable;
using quilmar::testserver::WireValue;
using testsupport::bytes;
using zun::network::client::ClientEventInterpreter;
using zun::network::client::ClientEventListener;
using zun::network::client::DataInputStream;
using zun::network::client::MemoryChannel;
using testsupport::RecordingEventListener;

namespace {

// Reads every message of the bytes as the poll does, delivering to the listeners.
void readAll(const std::string& bytes, std::vector<ClientEventListener*> listeners, size_t chunk = SIZE_MAX) {
    MemoryChannel channel(bytes, chunk);
    DataInputStream input(channel);
    ClientEventInterpreter interpreter(listeners);
    while (input.available() > 0) interpreter.interpret(input.readShort(), input);
}

std::vector<std::string> decode(const std::string& bytes, size_t chunk = SIZE_MAX) {
    RecordingEventListener listener;
    readAll(bytes, {&listener}, chunk);
    return listener.calls;
}

// The callback of a message name: the words before the field letters in lower
// camel case, single letters joined as they are (SEND_V_I_P_JLB: sendVIP).
std::string callbackOf(const std::string& name) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t end; (end = name.find('_', start)) != std::string::npos; start = end + 1)
        words.push_back(name.substr(start, end - start));
    words.push_back(name.substr(start));
    if (words.size() > 1 && words.back().find_first_not_of("BSIJFZL1") == std::string::npos) words.pop_back();
    std::string out;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t k = 0; k < words[i].size(); ++k)
            out += static_cast<char>(i > 0 && k == 0 ? words[i][k] : std::tolower(words[i][k]));
    return out;
}

// Field values that reach the edges of each kind, varied by the field's index.
WireValue sample(Field field, size_t index) {
    switch (field) {
        case Field::Int8: return int64_t(std::vector<int8_t>{-128, 127, -1, 5}[index % 4]);
        case Field::Int16: return int64_t(std::vector<int16_t>{-32768, 32767, -2, 300}[index % 4]);
        case Field::Int32: return int64_t(std::vector<int32_t>{std::numeric_limits<int32_t>::min(), 2147483647, -3, 70000}[index % 4]);
        case Field::Int64: return std::vector<int64_t>{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), -50001, 1LL << 40}[index % 4];
        case Field::Float32: return std::vector<float>{-1.5f, 3.25e10f, 0.1f, -0.0f, 1e-40f, 7.0f, 2.5f, -1e30f}[index % 8];
        case Field::Bool: return index % 2 == 0;
        case Field::Text: return std::vector<std::string>{"M\u00FCller \u20AC \"q\"", "", "line\nbreak"}[index % 3];
        case Field::Int32List: return std::vector<int32_t>{1, -2, 2147483647};
    }
    return int64_t(0);
}

// Every event from the server's own encoder reaches its callback with its values,
// and exactly its bytes are read: the message after it decodes as itself.
TEST(ClientEventInterpreterTest, EveryEventFromTheServersEncoderDecodes) {
    const std::string after = WireCodec::encodeEvent("SET_MANA_I", {int64_t(4242)});
    ASSERT_EQ(WireTable::events().size(), 84u);
    for (const auto& layout : WireTable::events()) {
        std::vector<WireValue> values;
        for (size_t i = 0; i < layout.fields.size(); ++i) values.push_back(sample(layout.fields[i], i));
        quilmar::testserver::WireMessage message{callbackOf(layout.name), values};
        std::string stream = WireCodec::encode(layout, values) + after;
        // Whole, and in pieces of one byte so that every field crosses a refill.
        for (size_t chunk : {SIZE_MAX, size_t(1)}) {
            auto calls = decode(stream, chunk);
            ASSERT_EQ(calls.size(), 2u) << layout.name;
            EXPECT_EQ(calls[0], message.toText()) << layout.name;
            EXPECT_EQ(calls[1], "setMana(4242)") << layout.name;
        }
    }
}

TEST(ClientEventInterpreterTest, MessagesOfTheWire) {
    struct Case {
        std::string input;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {bytes({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2A}), {"loginResult(0,42)"}},
        // Messages without fields are two bytes: the next byte starts a message.
        {bytes({0x80, 0x3F, 0x80, 0x44, 0x80, 0x49, 0x80, 0x4B}), {"closeDialog()", "dying()", "cancelTrade()", "finishTrade()"}},
        {bytes({0x80, 0x0F, 0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 2, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF}),
         {"setParticle(1,2,3,4,[5,-1])"}},
        {bytes({0x80, 0x0F, 0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 0}), {"setParticle(1,2,3,4,[])"}},
        {bytes({0x80, 0x40, 0, 9, 0x02}), {"addQuest(9,true)"}},
        {bytes({0x80, 0x3D, 0, 2, 0xC3, 0xBC}), {"sendText(\"\u00FC\")"}},
        // Bytes that are not UTF-8 arrive as U+FFFD.
        {bytes({0x80, 0x3D, 0, 4, 'a', 0xFF, 0xC3, 'b'}), {"sendText(\"a\uFFFD\uFFFDb\")"}},
        {bytes({0x80, 0x3D, 0, 0}), {"sendText(\"\")"}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.input), c.calls) << c.calls.front();
}

TEST(ClientEventInterpreterTest, UnknownIdIsLoggedAndNothingMoreIsRead) {
    testsupport::LogCapture log;
    // 00 01 and 80 54 name no event; the bytes after each are read as the next id.
    auto calls = decode(bytes({0x00, 0x01, 0x80, 0x54, 0x80, 0x44}));
    EXPECT_EQ(calls, std::vector<std::string>{"dying()"});
    EXPECT_TRUE(log.contains("INFO: unknown event: 1\n")) << log.lines();
    EXPECT_TRUE(log.contains("INFO: unknown event: -32684\n")) << log.lines();
}

TEST(ClientEventInterpreterTest, BadCountsAndShortStreamsFailBeforeDelivery) {
    const std::vector<std::string> inputs = {
        bytes({0x80, 0x3D, 0xFF, 0xFF}),                                           // text count -1
        bytes({0x80, 0x0F, 0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0x80, 0x00}),             // list count -32768
    };
    for (const auto& input : inputs) {
        RecordingEventListener listener;
        EXPECT_THROW(readAll(input, {&listener}), zun::network::client::MalformedMessageException);
        EXPECT_TRUE(listener.calls.empty());
    }
    // The stream ends inside a message: nothing of it is delivered.
    RecordingEventListener listener;
    EXPECT_THROW(readAll(bytes({0x80, 0x3D, 0x7F, 0xFF, 'a'}), {&listener}), zun::tools::IOException);
    EXPECT_THROW(readAll(bytes({0x80, 0x26, 0, 0, 0, 0}), {&listener}), zun::tools::IOException);
    EXPECT_TRUE(listener.calls.empty());
}

TEST(ClientEventInterpreterTest, ListenersHearInOrderAndAThrowingOneStopsTheMessage) {
    struct Throwing : RecordingEventListener {
        void setMana(int32_t mana) override {
            RecordingEventListener::setMana(mana);
            throw std::runtime_error("listener failed");
        }
    } first;
    RecordingEventListener second;
    std::string stream = WireCodec::encodeEvent("SET_LEVEL_S", {int64_t(3)}) +
                         WireCodec::encodeEvent("SET_MANA_I", {int64_t(9)}) +
                         WireCodec::encodeEvent("DYING", {});
    MemoryChannel channel(stream);
    DataInputStream input(channel);
    std::vector<ClientEventListener*> listeners{&first, &second};
    ClientEventInterpreter interpreter(listeners);
    interpreter.interpret(input.readShort(), input);
    EXPECT_THROW(interpreter.interpret(input.readShort(), input), std::runtime_error);
    // The failed message was consumed whole: the next one reads correctly.
    interpreter.interpret(input.readShort(), input);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"setLevel(3)", "setMana(9)", "dying()"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"setLevel(3)", "dying()"}));
}

}  // namespace
