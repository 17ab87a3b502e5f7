/*
 * Implements the tile marker. The image, model and light it draws with are created lazily in one
 * shared state. The setters and clear() redraw the old marked area before changing it. The
 * position getters follow a marked item along its move and add a bob driven by the engine clock
 * Map::now.
 */
#include "kestavel/TileIndex.h"
#include "kestavel/Map.h"

#include <cmath>

#include "core/math/FastMath.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/Model.h"
#include "kestavel/lighting/Light.h"

namespace zun::kestavel {

namespace {
// The loaded flags record that a load was tried, so an image or model that comes back null is not
// reloaded on every call.
struct Marker {
    bool gfxLoaded = false, modelLoaded = false;
    std::shared_ptr<zun::image::Bitmap> gfx;
    std::shared_ptr<Model> model;
    std::shared_ptr<lighting::Light> light;
};
Marker& marker() {
    static Marker state;
    return state;
}
}  // namespace

const std::shared_ptr<zun::image::Bitmap>& TileIndex::POINTER_GFX() {
    Marker& s = marker();
    if (!s.gfxLoaded) {
        s.gfxLoaded = true;
        s.gfx = IO::readImage(IO::GUI_THEME_PATH() + "pointers" + std::string(IO::SEPARATOR) + "crosshair.png", true);
    }
    return s.gfx;
}

const std::shared_ptr<Model>& TileIndex::MODEL() {
    Marker& s = marker();
    if (!s.modelLoaded) {
        s.modelLoaded = true;
        s.model = Model::loadModel(IO::MODELS_PATH() + "crosshairs" + std::string(IO::SEPARATOR) + "mark.mdl");
    }
    return s.model;
}

const std::shared_ptr<lighting::Light>& TileIndex::LIGHT() {
    Marker& s = marker();
    if (!s.light) s.light = std::make_shared<lighting::Light>(0.5f, 30.0f, 0.5f, int16_t{85}, int16_t{85}, int16_t{204}, int16_t{30});
    return s.light;
}

void TileIndex::resetForTests() {
    Marker& s = marker();
    // The image is unloaded before the whole state, light included, is replaced, so the next use
    // loads or creates all three again.
    if (s.gfx) s.gfx->unload();
    s = Marker();
}

void TileIndex::setData(int16_t nm, int16_t nx, int16_t nz, int32_t ny, int32_t navgY,
                        quilmar::core::MapEntryCore* entry) {
    // Runs before the assignment, while the fields still hold the old tile, so the area redrawn is
    // the old one.
    forceRedraw();
    m = nm, x = nx, z = nz, y = ny, avgY = navgY, mapEntry = entry;
}

void TileIndex::setData(const TileIndex& other) { setData(other.m, other.x, other.z, other.y, other.avgY, other.mapEntry); }

void TileIndex::clear() {
    forceRedraw();
    mapEntry = nullptr;
    m = x = z = INT16_MIN;
    y = INT32_MIN;
}

void TileIndex::forget(const quilmar::core::MapEntryCore* entry) {
    if (entry == nullptr || entry != mapEntry) return;
    mapEntry = nullptr;
    m = x = z = INT16_MIN;
    y = INT32_MIN;
}

void TileIndex::forceRedraw() {
    resetScreenState();
    Map::markEntryOnMap(-1, *this);
}

int32_t TileIndex::bob(int64_t now) {
    // The second modulo keeps the phase in 0..1499 for a negative clock too: now = -375 gives
    // 1125, so sin(3π/2) and a bob of 0, while now = 375 gives sin(π/2) and 20.
    const int64_t phase = ((now % 1500) + 1500) % 1500;
    const float angle = 2.0f * quilmar::core::math::FastMath::PI * static_cast<float>(phase) / 1500.0f;
    return quilmar::core::math::FastMath::round(std::sin(angle) * 10.0f + 10.0f);
}

const Item* TileIndex::markedItem() const {
    if (mapEntry == nullptr || !mapEntry->isItem()) return nullptr;
    return dynamic_cast<const Item*>(mapEntry);
}

float TileIndex::moveProgress(const Item& item) {
    const float p = static_cast<float>(Map::now - item.getMoveTime()) * item.getSpeed();
    // Example: 250 ms after the move time at speed 0.002 gives 0.5; a clock before the move time
    // gives a negative value, clamped to 0.
    if (p >= 1.0f || p != p) return 1.0f;  // a NaN speed counts as a finished move
    return p > 0.0f ? p : 0.0f;
}

float TileIndex::getU() const {
    const Item* item = markedItem();
    if (item == nullptr) return static_cast<float>(x);
    const float start = static_cast<float>(item->getStartX());
    // Example: start x 10, item u 14, progress 0.5 and width 3 give 10 + 2 + 1 = 13.
    return start + moveProgress(*item) * (item->getU() - start) + static_cast<float>(item->getWidth() >> 1);
}

float TileIndex::getV() const {
    const Item* item = markedItem();
    if (item == nullptr) return static_cast<float>(z);
    const float start = static_cast<float>(item->getStartZ());
    return start + moveProgress(*item) * (item->getV() - start) + static_cast<float>(item->getDepth() >> 1);
}

int32_t TileIndex::getY() const {
    const uint32_t bobbing = static_cast<uint32_t>(bob(Map::now));
    const Item* item = markedItem();
    // The sum is taken unsigned so that it wraps instead of overflowing a signed int at the top of
    // the range.
    if (item == nullptr) return static_cast<int32_t>(static_cast<uint32_t>(y) + bobbing);
    const float start = static_cast<float>(item->getStartY());
    const float height = start + moveProgress(*item) * (static_cast<float>(item->getY()) - start);
    return static_cast<int32_t>(static_cast<uint32_t>(quilmar::core::math::FastMath::round(height)) +
                                static_cast<uint32_t>(item->getHeight()) + bobbing);
}

// A model that failed to load leaves MODEL() null, so the depth falls back to 0.
int32_t TileIndex::getDepth() const { return MODEL() ? MODEL()->getDepth() : 0; }

int32_t TileIndex::getShadowDepth() const { return MODEL() ? MODEL()->getShadowDepth() : 0; }

}  // namespace zun::kestavel
