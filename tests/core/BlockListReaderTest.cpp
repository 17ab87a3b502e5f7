/*
 * A reader reports every block with the name it was built for, in file order, through readBlock.
 * This test keeps each block's "n" entry. The name match is exact, so "Other" and "item" are
 * skipped. The first block without "n" throws inside readBlock. That ends the file with a logged
 * exception, so the block after it ("d") is never read.
 */
#include "core/util/BlockListReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Capture.h"
#include "tools/parser/Block.h"

namespace {

using quilmar::core::util::BlockListReader;
using zun::tools::parser::Block;

// Keeps the "n" entry of every "Item" block.
class ItemReader : public BlockListReader {
public:
    ItemReader() : BlockListReader("Item") {}
    void read(const std::string& file) { readFile(file); }
    std::vector<std::string> values;

protected:
    void readBlock(const Block& block) override { values.push_back(block.getRequiredEntry("n").getString()); }
};

}  // namespace

TEST(BlockListReaderTest, ReadsTheNamedBlocksInOrderUntilABadOne) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    std::string file = dir.write("items.ini", "Item\n{\n n = a\n}\nOther\n{\n n = x\n}\nitem\n{\n n = y\n}\n"
                                              "Item\n{\n n = b\n}\nItem\n{\n m = c\n}\nItem\n{\n n = d\n}\n");
    ItemReader reader;
    reader.newBlock(nullptr);
    reader.read(file);
    // "c" is absent because its block has only "m", and "d" because reading stopped there.
    EXPECT_EQ(reader.values, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.contains("INFO: Exception while parsing '" + file + "'")) << log.lines();
    EXPECT_TRUE(log.contains("Item: missing entry \"n\"")) << log.lines();
}
