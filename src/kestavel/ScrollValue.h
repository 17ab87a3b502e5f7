#pragma once

#include <cstdint>
#include <string>

namespace zun::kestavel {

// A text floating up above a character's head (damage, healing): shown fully
// opaque for MAX_OPAQUE_TIME ms, then fading until MAX_LIFE_TIME, rising MAX_DY pixels.
class ScrollValue {
public:
    static constexpr int64_t MAX_LIFE_TIME = 3000;
    static constexpr int64_t MAX_OPAQUE_TIME = 2000;
    static constexpr int32_t MAX_DY = 100;

    // color is RGB; its top byte is ignored.
    ScrollValue(int64_t birthdate, std::string text, uint32_t color)
        : birthdate(birthdate), value(std::move(text)), color(color) {}
    ScrollValue(int64_t birthdate, int64_t number, uint32_t color)
        : ScrollValue(birthdate, std::to_string(number), color) {}

    // The opacity at an age: 255 until MAX_OPAQUE_TIME, then falling to 0 at MAX_LIFE_TIME.
    static constexpr int32_t getAlpha(int64_t age) {
        if (age <= MAX_OPAQUE_TIME) return 255;
        return static_cast<int32_t>(255 - ((age * 255 - 510000) / 1000));
    }
    // Pixels risen at an age.
    static constexpr int32_t getRise(int64_t age) { return static_cast<int32_t>(age * MAX_DY / MAX_LIFE_TIME); }

    const std::string& getValue() const { return value; }
    int64_t getBirthdate() const { return birthdate; }
    uint32_t getColor() const { return color; }

private:
    int64_t birthdate;
    std::string value;
    uint32_t color;
};

}  // namespace zun::kestavel
