#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace zun::tools {

// The qualified name of a function as log lines name it, "ns::Class::method",
// taken from the compiler's own name of the function, so that a line cannot
// name a routine other than the one that wrote it.
class FunctionName {
public:
    // The calling function's name; inside a lambda, the enclosing function's.
    static std::string of(const std::source_location& where = std::source_location::current());
    // The name within a compiler's function signature such as
    // "void ns::Class::method(int) const": return type, parameters, template
    // arguments and anonymous namespaces cut.
    static std::string trim(std::string_view signature);
};

}  // namespace zun::tools
