#pragma once

#include <string>

namespace quilmar::core::util {

// Decimal text of floating-point values as the core's toString forms and debug
// lines write them: the shortest digits that read back as the same value, at
// least one digit after the point ("62.5", "100.0"), scientific form with "E"
// below 10^-3 and from 10^7 up ("2.1474836E7", "1.0E-4"), "NaN", "Infinity",
// "-Infinity", and "-0.0" for negative zero.
class NumberText {
public:
    NumberText() = delete;

    static std::string toString(float value);
    static std::string toString(double value);
};

}  // namespace quilmar::core::util
