/*
 * Exactly one character is accepted, as counted by Utf8::length; an empty text and a text of two
 * or more characters both fail. There is one shared instance.
 */
#include "tools/gui/CharacterChecker.h"

#include "tools/Utf8.h"

namespace zun::tools::gui {

CharacterChecker& CharacterChecker::getInstance() {
    static CharacterChecker instance;
    return instance;
}

bool CharacterChecker::isValid(std::string_view text) const { return Utf8::length(text) == 1; }

}  // namespace zun::tools::gui
