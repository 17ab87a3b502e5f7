#pragma once

#include "tools/gui/FormatChecker.h"

namespace zun::tools::gui {

// Accepts a signed 64-bit decimal integer.
class LongChecker : public FormatChecker {
public:
    static LongChecker& getInstance();
    bool isValid(std::string_view text) const override;
};

}  // namespace zun::tools::gui
