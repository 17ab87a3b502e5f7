#pragma once

#include <string>
#include <string_view>

namespace zun::tools {

// Text from outside as the log may show it.
class LogText {
public:
    // Every control character, line feed and tab included, as "\xNN": for text
    // from a file or the server, which may not start a log line of its own.
    // The log's own escaping leaves the result as it is.
    static std::string escapeAll(std::string_view text);
};

}  // namespace zun::tools
