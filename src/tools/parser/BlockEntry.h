#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

namespace zun::tools::parser {

// One "name = value" line of a block. The value is an object; the parser
// always stores text, and the typed getters parse that text afresh on every
// call, throwing NumberFormatException when it does not parse.
class BlockEntry {
public:
    BlockEntry() = default;
    // A value given as a C string literal is stored as std::string.
    BlockEntry(std::string name, std::any value);
    virtual ~BlockEntry() = default;
    BlockEntry(const BlockEntry&) = default;
    BlockEntry(BlockEntry&&) noexcept = default;
    BlockEntry& operator=(const BlockEntry&) = default;
    BlockEntry& operator=(BlockEntry&&) noexcept = default;

    virtual const std::string& getName() const;
    // The value object as stored.
    virtual const std::any& getValue() const;
    // Stores the object as it is (a C string is stored as std::string).
    virtual void setValue(std::any value);
    // Keeps a literal from choosing the bool form.
    virtual void setValue(const char* text);

    virtual int8_t getByteValue() const;
    virtual void setValue(int8_t value);
    virtual int16_t getShortValue() const;
    virtual void setValue(int16_t value);
    virtual int32_t getIntValue() const;
    virtual int32_t getIntValue(int radix) const;
    virtual void setValue(int32_t value);
    virtual int64_t getLongValue() const;
    virtual void setValue(int64_t value);
    virtual float getFloatValue() const;
    virtual void setValue(float value);
    virtual double getDoubleValue() const;
    virtual void setValue(double value);
    // True for "true" in any letter case; any other text is false, never an error.
    virtual bool getBooleanValue() const;
    virtual void setValue(bool value);
    // The value text; empty when the stored object is not text.
    virtual std::string getString() const;
    virtual void setString(std::string text);

private:
    // The stored text, or an empty view when the value is not text.
    std::string_view text() const;

    std::string name;
    std::any value;
};

}  // namespace zun::tools::parser
