/*
 * Builds a creature's per-region hit point maxima and labels from its type's keys, and carries its
 * speed and spawn group over when it is copied.
 */
#include "kestavel/Animal.h"

#include <memory>

#include "core/constants/Tables.h"
#include "kestavel/ItemType.h"
#include "kestavel/TypeKeys.h"

namespace zun::kestavel {

using quilmar::core::constants::HitPointsConstants;
using quilmar::core::constants::Tables;

Animal::Animal(int64_t id, int16_t type) : Character(id, type) {
    for (int32_t region = 0; region < HitPointsConstants::REGIONS; ++region) {
        // Each region's maximum is a required key, named by HitPointsConstants for that region.
        maxHP[static_cast<size_t>(region)] = TypeKeys::requiredShort(type, HitPointsConstants::getItpName(region));
    }
    for (int32_t region = 0; region < HitPointsConstants::REGIONS; ++region) {
        labels[static_cast<size_t>(region)] = ItemType::getTypeText(type, HitPointsConstants::getItpLabelsName(region));
    }
    attackable = TypeKeys::isTrue(type, "isAttackable");
}

int16_t Animal::getMaxHitpoints(int32_t zone) const { return Tables::at(maxHP, zone); }

int16_t Animal::getMaxHitpoints() const {
    int32_t sum = 0;
    // Summed in 32 bits and cast back, so a total above 32767 wraps.
    for (int16_t hp : maxHP) sum += hp;
    return static_cast<int16_t>(sum);
}

std::optional<std::string> Animal::getLabel(int32_t zone) const {
    if (!Tables::contains(labels, zone)) return std::nullopt;
    return labels[static_cast<size_t>(zone)];
}

Item::ItemPtr Animal::copy() const {
    ItemPtr made = Item::copy();
    // Speed and spawn group are copied only when Item::copy yields an Animal; otherwise the base
    // copy is returned unchanged.
    if (auto animal = std::dynamic_pointer_cast<Animal>(made)) {
        animal->setSpeed(speed);
        animal->setSpawnGroupId(spawnGroupID);
    }
    return made;
}

}  // namespace zun::kestavel
