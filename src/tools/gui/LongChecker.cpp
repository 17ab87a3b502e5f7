/*
 * Text is valid exactly when NumberParser parses it as a value within the full int64_t range; one
 * shared instance serves every caller.
 */
#include "tools/gui/LongChecker.h"

#include <cstdint>
#include <limits>

#include "tools/NumberParser.h"

namespace zun::tools::gui {

LongChecker& LongChecker::getInstance() {
    static LongChecker instance;
    return instance;
}

bool LongChecker::isValid(std::string_view text) const {
    return NumberParser::tryParse(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())
        .has_value();
}

}  // namespace zun::tools::gui
