#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar::client {

// Turns a weight in grains into the two largest units that fit ("1 Stone, 1 Pound").
class WeightFormatter {
public:
    static constexpr std::array<int32_t, 4> UNITS{6912, 576, 48, 1};
    static constexpr std::array<std::string_view, 4> NAMES{" Stone", " Pound", " Ounce", " Grain"};

    static WeightFormatter& getInstance();

    // The first unit the weight strictly exceeds and the count of the next one
    // below it; the rest is dropped. Small weights are counted in grains.
    std::string format(int32_t weight) const;

private:
    WeightFormatter() = default;
};

}  // namespace quilmar::client
