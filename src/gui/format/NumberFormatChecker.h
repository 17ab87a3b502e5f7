#pragma once

#include <memory>
#include <string>

#include "gui/format/FormatChecker.h"

namespace zun::gui::format {

// Digits only, by the Unicode decimal digit test (category Nd), so the empty
// text is valid. Shared by every field through getInstance().
class NumberFormatChecker : public FormatChecker {
public:
    static const std::shared_ptr<NumberFormatChecker>& getInstance();

    // True when every code point is a decimal digit.
    bool isValid(const std::string& text) const override;
    // The text's digits in their order; everything else is dropped.
    std::string fixInput(const std::string& text) const override;

    // Whether the code point is a Unicode decimal digit (category Nd).
    static bool isDigit(char32_t codePoint);

private:
    NumberFormatChecker() = default;
};

}  // namespace zun::gui::format
