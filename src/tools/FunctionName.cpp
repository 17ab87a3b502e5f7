#include "tools/FunctionName.h"

#include <cstdint>

namespace zun::tools {

namespace {

constexpr std::string_view ANONYMOUS_NAMESPACES[] = {"{anonymous}::", "(anonymous namespace)::"};

// The operator symbols, each before any symbol it begins with.
constexpr std::string_view OPERATOR_SYMBOLS[] = {
    "()", "[]", "<=>", "<<=", ">>=", "->*", "<<", ">>", "<=", ">=", "->", "==", "!=", "&&", "||", "++", "--", "+=",
    "-=", "*=", "/=", "%=", "&=", "|=", "^=", "\"\"", "<", ">", "+", "-", "*", "/", "%", "^", "&", "|", "~", "!",
    "=", ",", " new []", " new[]", " new", " delete []", " delete[]", " delete"};

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the operator's name at the start of text ("operator<<",
// "operator new[]", "operator\"\"_km", "operator const char*"), or 0.
size_t operatorLength(std::string_view text) {
    constexpr std::string_view KEYWORD = "operator";
    if (!text.starts_with(KEYWORD) || (text.size() > KEYWORD.size() && isIdentifierChar(text[KEYWORD.size()])))
        return 0;
    const std::string_view rest = text.substr(KEYWORD.size());
    for (std::string_view symbol : OPERATOR_SYMBOLS) {
        if (!rest.starts_with(symbol)) continue;
        size_t end = KEYWORD.size() + symbol.size();
        if (symbol == "\"\"")
            while (end < text.size() && isIdentifierChar(text[end])) ++end;
        if (symbol.starts_with(' ') && end < text.size() && isIdentifierChar(text[end])) continue;
        return end;
    }
    // A conversion: the type runs to the parameter list.
    if (!rest.starts_with(' ')) return 0;
    int32_t angles = 0;
    size_t end = KEYWORD.size();
    for (; end < text.size(); ++end) {
        if (text[end] == '<') ++angles;
        else if (text[end] == '>' && angles > 0) --angles;
        else if (text[end] == '(' && angles == 0) break;
    }
    return end;
}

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
        // An operator's name holds parentheses, angles and blanks of its own.
        if (angles == 0 && c == 'o' && (name.empty() || name.ends_with("::"))) {
            if (const size_t length = operatorLength(signature.substr(i))) {
                name += signature.substr(i, length);
                // GCC writes "operator new []": named as written in code.
                if (name.ends_with(" []")) name.replace(name.size() - 3, 3, "[]");
                i += length - 1;
                continue;
            }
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
