/*
 * Tests Utf8 counting, cutting and indexing by code point, replacing invalid bytes with U+FFFD,
 * Latin-1 conversion and case-insensitive mapping and comparison.
 */
#include "tools/Utf8.h"

#include <gtest/gtest.h>

using zun::tools::Utf8;

namespace {

TEST(Utf8Test, CountsAndCutsByCodePoints) {
    // The code points take 1, 2, 3, 4 and 1 bytes, 11 bytes in all, so code point 4 starts at byte
    // 1+2+3+4 = 10.
    const std::string text = "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80z";  // a ä € 😀 z
    EXPECT_EQ(Utf8::length(text), 5u);
    EXPECT_EQ(Utf8::substr(text, 1, 2), "\xc3\xa4\xe2\x82\xac");
    EXPECT_EQ(Utf8::substr(text, 3), "\xf0\x9f\x98\x80z");
    // Positions past the end give an empty string, 0 from at, and the byte size from offsetOf.
    EXPECT_EQ(Utf8::substr(text, 9, 2), "");
    EXPECT_EQ(Utf8::at(text, 2), U'\u20ac');
    EXPECT_EQ(Utf8::at(text, 5), 0u);
    EXPECT_EQ(Utf8::offsetOf(text, 4), 10u);
    EXPECT_EQ(Utf8::offsetOf(text, 99), text.size());
}

TEST(Utf8Test, InvalidSequencesDecodeOneByteAtATime) {
    struct Case {
        std::string bytes;
        std::string sanitized;
    };
    const Case cases[] = {
        {"ok", "ok"},
        {"\xff", "\xef\xbf\xbd"},
        {"\xc3", "\xef\xbf\xbd"},                                // truncated
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
        {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},  // a real U+FFFD stays valid
        {"a\xf4\x90\x80\x80", "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::sanitize(c.bytes), c.sanitized);
        // isValid holds exactly when sanitize leaves the bytes unchanged.
        EXPECT_EQ(Utf8::isValid(c.bytes), c.bytes == c.sanitized);
        EXPECT_TRUE(Utf8::isValid(Utf8::sanitize(c.bytes)));
    }
    // Each invalid byte also counts as one code point.
    EXPECT_EQ(Utf8::length("\xff\xfe"), 2u);
}

TEST(Utf8Test, Latin1RoundTripAndQuestionMarks) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    std::string text = Utf8::fromLatin1(bytes);
    EXPECT_EQ(Utf8::length(text), 256u);
    EXPECT_EQ(Utf8::toLatin1(text), bytes);
    // Code points above U+00FF become '?', and U+00FF maps back to byte 0xFF.
    EXPECT_EQ(Utf8::toLatin1("\xe2\x82\xac x \xc3\xbf"), "? x \xff");
}

TEST(Utf8Test, LetterCase) {
    // Latin-1 letters change case (Ä and ä), while × and ÷ stay as they are, and ÿ is left
    // unchanged by toUpperCase.
    EXPECT_EQ(Utf8::toLowerCase("ITEM.ITP \xc3\x84\xc3\x97"), "item.itp \xc3\xa4\xc3\x97");
    EXPECT_EQ(Utf8::toUpperCase("sword \xc3\xa4\xc3\xb7\xc3\xbf"), "SWORD \xc3\x84\xc3\xb7\xc3\xbf");
    EXPECT_TRUE(Utf8::equalsIgnoreCase("TrUe", "true"));
    EXPECT_FALSE(Utf8::equalsIgnoreCase("true", "tru"));
    EXPECT_LT(Utf8::compareIgnoreCase("abc", "ABD"), 0);
    // With an equal prefix, the longer string compares greater.
    EXPECT_GT(Utf8::compareIgnoreCase("abcd", "ABC"), 0);
}

}  // namespace
