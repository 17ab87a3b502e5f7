/*
 * Implements a torch whose lit state is its attached light: burning needs both time left and a
 * light, and while unlit its fire damage and flames are withheld; putting it out hands the flames
 * to the map.
 */
#include "kestavel/Torch.h"

#include "core/constants/FightvectorConstants.h"
#include "kestavel/Map.h"
#include "kestavel/TypeKeys.h"
#include "kestavel/lighting/Light.h"

namespace zun::kestavel {

Torch::Torch(int64_t id, int16_t type) : Weapon(id, type) {
    if (isShopItem()) burningTime = TypeKeys::requiredShort(type, "burningTime");
    if (light) {
        refLight = light->copy();
        refLight->x = 0.0f;
        refLight->y = 120.0f;
        refLight->z = 1.0f;
    }
    // Unlit at first; the flames stay with the torch.
    Item::setLight(nullptr);
}

bool Torch::isBurning() const { return burningTime > 0 && getLight() != nullptr; }

std::string Torch::getBurningTimeAsString() const {
    const int32_t t = burningTime;
    if (t < 60) return std::to_string(t) + " sec";
    const int32_t m = t / 60;
    const int32_t s = t - 60 * m;
    // Example: 600 seconds give m = 10 and s = 0, so "10:00 min"; the ":0" pads seconds below 10.
    return std::to_string(m) + (s > 9 ? ":" : ":0") + std::to_string(s) + " min";
}

void Torch::extinguish(int32_t seconds) {
    burningTime = seconds;
    setLight(nullptr);
}

float Torch::getOffense(int32_t kind) const {
    if (kind == quilmar::core::constants::FightvectorConstants::FIRE && !isBurning()) return 0.0f;
    return Weapon::getOffense(kind);
}

Item::EffectList* Torch::getParticles() const { return isBurning() ? Item::getParticles() : nullptr; }

void Torch::setLight(std::shared_ptr<lighting::Light> newLight) {
    // Only the change from lit to unlit copies the particles; relighting or clearing an unlit
    // torch does not.
    if (getLight() && !newLight) Map::copyParticlesToMap(*this);
    Item::setLight(std::move(newLight));
}

}  // namespace zun::kestavel
