/*
 * Renders wire values and messages as the text of recorded request lines; values 7, true and the
 * list 1,2 under the name NAME print as NAME(7,true,[1,2]).
 */
#include "WireValue.h"

#include <cstdio>

namespace quilmar::testserver {

std::string toText(const WireValue& value) {
    if (auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) {
        char buffer[32];
        // %.9g gives nine significant digits, enough for a float to read back as the same value,
        // so 0.1f prints as 0.100000001.
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(*f));
        return buffer;
    }
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
    // No kind check is needed here: after the four tests above, the list is the only kind left.
    const auto& list = std::get<std::vector<int32_t>>(value);
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
    return out + "]";
}

std::string WireMessage::toText() const {
    std::string out = name + "(";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + testserver::toText(values[i]);
    return out + ")";
}

}  // namespace quilmar::testserver
