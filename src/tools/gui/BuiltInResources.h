#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string_view>
#include <vector>

namespace zun::tools::gui {

// The program's built-in resources, by path: the four 48 x 48 dialog icons
// "zun/icons/error.png", "info.png", "question.png" and "warning.png", drawn
// in code and kept as PNG bytes from their first use.
class BuiltInResources {
public:
    BuiltInResources() = delete;

    static constexpr int ICON_SIZE = 48;

    // The bytes of a resource; null when there is no such resource.
    static const std::vector<uint8_t>* get(std::string_view path);
    // A stream over a resource's bytes; null when there is no such resource.
    static std::unique_ptr<std::istream> open(std::string_view path);
};

}  // namespace zun::tools::gui
