#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestavel/Weapon.h"

namespace zun::kestavel {

namespace lighting {
class Light;
}

// A torch: a weapon that, while lit, carries a light and flames and burns fire
// damage. The client lights and puts it out; the burning time is the server's.
class Torch : public Weapon {
public:
    // Keeps a copy of the type's light, raised to the flame, and starts unlit;
    // shop items read the required "burningTime".
    Torch(int64_t id, int16_t type);

    bool isTorch() const override { return true; }
    bool isWeapon() const override { return false; }

    // The light a lit torch carries; null for a type without "light".
    virtual const std::shared_ptr<lighting::Light>& getRefLight() const { return refLight; }
    // Burning time left and a light attached.
    virtual bool isBurning() const;
    virtual void setBurningTime(int32_t seconds) { burningTime = seconds; }
    virtual int32_t getBurningTime() const { return burningTime; }
    // "59 sec", "1:00 min", "2:05 min".
    virtual std::string getBurningTimeAsString() const;
    // Sets the burning time and puts the torch out.
    virtual void extinguish(int32_t seconds);

    using Weapon::getOffense;
    // Fire damage only while burning.
    float getOffense(int32_t kind) const override;
    // The flames only while burning.
    EffectList* getParticles() const override;
    // Putting the torch out hands its flames to the map, where they die out.
    void setLight(std::shared_ptr<lighting::Light> newLight) override;

protected:
    int32_t burningTime = 0;
    std::shared_ptr<lighting::Light> refLight;
};

}  // namespace zun::kestavel
