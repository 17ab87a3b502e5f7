/*
 * Tests TextReader line splitting on "\n", "\r\n" and a lone "\r", including line ends that
 * straddle its buffer, and the conversion of Latin-1 bytes to UTF-8. Opening a path that cannot be
 * read throws IOException carrying the system's reason. A death test checks that Fatal exits with
 * the given code.
 */
#include "tools/io/TextReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "support/Capture.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"

using zun::tools::io::TextReader;

namespace {

// Reads the bytes from a string stream and collects lines until readLine returns false.
std::vector<std::string> readAll(const std::string& bytes) {
    std::istringstream in(bytes);
    TextReader reader(in);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line)) lines.push_back(line);
    return lines;
}

TEST(TextReaderTest, LineEndsAndLatin1) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(readAll(""), Lines{});
    EXPECT_EQ(readAll("a"), Lines{"a"});
    EXPECT_EQ(readAll("a\n"), Lines{"a"});
    // A final "\n" adds no empty line, while "\n\n" yields one empty line.
    EXPECT_EQ(readAll("a\r\nb\rc\n\nd"), (Lines{"a", "b", "c", "", "d"}));
    // A lone "\r" followed by "\r\n" counts as two line ends, so two empty lines result, not
    // three.
    EXPECT_EQ(readAll("\r\r\n"), (Lines{"", ""}));
    // Bytes 0xFC and 0xDF, taken as Latin-1, each come out as a two-byte UTF-8 sequence.
    EXPECT_EQ(readAll("gr\xfc\xdf"), Lines{"gr\xc3\xbc\xc3\x9f"});
    // Long lines and a "\r\n" split across the reader's 64 KiB buffer.
    std::string longLine(65535, 'a');
    // The 65535 'a's plus "\r" fill exactly 65536 bytes, so the "\n" arrives with the next fill
    // and must still join that "\r" as one line end.
    EXPECT_EQ(readAll(longLine + "\r\nb"), (Lines{longLine, "b"}));
    // Here 65536 'a's fill the buffer, and "\r\n" starts the next fill.
    EXPECT_EQ(readAll(longLine + "a\r\n\xe4"), (Lines{longLine + "a", "\xc3\xa4"}));
}

TEST(TextReaderTest, MissingFilesAndFoldersThrow) {
    testsupport::TempDir dir;
    EXPECT_THROW(TextReader(dir.path() + "/absent"), zun::tools::IOException);
    EXPECT_THROW(TextReader(dir.path()), zun::tools::IOException);
    TextReader reader(dir.write("f.txt", "x\ny"));
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "x");
}

// The failure names the system's own reason, not always a missing file.
TEST(TextReaderTest, OpenFailuresNameTheReason) {
    testsupport::TempDir dir;
    std::string loop = dir.path() + "/loop";
    // A link that points to itself makes opening it fail with a symlink loop.
    ASSERT_EQ(symlink("loop", loop.c_str()), 0);
    std::vector<std::pair<std::string, std::string>> cases = {
        {dir.path() + "/absent", "No such file or directory"},
        {dir.path(), "Is a directory"},
        {loop, "Too many levels of symbolic links"},
    };
    // Root reads a file whatever its mode.
    if (geteuid() != 0) {
        std::string locked = dir.write("locked.txt", "x");
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        cases.emplace_back(locked, "Permission denied");
    }
    for (const auto& [path, reason] : cases) {
        try {
            TextReader reader(path);
            ADD_FAILURE() << path << " opened";
        } catch (const zun::tools::IOException& e) {
            // The message is the path followed by the reason in parentheses.
            EXPECT_EQ(e.getMessage(), path + " (" + reason + ")");
        }
    }
}

TEST(FatalDeathTest, ErrorLogsThenExitsWithTheCode) {
    // Exit statuses keep only the low 8 bits, so code -1 is seen as 255.
    EXPECT_EXIT(zun::tools::Fatal::error("Bitmap.unpack() failed", -1), ::testing::ExitedWithCode(255),
                "");
    EXPECT_EXIT(zun::tools::Fatal::exit(1), ::testing::ExitedWithCode(1), "");
}

}  // namespace
