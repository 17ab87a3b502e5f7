/*
 * Holds the toolkit's named colours as compile-time constants in the 0xAARRGGBB layout. Code
 * refers to them as KWColor::RED and so on; the class is used only as a namespace for these
 * values.
 */
#pragma once

#include <cstdint>

namespace zun::gui {

// Named 0xAARRGGBB colours of the toolkit; never instantiated.
class KWColor {
public:
    // Deleting the constructor makes any attempt to create an instance fail to compile.
    KWColor() = delete;

    static constexpr uint32_t BLACK = 0xFF000000u;
    static constexpr uint32_t WHITE = 0xFFFFFFFFu;
    static constexpr uint32_t GREY = 0xFF808080u;
    static constexpr uint32_t RED = 0xFFFF0000u;
    static constexpr uint32_t LIGHT_RED = 0xFFFF8080u;
    static constexpr uint32_t DARK_RED = 0xFF800000u;
    static constexpr uint32_t GREEN = 0xFF00FF00u;
    static constexpr uint32_t LIGHT_GREEN = 0xFF80FF80u;
    static constexpr uint32_t DARK_GREEN = 0xFF008000u;
    static constexpr uint32_t BLUE = 0xFF0000FFu;
    static constexpr uint32_t LIGHT_BLUE = 0xFF8080FFu;
    static constexpr uint32_t DARK_BLUE = 0xFF000080u;
    static constexpr uint32_t YELLOW = 0xFFFFFF00u;
    static constexpr uint32_t LIGHT_YELLOW = 0xFFFFFF80u;
    static constexpr uint32_t DARK_YELLOW = 0xFF808000u;
    static constexpr uint32_t LILA = 0xFFFF00FFu;
    static constexpr uint32_t LIGHT_LILA = 0xFFFF80FFu;
    static constexpr uint32_t DARK_LILA = 0xFF800080u;
};

}  // namespace zun::gui
