/*
 * Checks MinMaxDocument's insertString, which applies an insertion to a string only when the
 * result is a whole number inside the range set by setMinMax, and leaves the string untouched
 * otherwise. Each case uses a fresh document, and the last test reads the range back as text. The
 * cases cover a lone minus sign, an empty insertion, a non-digit, an offset past the end, and the
 * edge of 32-bit int.
 */
#include "tools/gui/MinMaxDocument.h"

#include <gtest/gtest.h>

namespace zun::tools::gui {
namespace {

TEST(MinMaxDocumentTest, InsertionsInsideTheRangeOnly) {
    struct Case {
        int min, max;
        const char* content;
        int offset;
        const char* text;
        // A null expected means the insertion must be refused and the content left as it was.
        const char* expected;  // null: refused
    };
    const Case cases[] = {
        {0, 0, "", 0, "0", "0"},          // before setMinMax only "0"
        {0, 0, "", 0, "1", nullptr},
        {-50, 50, "", 0, "-", nullptr},   // a lone "-" is refused
        {-50, 50, "", 0, "-5", "-5"},     // pasted "-5" is taken
        {-50, 50, "5", 0, "-", nullptr},  // even where it would make a number
        {-50, 50, "5", 1, "1", nullptr},  // 51 is beyond max
        {-50, 50, "1", 0, "2", "21"},
        {-50, 50, "2", 1, "0", "20"},
        {0, 100, "1", 1, "", nullptr},
        {0, 100, "1", 1, "x", nullptr},
        {0, 100, "1", 5, "0", nullptr},   // offset past the end
        {0, 2147483647, "214748364", 9, "8", nullptr},  // beyond 32 bits
        {0, 2147483647, "214748364", 9, "7", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " + " << c.text << " at " << c.offset);
        MinMaxDocument doc;
        // A range of 0..0 stands for "leave the default", so those cases never call setMinMax.
        if (c.min != 0 || c.max != 0) doc.setMinMax(c.min, c.max);
        std::string content = c.content;
        // The insertion edits content in place, and the return value says whether it was accepted.
        bool taken = doc.insertString(content, c.offset, c.text);
        EXPECT_EQ(taken, c.expected != nullptr);
        EXPECT_EQ(content, c.expected ? c.expected : c.content);
    }
}

TEST(MinMaxDocumentTest, RangeTexts) {
    MinMaxDocument doc;
    // Before any setMinMax, the minimum reads as "0".
    EXPECT_EQ(doc.getMinStr(), "0");
    doc.setMinMax(-7, 12);
    EXPECT_EQ(doc.getMinStr(), "-7");
    EXPECT_EQ(doc.getMaxStr(), "12");
}

}  // namespace
}  // namespace zun::tools::gui
