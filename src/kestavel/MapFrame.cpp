#include <algorithm>
#include <cmath>
#include <utility>
#include <chrono>
#include <cstdint>
#include <typeinfo>

#include "core/MapEntryCore.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionDataInterface.h"
#include "core/constants/MapEntryConstants.h"
#include "core/lists/IDSortedList.h"
#include "kestavel/Character.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/TileIndex.h"
#include "image/Bitmap.h"
#include "core/math/Vector3D.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/modelentries/ShapeShifterModelEntry.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "tools/Clock.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;
using quilmar::core::World;
using quilmar::core::constants::MapEntryConstants;

namespace {

constexpr int32_t INSERTION_RUN = 7;

int64_t nanoTime() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Marks a rectangle given in 64-bit plane coordinates; nothing for an empty one.
void markRect(FrameBuffer& fb, int64_t x, int64_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    if (x >= fb.width || y >= fb.height || x + w < 0 || y + h < 0) return;
    fb.markDirtyRegion(static_cast<int32_t>(x), static_cast<int32_t>(y), w, h);
}

// The merge step of the draw-order sort: src holds two sorted halves of
// [low, high); the merged run goes to dest at the same indexes.
void mergeSort(MapEntryCore** src, MapEntryCore** dest, int32_t low, int32_t high) {
    const int32_t length = high - low;
    if (length < INSERTION_RUN) {
        for (int32_t i = low; i < high; ++i)
            for (int32_t j = i; j > low && dest[j - 1]->compareTo(*dest[j]) > 0; --j) std::swap(dest[j], dest[j - 1]);
        return;
    }
    const int32_t mid = static_cast<int32_t>(static_cast<uint32_t>(low + high) >> 1);
    mergeSort(dest, src, low, mid);
    mergeSort(dest, src, mid, high);
    if (src[mid - 1]->compareTo(*src[mid]) <= 0) {
        std::copy(src + low, src + high, dest + low);
        return;
    }
    for (int32_t i = low, p = low, q = mid; i < high; ++i) {
        if (q >= high || (p < mid && src[p]->compareTo(*src[q]) <= 0))
            dest[i] = src[p++];
        else
            dest[i] = src[q++];
    }
}

}  // namespace

void Map::sortDrawOrder(MapEntryCore** entries, int32_t n, std::vector<MapEntryCore*>& scratch) {
    if (n < 2) return;
    scratch.assign(entries, entries + n);
    mergeSort(scratch.data(), entries, 0, n);
}

void Map::addModelToQueue(MapEntryCore* me) {
    if (modelQueueSize == static_cast<int32_t>(modelQueue.size()))
        modelQueue.resize(std::max<size_t>(INITIAL_MODEL_QUEUE_SIZE, modelQueue.size() * 2));
    modelQueue[static_cast<size_t>(modelQueueSize++)] = me;
}

void Map::addShadowToQueue(MapEntryCore* me) {
    if (shadowQueueSize == static_cast<int32_t>(shadowQueue.size()))
        shadowQueue.resize(std::max<size_t>(INITIAL_SHADOW_QUEUE_SIZE, shadowQueue.size() * 2));
    shadowQueue[static_cast<size_t>(shadowQueueSize++)] = me;
}

void Map::add3DCharacterToQueue(Item* item) {
    if (characters3DQueueSize == static_cast<int32_t>(characters3DQueue.size()))
        characters3DQueue.resize(std::max<size_t>(INITIAL_ITEM3D_QUEUE_SIZE, characters3DQueue.size() * 2));
    characters3DQueue[static_cast<size_t>(characters3DQueueSize++)] = item;
}

void Map::addShinyItemQueue(Character* character) {
    if (shinyCharactersQueueSize == static_cast<int32_t>(shinyCharactersQueue.size()))
        shinyCharactersQueue.resize(
            std::max<size_t>(INITIAL_SHINY_ITEMS_QUEUE_SIZE, shinyCharactersQueue.size() * 2));
    shinyCharactersQueue[static_cast<size_t>(shinyCharactersQueueSize++)] = character;
}

