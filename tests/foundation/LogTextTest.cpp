#include "tools/LogText.h"

#include <gtest/gtest.h>

#include "tools/Logger.h"

using zun::tools::Logger;
using zun::tools::LogText;

// Text from a file or the server keeps no control character, line feed and tab included.
TEST(LogTextTest, EscapeAllLeavesNoControlCharacter) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"a\nb", "a\\x0Ab"},
        {"t\tx", "t\\x09x"},
        {"\r\n[main / x] ERROR: y", "\\x0D\\x0A[main / x] ERROR: y"},
        {"c1 \xc2\x85 end", "c1 \\x85 end"},
        {"del\x7f", "del\\x7F"},
        {"latin \xc3\xa4 stays", "latin \xc3\xa4 stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogText::escapeAll(c.text), c.escaped) << c.text;
        // Escaped once, the text passes the log's own escaping unchanged.
        EXPECT_EQ(Logger::escapeControls(LogText::escapeAll(c.text)), c.escaped) << c.text;
    }
}
