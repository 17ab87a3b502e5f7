/*
 * Runs BlockParser over temporary files and checks which blocks reach the listeners and what is
 * logged. A block is written as a name line, a "{" line, "name = value" lines and a closing "}",
 * and the parser hands each finished block to the registered listeners before reading on. Results
 * are compared as text: Collector flattens the delivered blocks into one string, and logLines
 * drops frame lines and writes the temporary path as "$F". Parameterized cases cover syntax, line
 * endings and errors. Separate tests cover listener order, listener changes made during delivery,
 * and exceptions thrown by a listener, which end the parse.
 */
#include "tools/parser/BlockParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Capture.h"
#include "tools/Exception.h"

namespace {

using zun::tools::parser::Block;
using zun::tools::parser::BlockListener;
using zun::tools::parser::BlockParser;

// Keeps every block it is given and writes each as "Name[a=1|b=2]".
class Collector : public BlockListener {
public:
    // Shares ownership so the blocks can still be read after parse() returns.
    void newBlock(std::shared_ptr<Block> block) override { blocks.push_back(std::move(block)); }

    // Example: block A with a=1 and b=2 followed by an empty block B gives "A[a=1|b=2]", a
    // newline, then "B[]".
    std::string text() const {
        std::string out;
        for (const auto& block : blocks) {
            if (!out.empty()) out += "\n";
            out += block->getName() + "[";
            for (size_t i = 0; i < block->getEntries().size(); ++i) {
                const auto& entry = block->getEntries()[i];
                // A "|" precedes every entry except the first. Names and values appear exactly as
                // stored, so trimming by the parser shows in the expected strings.
                out += (i ? "|" : "") + entry.getName() + "=" + entry.getString();
            }
            out += "]";
        }
        return out;
    }

    std::vector<std::shared_ptr<Block>> blocks;
};

// The captured log without the "   at" frame lines, with the file path written as "$F".
std::vector<std::string> logLines(const testsupport::LogCapture& log, const std::string& path) {
    std::vector<std::string> result;
    std::string text = log.lines();
    size_t start = 0;
    // Splits on newlines; a last line without one is still kept, and a trailing newline adds no
    // empty line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Frame lines are dropped so expectations never depend on them.
        if (line.rfind("   at ", 0) == 0) continue;
        // Each occurrence of the path is replaced, so expectations need not know the temporary
        // directory.
        for (size_t at = line.find(path); at != std::string::npos; at = line.find(path)) line.replace(at, path.size(), "$F");
        result.push_back(line);
    }
    return result;
}

struct ParseCase {
    const char* label;
    std::string file;
    std::string blocks;
    std::vector<std::string> log;
};

// When a case fails, gtest prints this label instead of the struct's raw bytes; the name generator
// below uses the same label.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

const std::vector<std::string> NO_LOG;

// The two lines logged when an exception aborts the parse: the path at INFO, then the exception
// type and message at ERROR.
std::vector<std::string> failure(const std::string& exception) {
    return {"INFO: Exception while parsing '$F'", "ERROR: " + exception};
}

// Concatenates log expectations for cases that log a warning or error before the failure lines.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BlockParserSyntax : public testing::TestWithParam<ParseCase> {};

TEST_P(BlockParserSyntax, DeliversBlocksAndLogs) {
    const ParseCase& c = GetParam();
    testsupport::TempDir dir;
    std::string path = dir.write("blocks.txt", c.file);
    testsupport::LogCapture log;
    Collector collector;
    BlockParser parser(path);
    parser.addBlockListener(&collector);
    // parse() reports every problem through the log instead of throwing, so only the delivered
    // blocks and the log are inspected.
    parser.parse();
    EXPECT_EQ(collector.text(), c.blocks);
    EXPECT_EQ(logLines(log, path), c.log);
}