AlphaEntry& Map::nextAlphaEntry() {
    // Grows instead of writing past the end when a frame has more translucent layers.
    if (alphaQueueSize == static_cast<int32_t>(alphaQueue.size())) {
        const size_t grown = std::max<size_t>(ALPHA_QUEUE_SIZE, alphaQueue.size() * 2);
        while (alphaQueue.size() < grown) alphaQueue.push_back(std::make_unique<AlphaEntry>());
    }
    return *alphaQueue[static_cast<size_t>(alphaQueueSize++)];
}

void Map::draw(ItemList& items) {
    now = zun::tools::Clock::currentTimeMillis();
    if (currentMapIndex != mapIndex) {
        forceRedraw();
        currentMapIndex = mapIndex;
    }
    auto engine = Kestavel::getEngine();
    FrameBuffer* fbDiffuse = engine->getDiffuseBuffer();
    FrameBuffer* fbDepth = engine->getDepthBuffer();
    FrameBuffer* fbRendered = engine->getRenderBuffer();
    if (fbDiffuse == nullptr || !archive || !tileView) return;

    int64_t t0 = nanoTime();
    ShapeShifter* shifter = getShapeShifterModelEntry();
    const IndoorTrigger* trigger = shifter != nullptr ? nullptr : getIndoorTriggerModelEntry();
    fillQueues(items, trigger);
    int64_t t1 = nanoTime();
    frameTimes.fill = t1 - t0 - frameTimes.sort;
    transformQueues();
    updateShapeShifterModelEntry(shifter);

    const bool occluded = checkXRayOcclusion(trigger);
    // The x-ray planes were not kept while the view was off.
    if (occluded != isPlayerOccluded) ++FrameBuffer::outsideWrites;
    if (occluded && !isPlayerOccluded)
        fbDiffuse->markDirtyRegion(Kestavel::XRAY_X0, Kestavel::XRAY_Y0, Kestavel::XRAY_PLANE_WIDTH,
                                   Kestavel::XRAY_PLANE_HEIGHT);
    isPlayerOccluded = occluded;
    int64_t t2 = nanoTime();
    frameTimes.transform = t2 - t1;

    renderQueues(trigger);
    lastItme = trigger;
    int64_t t3 = nanoTime();
    frameTimes.render = t3 - t2;
    renderWithLights(*fbDiffuse, *fbRendered);
    int64_t t4 = nanoTime();
    frameTimes.light = t4 - t3;

    if (ScreenBuffer* screen = engine->getScreenBuffer()) {
        screen->setClipRect(*engine);
        // With the x-ray view on, the words under its window are mixed on their way to the screen.
        if (isPlayerOccluded)
            FrameBuffer::copyBlend(*fbRendered, 32 + restPlayerX, 32 + restPlayerY, engine->getWidth(),
                                   engine->getHeight(), *screen, engine->getAbsX(), engine->getAbsY(),
                                   Kestavel::XRAY_RENDER_MAP(), restPlayerX, restPlayerY, Kestavel::XRAY_X0,
                                   Kestavel::XRAY_Y0);
        else
            FrameBuffer::copy(*fbRendered, 32 + restPlayerX, 32 + restPlayerY, engine->getWidth(),
                              engine->getHeight(), *screen, engine->getAbsX(), engine->getAbsY());
        for (int32_t i = 0; i < numParticles; ++i)
            if (particles[static_cast<size_t>(i)]) particles[static_cast<size_t>(i)]->paint(*this, *screen, *fbDepth);
    }
    fbDiffuse->clearDirtyRegions();
    frameTimes.present = nanoTime() - t4;
}

Map::ShapeShifter* Map::getShapeShifterModelEntry() {
    auto player = Kestavel::getEngine()->getPlayer();
    auto column = getFloors(player->getXIndex(), player->getZIndex());
    if (!column) return nullptr;
    auto above = column->getTileAbove(player->getY());
    if (!above) return nullptr;
    MapEntryCore* entry = above->getModelEntry();
    if (entry == nullptr || (entry->getFlags() & MapEntryConstants::SHAPE_SHIFTER) == 0) return nullptr;
    return dynamic_cast<ShapeShifter*>(entry);
}

Map::IndoorTrigger* Map::getIndoorTriggerModelEntry() {
    auto player = Kestavel::getEngine()->getPlayer();
    auto column = getFloors(player->getXIndex(), player->getZIndex());
    if (!column) return nullptr;
    auto beneath = column->getTileBeneath(player->getY());
    if (!beneath) return nullptr;
    MapEntryCore* entry = beneath->getModelEntry();
    if (entry == nullptr || (entry->getFlags() & MapEntryConstants::INDOOR_TRIGGER) == 0) return nullptr;
    return dynamic_cast<IndoorTrigger*>(entry);
}

