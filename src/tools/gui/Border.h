#pragma once

#include <string>

namespace zun::tools::gui {

// The frame of a tool widget, as toolkit style declarations; empty means the
// toolkit's own frame.
struct Border {
    std::string css;

    bool operator==(const Border&) const = default;

    // A line frame of the given colour ("#rrggbb") and thickness.
    static Border line(const std::string& colour, int thickness) {
        return Border{"border: " + std::to_string(thickness) + "px solid " + colour + ";"};
    }
};

}  // namespace zun::tools::gui
