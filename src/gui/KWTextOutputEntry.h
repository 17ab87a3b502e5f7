#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zun::gui {

// One laid-out line of a text output area: its words and their colour.
class KWTextOutputEntry {
public:
    // White words.
    explicit KWTextOutputEntry(std::vector<std::string> line) : KWTextOutputEntry(std::move(line), 0xFFFFFFFFu) {}
    KWTextOutputEntry(std::vector<std::string> line, uint32_t color) : line(std::move(line)), color(color) {}

    const std::vector<std::string>& getLine() const { return line; }
    uint32_t getColor() const { return color; }

private:
    std::vector<std::string> line;
    uint32_t color;
};

}  // namespace zun::gui
