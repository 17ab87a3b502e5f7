#pragma once

#include <cstdint>
#include <string>

#include "kestavel/magic/MagicType.h"

namespace zun::kestavel::magic {

// A spell that makes light of a colour and radius for a time.
class MagicLight : public MagicType {
public:
    // Reads "duration" and "light" ("RRGGBB radius": hexadecimal colour, decimal 16-bit radius).
    explicit MagicLight(const quilmar::core::util::TypeEntry& entry);

    int16_t getRadius() const { return radius; }
    int32_t getDuration() const { return duration; }
    // 0x00RRGGBB.
    uint32_t getColor() const { return color; }

    std::string getClassName() const override { return "zun.kestavel.magic.MagicLight"; }

private:
    int32_t duration = 0;
    uint32_t color = 0;
    int16_t radius = 0;
};

}  // namespace zun::kestavel::magic
