#include "core/KarmaParser.h"

#include <string_view>

#include "tools/IOTools.h"
#include "tools/parser/Block.h"

namespace quilmar::core {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

namespace {

const BlockEntry& required(const Block& block, std::string_view name) {
    return util::BlockListReader::requiredEntry(block, "Karmastone", name);
}

}  // namespace

KarmaParser::KarmaParser(const std::string& name, std::vector<Karmastone>& karamstones)
    : BlockListReader("Karmastone"), karamstones(karamstones) {
    readFile(zun::tools::IOTools::replaceFileSeparators(name));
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
