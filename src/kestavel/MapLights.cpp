// Lights, particle effects and bullets of the map: collecting them into the
// frame's queues at their world positions, putting new ones onto the map for
// the server, and the lighting pass of the frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/World.h"
#include "kestavel/FrameBuffer.h"
#include "core/constants/ItemConstants.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Kestavel.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "image/Bitmap.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/TileIndex.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/Bone.h"
#include "tools/CapWarning.h"
#include "tools/Convert.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using lighting::Light;
using particles::ParticleEffect;
using quilmar::core::MapEntryCore;
using zun::tools::Convert;
using zun::tools::Logger;

namespace {

// One tile per 17 model units.
constexpr float MODEL_TO_TILE = 0.05882353f;

// Yields null both when no map is loaded at mapIndex and when the loaded map is not a kestavel
// Map, because dynamic_pointer_cast gives null on a type mismatch.
std::shared_ptr<Map> mapOf(int32_t mapIndex) {
    return std::dynamic_pointer_cast<Map>(quilmar::core::World::getWorld().getMap(mapIndex));
}

// The cell that holds tile (x, z) of map mapIndex, or null (logged with what)
// when the map is not loaded, the tile lies off it or the cell cannot be had.
std::shared_ptr<MapArchiveEntry> cellForServer(int32_t mapIndex, float x, float z, const char* what) {
    std::shared_ptr<Map> map = mapOf(mapIndex);
    std::shared_ptr<MapArchiveEntry> cell;
    // The finiteness test comes before Convert::toInt so that NaN or infinite coordinates are
    // never converted, and the tile bounds are checked before the indices are narrowed to int16_t
    // for getEntry.
    if (map && map->getArchive() && std::isfinite(x) && std::isfinite(z)) {
        const int32_t tx = Convert::toInt(x), tz = Convert::toInt(z);
        if (tx >= 0 && tz >= 0 && tx < map->getWidth() && tz < map->getDepth())
            cell = map->getArchive()->getEntry(static_cast<int16_t>(tx), static_cast<int16_t>(tz));
    }
    // Every failed lookup is logged, unlike the capped warnings used for full cells.
    if (!cell)
        Logger::println(std::string("Map.") + what + ": no map cell at " + std::to_string(x) + "/" +
                            std::to_string(z) + " of map " + std::to_string(mapIndex) + ", dropped",
                        Logger::WARNING);
    return cell;
}

// Whether the cell takes one more effect; past the cap the first refusal is logged.
bool roomForEffect(MapArchiveEntry& cell) {
    // The one static CapWarning is shared by all cells, so its message stands for every cell that
    // overflows.
    if (cell.getParticles().size() < static_cast<size_t>(Map::MAX_CELL_PARTICLES)) return true;
    static zun::tools::CapWarning cap("particle effects of one map cell", Map::MAX_CELL_PARTICLES);
    cap.dropped();
    return false;
}

}  // namespace

// An interpolated height is fractional and goes through Convert::toInt. Otherwise the float was
// made from the integer y and is only cast back.
int32_t Map::OwnerPosition::intHeight() const {
    return interpolated ? Convert::toInt(static_cast<double>(height)) : static_cast<int32_t>(height);
}

// With softScroll on and an Item as owner, the position is blended from the item's start toward
// its target by p = speed × (now − moveTime), clamped to [0, 1]. Example: speed 1/600, 300
// elapsed, start u 10, target 12 gives p 0.5 and u 11. A negative elapsed time gives the start
// position.
Map::OwnerPosition Map::ownerPosition(const MapEntryCore& owner) {
    OwnerPosition pos;
    const Item* item = owner.isItem() ? dynamic_cast<const Item*>(&owner) : nullptr;
    if (softScroll && item != nullptr) {
        float p = item->getSpeed() * static_cast<float>(now - item->getMoveTime());
        p = std::clamp(p, 0.0f, 1.0f);
        // std::clamp passes NaN through unchanged, so NaN is caught after the clamp and mapped to
        // the target position.
        if (std::isnan(p)) p = 1.0f;
        const float sx = item->getStartX(), sz = item->getStartZ(), sy = static_cast<float>(item->getStartY());
        pos.u = sx + (item->getU() - sx) * p;
        pos.v = sz + (item->getV() - sz) * p;
        pos.height = sy + (static_cast<float>(item->getY()) - sy) * p;
        pos.interpolated = true;
    } else {
        pos.u = owner.getU();
        pos.v = owner.getV();
        pos.height = static_cast<float>(owner.getY());
    }
    return pos;
}

