#pragma once

#include "tools/gui/FormatChecker.h"

namespace zun::tools::gui {

// Accepts a text of exactly one character.
class CharacterChecker : public FormatChecker {
public:
    static CharacterChecker& getInstance();
    bool isValid(std::string_view text) const override;
};

}  // namespace zun::tools::gui
