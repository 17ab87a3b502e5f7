/*
 * Parses bone weights from text and gives their hash and text form. A weight is five
 * blank-separated numbers, and a weighting is a comma-separated list of weights. parseWeighting
 * passes each non-empty piece to parseWeight, so one bad piece makes the whole line throw and no
 * partial list is returned. The hash adds the float fields into one sum and combines that sum's
 * bit pattern with the bone index.
 */
#include "core/threedee/Weight.h"

#include <cstring>

#include "core/util/NumberText.h"
#include "core/util/TextTokens.h"
#include "tools/Exception.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace quilmar::core::threedee {

namespace {

// The bit pattern of value, with -0 taken as +0 so that equal sums hash alike.
uint32_t hashBits(float value) {
    // The comparison is true for both zeros, and assigning the literal clears the sign bit.
    if (value == 0.0f) value = 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

Weight Weight::parseWeight(std::string_view line) {
    using zun::tools::NumberParser;
    using zun::tools::StringTools;
    std::vector<std::string_view> tokens = util::TextTokens::split(line, util::TextTokens::BLANKS);
    // Checked before any token is indexed, so tokens[4] is in range.
    if (tokens.size() < 5) {
        throw zun::tools::NumberFormatException("a weight needs five numbers: \"" + std::string(line) + "\"");
    }
    float weight = NumberParser::parseFloat(StringTools::trim(tokens[0]));
    float x = NumberParser::parseFloat(StringTools::trim(tokens[1]));
    float y = NumberParser::parseFloat(StringTools::trim(tokens[2]));
    float z = NumberParser::parseFloat(StringTools::trim(tokens[3]));
    // The bone index is parsed as an integer, and a negative value marks an unbound weight.
    int32_t boneIndex = NumberParser::parseInt(StringTools::trim(tokens[4]));
    return Weight(weight, x, y, z, boneIndex);
}

std::vector<Weight> Weight::parseWeighting(std::string_view line) {
    std::vector<Weight> weighting;
    // Pieces that are empty after trimming, as after a trailing comma, are skipped, so "1 0 0 0 2,
    // 0.5 1 1 1 -1," gives two weights.
    for (std::string_view piece : util::TextTokens::split(line, ",")) {
        piece = zun::tools::StringTools::trim(piece);
        if (piece.empty()) continue;
        weighting.push_back(parseWeight(piece));
    }
    return weighting;
}

int32_t Weight::hashCode() const {
    float sum = ((y + x) + z) + weight;
    // The addition is unsigned and so wraps instead of overflowing; boneIndex -1 adds 0xFFFFFFFF,
    // which lowers the bits by one.
    return static_cast<int32_t>(hashBits(sum) + static_cast<uint32_t>(boneIndex));
}

std::string Weight::toString() const {
    using util::NumberText;
    return "(" + NumberText::toString(x) + ";" + NumberText::toString(y) + ";" + NumberText::toString(z) + "), " +
           NumberText::toString(weight) + ", bone: " + std::to_string(boneIndex) + "\n";
}

}  // namespace quilmar::core::threedee
