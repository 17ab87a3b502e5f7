#pragma once

#include <string>

namespace zun::gui::format {

// A check of the text of an input field, applied when Enter is pressed.
class FormatChecker {
public:
    virtual ~FormatChecker() = default;
    // True when the text is acceptable.
    virtual bool isValid(const std::string& text) const = 0;
    // The text corrected into an acceptable one.
    virtual std::string fixInput(const std::string& text) const = 0;
};

}  // namespace zun::gui::format
