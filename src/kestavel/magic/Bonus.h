#pragma once

#include <cstdint>
#include <string>

#include "kestavel/magic/MagicType.h"

namespace zun::kestavel::magic {

// A spell that grants a bonus for a time (-1: for good); never cast on an item or the map.
class Bonus : public MagicType {
public:
    // Reads "duration".
    explicit Bonus(const quilmar::core::util::TypeEntry& entry);

    using MagicType::conjure;
    // Always NO_SPELL_ON_ITEM.
    int32_t conjure(const Player& player, const Item& item) const override;
    // Always NO_SPELL_ON_MAP.
    int32_t conjure(const Player& player, int16_t w, int16_t x, int16_t z, int32_t y) const override;

    int32_t getDuration() const { return duration; }

    std::string getClassName() const override { return "zun.kestavel.magic.Bonus"; }

private:
    int32_t duration = 0;
};

}  // namespace zun::kestavel::magic
