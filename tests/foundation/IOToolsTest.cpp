/*
 * Tests the static IOTools helpers. These cover path and file name strings, quote stripping, token
 * search in a TextReader, zero-padded numbers and four-character tags. They also cover reading
 * colours and bytes from streams and files, copying files, modification times, the overwrite
 * dialog of checkFile, and images through desktop hooks. Most failures do not throw; they log and
 * return nullopt, nullptr or false, so many checks inspect the captured log. Dialog and image
 * toolkits are hook structs filled from scripted static functions in SetUp or installHooks.
 * TearDown removes them by installing an empty set.
 */
#include "tools/IOTools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/Capture.h"
#include "support/Files.h"
#include "support/StubWindow.h"
#include "tools/DesktopDialogs.h"
#include "tools/Exception.h"
#include "tools/io/TextReader.h"

using zun::tools::IOTools;
namespace fs = std::filesystem;

namespace {

// Copies each char of the text into a byte vector, so results of loadBytes can be compared against
// plain strings.
std::vector<uint8_t> bytesOf(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(IOToolsTest, PathAndNameOperations) {
    struct Case {
        const char* path;
        const char* separatorsReplaced;
        const char* withoutExt;
        const char* parent;
        const char* nameWithoutPath;
    };
    // Separators of both kinds count everywhere. getFilePathWithoutExt cuts at the last dot even
    // inside a folder name, so "models.d/tree" gives "models". getParentPath returns the input
    // when there is no separator and an empty string for "/file.txt".
    const Case cases[] = {
        {"data\\maps/world.map", "data/maps/world.map", "data\\maps/world", "data\\maps", "world.map"},
        {"a/b\\c", "a/b/c", "a/b\\c", "a", "c"},
        {"models.d/tree", "models.d/tree", "models", "models.d", "tree"},
        {"plain", "plain", "plain", "plain", "plain"},
        {"archive.tar.gz", "archive.tar.gz", "archive.tar", "archive.tar.gz", "archive.tar.gz"},
        {"dir/", "dir/", "dir/", "dir", ""},
        {"/file.txt", "/file.txt", "/file", "", "file.txt"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IOTools::replaceFileSeparators(c.path), c.separatorsReplaced);
        EXPECT_EQ(IOTools::getFilePathWithoutExt(c.path), c.withoutExt);
        EXPECT_EQ(IOTools::getParentPath(c.path), c.parent);
        EXPECT_EQ(IOTools::getFileNameWithoutPath(c.path), c.nameWithoutPath);
    }
}

TEST(IOToolsTest, FileNameWithoutExt) {
    const std::pair<const char*, const char*> cases[] = {
        {"data/models/tree.mdl", "tree"}, {"tree.mdl", "tree"},  {"data/models/tree", "tree"},
        {"a/b.c.d", "b.c"},               {"a/.hidden", ""},     {"noext", "noext"},
        {"dir/", ""},
    };
    // The part after the last dot of the name is cut, so ".hidden" gives "" and "b.c.d" gives
    // "b.c"; a name with no dot is kept whole.
    for (const auto& [path, name] : cases) EXPECT_EQ(IOTools::getFileNameWithoutExt(path), name) << path;
    // The last "." lies in a folder name.
    EXPECT_THROW(IOTools::getFileNameWithoutExt("models.d/tree"), zun::tools::IndexOutOfBoundsException);
}

TEST(IOToolsTest, QuotedValues) {
    const std::pair<const char*, const char*> single[] = {
        {"'models/tree.mdl'", "models/tree.mdl"},
        {"file = 'models/tree.mdl' ; comment 'x'", "models/tree.mdl"},
        {"''", ""},
        {"'a\"b'", "a\"b"},
    };
    // The value lies between the first two single quotes, and any later quotes are ignored.
    for (const auto& [text, value] : single) EXPECT_EQ(IOTools::removeQuotes(text), value) << text;
    EXPECT_EQ(IOTools::removeDoubleQuotes("name=\"Old Tree\" x"), "Old Tree");

    // Fewer than two quotes of the wanted kind throws. Double quotes do not count for
    // removeQuotes, nor single quotes for removeDoubleQuotes.
    for (const char* text : {"", "no quotes", "'only one", "\"a\""}) {
        EXPECT_THROW(IOTools::removeQuotes(text), zun::tools::IllegalArgumentException) << text;
    }
    for (const char* text : {"", "'a'", "\"one"}) {
        EXPECT_THROW(IOTools::removeDoubleQuotes(text), zun::tools::IllegalArgumentException) << text;
    }
}

TEST(IOToolsTest, RemovePath) {
    struct Case {
        const char* prefix;
        const char* text;
        const char* expected;
    };
    // Everything up to and including the first occurrence of the prefix goes. An absent prefix
    // leaves the text as it was, and an empty prefix removes nothing.
    const Case cases[] = {
        {"particles/", "data/particles/fire/big.ptc", "fire/big.ptc"},  // found at 5: the head goes too
        {"abc", "xyzabcdef", "def"},                                     // found at 3
        {"missing/", "data/fire.ptc", "data/fire.ptc"},
        {"a", "banana", "nana"},  // first occurrence
        {"", "text", "text"},
        {"whole", "whole", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(IOTools::removePath(c.prefix, c.text), c.expected) << c.text;
}

TEST(IOToolsTest, NextFindsTokenLinesAndFailsAtEnd) {
    // The reader ends lines at "\r\n", "\n" or a lone "\r". next returns the first following line
    // that holds the token, cut to start at the token: "  count vertices 12" gives "vertices 12"
    // and "*bones 3" gives "bones 3". Reading then resumes after that line, and running out of
    // lines throws IOException.
    std::istringstream in("header\r\n  count vertices 12\nvertices\r*bones 3\n");
    zun::tools::io::TextReader reader(in);
    EXPECT_EQ(IOTools::next(reader, "vertices"), "vertices 12");
    EXPECT_EQ(IOTools::next(reader, "vertices"), "vertices");
    EXPECT_EQ(IOTools::next(reader, "bones"), "bones 3");
    EXPECT_THROW(IOTools::next(reader, "bones"), zun::tools::IOException);

    std::istringstream none("a\nb\n");
    zun::tools::io::TextReader other(none);
    EXPECT_THROW(IOTools::next(other, "missing"), zun::tools::IOException);
}

TEST(IOToolsTest, GetDigits) {
    struct Case {
        int32_t value;
        int32_t limit;
        const char* expected;
    };
    // The expectations follow one rule. A zero goes in front for each power of ten from 10 up to
    // below the limit that exceeds the value. So 5 under 1000 gets two zeros, and -5 under 1000
    // also gets two, giving "00-5". With the limit INT32_MAX the powers 10 to 10^9 count, giving
    // nine zeros. A limit of 10 or less adds none.
    const Case cases[] = {
        {5, 1000, "005"},
        {0, 1000, "000"},
        {42, 1000, "042"},
        {1234, 1000, "1234"},
        {7, 1, "7"},
        {0, 1, "0"},
        {0, 10, "0"},
        {9, 10, "9"},
        {10, 100, "10"},
        {-5, 1000, "00-5"},
        {5, 0, "5"},
        {5, -100, "5"},
        {5, std::numeric_limits<int32_t>::max(), "0000000005"},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), "2147483647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IOTools::getDigits(c.value, c.limit), c.expected) << c.value << ", " << c.limit;
        // The 64-bit overload must give the same text for every 32-bit case.
        EXPECT_EQ(IOTools::getDigits(int64_t{c.value}, int64_t{c.limit}), c.expected) << c.value << ", " << c.limit;
    }
}

TEST(IOToolsTest, GetDigits64WithHugeLimits) {
    // With the 64-bit maximum the powers 10 to 10^18 count, giving 18 zeros for any value below
    // 10. The 64-bit minimum lies below every power and gets those 18 zeros too.
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    struct Case {
        int64_t value;
        int64_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {5, max, std::string(18, '0') + "5"},
        {0, max, std::string(18, '0') + "0"},
        {max, max, "9223372036854775807"},
        {min, max, std::string(18, '0') + "-9223372036854775808"},
        {123456789012LL, 1000000000000000LL, "000123456789012"},
    };
    for (const auto& c : cases) EXPECT_EQ(IOTools::getDigits(c.value, c.limit), c.expected) << c.value;
}

TEST(IOToolsTest, ToIntPacksCharactersAndMagicTags) {
    EXPECT_EQ(IOTools::MAP_MAGIC_V00, 0x4D503030);
    // Characters are packed first into the highest byte, as "AB" giving 0x4142 shows, so the
    // four-character tags compare as integers.
    EXPECT_EQ(IOTools::toInt("MP00"), IOTools::MAP_MAGIC_V00);
    EXPECT_EQ(IOTools::toInt("GP00"), IOTools::GRP_MAGIC_V00);
    EXPECT_EQ(IOTools::toInt("GX00"), IOTools::GFX_MAGIC_V00);
    EXPECT_EQ(IOTools::toInt("GX01"), IOTools::GFX_MAGIC_V01);
    EXPECT_EQ(IOTools::MDL_MAGIC_V00, "MD00");
    EXPECT_EQ(IOTools::SPR_MAGIC_V00, "SP00");

    testsupport::LogCapture log;
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"A", 0x41},
        {"AB", 0x4142},
        {"\xC3\xBF\xC3\xBE\xC3\xBD\xC3\xBC", static_cast<int32_t>(0xFFFEFDFCu)},  // four code points above 0x7F
        {"\xE2\x82\xAC", 0xAC},                                                      // U+20AC keeps its low byte
    };
    // Each code point gives its low eight bits, shorter texts fill only the low bytes, and none of
    // these cases logs.
    for (const auto& [text, packed] : cases) EXPECT_EQ(IOTools::toInt(text), packed) << text;
    EXPECT_EQ(log.lines(), "");

    // More than four code points returns -1 and logs the text at INFO level.
    EXPECT_EQ(IOTools::toInt("ABCDE"), -1);
    EXPECT_EQ(log.lines(), "INFO: IOTools.toInt(): string too long: ABCDE\n");
}

TEST(IOToolsTest, ReadColor) {
    std::istringstream in(std::string("\x12\x34\x56\xFF\xFF\xFF\x01\x02", 8));
    // Three bytes form 0xRRGGBB with the first byte highest. With only two bytes left the third
    // read throws IOException.
    EXPECT_EQ(IOTools::readColor(in), 0x123456);
    EXPECT_EQ(IOTools::readColor(in), 0xFFFFFF);
    EXPECT_THROW(IOTools::readColor(in), zun::tools::IOException);
}

// Hands out its bytes one at a time, then fails as a broken device would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string bytes) : bytes(std::move(bytes)) {}

protected:
    int_type underflow() override {
        if (pos == bytes.size()) throw std::runtime_error("device gone");
        current = bytes[pos++];
        setg(&current, &current, &current + 1);
        return traits_type::to_int_type(current);
    }

private:
    std::string bytes;
    size_t pos = 0;
    char current = 0;
};

