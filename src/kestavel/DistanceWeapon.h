#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kestavel/Weapon.h"

namespace zun::kestavel {

// A weapon that shoots: bows and crossbows, with the ammunition types they take.
class DistanceWeapon : public Weapon {
public:
    // Reads the required "reloadtime" and "distance" and the optional "ammo"
    // list (comma-separated item types, no blanks around the commas).
    DistanceWeapon(int64_t id, int16_t type);

    bool isDistanceWeapon() const override { return true; }
    bool isWeapon() const override { return false; }
    bool isArmour() const override { return false; }

    // Milliseconds between two shots.
    virtual int32_t getReloadTime() const { return reloadtime; }
    // Range in tiles.
    virtual int16_t getDistance() const { return distance; }
    // The weapon takes ammunition: its list names at least one type.
    virtual bool needsAmmo() const { return ammo && !ammo->empty(); }
    // The item type is one the weapon takes; false without a list.
    virtual bool checkAmmo(int16_t itemType) const;
    // The ammunition item types, or null.
    virtual const std::vector<int16_t>* getAmmo() const { return ammo ? &*ammo : nullptr; }

protected:
    int32_t reloadtime;
    int16_t distance;
    std::optional<std::vector<int16_t>> ammo;
};

}  // namespace zun::kestavel