// These cases set the rules. A line starting with "{" or "}" counts as that brace, and the rest of
// the line is ignored. "#" starts a comment only as a line's first non-blank character. Any other
// line outside a block names a block. Entries split at the first "=" and are trimmed of blanks and
// control characters. Inside a block, a line without "=" is warned about and skipped. \r, \r\n and
// \n all end lines. A missing "{" or an end of file before "}" stops the whole file and drops the
// unfinished block.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockParserSyntax,
    testing::Values(
        ParseCase{"Basic", "Header\n{\na = 1\nb = x = y\n}\n", "Header[a=1|b=x = y]", NO_LOG},
        ParseCase{"BlanksAndComments",
                  "\n# top\n  Header  \n\n   # inside\n{ ignored rest\n\ta=1\n#b=2\n \t \n} ignored\n# end\n\n",
                  "Header[a=1]", NO_LOG},
        ParseCase{"HashLaterIsText", "A # b\n{\nk = v # w\n}\n", "A # b[k=v # w]", NO_LOG},
        ParseCase{"AnyLineNamesABlock", "two words\n{\n}\nx = y\n{\n}\n}\n{\n}\n", "two words[]\nx = y[]\n}[]", NO_LOG},
        ParseCase{"EmptyNameAndValue", "A\n{\n= v\nk =\n=\n}\n", "A[=v|k=|=]", NO_LOG},
        ParseCase{"DuplicatesKeptInOrder", "A\n{\nk=1\nk=2\n}\n", "A[k=1|k=2]", NO_LOG},
        ParseCase{"LineWithoutEquals", "H\n{\na=1\njunk line\nb=2\n}\n", "H[a=1|b=2]",
                  {"WARNING: $F: no '=' in junk line"}},
        // No nesting: the inner "{" is a line without "=", the first "}" ends the block,
        // and what follows is read at the top level.
        ParseCase{"NoNesting", "H\n{\n{\na=1\n}\nb=2\n}\n", "H[a=1]",
                  joined({"WARNING: $F: no '=' in {", "ERROR: $F: Expected '{' instead of }"},
                         failure("zun::tools::IOException: missing '{' after block name 'b=2'"))},
        ParseCase{"MissingBraceStopsTheFile", "A\n{\n}\nB\nx=1\n}\nC\n{\n}\n", "A[]",
                  joined({"ERROR: $F: Expected '{' instead of x=1"},
                         failure("zun::tools::IOException: missing '{' after block name 'B'"))},
        ParseCase{"EndOfFileInBlock", "A\n{\na=1\n}\nB\n{\nb=2\n", "A[a=1]",
                  failure("zun::tools::IOException: unexpected end of file in block 'B'")},
        ParseCase{"EndOfFileAfterName", "A\n{\n}\nB\n# only a comment\n", "A[]",
                  failure("zun::tools::IOException: unexpected end of file after block name 'B'")},
        ParseCase{"AllLineEnds", "A\r{\ra=1\r}\rB\r\n{\r\nb=2\r\n}\nC\n{\n}", "A[a=1]\nB[b=2]\nC[]", NO_LOG},
        ParseCase{"Latin1BecomesUtf8", "Caf\xe9\n{\nname = M\xfcller\n}\n", "Caf\xc3\xa9[name=M\xc3\xbcller]", NO_LOG},
        ParseCase{"ControlCharactersTrimmed", "\x01 A \x1f\n\t{\n\x02k=v\x03\n}\n", "A[k=v]", NO_LOG},
        ParseCase{"EmptyFile", "", "", NO_LOG},
        ParseCase{"OnlyComments", "# a\n\n   # b\n", "", NO_LOG}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.label); });

// The path does not exist, so the absence of any IOException line shows that the file is never
// opened when no listener is attached.
TEST(BlockParser, WithoutListenerLogsAndDoesNotOpenTheFile) {
    testsupport::LogCapture log;
    BlockParser parser("/no/such/folder/file.txt");
    parser.parse();
    EXPECT_EQ(logLines(log, "/no/such/folder/file.txt"), std::vector<std::string>{"ERROR: $F: No parser attached"});
}

TEST(BlockParser, UnreadableFileDeliversNothing) {
    testsupport::TempDir dir;
    // Covers a path that does not exist and a directory. Only the start of the IOException line is
    // checked, since the rest of its message is not fixed here.
    for (const std::string& path : {dir.path() + "/missing.txt", dir.path()}) {
        testsupport::LogCapture log;
        Collector collector;
        BlockParser parser(path);
        parser.addBlockListener(&collector);
        parser.parse();
        EXPECT_TRUE(collector.blocks.empty());
        auto lines = logLines(log, path);
        ASSERT_EQ(lines.size(), 2u) << log.lines();
        EXPECT_EQ(lines[0], "INFO: Exception while parsing '$F'");
        EXPECT_EQ(lines[1].rfind("ERROR: zun::tools::IOException: $F", 0), 0u) << lines[1];
    }
}

// Records "who:block" for every call, in call order.
class Recorder : public BlockListener {
public:
    // calls is a shared reference, so every recorder appends to one list in global call order.
    Recorder(std::string who, std::vector<std::string>& calls) : who(std::move(who)), calls(calls) {}
    void newBlock(std::shared_ptr<Block> block) override {
        calls.push_back(who + ":" + block->getName());
        last = block;
    }
    std::string who;
    std::vector<std::string>& calls;
    // Kept so two recorders can be checked for having received the same block object.
    std::shared_ptr<Block> last;
};

