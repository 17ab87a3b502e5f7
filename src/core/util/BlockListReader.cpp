/*
 * Connects a block parser to a reader that turns every block with its name into an object through
 * readBlock.
 */
#include "core/util/BlockListReader.h"

#include <utility>

#include "tools/parser/Block.h"
#include "tools/parser/BlockParser.h"

namespace quilmar::core::util {

using zun::tools::parser::Block;

BlockListReader::BlockListReader(std::string blockName) : blockName(std::move(blockName)) {}

void BlockListReader::newBlock(std::shared_ptr<Block> block) {
    // A null block is ignored in the same way as a block with another name; names must match
    // exactly.
    if (block && block->getName() == blockName) readBlock(*block);
}

void BlockListReader::readFile(const std::string& file) {
    zun::tools::parser::BlockParser parser(file);
    // The reader is registered before parse, and the parser is local to this call, so the reader
    // outlives it.
    parser.addBlockListener(this);
    parser.parse();
}

}  // namespace quilmar::core::util