void Map::updateShapeShifterModelEntry(ShapeShifter* shifter) {
    if (shifter == lastSsme) return;
    FrameBuffer* fb = Kestavel::getEngine()->getDiffuseBuffer();
    for (ShapeShifter* entry : {shifter, lastSsme}) {
        if (entry == nullptr) continue;
        entry->resetScreenState();
        if (fb != nullptr) markModelEntry(*entry, *fb, nullptr);
    }
    lastSsme = shifter;
}

void Map::fillQueues(ItemList& items, const IndoorTrigger* trigger) {
    // The queue as the last fill left it: the last sort's result, unless written since.
    const bool sortedHeld = sortedQueueData != nullptr && sortedQueueData == modelQueue.data() &&
                            static_cast<size_t>(modelQueueSize) == lastSorted.size() &&
                            modelQueue.size() >= lastSorted.size();
    modelQueueSize = 0;
    numLights = 0;
    numParticles = 0;
    if (modelQueue.empty()) modelQueue.resize(INITIAL_MODEL_QUEUE_SIZE);
    auto player = Kestavel::getEngine()->getPlayer();
    const CellPart cells = fillFromCells(*player, trigger);
    gatherMovables(items, trigger, player);
    orderQueue(cells, sortedHeld);
}

// A cell's home entries join the queue at once; it grows as it would one entry at a time.
void Map::appendToModelQueue(const std::vector<MapEntryCore*>& entries) {
    const size_t n = entries.size();
    while (static_cast<size_t>(modelQueueSize) + n > modelQueue.size())
        modelQueue.resize(std::max<size_t>(INITIAL_MODEL_QUEUE_SIZE, modelQueue.size() * 2));
    std::copy(entries.begin(), entries.end(), modelQueue.begin() + modelQueueSize);
    modelQueueSize += static_cast<int32_t>(n);
}

Map::CellPart Map::fillFromCells(Player& player, const IndoorTrigger* trigger) {
    float u = player.getU();
    float v = player.getV();
    if (softScroll) {
        float p = player.getSpeed() * static_cast<float>(now - player.getMoveTime());
        p = std::clamp(p, 0.0f, 1.0f);
        u = player.getStartX() + (player.getU() - player.getStartX()) * p;
        v = player.getStartZ() + (player.getV() - player.getStartZ()) * p;
    }
    previousCells = std::move(heldCells);
    heldCells = {};
    // A cell's home entries change only with the entries' place count (see
    // MapArchiveEntry::getHomeEntries): the same nine cells at the same count
    // give the cell part of the last fill's queue. Helper entries would come between them.
    const bool helpers = drawLightHelpers() || drawParticleHelpers();
    bool cellsSame =
        keptQueue && !helpers && cellPartKnown && filledPlaceChanges == modelentries::ModelEntry::placeChanges;
    const uint64_t placeChanges = modelentries::ModelEntry::placeChanges;
    std::array<const std::vector<MapEntryCore*>*, 9> homes{};
    const auto& neighbors = MapArchive::NEIGHBORS();
    for (size_t n = 0; n < neighbors.size(); ++n) {
        const auto x = static_cast<int16_t>(static_cast<int32_t>(u + static_cast<float>(neighbors[n].getX())));
        const auto z = static_cast<int16_t>(static_cast<int32_t>(v + static_cast<float>(neighbors[n].getZ())));
        auto cell = archive->getEntry(x, z);
        if (cell.get() != previousCells[n].get()) cellsSame = false;
        if (!cell) continue;
        heldCells[n] = cell;
        // The cell's own entries, worked out when its entries last changed place.
        if (helpers)
            appendToModelQueue(cell->getHomeEntries(*archive));
        else
            homes[n] = &cell->getHomeEntries(*archive);
        queueCellLightsAndEffects(*cell, trigger);
    }

    // The cells' entries are written only when they may differ from the last
    // queue's; the entries after them are gathered apart.
    if (!helpers && !cellsSame) {
        for (const auto* home : homes)
            if (home != nullptr) appendToModelQueue(*home);
        cellPartSize = modelQueueSize;
    }
    cellPartKnown = !helpers;
    filledPlaceChanges = placeChanges;
    return {cellsSame, cellsSame ? cellPartSize : modelQueueSize, placeChanges};
}