TEST(IOToolsTest, LoadBytesFromStreams) {
    testsupport::LogCapture log;
    // The data holds a zero byte and bytes above 0x7F, so reading must neither stop at zero nor
    // change high bytes.
    std::string data("\x00\x01\xFE\xFFtext\n", 9);
    std::istringstream whole(data);
    EXPECT_EQ(IOTools::loadBytes(whole), bytesOf(data));

    std::istringstream rest(data);
    rest.get();
    rest.get();
    // Reading starts at the stream's current position, so the two bytes already taken are left
    // out.
    EXPECT_EQ(IOTools::loadBytes(rest), bytesOf(data.substr(2)));

    std::istringstream empty;
    EXPECT_EQ(IOTools::loadBytes(empty), std::vector<uint8_t>{});
    EXPECT_EQ(log.lines(), "");

    // A failure half way keeps what was read.
    FailingBuffer failing("abcde");
    std::istream broken(&failing);
    EXPECT_EQ(IOTools::loadBytes(broken), bytesOf("abcde"));
    EXPECT_TRUE(log.contains("device gone"));

    // A stream that cannot be read at all gives nothing.
    std::istringstream failed("abc");
    failed.setstate(std::ios::failbit);
    // A stream already in a failed state gives nullopt, while an empty stream gives an empty
    // vector.
    EXPECT_EQ(IOTools::loadBytes(failed), std::nullopt);
    EXPECT_TRUE(log.contains("zun::tools::IOException: stream not readable"));
}

