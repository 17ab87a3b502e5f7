/*
 * Tests the process-wide INIParser store of dotted "section.name" keys. It covers loading and
 * parsing a file, typed getters that fall back to defaults and log warnings, setting values,
 * saving, and storing window bounds. Because the store is static, the fixture resets it before and
 * after every test and captures the log, whose exact lines many checks compare. With no store
 * loaded or set, getters give their defaults and log a hint to call loadFile().
 */
#include "tools/INIParser.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "support/Capture.h"
#include "support/Files.h"
#include "support/StubWindow.h"

using zun::tools::INIParser;
using testsupport::limitFileSize;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

class INIParserTest : public ::testing::Test {
protected:
    // Resetting in both places keeps a store or file name from one test from leaking into the
    // next.
    void SetUp() override { INIParser::resetForTests(); }
    void TearDown() override { INIParser::resetForTests(); }

    // Each call writes the text to test.ini in the fixture's folder and loads it, replacing the
    // store.
    void load(const std::string& text) { INIParser::loadFile(dir.write("test.ini", text)); }

    LogCapture log;
    TempDir dir;
};

TEST_F(INIParserTest, NoFileGivesDefaultsAndSaysSo) {
    EXPECT_EQ(INIParser::getInt("logging.level", 0), 0);
    // The hint is logged when a getter runs without a store, once per call.
    EXPECT_EQ(log.lines(), "INFO: no file loaded, make call to loadFile() first.\n");
    EXPECT_EQ(INIParser::getValue("server.ip"), std::nullopt);
}

TEST_F(INIParserTest, MissingFileIsLoggedWithTraceAndKeepsTheStoreAbsent) {
    // A failed load logs the IOException with its trace. The store stays absent, but the file name
    // is still recorded, as getFileName() shows below.
    INIParser::loadFile(dir.path() + "/absent.ini");
    EXPECT_NE(log.lines().find("ERROR: zun::tools::IOException: "), std::string::npos) << log.lines();
    log.out.clear();
    EXPECT_EQ(INIParser::getString("gui.home", "gui"), "gui");
    EXPECT_EQ(log.lines(), "INFO: no file loaded, make call to loadFile() first.\n");
    EXPECT_EQ(INIParser::getFileName(), dir.path() + "/absent.ini");
}

