#pragma once

#include <cstdint>
#include <string_view>

namespace quilmar::client::info {

// Sizes and the indent shared by the information sub-panels.
class InfoConstants {
public:
    static constexpr int32_t WIDTH = 198;
    static constexpr int32_t HEIGHT = 200;
    static constexpr int32_t LABEL_WIDTH = 190;
    static constexpr int32_t LABEL_HEIGHT = 20;
    static constexpr std::string_view INFO_INDENT = "  ";
};

}  // namespace quilmar::client::info
