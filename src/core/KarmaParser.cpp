#include "core/KarmaParser.h"

#include <string_view>

#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/parser/BlockParser.h"

namespace quilmar::core {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

namespace {

const BlockEntry& required(const Block& block, std::string_view name) {
    const BlockEntry* entry = block.getEntry(name);
    if (entry == nullptr) {
        throw zun::tools::IllegalArgumentException("Karmastone: missing entry \"" + std::string(name) + "\"");
    }
    return *entry;
}

}  // namespace

KarmaParser::KarmaParser(const std::string& name, std::vector<Karmastone>& karamstones) : karamstones(karamstones) {
    zun::tools::parser::BlockParser parser(zun::tools::IOTools::replaceFileSeparators(name));
    parser.addBlockListener(this);
    parser.parse();
}

void KarmaParser::newBlock(std::shared_ptr<Block> block) {
    if (block && block->getName() == "Karmastone") parseKarma(*block);
}

void KarmaParser::parseKarma(const Block& block) {
    int16_t x = required(block, "x").getShortValue();
    int16_t z = required(block, "z").getShortValue();
    int32_t y = required(block, "y").getIntValue();
    int16_t max = required(block, "max").getShortValue();
    int16_t min = required(block, "min").getShortValue();
    int16_t radius = required(block, "radius").getShortValue();
    karamstones.emplace_back(x, z, y, max, min, radius);
}

}  // namespace quilmar::core
