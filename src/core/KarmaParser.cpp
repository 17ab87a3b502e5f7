/*
 * Reads a karma file by handing its separator-normalised path to the block reader, and turns each
 * block given to parseKarma into a Karmastone appended to the caller's vector, which is held by
 * reference and so must outlive the parser.
 */
#include "core/KarmaParser.h"

#include <string_view>

#include "tools/IOTools.h"
#include "tools/parser/Block.h"

namespace quilmar::core {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

KarmaParser::KarmaParser(const std::string& name, std::vector<Karmastone>& karamstones)
    : BlockListReader("Karmastone"), karamstones(karamstones) {
    readFile(zun::tools::IOTools::replaceFileSeparators(name));
}

void KarmaParser::parseKarma(const Block& block) {
    int16_t x = block.getRequiredEntry("x").getShortValue();
    int16_t z = block.getRequiredEntry("z").getShortValue();
    int32_t y = block.getRequiredEntry("y").getIntValue();
    int16_t max = block.getRequiredEntry("max").getShortValue();
    int16_t min = block.getRequiredEntry("min").getShortValue();
    int16_t radius = block.getRequiredEntry("radius").getShortValue();
    // Appended only after all six entries have been read, so a block with a failing entry adds
    // nothing.
    karamstones.emplace_back(x, z, y, max, min, radius);
}

}  // namespace quilmar::core