// With no tile view the scale is 0, so bone heights add no offset.
float Map::boneHeightScale() const {
    return tileView ? tileView->getView().y2 * tileView->getZoomFactor() : 0.0f;
}

namespace {

// The light's colour scaled by the sun's local factor (255 without a sun).
void scaleColour(Light& light, const std::shared_ptr<lighting::Sun>& sun) {
    // Each base channel is scaled by f/256. Example: dr 200 with f 128 gives 100, and with no sun
    // (f 255) it gives 199, one below dr.
    const int32_t f = sun ? sun->getLocalFactor() : 255;
    light.r = static_cast<int16_t>(light.dr * f >> 8);
    light.g = static_cast<int16_t>(light.dg * f >> 8);
    light.b = static_cast<int16_t>(light.db * f >> 8);
}

}  // namespace

// With an owner, the light's x, z and y are offsets from the owner's possibly interpolated
// position. Without one, they are already map coordinates. Dead lights and lights past MAX_LIGHTS
// are dropped without a log.
void Map::addLight(MapEntryCore* owner, const std::shared_ptr<Light>& light) {
    if (!light || !light->isAlive() || numLights >= MAX_LIGHTS) return;
    if (owner == nullptr) {
        light->setOrigin(light->x, light->z, Convert::toInt(static_cast<double>(light->y)));
    } else {
        const OwnerPosition pos = ownerPosition(*owner);
        // An interpolated height is summed in float and rounded once. Otherwise both parts are
        // made integers and summed in 64 bits, so clampToInt saturates instead of wrapping.
        const int32_t height = pos.interpolated ? Convert::toInt(static_cast<double>(pos.height + light->y))
                                                : Convert::clampToInt(int64_t{pos.intHeight()} +
                                                             Convert::toInt(static_cast<double>(light->y)));
        light->setOrigin(pos.u + light->x, pos.v + light->z, height);
    }
    scaleColour(*light, sun);
    // The MAX_LIGHTS test at the top keeps this index inside the fixed array.
    lights[static_cast<size_t>(numLights++)] = light;
}

void Map::addLight(Item& holder, const threedee::Bone& bone, const std::shared_ptr<Light>& light) {
    if (!light || !light->isAlive() || numLights >= MAX_LIGHTS) return;
    const OwnerPosition pos = ownerPosition(holder);
    // Bone offsets are in model units and become tiles through MODEL_TO_TILE. Example: bone.loc.x
    // 34 gives 2 tiles.
    const float u = pos.u + bone.loc.x * MODEL_TO_TILE;
    const float v = pos.v + bone.loc.z * MODEL_TO_TILE;
    // The bone's model height, scaled by boneHeightScale, is subtracted from the holder's integer
    // height, using 64-bit arithmetic so that clampToInt saturates.
    const int32_t height = Convert::clampToInt(int64_t{pos.intHeight()} -
                                      Convert::toInt(static_cast<double>(bone.loc.y * boneHeightScale())));
    light->setOrigin(u, v, height);
    scaleColour(*light, sun);
    lights[static_cast<size_t>(numLights++)] = light;
}

