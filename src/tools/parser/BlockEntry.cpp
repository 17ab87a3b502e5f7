/*
 * Keeps one named value in a std::any. Every typed setter stores text, and each typed getter reads
 * the stored string through text() and parses it with NumberParser on every call. A value that is
 * not a string reads as empty text, so the numeric getters parse an empty string and the boolean
 * getter gives false. normalised() turns C strings into owned std::string on the way in.
 */
#include "tools/parser/BlockEntry.h"

#include <charconv>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "tools/NumberParser.h"

namespace zun::tools::parser {

namespace {

// C strings become owned text so that no stored value points at foreign memory.
std::any normalised(std::any value) {
    // An empty any or an existing std::string passes through untouched; other types stay as they
    // are too.
    if (!value.has_value() || value.type() == typeid(std::string)) return value;
    // A null C string becomes empty text rather than being passed to the std::string constructor.
    if (const auto* text = std::any_cast<const char*>(&value)) return std::string(*text ? *text : "");
    if (const auto* text = std::any_cast<char*>(&value)) return std::string(*text ? *text : "");
    return value;
}

// The shortest decimal text that reads back as the same value; the
// non-finite values use the names the float getters accept.
template <typename T>
std::string shortestText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back the same, for example "0.1"
    // for 0.1f and "1e+20" for 1e20. 64 characters hold any double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

BlockEntry::BlockEntry(std::string name, std::any value) : name(std::move(name)), value(normalised(std::move(value))) {}

const std::string& BlockEntry::getName() const { return name; }

const std::any& BlockEntry::getValue() const { return value; }

void BlockEntry::setValue(std::any object) { value = normalised(std::move(object)); }

// A null pointer is stored as empty text.
void BlockEntry::setValue(const char* text) { value = std::string(text ? text : ""); }

int8_t BlockEntry::getByteValue() const { return NumberParser::parseByte(text()); }

// std::to_string promotes int8_t to int, so -5 is stored as "-5" and not as a character.
void BlockEntry::setValue(int8_t v) { value = std::to_string(v); }

int16_t BlockEntry::getShortValue() const { return NumberParser::parseShort(text()); }

void BlockEntry::setValue(int16_t v) { value = std::to_string(v); }

int32_t BlockEntry::getIntValue() const { return NumberParser::parseInt(text()); }

int32_t BlockEntry::getIntValue(int radix) const { return NumberParser::parseInt(text(), radix); }

void BlockEntry::setValue(int32_t v) { value = std::to_string(v); }

int64_t BlockEntry::getLongValue() const { return NumberParser::parseLong(text()); }

void BlockEntry::setValue(int64_t v) { value = std::to_string(v); }

float BlockEntry::getFloatValue() const { return NumberParser::parseFloat(text()); }

void BlockEntry::setValue(float v) { value = shortestText(v); }

double BlockEntry::getDoubleValue() const { return NumberParser::parseDouble(text()); }

void BlockEntry::setValue(double v) { value = shortestText(v); }

bool BlockEntry::getBooleanValue() const {
    std::string_view t = text();
    // Only a four-character text can match, so " true" with a leading space gives false.
    if (t.size() != 4) return false;
    static constexpr char TRUE_TEXT[] = "true";
    for (size_t i = 0; i < 4; ++i) {
        char c = t[i];
        // The lowering covers ASCII letters only and ignores the locale, so "TrUe" compares as
        // "true".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != TRUE_TEXT[i]) return false;
    }
    return true;
}

void BlockEntry::setValue(bool v) { value = std::string(v ? "true" : "false"); }

std::string BlockEntry::getString() const { return std::string(text()); }

std::string_view BlockEntry::text() const {
    // The pointer form of any_cast gives null for any other stored type instead of throwing.
    if (const auto* stored = std::any_cast<std::string>(&value)) return *stored;
    return {};
}

void BlockEntry::setString(std::string text) { value = std::move(text); }

}  // namespace zun::tools::parser
