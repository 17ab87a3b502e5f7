#include "network/client/MessageTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WireCodec.h"
#include "network/client/MalformedMessageException.h"
#include "network/client/MemoryChannel.h"
#include "network/client/NetworkClient.h"
#include "support/Bytes.h"
#include "support/RecordingEventListener.h"

using quilmar::testserver::Field;
using quilmar::testserver::WireCodec;
using quilmar::testserver::WireTable;
using quilmar::testserver::WireValue;
using testsupport::bytes;
using zun::network::client::DataInputStream;
using zun::network::client::MemoryChannel;
using zun::network::client::MessageTable;
using zun::network::client::NetworkClient;

namespace {

MessageTable::Frame frameOf(const std::string& data) {
    return MessageTable::frame(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

// A value of the kind whose size differs with the field's index: texts of
// 1 to 3 bytes, lists of 1 to 3 values.
WireValue sizedSample(Field field, size_t index) {
    switch (field) {
        case Field::Float32: return 1.5f;
        case Field::Bool: return true;
        case Field::Text: return std::string(index % 3 + 1, 'x');
        case Field::Int32List: return std::vector<int32_t>(index % 3 + 1, 7);
        default: return int64_t(index + 1);
    }
}

// Every message of the server's own encoder is framed at exactly its length,
// and no shorter part of it passes for whole, whatever follows it.
TEST(MessageTableTest, FramesEveryEventOfTheServersEncoderAtItsLength) {
    const std::string next = bytes({0x80, 0x44});
    for (const auto& layout : WireTable::events()) {
        std::vector<WireValue> values;
        for (size_t i = 0; i < layout.fields.size(); ++i) values.push_back(sizedSample(layout.fields[i], i));
        const std::string message = WireCodec::encode(layout, values);
        for (size_t n = 0; n < message.size(); ++n) {
            const MessageTable::Frame part = frameOf(message.substr(0, n));
            EXPECT_FALSE(part.complete) << layout.name << " with " << n << " bytes";
            EXPECT_GT(part.length, n) << layout.name;
            EXPECT_LE(part.length, message.size()) << layout.name;
        }
        for (const std::string& data : {message, message + next}) {
            const MessageTable::Frame whole = frameOf(data);
            EXPECT_TRUE(whole.complete) << layout.name;
            EXPECT_EQ(whole.length, message.size()) << layout.name;
        }
    }
}

TEST(MessageTableTest, UnknownIdsNegativeCountsAndTheLongestMessage) {
    struct Case {
        std::string data;
        size_t length;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"", 2, false},
        {bytes({0x80}), 2, false},
        {bytes({0x00, 0x01, 0x80}), 2, true},  // unknown: the id alone, the rest read as the next id
        {bytes({0x80, 0x54}), 2, true},
        {bytes({0x80, 0x3D, 0xFF}), 4, false},
        {bytes({0x80, 0x3D, 0xFF, 0xFF, 0x41}), 4, true},  // a negative count: reading it fails
        {bytes({0x80, 0x0F, 0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 2, 0}), 22, false},
        {bytes({0x80, 0x05, 0x01, 0, 3, 'a', 'b', 'c', 0, 1}), 11, false},
    };
    for (const Case& c : cases) {
        const MessageTable::Frame frame = frameOf(c.data);
        EXPECT_EQ(frame.length, c.length) << c.data.size();
        EXPECT_EQ(frame.complete, c.complete) << c.data.size();
    }
    // SET_PARTICLE_SSSII1 with 32767 effect ids.
    EXPECT_EQ(MessageTable::MAX_EVENT_BYTES, 12u + 2u + 4u * 32767u);
}

// The buffer grows for a long message up to its limit and no further.
TEST(MessageTableTest, InputBufferGrowsUpToItsLimit) {
    MemoryChannel channel(std::string(100, 'a'), 7);
    DataInputStream input(channel, 16, 64);
    EXPECT_EQ(input.fill(10), 16u);  // takes all there is room for
    EXPECT_EQ(input.fill(40), 40u);
    EXPECT_EQ(input.fill(64), 64u);
    EXPECT_THROW(input.fill(65), zun::network::client::MalformedMessageException);
    EXPECT_EQ(input.buffered(), 64u);
}

// The longest message arrives in pieces and is delivered whole by the poll.
TEST(MessageTableTest, LongestMessageIsDelivered) {
    std::vector<int32_t> ids(32767);
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int32_t>(i * 3);
    const std::string message =
        WireCodec::encodeEvent("SET_PARTICLE_SSSII1", {int64_t(1), int64_t(2), int64_t(3), int64_t(4), ids}) +
        WireCodec::encodeEvent("SET_MANA_I", {int64_t(5)});
    NetworkClient client(std::make_unique<MemoryChannel>(message, 1000));
    testsupport::RecordingEventListener listener;
    client.addEventListener(&listener);
    // The long message may spend the first poll's budget: the next delivers the rest.
    for (int poll = 0; poll < 2 && listener.calls.size() < 2; ++poll) client.processEvent();
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[0].substr(0, 27), "setParticle(1,2,3,4,[0,3,6,");
    EXPECT_EQ(listener.calls[1], "setMana(5)");
    EXPECT_FALSE(client.isConnectionBroken());
}

}  // namespace
