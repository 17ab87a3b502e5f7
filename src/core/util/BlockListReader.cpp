#include "core/util/BlockListReader.h"

#include <utility>

#include "tools/Exception.h"
#include "tools/parser/Block.h"
#include "tools/parser/BlockParser.h"

namespace quilmar::core::util {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

BlockListReader::BlockListReader(std::string blockName) : blockName(std::move(blockName)) {}

void BlockListReader::newBlock(std::shared_ptr<Block> block) {
    if (block && block->getName() == blockName) readBlock(*block);
}

const BlockEntry& BlockListReader::requiredEntry(const Block& block, std::string_view kind, std::string_view name) {
    const BlockEntry* entry = block.getEntry(name);
    if (entry == nullptr) {
        throw zun::tools::IllegalArgumentException(std::string(kind) + ": missing entry \"" + std::string(name) + "\"");
    }
    return *entry;
}

void BlockListReader::readFile(const std::string& file) {
    zun::tools::parser::BlockParser parser(file);
    parser.addBlockListener(this);
    parser.parse();
}

}  // namespace quilmar::core::util
