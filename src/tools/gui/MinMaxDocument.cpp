#include "tools/gui/MinMaxDocument.h"

#include "tools/NumberParser.h"
#include "tools/Utf8.h"

namespace zun::tools::gui {

// Keeps the decimal forms in step with the limits; for example, (-5, 20) gives "-5" and "20".
void MinMaxDocument::setMinMax(int32_t newMin, int32_t newMax) {
    min = newMin;
    max = newMax;
    minStr = std::to_string(min);
    maxStr = std::to_string(max);
}

bool MinMaxDocument::insertString(std::string& content, int64_t offset, const std::string& text) const {
    if (text.empty() || text == "-") return false;
    int64_t length = static_cast<int64_t>(Utf8::length(content));
    if (offset < 0 || offset > length) return false;
    std::string result = content;
    // The offset counts characters, so it is turned into a byte position before inserting. With
    // range 0..100, inserting "0" into "10" at offset 2 gives "100", which is taken; inserting "1"
    // gives "101", which is refused.
    result.insert(Utf8::offsetOf(content, static_cast<size_t>(offset)), text);
    auto value = NumberParser::tryParseInt(result);
    if (!value || *value < min || *value > max) return false;
    content = std::move(result);
    return true;
}

}  // namespace zun::tools::gui
