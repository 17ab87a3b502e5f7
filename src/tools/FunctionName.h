#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace zun::tools {

#if defined(__cpp_lib_source_location)
using CallerPlace = std::source_location;
#else
// Where std::source_location is missing (clang 14 over libstdc++ 12, the
// fuzzing build), the compiler's builtin gives the bare function name.
struct CallerPlace {
    static constexpr CallerPlace current(const char* function = __builtin_FUNCTION()) { return {function}; }
    constexpr const char* function_name() const { return function; }
    const char* function;
};
#endif

// The qualified name of a function as log lines name it, "ns::Class::method",
// taken from the compiler's own name of the function, so that a line cannot
// name a routine other than the one that wrote it.
class FunctionName {
public:
    // The calling function's name; inside a lambda, the enclosing function's.
    static std::string of(const CallerPlace& where = CallerPlace::current());
    // The name within a compiler's function signature such as
    // "void ns::Class::method(int) const": return type, parameters, template
    // arguments and anonymous namespaces cut.
    static std::string trim(std::string_view signature);
};

}  // namespace zun::tools
