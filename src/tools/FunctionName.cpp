#include "tools/FunctionName.h"

#include <cstdint>

namespace zun::tools {

namespace {

constexpr std::string_view ANONYMOUS_NAMESPACES[] = {"{anonymous}::", "(anonymous namespace)::"};

}  // namespace

std::string FunctionName::of(const CallerPlace& where) { return trim(where.function_name()); }

std::string FunctionName::trim(std::string_view signature) {
    // The name ends at the first parenthesis outside template arguments that
    // does not open an anonymous namespace: the parameter list.
    std::string name;
    int32_t angles = 0;
    for (size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '(' && signature.substr(i).starts_with(ANONYMOUS_NAMESPACES[1])) {
            i += ANONYMOUS_NAMESPACES[1].size() - 1;
            continue;
        }
        if (c == '{' && signature.substr(i).starts_with(ANONYMOUS_NAMESPACES[0])) {
            i += ANONYMOUS_NAMESPACES[0].size() - 1;
            continue;
        }
        if (c == '<') {
            ++angles;
        } else if (c == '>') {
            if (angles > 0) --angles;
        } else if (angles == 0) {
            if (c == '(') break;
            // A blank outside template arguments ends the return type.
            if (c == ' ') {
                name.clear();
            } else {
                name += c;
            }
        }
    }
    return name;
}

}  // namespace zun::tools
