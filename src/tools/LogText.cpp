#include "tools/LogText.h"

#include "tools/Logger.h"

namespace zun::tools {

std::string LogText::escapeAll(std::string_view text) {
    // The log escapes every other control character already.
    const std::string escaped = Logger::escapeControls(text);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '\n') out += "\\x0A";
        else if (c == '\t') out += "\\x09";
        else out.push_back(c);
    }
    return out;
}

}  // namespace zun::tools
