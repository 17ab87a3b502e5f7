#pragma once

#include <string_view>

namespace zun::tools::gui {

// Decides whether a field's text is well formed.
class FormatChecker {
public:
    virtual ~FormatChecker() = default;
    virtual bool isValid(std::string_view text) const = 0;
};

}  // namespace zun::tools::gui