TEST(BlockParser, EveryBlockGoesToEveryListenerInOrderBeforeTheNextIsRead) {
    testsupport::TempDir dir;
    std::string path = dir.write("b.txt", "A\n{\n}\nB\n{\n}\n");
    testsupport::LogCapture log;
    std::vector<std::string> calls;
    Recorder one("1", calls), two("2", calls);
    BlockParser parser(path);
    parser.addBlockListener(&one);
    parser.addBlockListener(&two);
    parser.addBlockListener(&one);
    parser.removeBlockListener(&one);  // the first occurrence only
    // Adding null neither throws nor logs, and it causes no call.
    parser.addBlockListener(nullptr);
    parser.parse();
    // After the first "one" is removed, the order is two then one. Block A reaches both listeners
    // before B is read.
    EXPECT_EQ(calls, (std::vector<std::string>{"2:A", "1:A", "2:B", "1:B"}));
    EXPECT_EQ(one.last, two.last);  // the same block object for all listeners
    EXPECT_EQ(log.lines(), "");
}

// Reads the "n" entry of every block as a number, or throws what it is told to.
class Failing : public BlockListener {
public:
    explicit Failing(int kind) : kind(kind) {}
    // Kinds 1 and 2 throw on "Bad" themselves; kind 0 lets getIntValue throw on Bad's non-numeric
    // "n = x".
    void newBlock(std::shared_ptr<Block> block) override {
        if (block->getName() == "Bad") {
            if (kind == 1) throw std::runtime_error("listener gave up");
            // An int is thrown to cover an exception type outside std::exception.
            if (kind == 2) throw 42;
        }
        block->getEntry("n")->getIntValue();
        names.push_back(block->getName());
    }
    int kind;
    std::vector<std::string> names;
};

TEST(BlockParser, FailureInsideListenerEndsTheParse) {
    struct Case {
        int kind;
        std::string exception;
    };
    // In every case only Good is delivered, since the parse ends at Bad and Later is never read. A
    // thrown type that is not a known exception is logged as a generic zun::tools::Exception
    // message.
    const Case cases[] = {
        {0, "zun::tools::NumberFormatException: For input string: \"x\""},
        {1, "std::runtime_error: listener gave up"},
        {2, "zun::tools::Exception: unknown failure while reading the blocks"},
    };
    testsupport::TempDir dir;
    std::string path = dir.write("b.txt", "Good\n{\nn = 1\n}\nBad\n{\nn = x\n}\nLater\n{\nn = 3\n}\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        testsupport::LogCapture log;
        Failing listener(c.kind);
        BlockParser parser(path);
        parser.addBlockListener(&listener);
        parser.parse();
        EXPECT_EQ(listener.names, std::vector<std::string>{"Good"});
        auto lines = logLines(log, path);
        ASSERT_EQ(lines.size(), 2u) << log.lines();
        EXPECT_EQ(lines[0], "INFO: Exception while parsing '$F'");
        EXPECT_EQ(lines[1], "ERROR: " + c.exception);
    }
}

// Removes itself on its first block; the parse goes on with the other listener.
class OneShot : public BlockListener {
public:
    // Keeps the parser so newBlock can change its listeners from inside a delivery.
    explicit OneShot(BlockParser& parser) : parser(parser) {}
    // Removes itself and adds late while the parser is still delivering block A.
    void newBlock(std::shared_ptr<Block>) override {
        ++count;
        parser.removeBlockListener(this);
        parser.addBlockListener(&late);
    }
    BlockParser& parser;
    Collector late;
    int count = 0;
};

TEST(BlockParser, ListenersChangedDuringDeliveryTakeEffectAtTheNextBlock) {
    testsupport::TempDir dir;
    std::string path = dir.write("b.txt", "A\n{\n}\nB\n{\n}\n");
    testsupport::LogCapture log;
    BlockParser parser(path);
    OneShot once(parser);
    Collector stays;
    parser.addBlockListener(&once);
    parser.addBlockListener(&stays);
    parser.parse();
    EXPECT_EQ(once.count, 1);
    // stays still got A although once removed itself during that delivery, and late, which was
    // added then, gets only B.
    EXPECT_EQ(stays.text(), "A[]\nB[]");
    EXPECT_EQ(once.late.text(), "B[]");
}

}  // namespace