void Map::addParticles(Item* item, std::vector<std::shared_ptr<ParticleEffect>>& effects) {
    // The index advances only when an entry stays, so erase never skips the entry that slides into
    // slot i. Active effects are queued, inactive permanent ones are kept, and null or finished
    // temporary ones are removed.
    for (size_t i = 0; i < effects.size();) {
        const std::shared_ptr<ParticleEffect>& effect = effects[i];
        if (effect && effect->isActive()) {
            addParticle(item, effect, nullptr);
            ++i;
        } else if (effect && effect->isPermanent()) {
            ++i;
        } else {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Map::addParticle(Item* item, const std::shared_ptr<ParticleEffect>& effect, const IndoorTrigger* trigger) {
    if (!effect || !effect->isActive() || numParticles >= MAX_PARTICLES) return;
    // An effect in the trigger's group is skipped for this frame.
    if (trigger != nullptr && effect->isPartOfGroup(trigger->getGroupID())) return;
    if (item == nullptr) {
        // Unlike lights, effects take their origin in (x, height, z) order.
        effect->setOrigin(effect->x, static_cast<float>(effect->y), effect->z);
    } else {
        const OwnerPosition pos = ownerPosition(*item);
        // Effect offsets are taken from the centre of the item's footprint. Example: width 2 adds
        // 1 tile.
        const float x = pos.u + effect->x + static_cast<float>(item->getWidth()) * 0.5f;
        // The int64 sum keeps a large offset from overflowing before it is converted to float.
        const float y = static_cast<float>(int64_t{pos.intHeight()} + effect->y);
        const float z = pos.v + effect->z + static_cast<float>(item->getDepth()) * 0.5f;
        effect->setOrigin(x, y, z);
    }
    particles[static_cast<size_t>(numParticles++)] = effect;
}

void Map::addParticles(Item& holder, const threedee::Bone& bone,
                       std::vector<std::shared_ptr<ParticleEffect>>& effects,
                       const quilmar::core::math::Vector3D& partPos) {
    // Uses the same keep-or-erase walk as the item overload above, with each active effect placed
    // at the bone.
    for (size_t i = 0; i < effects.size();) {
        const std::shared_ptr<ParticleEffect>& effect = effects[i];
        if (effect && effect->isActive()) {
            addParticle(holder, bone, effect, partPos);
            ++i;
        } else if (effect && effect->isPermanent()) {
            ++i;
        } else {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Map::addParticle(Item& holder, const threedee::Bone& bone, const std::shared_ptr<ParticleEffect>& effect,
                      const quilmar::core::math::Vector3D& partPos) {
    if (!effect || !effect->isActive() || numParticles >= MAX_PARTICLES) return;
    // PART_POS_HELPER is a shared scratch vector that receives the rotated part position, so calls
    // must not overlap.
    quilmar::core::math::Vector3D& p = PART_POS_HELPER;
    // The part offset is turned by the bone's orientation and then moved by the bone's location,
    // giving the part's model-space position.
    bone.dir.fastRotate(partPos.x, partPos.y, partPos.z, p);
    p.setData(p.x + bone.loc.x, p.y + bone.loc.y, p.z + bone.loc.z);
    const OwnerPosition pos = ownerPosition(holder);
    const float u = pos.u + p.x * MODEL_TO_TILE;
    const float v = pos.v + p.z * MODEL_TO_TILE;
    const int32_t y = Convert::clampToInt(int64_t{pos.intHeight()} -
                                 Convert::toInt(static_cast<double>(p.y * boneHeightScale())));
    // The height goes in the middle argument, matching the (x, height, z) order of the other
    // addParticle.
    effect->setOrigin(u, static_cast<float>(y), v);
    particles[static_cast<size_t>(numParticles++)] = effect;
}

// Places the effect at the centre of tile (x, z), as a non-permanent effect, in that tile's cell.
// It returns false when the effect is null, the cell cannot be found, or the cell is at
// MAX_CELL_PARTICLES.
bool Map::addTempParticle(int16_t mapIndex, int16_t x, int16_t z, int32_t y, std::shared_ptr<ParticleEffect> effect) {
    if (!effect) return false;
    std::shared_ptr<MapArchiveEntry> cell = cellForServer(mapIndex, x, z, "addTempParticle");
    if (!cell || !roomForEffect(*cell)) return false;
    effect->setPermanent(false);
    effect->y = y;
    effect->x = static_cast<float>(x) + 0.5f;
    effect->z = static_cast<float>(z) + 0.5f;
    cell->getParticles().push_back(std::move(effect));
    return true;
}

void Map::addLight(int16_t mapIndex, std::shared_ptr<Light> light) {
    if (!light) return;
    // The light's x and z are taken as map tile coordinates here, not owner offsets.
    std::shared_ptr<MapArchiveEntry> cell = cellForServer(mapIndex, light->x, light->z, "addLight");
    if (!cell) return;
    // A full cell refuses the light. The shared static CapWarning records each refusal.
    if (cell->getLights().size() >= static_cast<size_t>(MAX_CELL_LIGHTS)) {
        static zun::tools::CapWarning cap("lights of one map cell", MAX_CELL_LIGHTS);
        cap.dropped();
        return;
    }
    cell->getLights().push_back(std::move(light));
}

void Map::addBullet(const std::shared_ptr<Item>& source, int16_t type, int16_t x, int16_t z, int32_t y) {
    if (!source) return;
    std::shared_ptr<Map> map = mapOf(source->getWIndex());
    if (!map) return;
    // The cap applies to the queue of the source's map, which is not necessarily this map.
    if (map->bullets3DQueue.size() >= static_cast<size_t>(MAX_BULLETS)) {
        static zun::tools::CapWarning cap("bullets in flight on one map", MAX_BULLETS);
        cap.dropped();
        return;
    }
    std::shared_ptr<Item> bullet = ItemType::getInstance(quilmar::core::constants::ItemConstants::BULLET_ID, type);
    if (!bullet) return;
    // A flight takes 600 ms whatever its length.
    bullet->setSpeed(1.0f / 600.0f);
    // Through ownerPosition's progress, the speed of 1/600 makes p reach 1 after 600 time units.
    bullet->setCurrentAnimation(Item::WALK);
    bullet->setStartPos(source->getWIndex(), source->getXIndex(), source->getZIndex(), source->getMiddleY());
    // The angle is computed between setStartPos and forcePos, and it is applied only once the
    // bullet is queued.
    const float angle = bullet->calcAngle(x, z);
    bullet->forcePos(source->getWIndex(), x, z, y);
    map->bullets3DQueue.push_back(bullet);
    bullet->forceAngle(angle);
}

namespace {

// Where an item's effects are left on the map: at its outermost holder, or
// at the item itself; null when that place is not on a loaded map. A held
// item is off the map itself, so the place, not the item, must be on it.
const quilmar::core::interfaces::ItemInterface* placeOf(const Item& item) {
    const quilmar::core::interfaces::ItemInterface* root = item.getRootOwner();
    const quilmar::core::interfaces::ItemInterface* place = root != nullptr ? root : &item;
    return quilmar::core::World::getWorld().isItemInsideWorld(place) ? place : nullptr;
}

std::shared_ptr<MapArchiveEntry> cellAt(int32_t mapIndex, int16_t x, int16_t z) {
    std::shared_ptr<Map> map = mapOf(mapIndex);
    // Unlike cellForServer, this checks no bounds and logs nothing, returning null only when the
    // map or its archive is missing.
    return map && map->getArchive() ? map->getArchive()->getEntry(x, z) : nullptr;
}

}  // namespace

// Hands the item's own active effect objects, not copies, to the cell at its place. Each is set to
// one loop and made non-permanent so it runs out on the map.
void Map::preserveParticles(Item& item) {
    Item::EffectList* effects = item.getParticles();
    const quilmar::core::interfaces::ItemInterface* place = placeOf(item);
    if (effects == nullptr || place == nullptr) return;
    std::shared_ptr<MapArchiveEntry> cell = cellAt(place->getWIndex(), place->getXIndex(), place->getZIndex());
    if (!cell) return;
    for (const std::shared_ptr<ParticleEffect>& effect : *effects) {
        if (!effect || !effect->isActive()) continue;
        // Once the cell is full it stays full, so the rest of the list is left behind.
        if (!roomForEffect(*cell)) return;
        effect->getEmitter().setLoops(1);
        effect->setPermanent(false);
        // The effect is centred on the footprint of the place: the outermost holder, or the item
        // itself.
        effect->x = static_cast<float>(place->getXIndex()) + static_cast<float>(place->getWidth()) * 0.5f;
        effect->y = place->getY();
        effect->z = static_cast<float>(place->getZIndex()) + static_cast<float>(place->getDepth()) * 0.5f;
        cell->getParticles().push_back(effect);
    }
}

// Deep-copies each active effect so that the item keeps its own running instances, then leaves the
// copies either at the bone carrying the item or at the centre of its place.
void Map::copyParticlesToMap(Item& item) {
    Item::EffectList* effects = item.getParticles();
    const quilmar::core::interfaces::ItemInterface* place = placeOf(item);
    if (effects == nullptr || place == nullptr) return;
    // A part worn by a player character leaves its copies at the bone carrying it.
    std::shared_ptr<Item> owner = item.getOwnerItem();
    const threedee::Bone* bone = nullptr;
    // The bone path needs a player owner and a real-time model for the item's slot. If getSomeBone
    // yields null, the copies fall back to the place.
    if (owner && owner->isPlayer() && item.getRealTimeModel(item.getSlotIndex()))
        bone = item.getSomeBone(*owner, item.getSlotIndex());
    // On the bone path the owner's map and tile are used; otherwise the place's are.
    std::shared_ptr<Map> map = mapOf(bone != nullptr ? owner->getWIndex() : place->getWIndex());
    if (!map || !map->getArchive()) return;
    const int16_t tileX = bone != nullptr ? owner->getXIndex() : place->getXIndex();
    const int16_t tileZ = bone != nullptr ? owner->getZIndex() : place->getZIndex();
    std::shared_ptr<MapArchiveEntry> cell = map->getArchive()->getEntry(tileX, tileZ);
    if (!cell) return;
    OwnerPosition at;
    float d = 0.0f;
    if (bone != nullptr) {
        at = ownerPosition(*owner);
        const quilmar::core::math::TileView* view = map->getTileView();
        if (view != nullptr) {
            const auto& m = view->getView();
            // d projects the bone location onto the view's second row (x2, y2, z2) scaled by zoom.
            // Without a view d stays 0, and the copies sit at the owner's height.
            d = view->getZoomFactor() * (m.x2 * bone->loc.x + m.y2 * bone->loc.y + m.z2 * bone->loc.z);
        }
    }
    for (const std::shared_ptr<ParticleEffect>& effect : *effects) {
        if (!effect || !effect->isActive()) continue;
        if (!roomForEffect(*cell)) return;
        std::shared_ptr<ParticleEffect> copy = effect->deepCopy();
        if (bone != nullptr) {
            copy->x = at.u + bone->loc.x * MODEL_TO_TILE;
            // Integer height minus the projected offset, computed in 64 bits and saturated by
            // clampToInt.
            copy->y = Convert::clampToInt(int64_t{at.intHeight()} - Convert::toInt(static_cast<double>(d)));
            copy->z = at.v + bone->loc.z * MODEL_TO_TILE;
        } else {
            copy->x = static_cast<float>(tileX) + static_cast<float>(place->getWidth()) * 0.5f;
            copy->y = place->getY();
            copy->z = static_cast<float>(tileZ) + static_cast<float>(place->getDepth()) * 0.5f;
        }
        copy->getEmitter().setLoops(1);
        copy->setPermanent(false);
        cell->getParticles().push_back(std::move(copy));
    }
}

void Map::drawPointer(FrameBuffer& fb, int32_t cx, int32_t cy) {
    const std::shared_ptr<zun::image::Bitmap>& pointer = TileIndex::POINTER_GFX();
    if (!pointer) return;
    // The pointer is centred on cx and drawn with its bottom edge bob(now) above cy. Example:
    // width 16 gives x = cx − 8.
    const int64_t x = int64_t{cx} - (pointer->width >> 1);
    const int64_t y = int64_t{cy} - pointer->height - TileIndex::bob(now);
    fb.blitBitmap(Convert::clampToInt(x), Convert::clampToInt(y), *pointer, 255);
}

void Map::fillLightCells(lighting::LightCells& cells) { cells.fillQueues(lights.data(), numLights); }

// Order matters here: the light queues are filled before the sun check, the main light cells
// render with the lights' unshifted screen positions, and only afterwards are those positions
// moved for the x-ray plane.
void Map::renderWithLights(FrameBuffer& fbDiffuse, FrameBuffer& fbRendered) {
    const ViewPlanes planes = getViewPlanes();
    if (planes.lightCells == nullptr) return;
    fillLightCells(*planes.lightCells);
    fbRendered.resetClipRect();
    // The axes become fixed point with 15 fraction bits. u components use normV and v components
    // use normU. Example: getUx 3, normV 0.5, det 1 gives ux = 49152.
    const float s = getScreenDet() * 32768.0f;
    const float normU = getNormU(), normV = getNormV();
    const int32_t ux = Convert::toInt(static_cast<double>(static_cast<float>(getUx()) * normV * s));
    const int32_t uy = Convert::toInt(static_cast<double>(static_cast<float>(getUy()) * normV * s));
    const int32_t vx = Convert::toInt(static_cast<double>(static_cast<float>(getVx()) * normU * s));
    const int32_t vy = Convert::toInt(static_cast<double>(static_cast<float>(getVy()) * normU * s));
    FrameBuffer::cellUpdates = 0;
    // The pattern cycles through 0 to 4 with the frame count.
    const int32_t pattern = ScreenBuffer::getFrameCnt() % 5;
    // A map file without a sun block has nothing to light with; the render
    // plane keeps its last image.
    if (!sun) return;
    planes.lightCells->render(*sun, ux, uy, vx, vy, pattern);
    if (isPlayerOccluded && planes.xRayMap != nullptr && planes.xRayLightCells != nullptr) {
        // The main plane's dirty cells are merged into the x-ray plane before the x-ray lights
        // render.
        copyDirtyRegions(fbDiffuse);
        for (int32_t i = 0; i < numLights; ++i) {
            Light* light = lights[static_cast<size_t>(i)].get();
            if (light == nullptr) continue;
            // The shift is written into the light objects themselves, moving their screen
            // positions into x-ray plane coordinates.
            light->sx -= Kestavel::XRAY_X0;
            light->sy -= Kestavel::XRAY_Y0;
        }
        fillLightCells(*planes.xRayLightCells);
        planes.xRayLightCells->render(*sun, ux, uy, vx, vy, pattern);
        // The x-ray plane's dirty bits are cleared after its lights have rendered.
        planes.xRayMap->clearDirtyRegions();
    }
}

// Dirty maps hold one bit per grid cell, 32 per word, with the leftmost cell in the highest bit.
// The x-ray plane's dirty cells are ORed with the main plane's cells under it.
void Map::copyDirtyRegions(FrameBuffer& fbDiffuse) {
    FrameBuffer* xRay = getViewPlanes().xRayMap;
    if (xRay == nullptr) return;
    // A word of 32 x-ray cells at a time: the x-ray planes start on a cell edge
    // of the plane, so each word is the plane's row bits from the matching cell on.
    static_assert(Kestavel::XRAY_X0 % FrameBuffer::GRID_SIZE == 0 && Kestavel::XRAY_Y0 % FrameBuffer::GRID_SIZE == 0);
    constexpr int32_t COL0 = Kestavel::XRAY_X0 >> FrameBuffer::GRID_BASE,
                      ROW0 = Kestavel::XRAY_Y0 >> FrameBuffer::GRID_BASE;
    // The width is rounded up to whole cells. Example: if GRID_BASE were 4, width 100 would give
    // (100 + 15) >> 4 = 7.
    const int32_t cols = (xRay->width + FrameBuffer::GRID_MASK) >> FrameBuffer::GRID_BASE;
    const int32_t rows = std::min((xRay->height + FrameBuffer::GRID_MASK) >> FrameBuffer::GRID_BASE,
                                  xRay->dirtyRegionsHeight);
    const int32_t srcWords = fbDiffuse.dirtyRegionsWidth;
    // Rows stop at whichever plane's dirty map ends first.
    for (int32_t r = 0; r < rows && r + ROW0 < fbDiffuse.dirtyRegionsHeight; ++r) {
        const uint32_t* src = fbDiffuse.dirtyRegions.data() + static_cast<size_t>(r + ROW0) * srcWords;
        uint32_t* dst = xRay->dirtyRegions.data() + static_cast<size_t>(r) * xRay->dirtyRegionsWidth;
        for (int32_t w = 0; 32 * w < cols && w < xRay->dirtyRegionsWidth; ++w) {
            // Example: first 40 gives word 1 and shift 8, so the top 24 output bits come from
            // src[1] and the low 8 come from the top of src[2].
            const int32_t first = COL0 + 32 * w, word = first >> 5, shift = first & 31;
            // Words past the source row read as zero.
            const uint32_t hi = word < srcWords ? src[word] : 0u;
            const uint32_t lo = word + 1 < srcWords ? src[word + 1] : 0u;
            // A shift of 0 is handled separately because shifting a 32-bit value by 32 is
            // undefined.
            uint32_t bits = shift == 0 ? hi : (hi << shift) | (lo >> (32 - shift));
            const int32_t n = std::min(32, cols - 32 * w);
            // Keeps only the top n bits. Example: n 5 gives a mask with the top 5 bits set.
            if (n < 32) bits &= ~(0xFFFFFFFFu >> n);
            // OR keeps the dirty bits the x-ray plane already had.
            dst[w] |= bits;
        }
    }
}

}  // namespace zun::kestavel
