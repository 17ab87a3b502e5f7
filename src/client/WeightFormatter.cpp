/*
 * Formats a grain count with the unit tables, through one shared instance.
 */
#include "client/WeightFormatter.h"

namespace quilmar::client {

WeightFormatter& WeightFormatter::getInstance() {
    static WeightFormatter instance;
    return instance;
}

std::string WeightFormatter::format(int32_t weight) const {
    for (size_t i = 0; i + 1 < UNITS.size(); ++i) {
        // Equality skips a unit: 48 is not above 48, so 48 falls through to "48 Grains", and so do
        // 0 and negative weights.
        if (weight <= UNITS[i]) continue;
        const int32_t q = weight / UNITS[i];
        std::string text = std::to_string(q) + std::string(NAMES[i]);
        if (q > 1) text += "s";
        // For 7500: 7500 / 6912 = 1 Stone, (7500 - 6912) / 576 = 1, giving "1 Stone, 1 Pound".
        const int32_t r = (weight - q * UNITS[i]) / UNITS[i + 1];
        if (r >= 1) {
            text += ", " + std::to_string(r) + std::string(NAMES[i + 1]);
            if (r > 1) text += "s";
        }
        return text;
    }
    if (weight == 1) return "1" + std::string(NAMES[3]);
    return std::to_string(weight) + std::string(NAMES[3]) + "s";
}

}  // namespace quilmar::client