TEST(IOToolsTest, LoadBytesFromFiles) {
    testsupport::TempDir dir;
    std::string data(70000, '\0');
    // Multiplying by 7 cycles through every byte value, and the file is larger than 65536 bytes.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    EXPECT_EQ(IOTools::loadBytes(dir.write("icon.png", data)), bytesOf(data));
    EXPECT_EQ(IOTools::loadBytes(dir.write("empty", "")), std::vector<uint8_t>{});

    testsupport::LogCapture log;
    EXPECT_EQ(IOTools::loadBytes(fs::path(dir.path()) / "missing.png"), std::nullopt);
    // The log names the file with the system's reason, and a folder is refused with its own
    // reason.
    EXPECT_TRUE(log.contains("missing.png (No such file or directory)"));
    EXPECT_EQ(IOTools::loadBytes(fs::path(dir.path())), std::nullopt);
    EXPECT_TRUE(log.contains("(Is a directory)"));
}

TEST(IOToolsTest, ModificationTimeInMillisecondsAndZeroWithoutAFile) {
    testsupport::TempDir dir;
    const std::string file = dir.write("stamped.txt", "x");
    // 1 234 567 890 s and 987 654 321 ns after the epoch: the milliseconds are cut, not rounded.
    const timespec times[2] = {{1234567890, 987654321}, {1234567890, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(IOTools::modificationTime(file), 1234567890987LL);
    // A missing file gives 0 rather than an error.
    EXPECT_EQ(IOTools::modificationTime(dir.path() + "/missing.txt"), 0);
}

TEST(IOToolsTest, CopyFile) {
    testsupport::TempDir dir;
    fs::path root = dir.path();
    std::string data(100000, 'x');
    data[0] = '\0';
    data[99999] = '\xFF';
    fs::path source = dir.write("source.bin", data);
    // old.bin holds longer content than the copy that replaces it; after the copy it must hold
    // only "new", so the target is truncated.
    dir.write("old.bin", "previous longer content");

    testsupport::LogCapture log;
    IOTools::copyFile(source, root / "copy.bin");
    EXPECT_EQ(testsupport::readFile(root / "copy.bin"), data);
    IOTools::copyFile(dir.write("short.bin", "new"), root / "old.bin");
    EXPECT_EQ(testsupport::readFile(root / "old.bin"), "new");

    // The same file under the same or another spelling stays whole.
    IOTools::copyFile(source, source);
    // Copying a file onto itself, directly or through ".", must leave its content whole and log
    // nothing.
    IOTools::copyFile(source, root / "." / "source.bin");
    EXPECT_EQ(testsupport::readFile(source), data);
    EXPECT_EQ(log.lines(), "");

    // A source that cannot be opened creates no target file. A target in a missing folder logs its
    // reason with a stack line starting "   at ".
    IOTools::copyFile(root / "missing.bin", root / "target.bin");
    EXPECT_FALSE(fs::exists(root / "target.bin"));
    EXPECT_TRUE(log.contains("missing.bin (No such file or directory)"));
    IOTools::copyFile(source, root / "no" / "folder.bin");
    EXPECT_TRUE(log.contains("folder.bin (No such file or directory)"));
    EXPECT_TRUE(log.contains("   at "));
}

TEST(IOToolsTest, CopyFilesSkipsFolders) {
    testsupport::TempDir dir;
    fs::path root = dir.path();
    fs::path a = dir.write("in/a.txt", "A");
    fs::path b = dir.write("in/sub/b.txt", "B");
    fs::create_directories(root / "out");
    // The folder in the list is skipped, and each file lands directly in "out" under its own name,
    // so b.txt loses its "sub" folder.
    IOTools::copyFiles({a, root / "in" / "sub", b}, root / "out");
    EXPECT_EQ(testsupport::readFile(root / "out" / "a.txt"), "A");
    EXPECT_EQ(testsupport::readFile(root / "out" / "b.txt"), "B");
    EXPECT_FALSE(fs::exists(root / "out" / "sub"));
}

using NoWindow = testsupport::StubWindow<>;

// Scripted dialog answers; every call is recorded.
struct DialogScript {
    // Answers are taken from the front in order and every call is recorded, so SetUp clears all
    // three lists before each test.
    static inline std::vector<int> messageAnswers;
    static inline std::vector<std::pair<int, std::string>> textAnswers;
    static inline std::vector<std::string> calls;

    // Records the title, message and dialog type, then returns and removes the next scripted
    // answer.
    static int message(zun::tools::DesktopWindow&, const std::string& title, const std::string& message, int type) {
        calls.push_back("message|" + title + "|" + message + "|" + std::to_string(type));
        int answer = messageAnswers.front();
        messageAnswers.erase(messageAnswers.begin());
        return answer;
    }
    // Records the start text, writes the scripted entry into the out parameter, and returns the
    // scripted button.
    static int text(zun::tools::DesktopWindow&, const std::string& title, const std::string& message,
                    const std::string& startText, std::string& text) {
        calls.push_back("text|" + title + "|" + message + "|" + startText);
        auto [answer, entered] = textAnswers.front();
        textAnswers.erase(textAnswers.begin());
        text = entered;
        return answer;
    }
};

class CheckFileTest : public ::testing::Test {
protected:
    using D = zun::tools::DesktopDialogs;

    void SetUp() override {
        DialogScript::messageAnswers.clear();
        DialogScript::textAnswers.clear();
        DialogScript::calls.clear();
        D::Hooks hooks;
        hooks.showMessageBox = &DialogScript::message;
        hooks.showTextBox = &DialogScript::text;
        // Only the message and text hooks are set; TearDown installs an empty set so later tests
        // run without dialogs.
        D::install(hooks);
        folder = dir.path() + "/";
        dir.write("taken.png", "x");
        dir.write("also.png", "x");
    }
    void TearDown() override { D::install({}); }

    std::optional<std::string> check(const std::string& name) { return IOTools::checkFile(folder, name, ".png", window); }

    testsupport::TempDir dir;
    std::string folder;
    NoWindow window;
    // The question names the file without its extension and uses dialog type 4.
    const std::string askTaken = "message|'taken' already exists|Do you want to overwrite it?|4";
};

TEST_F(CheckFileTest, FreeNameNeedsNoDialog) {
    // A name with no existing file is returned at once without any dialog.
    EXPECT_EQ(check("free"), "free");
    EXPECT_TRUE(DialogScript::calls.empty());
}

TEST_F(CheckFileTest, OkOverwrites) {
    DialogScript::messageAnswers = {D::MSG_OK};
    EXPECT_EQ(check("taken"), "taken");
    EXPECT_EQ(DialogScript::calls, std::vector<std::string>{askTaken});
}

TEST_F(CheckFileTest, CancelGivesNothing) {
    DialogScript::messageAnswers = {D::MSG_CANCEL};
    EXPECT_EQ(check("taken"), std::nullopt);
    // Any answer other than OK or rename, such as -1 for a closed dialog, gives nullopt.
    DialogScript::messageAnswers = {-1};  // closed otherwise
    EXPECT_EQ(check("taken"), std::nullopt);
}

TEST_F(CheckFileTest, RenameAsksAgainUntilFree) {
    DialogScript::messageAnswers = {D::MSG_RENAME, D::MSG_RENAME};
    DialogScript::textAnswers = {{D::OK, "also"}, {D::OK, "free"}};
    // Each entered name is checked again. "also" exists, so the question repeats and is answered
    // with rename again, and the text box starts with the previous entry. "free" then needs no
    // question.
    EXPECT_EQ(check("taken"), "free");
    const std::vector<std::string> expected = {
        askTaken,
        "text|Enter new name|name|taken",
        "message|'also' already exists|Do you want to overwrite it?|4",
        "text|Enter new name|name|also",
    };
    EXPECT_EQ(DialogScript::calls, expected);
}

TEST_F(CheckFileTest, CancelledRenameGivesNothing) {
    DialogScript::messageAnswers = {D::MSG_RENAME};
    DialogScript::textAnswers = {{D::CANCEL, "free"}};
    // Cancelling the text box gives nullopt even though a name was entered.
    EXPECT_EQ(check("taken"), std::nullopt);
}

TEST_F(CheckFileTest, WithoutDialogsAnExistingFileIsNotOverwritten) {
    // Without dialog hooks an existing file cannot be confirmed, so it gives nullopt, while a free
    // name still passes.
    D::install({});
    EXPECT_EQ(check("taken"), std::nullopt);
    EXPECT_EQ(check("free"), "free");
}

// Fixed 3x2 size lets the test recognise the hook's image in what loadImage returns.
class TestImage : public zun::tools::DesktopImages::Image {
public:
    int32_t getWidth() const override { return 3; }
    int32_t getHeight() const override { return 2; }
};

class TestCursor : public zun::tools::DesktopImages::Cursor {};

struct ImageScript {
    static inline std::vector<std::string> calls;
    // SetUp resets this to true; setting it false makes saveImage's hook report that no writer
    // handles the format.
    static inline bool writerKnowsFormat = true;

    static std::shared_ptr<zun::tools::DesktopImages::Cursor> cursor(const std::string& path, int32_t x, int32_t y,
                                                                     const std::string& name) {
        calls.push_back("cursor|" + path + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" + name);
        return std::make_shared<TestCursor>();
    }
    static std::shared_ptr<zun::tools::DesktopImages::Image> image(const std::string& path) {
        calls.push_back("image|" + path);
        // Throws for one name so the test can check that loadImage catches the IOException, logs
        // it and returns nullptr.
        if (path == "broken.png") throw zun::tools::IOException("broken.png (unreadable)");
        return std::make_shared<TestImage>();
    }
    static bool save(const zun::tools::DesktopImages::Image&, const std::string& format, const std::string& path) {
        calls.push_back("save|" + format + "|" + path);
        return writerKnowsFormat;
    }
};

class DesktopImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImageScript::calls.clear();
        ImageScript::writerKnowsFormat = true;
    }
    void TearDown() override { zun::tools::DesktopImages::install({}); }

    void installHooks() {
        zun::tools::DesktopImages::Hooks hooks;
        hooks.loadCursor = &ImageScript::cursor;
        hooks.loadImage = &ImageScript::image;
        hooks.saveImage = &ImageScript::save;
        zun::tools::DesktopImages::install(hooks);
    }

    testsupport::LogCapture log;
    TestImage image;
};

TEST_F(DesktopImageTest, WithoutToolkitNothingLoadsOrSaves) {
    EXPECT_EQ(IOTools::loadCursor("hand.png", 1, 2, "hand"), nullptr);
    EXPECT_EQ(IOTools::loadImage("icon.png"), nullptr);
    EXPECT_FALSE(IOTools::saveImage(image, "shot.png"));
    // Each call logs one ERROR naming its file and returns nullptr or false.
    EXPECT_EQ(log.lines(),
              "ERROR: IOTools.loadCursor failed: no desktop toolkit for hand.png\n"
              "ERROR: IOTools.loadImage failed: no desktop toolkit for icon.png\n"
              "ERROR: IOTools.saveImage failed: no desktop toolkit for shot.png\n");
}

TEST_F(DesktopImageTest, SaveWithoutExtensionFailsFirst) {
    // The extension is taken from the file name alone, so "shots.d/shot" fails though its folder
    // has a dot. This check comes before the toolkit check, and with hooks installed the save hook
    // is never called.
    for (const char* name : {"shot", "shots.d/shot"}) {
        log.out.clear();
        EXPECT_FALSE(IOTools::saveImage(image, name));
        EXPECT_EQ(log.lines(), "ERROR: IOTools.saveImage failed: no extension in filename.\n") << name;
    }
    installHooks();
    EXPECT_FALSE(IOTools::saveImage(image, "shot"));
    EXPECT_TRUE(ImageScript::calls.empty());
}

TEST_F(DesktopImageTest, HooksDoTheWork) {
    installHooks();
    EXPECT_NE(IOTools::loadCursor("hand.png", 4, 5, "hand"), nullptr);
    auto loaded = IOTools::loadImage("icon.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 3);
    // The save hook receives the extension without its dot, "png", as the format along with the
    // full path.
    EXPECT_TRUE(IOTools::saveImage(image, "out/shot.png"));
    // Each hook is called once, in call order, with the arguments passed to IOTools.
    const std::vector<std::string> expected = {"cursor|hand.png|4|5|hand", "image|icon.png", "save|png|out/shot.png"};
    EXPECT_EQ(ImageScript::calls, expected);
    EXPECT_EQ(log.lines(), "");

    EXPECT_EQ(IOTools::loadImage("broken.png"), nullptr);
    EXPECT_TRUE(log.contains("zun::tools::IOException: broken.png (unreadable)"));
    ImageScript::writerKnowsFormat = false;
    // When the save hook returns false, saveImage returns false and logs that no writer exists for
    // the extension.
    EXPECT_FALSE(IOTools::saveImage(image, "shot.xyz"));
    EXPECT_TRUE(log.contains("ERROR: IOTools.saveImage failed: no writer for xyz."));
}

}  // namespace
