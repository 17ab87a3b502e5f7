/*
 * Tests a reader that decodes numbers from a std::istream low byte first: signed and unsigned
 * bytes, 16- and 32-bit integers, floats with NaN turned into zero, and whole buffers. Each test
 * builds a byte string, wraps it in a stream and checks values in read order, since every read
 * advances the same stream. A typed read or readFully that runs out of bytes throws IOException
 * with the message "EOF", while plain read returns -1. After close the wrapped file is shut and
 * reads throw.
 */
#include "tools/io/LittleEndianDataInputStream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "support/Bytes.h"
#include "support/Capture.h"
#include "tools/Exception.h"

using testsupport::bytes;
using zun::tools::IOException;
using zun::tools::io::LittleEndianDataInputStream;

namespace {

TEST(LittleEndianDataInputStreamTest, ReadsNumbersLowByteFirst) {
    // Bytes 0x34 0x12 give 0x1234 because the first byte is the low one. 0xFF 0xFF gives -1 and
    // 0x00 0x80 the most negative short, so results are sign-extended.
    std::istringstream in(bytes({0x00, 0xFF, 0x7F, 0x80,         // read, read, readByte, readByte
                                 0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80,  // shorts
                                 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}));
    LittleEndianDataInputStream data(in);
    EXPECT_EQ(data.read(), 0);
    EXPECT_EQ(data.read(), 255);
    EXPECT_EQ(data.readByte(), 127);
    EXPECT_EQ(data.readByte(), -128);
    EXPECT_EQ(data.readShort(), 0x1234);
    EXPECT_EQ(data.readShort(), -1);
    EXPECT_EQ(data.readShort(), -32768);
    EXPECT_EQ(data.readInt(), 0x12345678);
    EXPECT_EQ(data.readInt(), -1);
    EXPECT_EQ(data.readInt(), std::numeric_limits<int32_t>::min());
    // Every byte has been used by now, so read reports the end as -1 instead of throwing, and
    // keeps doing so.
    EXPECT_EQ(data.read(), -1);
    EXPECT_EQ(data.read(), -1);
}

TEST(LittleEndianDataInputStreamTest, ReadFloatTurnsNaNIntoZero) {
    // Each pair is an IEEE-754 bit pattern and the float expected back. The quiet, all-ones and
    // signalling NaN patterns all come back as +0.0, while infinity and the smallest denormal pass
    // through unchanged.
    const std::pair<uint32_t, float> cases[] = {
        {0x3FC00000u, 1.5f},
        {0xC0490FDBu, -3.14159274f},
        {0x00000001u, std::numeric_limits<float>::denorm_min()},
        {0x7F800000u, std::numeric_limits<float>::infinity()},
        {0x7FC00000u, 0.0f},
        {0xFFFFFFFFu, 0.0f},
        {0x7F800001u, 0.0f},
    };
    std::string stream;
    for (const auto& [bits, value] : cases) {
        // Shifting by 0, 8, 16 and 24 writes the pattern low byte first, so 0x3FC00000 becomes 00
        // 00 C0 3F.
        for (int shift = 0; shift < 32; shift += 8) stream.push_back(static_cast<char>(bits >> shift));
    }
    stream += bytes({0x00, 0x00, 0x00, 0x80});  // -0.0 keeps its sign
    std::istringstream in(stream);
    LittleEndianDataInputStream data(in);
    for (const auto& [bits, value] : cases) {
        // Comparing bit patterns instead of floats tells +0.0 from -0.0.
        EXPECT_EQ(std::bit_cast<uint32_t>(data.readFloat()), std::bit_cast<uint32_t>(value)) << std::hex << bits;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(data.readFloat()), 0x80000000u);
}

TEST(LittleEndianDataInputStreamTest, EndOfStreamIsAFailure) {
    struct Case {
        const char* what;
        std::string data;
        void (*read)(LittleEndianDataInputStream&);
    };
    // Each case holds fewer bytes than its read needs, down to none for readByte, so the read must
    // fail instead of returning a partial value.
    const Case cases[] = {
        {"readByte", "", [](LittleEndianDataInputStream& d) { d.readByte(); }},
        {"readShort", bytes({1}), [](LittleEndianDataInputStream& d) { d.readShort(); }},
        {"readInt", bytes({1, 2, 3}), [](LittleEndianDataInputStream& d) { d.readInt(); }},
        {"readFloat", bytes({1, 2}), [](LittleEndianDataInputStream& d) { d.readFloat(); }},
        {"readFully", bytes({1, 2, 3}),
         [](LittleEndianDataInputStream& d) {
             std::vector<uint8_t> four(4);
             d.readFully(four);
         }},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.data);
        LittleEndianDataInputStream data(in);
        try {
            c.read(data);
            ADD_FAILURE() << c.what << " read past the end";
        } catch (const IOException& e) {
            EXPECT_STREQ(e.what(), "EOF") << c.what;
        }
    }
}

TEST(LittleEndianDataInputStreamTest, ReadFully) {
    std::istringstream in(bytes({1, 2, 3, 4, 5, 6}));
    LittleEndianDataInputStream data(in);
    std::vector<uint8_t> three(3);
    data.readFully(three);
    EXPECT_EQ(three, (std::vector<uint8_t>{1, 2, 3}));
    std::vector<uint8_t> none;
    // An empty buffer reads nothing and must neither throw nor consume a byte.
    data.readFully(none);
    uint8_t two[2];
    data.readFully(two, 2);
    EXPECT_EQ(two[0], 4);
    EXPECT_EQ(two[1], 5);
    EXPECT_EQ(data.read(), 6);
}

TEST(LittleEndianDataInputStreamTest, ClosedStreamCannotBeRead) {
    testsupport::TempDir dir;
    std::ifstream file(dir.write("data.bin", bytes({1, 2, 3, 4})), std::ios::binary);
    LittleEndianDataInputStream data(file);
    EXPECT_EQ(data.readShort(), 0x0201);
    // close shuts the wrapped file itself, as the next check shows.
    data.close();
    EXPECT_FALSE(file.is_open());
    EXPECT_THROW(data.read(), IOException);
    uint8_t one[1];
    EXPECT_THROW(data.readFully(one, 1), IOException);
}

}  // namespace