void Map::queueCellLightsAndEffects(MapArchiveEntry& cell, const IndoorTrigger* trigger) {
    auto& cellLights = cell.getLights();
    for (size_t i = cellLights.size(); i-- > 0;) {
        if (!cellLights[i] || !cellLights[i]->isAlive()) {
            cellLights.erase(cellLights.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        addLight(nullptr, cellLights[i]);
        if (drawLightHelpers()) addModelToQueue(cellLights[i].get());
    }
    auto& cellEffects = cell.getParticles();
    for (size_t i = cellEffects.size(); i-- > 0;) {
        if (!cellEffects[i] || (!cellEffects[i]->isPermanent() && !cellEffects[i]->isActive())) {
            cellEffects.erase(cellEffects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        addParticle(nullptr, cellEffects[i], trigger);
        if (drawParticleHelpers()) addModelToQueue(cellEffects[i].get());
    }
}

void Map::gatherMovables(ItemList& items, const IndoorTrigger* trigger, const std::shared_ptr<Player>& player) {
    movableQueue.clear();
    World& world = World::getWorld();
    const int32_t count = items.size();
    for (int32_t i = 0; i < count; ++i) {
        std::shared_ptr<Item> q = items.get(i);
        if (!q) continue;
        if (world.isItemInsideWorld(q.get()) && q->getWIndex() == mapIndex && isVisible(*q, trigger)) {
            addLight(q.get(), q->getLight());
            if (Item::EffectList* effects = q->getParticles()) addParticles(q.get(), *effects);
            movableQueue.push_back(q.get());
            continue;
        }
        // An item held by a player character lights and smokes at its holder.
        std::shared_ptr<Item> holder = q->getOwnerItem();
        if (!holder || !holder->isPlayer()) continue;
        if (threedee::Bone* bone = q->getSomeBone(*holder, q->getSlotIndex())) {
            addLight(*holder, *bone, q->getLight());
            if (Item::EffectList* effects = q->getParticles())
                addParticles(*holder, *bone, *effects, q->getParticlesPos().value_or(quilmar::core::math::Vector3D()));
        } else {
            addLight(holder.get(), q->getLight());
            if (Item::EffectList* effects = q->getParticles()) addParticles(holder.get(), *effects);
        }
    }

    for (size_t i = 0; i < bullets3DQueue.size();) {
        std::shared_ptr<Item> bullet = bullets3DQueue[i];
        if (bullet && !bullet->isMoveFinished()) {
            addLight(bullet.get(), bullet->getLight());
            if (Item::EffectList* effects = bullet->getParticles()) addParticles(bullet.get(), *effects);
            movableQueue.push_back(bullet.get());
            ++i;
            continue;
        }
        if (bullet) {
            preserveParticles(*bullet);
            bullet->forceRedraw();
        }
        bullets3DQueue.erase(bullets3DQueue.begin() + static_cast<std::ptrdiff_t>(i));
    }

    movableQueue.push_back(player.get());
    addLight(player.get(), player->getLight());
    if (Item::EffectList* effects = player->getParticles()) addParticles(player.get(), *effects);

    TileIndex& marker = Player::markedTile();
    if (MapEntryCore* marked = marker.getMapEntry()) {
        const Item* markedItem = marked->isItem() ? dynamic_cast<const Item*>(marked) : nullptr;
        if (markedItem == nullptr || markedItem->getOwner() == nullptr) movableQueue.push_back(&marker);
    }
}

void Map::orderQueue(const CellPart& cells, bool sortedHeld) {
    const int64_t sortStart = nanoTime();
    const int32_t cellEntries = cells.entries;
    movableKeys.clear();
    for (const MapEntryCore* e : movableQueue)
        movableKeys.insert(movableKeys.end(),
                           {static_cast<float>(e->getY()), e->getV(), static_cast<float>(e->getDepth()), e->getU()});
    const bool keysSame =
        std::equal(movableKeys.begin(), movableKeys.end(), lastMovableKeys.begin(), lastMovableKeys.end(),
                   [](float a, float b) { return a == b || (a != a && b != b); });
    const size_t n = static_cast<size_t>(cellEntries) + movableQueue.size();
    // The same cells and the same entries after them with the same keys: the
    // queue still holds the order the last sort gave it.
    if (cells.same && sortedHeld && keysSame && n == lastUnsorted.size() &&
        std::equal(movableQueue.begin(), movableQueue.end(), lastUnsorted.begin() + cellEntries)) {
        modelQueueSize = static_cast<int32_t>(n);
        queueKeptThisFrame = true;
        frameTimes.sort = nanoTime() - sortStart;
        return;
    }
    queueKeptThisFrame = false;
    if (cells.same) {
        // The cell part as the last fill wrote it, then the rest.
        while (static_cast<size_t>(cellEntries) > modelQueue.size())
            modelQueue.resize(std::max<size_t>(INITIAL_MODEL_QUEUE_SIZE, modelQueue.size() * 2));
        std::copy(lastUnsorted.begin(), lastUnsorted.begin() + cellEntries, modelQueue.begin());
        modelQueueSize = cellEntries;
    }
    appendToModelQueue(movableQueue);
    // A cell entry that changed place may sort elsewhere: the last order holds only at the same place count.
    if (n == lastUnsorted.size() && keysSame && sortedPlaceChanges == cells.placeChanges &&
        std::equal(modelQueue.begin(), modelQueue.begin() + modelQueueSize, lastUnsorted.begin())) {
        std::copy(lastSorted.begin(), lastSorted.end(), modelQueue.begin());
    } else {
        lastUnsorted.assign(modelQueue.begin(), modelQueue.begin() + modelQueueSize);
        sortDrawOrder(modelQueue.data(), modelQueueSize, sortScratch);
        lastSorted.assign(modelQueue.begin(), modelQueue.begin() + modelQueueSize);
        lastMovableKeys.swap(movableKeys);
        sortedPlaceChanges = cells.placeChanges;
    }
    sortedQueueData = modelQueue.data();
    frameTimes.sort = nanoTime() - sortStart;
}

void Map::markModelEntry(MapEntryCore& me, FrameBuffer& fb, const IndoorTrigger* trigger) {
    bool mark = me.needsRedraw();
    if (!mark && (trigger != nullptr || lastItme != nullptr)) {
        const bool inside = trigger != nullptr && me.isPartOfGroup(trigger->getGroupID());
        const bool wasInside = lastItme != nullptr && me.isPartOfGroup(lastItme->getGroupID());
        mark = inside != wasInside;
    }
    if (!mark) return;
    markRect(fb, int64_t{me.getLastAbsSx()} - playerSX + restPlayerX, int64_t{me.getLastAbsSy()} - playerSY + restPlayerY,
             me.getLastSw(), me.getLastSh());
    markRect(fb, int64_t{me.getSx()} + restPlayerX, int64_t{me.getSy()} + restPlayerY, me.getSw(), me.getSh());
    me.updateScreenState();
    if (!me.isItem()) return;
    auto* character = dynamic_cast<Character*>(&me);
    if (character != nullptr && character->isPlayer()) markEquipmentEntries(*character, fb);
}

void Map::markEquipmentEntries(Character& character, FrameBuffer& fb) {
    for (int32_t slot = 0; slot < Character::SLOTS; ++slot) {
        std::shared_ptr<Item> worn = character.getSlot(slot);
        if (!worn || !worn->getRealTimeModel(slot)) continue;
        markRect(fb, int64_t{worn->getLastAbsSx()} - playerSX + restPlayerX,
                 int64_t{worn->getLastAbsSy()} - playerSY + restPlayerY, worn->getLastSw(), worn->getLastSh());
        markRect(fb, int64_t{worn->getSx()} + restPlayerX, int64_t{worn->getSy()} + restPlayerY, worn->getSw(),
                 worn->getSh());
        worn->updateScreenState();
    }
}


void Map::noteDrawnArea(FrameBuffer& fb, FrameBuffer* fbDepth, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const int64_t left = std::max<int64_t>(x0, 0), right = std::min<int64_t>(x1, fb.width);
    const int64_t top = std::max<int64_t>(y0, 0), bottom = std::min<int64_t>(y1, fb.height);
    constexpr int64_t G = FrameBuffer::GRID_SIZE;
    for (int64_t y = top - top % G; y < bottom; y += G)
        for (int64_t x = left - left % G; x < right; x += G)
            if (!fb.isRegionDirty(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
                fb.noteOutsideWrite(left, top, right, bottom);
                if (fbDepth != nullptr) fbDepth->noteOutsideWrite(left, top, right, bottom);
                return;
            }
}

std::pair<int32_t, int32_t> Map::groundColumns(const FrameBuffer& fb, int32_t y) const {
    const double ux = getUx(), uy = getUy(), vx = getVx(), vy = getVy();
    const double det = ux * vy - vx * uy;
    if (det == 0 || width < 3 || depth < 3) return {0, 0};
    // The plane point of the player's ground place: (x0, y0); a plane point
    // (px, py) lies on ground place u = playerU + (vy (px - x0) - vx (py - y0)) / det,
    // v = playerV + (ux (py - y0) - uy (px - x0)) / det, linear in px along a row.
    // In double: the player's height may lie at either end of its range.
    const double x0 = static_cast<double>(fb.width >> 1) + restPlayerX;
    const double y0 = static_cast<double>(fb.height >> 1) + restPlayerY + playerW;
    double left = -1e18, right = 1e18;
    // Narrows [left, right] to the px with lo <= a px + b <= hi.
    auto keep = [&](double a, double b, double lo, double hi) {
        if (a == 0) {
            if (b < lo || b > hi) right = left - 1;
            return;
        }
        double p = (lo - b) / a, q = (hi - b) / a;
        if (p > q) std::swap(p, q);
        left = std::max(left, p);
        right = std::min(right, q);
    };
    // The cell row is convex: its cells lie on the ground when its top and bottom edges do.
    for (const double py : {static_cast<double>(y), static_cast<double>(y) + FrameBuffer::GRID_SIZE}) {
        keep(vy / det, playerU + (-vy * x0 - vx * (py - y0)) / det, 1, width - 1);
        keep(-uy / det, playerV + (uy * x0 + ux * (py - y0)) / det, 1, depth - 1);
    }
    if (!(left <= right) || right < 0 || left > fb.width) return {0, 0};
    const auto first = static_cast<int32_t>(std::ceil(std::max(left, 0.0)));
    const auto last = static_cast<int32_t>(std::floor(std::min(right, static_cast<double>(fb.width))));
    // Whole cells only.
    return {(first + FrameBuffer::GRID_SIZE - 1) & ~(FrameBuffer::GRID_SIZE - 1), last & ~(FrameBuffer::GRID_SIZE - 1)};
}

void Map::clearDirtyRegionsOfBackground(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth) {
    fbDepth.resetClipRect();
    fbDiffuse.resetClipRect();
    frameDirtyRegions = fbDiffuse.dirtyRegions;
    redrawnCells = 0;
    // Runs of dirty cells along a row are cleared with one fill each. Cells
    // off the map's ground are filled with the outside colour, as nothing may
    // be drawn there that covers what they showed before.
    for (int32_t y = 0; y < fbDiffuse.height; y += FrameBuffer::GRID_SIZE) {
        const auto [groundLeft, groundRight] = groundColumns(fbDiffuse, y);
        int32_t x = 0;
        while (x < fbDiffuse.width) {
            if (!fbDiffuse.isRegionDirty(x, y)) {
                x += FrameBuffer::GRID_SIZE;
                continue;
            }
            int32_t end = x + FrameBuffer::GRID_SIZE;
            while (end < fbDiffuse.width && fbDiffuse.isRegionDirty(end, y)) end += FrameBuffer::GRID_SIZE;
            redrawnCells += (end - x) / FrameBuffer::GRID_SIZE;
            fbDepth.clear(x, y, end - x, FrameBuffer::GRID_SIZE, Kestavel::EMPTY_DEPTH);
            if (clearBackgrounds) {
                fbDiffuse.clear(x, y, end - x, FrameBuffer::GRID_SIZE, 0xFFFF00FFu);
            } else if (groundLeft >= groundRight) {
                fbDiffuse.clear(x, y, end - x, FrameBuffer::GRID_SIZE, OUTSIDE_COLOR);
            } else {
                if (x < groundLeft)
                    fbDiffuse.clear(x, y, std::min(end, groundLeft) - x, FrameBuffer::GRID_SIZE, OUTSIDE_COLOR);
                if (end > groundRight) {
                    const int32_t from = std::max(x, groundRight);
                    fbDiffuse.clear(from, y, end - from, FrameBuffer::GRID_SIZE, OUTSIDE_COLOR);
                }
            }
            x = end;
        }
    }
    if (!isPlayerOccluded) return;
    FrameBuffer& xMap = Kestavel::XRAY_MAP();
    FrameBuffer& xDepth = Kestavel::XRAY_DEPTH_MAP();
    FrameBuffer& xRender = Kestavel::XRAY_RENDER_MAP();
    xMap.resetClipRect();
    xDepth.resetClipRect();
    xRender.resetClipRect();
    // Here too a run of cells under dirty cells of the view is cleared with one fill per plane.
    for (int32_t y = 0; y < xMap.height; y += FrameBuffer::GRID_SIZE) {
        int32_t x = 0;
        while (x < xMap.width) {
            if (!fbDiffuse.isRegionDirty(x + Kestavel::XRAY_X0, y + Kestavel::XRAY_Y0)) {
                x += FrameBuffer::GRID_SIZE;
                continue;
            }
            int32_t end = x + FrameBuffer::GRID_SIZE;
            while (end < xMap.width && fbDiffuse.isRegionDirty(end + Kestavel::XRAY_X0, y + Kestavel::XRAY_Y0))
                end += FrameBuffer::GRID_SIZE;
            xMap.clear(x, y, end - x, FrameBuffer::GRID_SIZE, 0);
            xDepth.clear(x, y, end - x, FrameBuffer::GRID_SIZE, Kestavel::EMPTY_DEPTH);
            xRender.clear(x, y, end - x, FrameBuffer::GRID_SIZE, 0);
            x = end;
        }
    }
}

void Map::recordDrawPlace(int32_t place) {
    const MapEntryCore& me = *modelQueue[static_cast<size_t>(place)];
    // Only plain scenery is passed over by its rectangle; every other kind is visited.
    if (typeid(me) != typeid(modelentries::ModelEntry)) {
        entryCells.setAlways(place);
        return;
    }
    Model* model = static_cast<const modelentries::ModelEntry&>(me).modelRef().get();
    if (model == nullptr) {
        entryCells.set(place, 0, 0, 0, 0);  // draws nothing
        return;
    }
    if (model->is3D()) {
        entryCells.setAlways(place);
        return;
    }
    // The colour map's rectangle and the translucent map's at the same place.
    int32_t w = me.getSw();
    int32_t h = me.getSh();
    if (const zun::image::Bitmap* alpha = model->alphaMapRef(0).get()) {
        w = std::max(w, alpha->width);
        h = std::max(h, alpha->height);
    }
    entryCells.set(place, me.getAbsSx(), me.getAbsSy(), w, h);
}

void Map::renderQueues(const IndoorTrigger* trigger) {
    auto engine = Kestavel::getEngine();
    threedee::ThreeDeeFrameBuffer& fbDiffuse = *engine->getDiffuseBuffer();
    FrameBuffer& fbDepth = *engine->getDepthBuffer();
    if (alphaQueue.empty()) nextAlphaEntry();
    if (shadowQueue.empty()) shadowQueue.resize(INITIAL_SHADOW_QUEUE_SIZE);
    alphaQueueSize = 0;
    shadowQueueSize = 0;
    shinyCharactersQueueSize = 0;

    // Kept scenery was marked on an earlier frame and nothing has touched its
    // screen state since: only the entries placed this frame are looked at. On
    // a frame placed from sources, the placement and the x-ray test listed the
    // plain entries whose new place or code needs a redraw.
    const uint64_t ownChanges = placedScenery.fromSourcesThisFrame ? placedScenery.ownStateChanges : 0;
    const bool sceneryClean = (placedScenery.keptThisFrame || placedScenery.fromSourcesThisFrame) && sceneryMarked &&
                              trigger == lastItme && markedStateChanges + ownChanges == MapEntryCore::screenStateChanges;
    const std::vector<int32_t>* visit = nullptr;
    if (sceneryClean) {
        visit = placedScenery.keptThisFrame ? &placedScenery.others : &placedScenery.toMark;
        for (const int32_t i : *visit) markModelEntry(*modelQueue[static_cast<size_t>(i)], fbDiffuse, trigger);
    } else
        for (int32_t i = 0; i < modelQueueSize; ++i)
            markModelEntry(*modelQueue[static_cast<size_t>(i)], fbDiffuse, trigger);
    sceneryMarked = true;
    placedScenery.marked = true;
    markedStateChanges = MapEntryCore::screenStateChanges;
    clearDirtyRegionsOfBackground(fbDiffuse, fbDepth);
    fbDiffuse.clearOcclusionData();
    Kestavel::XRAY_MAP().clearOcclusionData();
    characters3DQueueSize = 0;

    // Every drawing step below works only on dirty cells. A frame without any
    // records nothing, so the kept rectangles are not trusted after it.
    if (redrawnCells == 0) {
        entryCells.forget();
        fbDiffuse.setClipRect(0, 0, fbDiffuse.width, fbDiffuse.height);
        return;
    }
    // The kept rectangles hold while the queue does and the frame left every
    // place outside the marking's list where it was: only the listed places
    // are recorded again. Any other frame records every place as it draws.
    const MapEntryCore* const* queue = modelQueue.data();
    const bool cellsHold = visit != nullptr && entryCells.holds(queue, modelQueueSize);
    if (cellsHold)
        for (const int32_t i : *visit) recordDrawPlace(i);
    // A few dirty cells: only the places whose kept rectangle touches one are
    // visited, in the same order; the rest would draw nothing.
    const int64_t planeCells = int64_t{fbDiffuse.width / FrameBuffer::GRID_SIZE} * (fbDiffuse.height / FrameBuffer::GRID_SIZE);
    if (cellsHold && int64_t{redrawnCells} * 8 <= planeCells && EntryCells::isUsed()) {
        entryCells.collect(fbDiffuse, int64_t{restPlayerX} - playerSX, int64_t{restPlayerY} - playerSY, drawPlaces);
        for (const int32_t i : drawPlaces)
            drawDirtyModelEntry(fbDiffuse, fbDepth, *modelQueue[static_cast<size_t>(i)], trigger);
    } else {
        if (!entryCells.holds(queue, modelQueueSize)) entryCells.restart(queue, modelQueueSize);
        for (int32_t i = modelQueueSize; i-- > 0;) {
            recordDrawPlace(i);
            drawDirtyModelEntry(fbDiffuse, fbDepth, *modelQueue[static_cast<size_t>(i)], trigger);
        }
    }
    const std::shared_ptr<Player> localPlayer = engine->getPlayer();
    if (std::any_of(characters3DQueue.begin(), characters3DQueue.begin() + characters3DQueueSize,
                    [&](const Item* item) { return isTestedForShining(*item, localPlayer.get()); }))
        occluders.gather(modelQueue.data(), modelQueueSize, trigger);
    for (int32_t i = characters3DQueueSize; i-- > 0;)
        drawDirty3DModelEntry_Items(*characters3DQueue[static_cast<size_t>(i)], fbDiffuse, fbDepth);
    for (int32_t i = 0; i < shadowQueueSize; ++i)
        drawDirtyShadowEntry(fbDiffuse, fbDepth, *shadowQueue[static_cast<size_t>(i)]);
    Kestavel::XRAY_DEPTH_MAP().resetClipRect();
    fbDepth.resetClipRect();
    for (int32_t i = alphaQueueSize; i-- > 0;) drawDirtyAlphaEntry(fbDiffuse, fbDepth, *alphaQueue[static_cast<size_t>(i)]);
    fbDiffuse.setClipRect(0, 0, fbDiffuse.width, fbDiffuse.height);
    // Characters hidden behind scenery shine through it.
    for (int32_t i = 0; i < shinyCharactersQueueSize; ++i) {
        Character& c = *shinyCharactersQueue[static_cast<size_t>(i)];
        std::shared_ptr<zun::image::Bitmap> image = c.getBitmapBuffer();
        if (!image) continue;
        const int64_t sx = int64_t{c.getSx()} + restPlayerX - c.getScreenXOffset();
        const int64_t sy = int64_t{c.getSy()} + restPlayerY - c.getScreenYOffset();
        noteDrawnArea(fbDiffuse, nullptr, sx, sy, sx + image->width, sy + image->height);
        fbDiffuse.blitBitmap(c.getSx() + restPlayerX - c.getScreenXOffset(), c.getSy() + restPlayerY - c.getScreenYOffset(),
                             *image, SHINY_ALPHA_VALUE);
    }
}

}  // namespace zun::kestavel
