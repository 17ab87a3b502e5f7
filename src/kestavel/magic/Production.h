#pragma once

#include <cstdint>
#include <string>

#include "kestavel/magic/MagicType.h"

namespace zun::kestavel::magic {

// A spell that makes an item of a type; never cast on an item.
class Production : public MagicType {
public:
    // Reads "product".
    explicit Production(const quilmar::core::util::TypeEntry& entry);

    using MagicType::conjure;
    // Always NO_SPELL_ON_ITEM.
    int32_t conjure(const Player& player, const Item& item) const override;

    int16_t getProduct() const { return product; }

    std::string getClassName() const override { return "zun.kestavel.magic.Production"; }

private:
    int16_t product = 0;
};

}  // namespace zun::kestavel::magic