TEST_F(INIParserTest, FileSyntax) {
    load("# comment\r\n"
         "bare = 1\r"
         "  [sdl]  \n"
         "fullscreen = true\n"
         "[logging] trailing text\n"
         "level = 2\n"
         "level = 3\n"
         "quoted = \"a \"b\" c\"\n"
         "hashed = 1 # note\n"
         "noequals\n"
         "=empty name\n"
         "  # indented comment = 5\n"
         "[broken\n"
         "after = x\n"
         "[]\n"
         "e = y\n"
         "[Chat]\n"
         "maxLines=7\n"
         "latin = \xe4\n");
    struct Case {
        const char* key;
        std::optional<std::string> value;
    };
    // Outer quotes are stripped and inner quotes become blanks, turning "a "b" c" into "a  b  c".
    // A "#" after a value stays part of it. "=empty name" gives an empty name, and a line with no
    // "=" is skipped. A single high byte is stored as its two-byte UTF-8 form, so the file is read
    // as Latin-1.
    const Case cases[] = {
        {"bare", "1"},
        {"sdl.fullscreen", "true"},
        {"logging.level", "3"},
        {"logging.Level", std::nullopt},
        {"logging.quoted", "a  b  c"},
        {"logging.hashed", "1 # note"},
        {"logging.", "empty name"},
        {"logging.after", "x"},
        {"broken.after", std::nullopt},
        {".e", "y"},
        {"Chat.maxLines", "7"},
        {"Chat.latin", "\xc3\xa4"},
        {"logging.noequals", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(INIParser::getValue(c.key), c.value) << c.key;
    EXPECT_NE(log.lines().find("INFO: ']' expected in line 13\n"), std::string::npos) << log.lines();
    // Lookups keep case, so "Level" misses, and every miss logs "key not found" at INFO level.
    EXPECT_NE(log.lines().find("INFO: INIParser, key not found: logging.Level\n"), std::string::npos);
}

TEST_F(INIParserTest, TypedGetters) {
    load("[t]\n"
         "yes = yes\nTRUE = TRUE\nfalse = false\n"
         "int = -2147483648\nbig = 2147483648\nplus = +5\nhashed = 1 # x\n"
         "float = 2.5e1\nbadfloat = 2,5\nplusfloat = +1.5\nnan = NaN\ninf = -Infinity\n"
         "color = FF00FF\nneg = -1a\nwide = FFFFFFFF\nmax = 7fffffff\n");
    // Only "true" in any case reads as true. "yes" gives false rather than the default, and the
    // default is used only for a missing key.
    EXPECT_FALSE(INIParser::getBoolean("t.yes", true));
    EXPECT_TRUE(INIParser::getBoolean("t.TRUE", false));
    EXPECT_FALSE(INIParser::getBoolean("t.false", true));
    EXPECT_TRUE(INIParser::getBoolean("t.missing", true));
    // getInt takes the whole 32-bit range down to INT32_MIN. getColor reads hex, so "FF00FF" is
    // 0x00FF00FF and "-1a" is -0x1A.
    EXPECT_EQ(INIParser::getInt("t.int", 0), INT32_MIN);
    EXPECT_FLOAT_EQ(INIParser::getFloat("t.float", 0), 25.0f);
    EXPECT_EQ(INIParser::getColor("t.color", 0), 0x00FF00FF);
    EXPECT_EQ(INIParser::getColor("t.neg", 0), -0x1A);
    EXPECT_EQ(INIParser::getColor("t.max", 0), 0x7FFFFFFF);
    EXPECT_EQ(INIParser::getString("t.missing", "d"), "d");
    // The log is cleared so the exact comparison below sees only the parse warnings.
    log.out.clear();

    // One past INT32_MAX, a leading "+" and a trailing comment each fail and return the default.
    // So does "FFFFFFFF" for getColor, which does not wrap to -1. getFloat accepts an exponent but
    // rejects a comma, "+", NaN and Infinity. Each failure logs one warning naming the getter and
    // the key.
    EXPECT_EQ(INIParser::getInt("t.big", 9), 9);
    EXPECT_EQ(INIParser::getInt("t.plus", 9), 9);
    EXPECT_EQ(INIParser::getInt("t.hashed", 9), 9);
    EXPECT_FLOAT_EQ(INIParser::getFloat("t.badfloat", 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(INIParser::getFloat("t.plusfloat", 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(INIParser::getFloat("t.nan", 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(INIParser::getFloat("t.inf", 3.0f), 3.0f);
    EXPECT_EQ(INIParser::getColor("t.wide", 4), 4);
    EXPECT_EQ(log.lines(),
              "WARNING: INIParser.getInt, Could not parse: t.big\n"
              "WARNING: INIParser.getInt, Could not parse: t.plus\n"
              "WARNING: INIParser.getInt, Could not parse: t.hashed\n"
              "WARNING: INIParser.getFloat, Could not parse: t.badfloat\n"
              "WARNING: INIParser.getFloat, Could not parse: t.plusfloat\n"
              "WARNING: INIParser.getFloat, Could not parse: t.nan\n"
              "WARNING: INIParser.getFloat, Could not parse: t.inf\n"
              "WARNING: INIParser.getColor, Could not parse: t.wide\n");
}

// Keys in reverse order are the worst case for sorting as they come; the whole
// file is sorted once, and a repeated key still keeps its later value.
TEST_F(INIParserTest, ALargeFileInReverseOrderLoadsQuickly) {
    // Writes 100000 keys k99999 down to k00000 into one section. It then repeats k00007 and
    // reopens [big] to set k00008 again, so later values must replace earlier ones after sorting.
    std::string text = "[big]\n";
    char key[32];
    for (int i = 99999; i >= 0; --i) {
        std::snprintf(key, sizeof key, "k%05d = %d\n", i, i);
        text += key;
    }
    text += "k00007 = later\n[big]\nk00008 = last\n";
    auto start = std::chrono::steady_clock::now();
    load(text);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(10));  // a quadratic load would take minutes
    EXPECT_EQ(INIParser::getValue("big.k00000"), "0");
    EXPECT_EQ(INIParser::getValue("big.k99999"), "99999");
    EXPECT_EQ(INIParser::getValue("big.k00007"), "later");
    EXPECT_EQ(INIParser::getValue("big.k00008"), "last");
    // setValue inserts into the large loaded store in order, so the new key is found at once.
    INIParser::setValue("big.k00009", "set");
    EXPECT_EQ(INIParser::getValue("big.k00009"), "set");
    // No line of the large file may log anything.
    EXPECT_EQ(log.lines(), "");
}

TEST_F(INIParserTest, RootAndName) {
    // getRoot is the part before the first dot, or nullopt without one; getName is the rest, or
    // the whole key.
    EXPECT_EQ(INIParser::getRoot("a.b.c"), "a");
    EXPECT_EQ(INIParser::getRoot("plain"), std::nullopt);
    EXPECT_EQ(INIParser::getName("a.b.c"), "b.c");
    EXPECT_EQ(INIParser::getName("plain"), "plain");
}

TEST_F(INIParserTest, SetValueCreatesTheStoreAndKeepsKeysSorted) {
    // setValue creates a store when none is loaded, and setting a key again replaces its value.
    INIParser::setValue("z.b", "1");
    INIParser::setValue("a.c", "2");
    INIParser::setValue("z.b", "3");
    EXPECT_EQ(INIParser::getValue("z.b"), "3");
    EXPECT_EQ(INIParser::getValue("a.c"), "2");
}

TEST_F(INIParserTest, SavingKeepsEveryKeyAndReloadsTheSameStore) {
    load("top = 1\n[b]\nx = \xe4\n[a]\ny = 2\nz = 3\n[]\nq = 4\n");
    INIParser::setValue("zz", "5");
    std::string out = dir.path() + "/saved.ini";
    INIParser::saveFile(out);
    // Keys without a section come first ("top", "zz"). Then come the sections in sorted order,
    // with the empty section "[]" before "[a]". Each line is "name\t= value", and a blank line
    // separates sections. The UTF-8 value is written back as its single Latin-1 byte, so a reload
    // gives the same store.
    EXPECT_EQ(testsupport::readFile(out), "top\t= 1\nzz\t= 5\n[]\nq\t= 4\n\n[a]\ny\t= 2\nz\t= 3\n\n[b]\nx\t= \xe4\n");
    INIParser::resetForTests();
    INIParser::loadFile(out);
    for (auto [key, value] : {std::pair{"top", "1"}, {"zz", "5"}, {".q", "4"}, {"a.y", "2"}, {"a.z", "3"},
                              {"b.x", "\xc3\xa4"}}) {
        EXPECT_EQ(INIParser::getValue(key), value) << key;
    }
    // saveFile() writes back to the file that was loaded.
    INIParser::setValue("a.y", "9");
    INIParser::saveFile();
    INIParser::resetForTests();
    INIParser::loadFile(out);
    EXPECT_EQ(INIParser::getValue("a.y"), "9");
}

TEST_F(INIParserTest, SavingToAnUnwritablePathIsLogged) {
    INIParser::setValue("a.b", "1");
    // A target in a missing folder logs the IOException instead of throwing.
    INIParser::saveFile(dir.path() + "/no/such/folder/x.ini");
    EXPECT_NE(log.lines().find("ERROR: zun::tools::IOException: "), std::string::npos) << log.lines();
}

// A full disk, seen through a file-size limit: the earlier file stays whole,
// the failure is logged naming the file and its reason, and no scratch file is
// left; a store larger than the write buffer fails while writing, a smaller
// one when the file is closed.
TEST_F(INIParserTest, SavingThatFailsMidwayKeepsTheEarlierFile) {
    struct Case {
        int keys;
        const char* failure;
    };
    // Each case gives the key count and the reason expected in the log. The block runs in a child
    // process, so the file-size limit binds only there. The child checks its own log capture and
    // turns a match into exit code 7.
    for (const Case c : {Case{50, " (write failed: File too large)"}, Case{400, " (write error: File too large)"}}) {
        SCOPED_TRACE(c.keys);
        INIParser::resetForTests();
        for (int i = 0; i < c.keys; ++i) INIParser::setValue("section.key" + std::to_string(i), std::string(40, 'v'));
        const std::string out = dir.path() + "/saved.ini";
        INIParser::saveFile(out);
        const std::string earlier = testsupport::readFile(out);
        // The earlier file must exceed 2048 bytes so that the 1024-byte limit surely cuts the new
        // save short.
        ASSERT_GT(earlier.size(), 2048u);
        INIParser::setValue("section.key7", "changed");
        EXPECT_EXIT(
            {
                testsupport::LogCapture childLog;
                limitFileSize(1024);
                INIParser::saveFile(out);
                std::_Exit(childLog.lines().find("IOException: " + out + c.failure) != std::string::npos ? 7 : 1);
            },
            ::testing::ExitedWithCode(7), "");
        EXPECT_EQ(testsupport::readFile(out), earlier);
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
        // Only saved.ini may remain in the folder after the failed save.
        EXPECT_EQ(files, 1u) << "the temporary file is gone";
    }
}

TEST_F(INIParserTest, SavingOverAFileKeepsItsPermissions) {
    INIParser::setValue("a.b", "1");
    const std::string out = dir.path() + "/private.ini";
    INIParser::saveFile(out);
    // The file is narrowed to owner read and write; after the second save the mode must be
    // unchanged.
    std::filesystem::permissions(out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    INIParser::setValue("a.b", "2");
    INIParser::saveFile(out);
    EXPECT_EQ(testsupport::readFile(out), "[a]\nb\t= 2\n");
    EXPECT_EQ(std::filesystem::status(out).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(INIParserTest, WindowBoundsAreStoredAndKeptOnTheScreen) {
    testsupport::StubWindow<zun::tools::DesktopDialog> window;
    window.setBounds(5, 6, 70, 80);
    window.visible = false;
    // A window is stored as "_x", "_y", "_w", "_h" and "_visible" keys under the given prefix, and
    // setVisible applies the stored flag.
    INIParser::setValue("windows.d", window);
    EXPECT_EQ(INIParser::getValue("windows.d_x"), "5");
    EXPECT_EQ(INIParser::getValue("windows.d_h"), "80");
    EXPECT_EQ(INIParser::getValue("windows.d_visible"), "false");
    window.visible = true;
    INIParser::setVisible("windows.d", window);
    EXPECT_FALSE(window.visible);

    struct Case {
        int x, y, w, h;
        int wantX, wantY;
    };
    const Case cases[] = {
        {-5, -1, 100, 50, 0, 0},     {10, 20, 100, 50, 10, 20},   {700, 20, 100, 50, 699, 20},
        {699, 20, 100, 50, 699, 20}, {10, 590, 100, 50, 10, 549}, {10, 549, 100, 50, 10, 549},
    };
    for (const Case& c : cases) {
        INIParser::setValue("w.b_x", std::to_string(c.x));
        INIParser::setValue("w.b_y", std::to_string(c.y));
        // The stored x and y are clamped so that a 100x50 window stays inside 800x600. The largest
        // x is 800 - 100 - 1 = 699 and the largest y is 600 - 50 - 1 = 549, and negative values
        // become 0. No "w.b_w" key is stored, so the width comes from the passed values.
        INIParser::setBounds("w.b", window, 800, 600, 1, 2, c.w, c.h);
        EXPECT_EQ(window.x, c.wantX) << c.x;
        EXPECT_EQ(window.y, c.wantY) << c.y;
        EXPECT_EQ(window.w, c.w);
    }
}

}  // namespace
