// What of the drawn map can be seen and what lies under a point: items hidden
// indoors, the x-ray view around a hidden player, characters that shine
// through scenery, and picking of entries, items and tiles.
#include <algorithm>
#include <typeinfo>
#include <cstdint>
#include <limits>

#include "core/TileStack.h"
#include "core/collision/CollisionDataInterface.h"
#include "core/lists/IDSortedList.h"
#include "core/math/FastMath.h"
#include "image/Bitmap.h"
#include "kestavel/Character.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "kestavel/TileIndex.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/modelentries/ShapeShifterModelEntry.h"
#include "sdl/SDLWrapper.h"
#include "tools/Convert.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;
using quilmar::core::math::FastMath;
using zun::tools::Convert;

namespace {

// The player box of the x-ray test, relative to the plane centre, and its size.
constexpr int32_t PLAYER_BOX_X = Kestavel::XRAY_Z_THRESHOLD;
constexpr int32_t PLAYER_BOX_Y = -120;
constexpr int32_t PLAYER_BOX_W = 60;
constexpr int32_t PLAYER_BOX_H = 120;
// The blended x-ray window in view coordinates, and the x-ray planes' offset
// from view coordinates (their top-left lies at view (304, 128)).
constexpr int32_t XRAY_X0 = Kestavel::XRAY_X0, XRAY_Y0 = Kestavel::XRAY_Y0;
// View coordinates sit BORDER pixels inside the main planes: picking adds BORDER to x and y before
// testing entry screen boxes, and calcZDst adds it when reading the depth plane.
constexpr int32_t BORDER = 32;
// Top-left of the x-ray planes in view coordinates: a view point (x, y) maps to x-ray plane pixel
// (x - XRAY_VIEW_X, y - XRAY_VIEW_Y), before calcZDst adds the rest-player shift.
constexpr int32_t XRAY_VIEW_X = XRAY_X0 - BORDER, XRAY_VIEW_Y = XRAY_Y0 - BORDER;
// Depth word of a pixel without depth. Read as int32_t and shifted right by 21 it gives -1024,
// which calcZDst returns when there is no depth plane.
constexpr uint32_t NO_DEPTH = 0x80000000u;

// Half-open test on the entry's screen box; the far edges are summed in 64 bits, so sx + sw cannot
// overflow. With sx 10 and sw 5, x from 10 to 14 is inside and 15 is not.
bool inside(const MapEntryCore& e, int32_t x, int32_t y) {
    return x >= e.getSx() && y >= e.getSy() && int64_t{x} < int64_t{e.getSx()} + e.getSw() &&
           int64_t{y} < int64_t{e.getSy()} + e.getSh();
}

// Casts only entries that report themselves as items; others give null, so callers can test the
// result directly.
Item* asItem(MapEntryCore& e) { return e.isItem() ? dynamic_cast<Item*>(&e) : nullptr; }

int32_t modelHeightOf(const std::shared_ptr<Model>& model) { return model ? model->getHeight() : 0; }

// The x-ray mask's weight at (column, row) of the window, in the form the blend reads.
int32_t maskWeight(int32_t column, int32_t row) {
    // With MMX the mask holds one entry per pair of columns, XRAY_WIDTH / 2 per row, and its low
    // byte is the weight: column 7 of row 2 reads entry 2 * (XRAY_WIDTH / 2) + 3. Without MMX
    // there is one entry per column.
    if (quilmar::sdl::SDLWrapper::HAS_MMX())
        return static_cast<int32_t>(
            Kestavel::XRAY_MASK_MMX()[static_cast<size_t>(row) * (Kestavel::XRAY_WIDTH / 2) + (column >> 1)] & 0xFF);
    return Kestavel::XRAY_MASK()[static_cast<size_t>(row) * Kestavel::XRAY_WIDTH + column];
}

}  // namespace

void Map::drawXrayRect(FrameBuffer& fb) {
    // Draws two debugging outlines: the blended window itself, and the x-ray plane, which extends
    // BORDER pixels beyond it at the top and left. The plane's size falls back to the engine
    // constants when there is no plane.
    fb.drawRect(XRAY_X0, XRAY_Y0, Kestavel::XRAY_WIDTH, Kestavel::XRAY_HEIGHT, 0xFF0000FFu);
    FrameBuffer* xRay = getViewPlanes().xRayMap;
    fb.drawRect(XRAY_VIEW_X, XRAY_VIEW_Y, xRay ? xRay->width : Kestavel::XRAY_PLANE_WIDTH,
                xRay ? xRay->height : Kestavel::XRAY_PLANE_HEIGHT, 0xFF00FF00u);
}

// A set test override replaces the engine's planes for every reader in this file.
Map::ViewPlanes Map::getViewPlanes() { return viewPlanesForTests ? *viewPlanesForTests : enginePlanes(); }

Map::ViewPlanes Map::enginePlanes() {
    const auto engine = Kestavel::getEngine();
    return {engine->getDiffuseBuffer(), engine->getDepthBuffer(), engine->getLightCells(), &Kestavel::XRAY_MAP(),
            &Kestavel::XRAY_DEPTH_MAP(), &Kestavel::XRAY_LIGHT_CELLS()};
}

// An item with an owner is never visible on the map; with no trigger, every other item is. Under a
// trigger, an item is hidden only when the collision tile beneath its height belongs to a model
// entry in the trigger's group; a missing stack, tile or entry leaves it visible.
bool Map::isVisible(const quilmar::core::interfaces::ItemInterface& item, const IndoorTrigger* trigger) {
    if (item.getOwner() != nullptr) return false;
    if (trigger == nullptr) return true;
    std::shared_ptr<quilmar::core::TileStack> stack = getFloors(item.getXIndex(), item.getZIndex());
    if (!stack) return true;
    auto beneath = stack->getTileBeneath(item.getY());
    if (!beneath) return true;
    MapEntryCore* entry = beneath->getModelEntry();
    return entry == nullptr || !entry->isPartOfGroup(trigger->getGroupID());
}

// Codes one entry against the hidden player's box: 0 for an entry of the trigger's group or
// outside the x-ray window, 1 for one that covers the box, 2 for one that does not. The cheap
// checks come first, and each early 2 marks an entry that cannot hide him: pointers, characters,
// movables, loot containers, model-less entries, tops at or below his middle, entries beyond him
// in u, and entries whose last row he has reached.
int8_t Map::xRayOcclusionCode(MapEntryCore& e, const Item& player, int32_t mid, int32_t top, int32_t cx,
                              int32_t cy, const IndoorTrigger* trigger) {
    if (trigger != nullptr && e.isPartOfGroup(trigger->getGroupID())) return 0;
    if (e.isPointer()) return 2;
    const int64_t sx = e.getSx(), sy = e.getSy(), sw = e.getSw(), sh = e.getSh();
    if (outsideXRayWindow(sx, sy, sw, sh)) return 0;
    if (Item* item = asItem(e)) {
        if (item->isCharacter() || item->isMovable() || (item->isContainer() && item->isLootContainer())) return 2;
    }
    std::shared_ptr<Model> m = e.getModel();
    if (!m) return 2;
    if (int64_t{mid} >= int64_t{e.getY()} + m->getHeight()) return 2;
    if (e.getU() > player.getU()) return 2;
    if (player.getV() >= e.getV() + static_cast<float>(m->getDepth()) - 1.0f) return 2;
    const int32_t du = FastMath::round(player.getU()) - FastMath::round(e.getU());
    const int32_t dv = FastMath::round(player.getV()) - FastMath::round(e.getV());
    const int32_t depth = m->getDepth();
    // When the player's rounded tile falls inside the footprint, the entry hides him only if some
    // collision tile in a row in front of him (larger v), in his column or left of it, has its
    // bottom or top strictly between his middle and top. With mid 100, top 150 and entry Y 0, a
    // tile at y 120 gives bottom 120, a hit.
    if (du >= 0 && du < m->getWidth() && dv >= 0 && dv < depth) {
        // On the footprint's last row there is no row in front of him.
        if (dv + 1 >= depth) return 2;
        // Does a part of the model in front of the player reach into his middle?
        bool hit = false;
        for (int32_t r = dv + 1; r < depth && !hit; ++r) {
            for (int32_t c = du; c >= 0 && !hit; --c) {
                std::shared_ptr<quilmar::core::TileStack> column = m->getCollisionData(c, r);
                if (!column) continue;
                for (int32_t i = 0; i < column->size() && !hit; ++i) {
                    auto t = column->elementAt(i);
                    if (!t) continue;
                    const int64_t bottom = int64_t{e.getY()} + t->getY();
                    const int64_t upper = bottom + t->getAvgHeight();
                    hit = (mid < bottom && bottom < top) || (mid < upper && upper < top);
                }
            }
        }
        if (!hit) return 2;
    }
    // Player box corner relative to the entry's screen box.
    const int64_t dx = int64_t{cx} - sx, dy = int64_t{cy} - sy;
    // For a 3D model, plain overlap of the PLAYER_BOX_W by PLAYER_BOX_H box with the screen box
    // decides.
    if (m->is3D()) return dx + PLAYER_BOX_W > 0 && dy + PLAYER_BOX_H > 0 && dx <= sw && dy <= sh ? 1 : 2;
    // Otherwise a 4 by 8 grid of samples, 16 pixels apart from the box corner, is tested against
    // the entry's occlusion blocks. Samples off the entry are skipped, and the first opaque block
    // gives 1.
    for (int32_t j = 0; j < 8; ++j) {
        const int64_t py = dy + 16 * j;
        if (py < 0 || py >= sh) continue;
        for (int32_t i = 0; i < 4; ++i) {
            const int64_t px = dx + 16 * i;
            if (px < 0 || px >= sw) continue;
            if (!m->isBlockTransparent(0, static_cast<int32_t>(px), static_cast<int32_t>(py))) return 1;
        }
    }
    return 2;
}

// Codes the queued entries through xRayOcclusionCode, stores each code on its entry, and returns
// whether any code is 1. The player box corner lies at the diffuse plane's centre plus the
// PLAYER_BOX offsets. Without a diffuse plane nothing is coded and the player counts as not
// hidden.
bool Map::checkXRayOcclusion(const IndoorTrigger* trigger) {
    const ViewPlanes planes = getViewPlanes();
    if (planes.diffuse == nullptr) return false;
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    // Player middle and top come from half the model height: height 120 and Y 10 give half 60, mid
    // 70 and top 130, each clamped to int32_t.
    const int32_t half = modelHeightOf(player->getModel()) >> 1;
    const int32_t mid = Convert::clampToInt(int64_t{player->getY()} + half);
    const int32_t top = Convert::clampToInt(int64_t{mid} + half);
    const int32_t cx = (planes.diffuse->width >> 1) + PLAYER_BOX_X;
    const int32_t cy = (planes.diffuse->height >> 1) + PLAYER_BOX_Y;
    // The plain scenery's codes hold while its placement and everything else they read stay the same.
    KeptOcclusion& kept = keptOcclusion;
    PlacedScenery& placed = placedScenery;
    // The last full pass holds only while the scenery placement was kept this frame and the
    // player's position, height band, box corner and trigger all equal what that pass saw.
    const bool keep = kept.valid && placed.keptThisFrame && kept.u == player->getU() && kept.v == player->getV() &&
                      kept.mid == mid && kept.top == top && kept.cx == cx && kept.cy == cy && kept.trigger == trigger;
    if (keep) {
        // Plain entries keep the codes the last full pass stored on them, along with whether any
        // of them hid the player; only the entries listed as others are coded again.
        bool occluded = kept.plainHides;
        for (const int32_t i : placed.others) {
            MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
            if (e == nullptr) continue;
            const int8_t code = xRayOcclusionCode(*e, *player, mid, top, cx, cy, trigger);
            e->setOcclusion(code);
            occluded = occluded || code == 1;
        }
        return occluded;
    }
    bool occluded = false;
    bool plainHides = false;
    // Codes one queue slot; plainHides notes a hit by an entry whose dynamic type is exactly
    // ModelEntry, not a subclass.
    auto code = [&](int32_t i) {
        MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
        if (e == nullptr) return;
        const int8_t c = xRayOcclusionCode(*e, *player, mid, top, cx, cy, trigger);
        e->setOcclusion(c);
        occluded = occluded || c == 1;
        if (c == 1 && typeid(*e) == typeid(modelentries::ModelEntry)) plainHides = true;
    };
    // Placed from sources, the plain entries outside the window already hold their code.
    // A plain entry whose code changes is listed for the marking (the others are listed already).
    if (placed.fromSourcesThisFrame)
        for (const int32_t i : placed.xRayCandidates) {
            // The code before recoding, so a change can be counted; a null slot counts as 0.
            MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
            const int8_t before = e != nullptr ? e->getOcclusion() : 0;
            code(i);
            if (e == nullptr || e->getOcclusion() == before) continue;
            // Changed codes are counted, and changed slots of exact type ModelEntry are queued in
            // toMark.
            ++placed.ownStateChanges;
            if (typeid(*e) == typeid(modelentries::ModelEntry)) placed.toMark.push_back(i);
        }
    else
        for (int32_t i = 0; i < modelQueueSize; ++i) code(i);
    // Stores the inputs of this full pass so the next call can keep it.
    kept = {true, player->getU(), player->getV(), mid, top, cx, cy, trigger, plainHides};
    return occluded;
}

// Gathers occluders afresh from the current model queue on every call; none of
// checkXRayOcclusion's kept state is used.
bool Map::isOccluded(const Character& character, const IndoorTrigger* trigger) const {
    Occluders own;
    own.gather(modelQueue.data(), modelQueueSize, trigger);
    return own.hides(character);
}

// Depth under a view point, as the top 11 bits of the depth word. While the player is hidden and
// the point lies where the x-ray mask weight exceeds 128, the x-ray depth plane is read; otherwise
// the main depth plane, offset by BORDER. Both reads add the rest-player shift.
int32_t Map::calcZDst(int32_t x, int32_t y) {
    const ViewPlanes planes = getViewPlanes();
    if (isPlayerOccluded && planes.xRayDepthMap != nullptr && x >= XRAY_X0 && x < XRAY_X0 + Kestavel::XRAY_WIDTH &&
        y >= XRAY_Y0 && y < XRAY_Y0 + Kestavel::XRAY_HEIGHT && maskWeight(x - XRAY_X0, y - XRAY_Y0) > 128) {
        return static_cast<int32_t>(
                   planes.xRayDepthMap->getPixel(Convert::clampToInt(int64_t{x} + restPlayerX - XRAY_VIEW_X),
                                                 Convert::clampToInt(int64_t{y} + restPlayerY - XRAY_VIEW_Y))) >>
               21;
    }
    // Without a depth plane the no-depth value -1024 is returned.
    if (planes.depth == nullptr) return static_cast<int32_t>(NO_DEPTH) >> 21;
    return static_cast<int32_t>(planes.depth->getPixel(Convert::clampToInt(int64_t{x} + restPlayerX + BORDER),
                                                       Convert::clampToInt(int64_t{y} + restPlayerY + BORDER))) >>
           21;
}

// Picks a 2D entry at plane point (x, y) when its pixel there is opaque enough and its depth lies
// within 2 of the clicked depth z; a 3D item is queued for the later bounding-box test instead.
// With z 50, entry sz 40, restPlayerZ 0 and pixel depth 9, d is 1, a hit.
MapEntryCore* Map::checkMapEntry(MapEntryCore& e, int32_t x, int32_t y, int32_t z) {
    if (!inside(e, x, y)) return nullptr;
    std::shared_ptr<Model> m = e.getModel();
    if (!m) return nullptr;
    if (m->is3D()) {
        if (Item* item = asItem(e)) add3DCharacterToQueue(item);
        return nullptr;
    }
    const int32_t lx = x - e.getSx(), ly = y - e.getSy();
    if (m->isTransparent(0, lx, ly, getMinAlpha(e))) return nullptr;
    std::shared_ptr<zun::image::Bitmap> depthMap = m->getDepthMap(0);
    if (!depthMap) return nullptr;
    const int64_t d = int64_t{z} - (int64_t{e.getSz()} + restPlayerZ) -
                      (static_cast<int32_t>(depthMap->getPixel(lx, ly, NO_DEPTH)) >> 21);
    return d >= -2 && d <= 2 ? &e : nullptr;
}

// Returns the first queued 3D item whose depth range contains the clicked depth relative to the
// item's sz, with box entries 4 and 5 as the range's start and length; boxes with fewer than six
// values are skipped.
Item* Map::checkItems3DQueue(int32_t z) {
    for (int32_t i = 0; i < characters3DQueueSize; ++i) {
        Item* item = characters3DQueue[static_cast<size_t>(i)];
        if (item == nullptr) continue;
        const std::vector<int32_t>* box = item->getBoundingBox();
        if (box == nullptr || box->size() < 6) continue;
        const int64_t r = int64_t{z} - (int64_t{item->getSz()} + restPlayerZ);
        if ((*box)[4] <= r && r <= int64_t{(*box)[4]} + (*box)[5]) return item;
    }
    return nullptr;
}

// Walks the model queue from its end, so the last queued entry is tested first. The first 2D hit
// wins; only without one are the 3D items gathered along the way tested. clickedZ keeps the depth
// for later readers.
MapEntryCore* Map::getModel(int32_t x, int32_t y) {
    const int32_t z = calcZDst(x, y);
    clickedZ = z;
    // Empties the 3D queue, so only entries under this point are tested.
    characters3DQueueSize = 0;
    for (int32_t i = modelQueueSize - 1; i >= 0; --i) {
        MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
        if (e == nullptr) continue;
        if (MapEntryCore* hit = checkMapEntry(*e, x + BORDER, y + BORDER, z)) return hit;
    }
    return checkItems3DQueue(z);
}

// Tests only the alpha map against the entry's minimum alpha; the depth argument is not used.
MapEntryCore* Map::checkAlphaMapEntry(MapEntryCore& e, int32_t x, int32_t y, int32_t) {
    std::shared_ptr<Model> m = e.getModel();
    if (!m || m->is3D() || !inside(e, x, y)) return nullptr;
    std::shared_ptr<zun::image::Bitmap> alpha = m->getAlphaMap(0);
    if (!alpha) return nullptr;
    return Model::isTransparent(x - e.getSx(), y - e.getSy(), getMinAlpha(e), alpha.get()) ? nullptr : &e;
}

MapEntryCore* Map::getAlphaModel(int32_t x, int32_t y) {
    const int32_t z = calcZDst(x, y);
    clickedZ = z;
    for (int32_t i = modelQueueSize - 1; i >= 0; --i) {
        MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
        if (e == nullptr) continue;
        if (MapEntryCore* hit = checkAlphaMapEntry(*e, x + BORDER, y + BORDER, z)) return hit;
    }
    return nullptr;
}

// Works like checkMapEntry for an item of this map without owner, except that a partly transparent
// pixel (alpha up to 254) also hits whenever the clicked depth exceeds the pixel's. With alpha 200
// and d 7 it hits; with alpha 255 and d 7 it misses.
Item* Map::checkItemMapEntry(Item& item, int32_t x, int32_t y, int32_t z) {
    if (item.getWIndex() != mapIndex || item.getOwner() != nullptr || !inside(item, x, y)) return nullptr;
    std::shared_ptr<Model> m = item.getModel();
    if (!m) return nullptr;
    if (m->is3D()) {
        add3DCharacterToQueue(&item);
        return nullptr;
    }
    const int32_t lx = x - item.getSx(), ly = y - item.getSy();
    const int32_t t = m->getTransparency(0, lx, ly);
    if (t < getMinAlpha(item)) return nullptr;
    std::shared_ptr<zun::image::Bitmap> depthMap = m->getDepthMap(0);
    if (!depthMap) return nullptr;
    const int64_t d = int64_t{z} - (int64_t{item.getSz()} + restPlayerZ) -
                      (static_cast<int32_t>(depthMap->getPixel(lx, ly, NO_DEPTH)) >> 21);
    return (t <= 254 && d > 0) || (d >= -2 && d <= 2) ? &item : nullptr;
}

// Tests items in list order, not drawing order; the first 2D hit wins, then the 3D items queued
// meanwhile are tested.
Item* Map::getItem(ItemList& items, int32_t x, int32_t y) {
    const int32_t z = calcZDst(x, y);
    clickedZ = z;
    characters3DQueueSize = 0;
    for (int32_t i = 0; i < items.size(); ++i) {
        std::shared_ptr<Item> item = items.get(i);
        if (!item) continue;
        if (Item* hit = checkItemMapEntry(*item, x + BORDER, y + BORDER, z)) return hit;
    }
    return checkItems3DQueue(z);
}

// Finds an occluded character of this map, without owner, whose bitmap passes the alpha check at
// threshold 127 at the point. A character whose sz is not above the largest sz of those already
// tried without a hit is skipped.
Character* Map::getOccludedCharacter(ItemList& items, int32_t x, int32_t y) {
    int32_t best = std::numeric_limits<int32_t>::min();
    const int32_t ex = x + BORDER, ey = y + BORDER;
    for (int32_t i = 0; i < items.size(); ++i) {
        std::shared_ptr<Item> item = items.get(i);
        if (!item || item->getWIndex() != mapIndex || !item->isCharacter() || item->getOwner() != nullptr) continue;
        auto* character = dynamic_cast<Character*>(item.get());
        if (character == nullptr || !character->isOccluded() || character->getSz() <= best) continue;
        std::shared_ptr<zun::image::Bitmap> image = character->getBitmapBuffer();
        if (inside(*character, ex, ey) && image &&
            !image->checkAlpha(ex - character->getSx(), ey - character->getSy(), 127))
            return character;
        best = character->getSz();
    }
    return nullptr;
}

// Turns a view point into the tile under it: it finds the picked entry, reads its depth at the
// picked pixel, and solves the two screen axes back to footprint offsets. A shape-shifter last
// used is measured by its alternate model, and with soft scrolling an item by its owner's
// position. Any missing part gives null; otherwise dst is filled and returned.
TileIndex* Map::calcDst(int32_t x, int32_t y, TileIndex* dst) {
    if (dst == nullptr) return nullptr;
    MapEntryCore* e = getModel(x, y);
    if (e == nullptr) return nullptr;
    const int32_t lx = x + BORDER - e->getSx(), ly = y + BORDER - e->getSy();
    std::shared_ptr<Model> m =
        lastSsme != nullptr && e == static_cast<MapEntryCore*>(lastSsme) ? lastSsme->getAlternateModel() : e->getModel();
    if (!m) return nullptr;
    const int32_t mw = m->getWidth(), md = m->getDepth(), ms = m->getShadowDepth();
    float eU, eV;
    int32_t eY;
    if (softScroll && e->isItem()) {
        const OwnerPosition pos = ownerPosition(*e);
        eU = pos.u, eV = pos.v, eY = pos.intHeight();
    } else {
        eU = e->getU(), eV = e->getV(), eY = e->getY();
    }
    auto tile = [](float v) { return static_cast<int16_t>(Convert::toInt(static_cast<double>(v))); };
    if (m->is3D()) {
        // A 3D entry resolves to its own tile, with its height as both floor values.
        dst->setData(mapIndex, tile(eU), tile(eV), eY, eY, e);
        return dst;
    }
    std::shared_ptr<zun::image::Bitmap> depthMap = m->getDepthMap(0);
    if (!depthMap) return nullptr;
    int32_t dz = static_cast<int32_t>(depthMap->getPixel(lx, ly, NO_DEPTH));
    // Where the alpha depth map has larger depth bits than the plain depth map at the pixel, its
    // word is used instead.
    if (std::shared_ptr<zun::image::Bitmap> alphaDepth = m->getAlphaDepthMap(0)) {
        const int32_t a = static_cast<int32_t>(alphaDepth->getPixel(lx, ly, NO_DEPTH));
        if ((a & static_cast<int32_t>(Model::DEPTH_MASK)) > (dz & static_cast<int32_t>(Model::DEPTH_MASK))) dz = a;
    }
    // NO_DEPTH read as int32_t marks a pixel without depth.
    if (dz == std::numeric_limits<int32_t>::min()) return nullptr;
    const int32_t zz = dz >> 21;
    const float ux = static_cast<float>(getUx()), uy = static_cast<float>(getUy());
    const float vx = static_cast<float>(getVx()), vy = static_cast<float>(getVy());
    // Solves lx = du * ux + dv * vx and zz = du * uy + dv * vy by Cramer's rule. With ux 2, uy 1,
    // vx -2 and vy 1, det is 4, and lx 6 with zz 1 gives du 2 and dv -1.
    const float det = ux * vy - uy * vx;
    if (det == 0.0f) return nullptr;
    const float du = (static_cast<float>(lx) * vy - static_cast<float>(zz) * vx) / det;
    const float dv = (static_cast<float>(zz) * ux - static_cast<float>(lx) * uy) / det;
    int32_t tx, tz;
    // du is clamped into the footprint's columns, counted from the entry's u.
    if (du < 0)
        tx = tile(eU);
    else if (du >= static_cast<float>(mw))
        tx = tile(eU + static_cast<float>(mw) - 1.0f);
    else
        tx = tile(du) + tile(eU);
    // dv counts over the shadow depth, which is moved onto the footprint by md - ms; a negative dv
    // gives the first row and a dv past ms the last. With eV 10, ms 4, md 3 and dv 1, tz is 1 + 10
    // - 4 + 3 = 10.
    if (dv < 0)
        tz = tile(eV - static_cast<float>(ms) + static_cast<float>(md));
    else if (dv >= static_cast<float>(ms))
        tz = tile(eV) + md - 1;
    else
        tz = tile(dv) + tile(eV) - ms + md;
    // Tile indices must fit in int16_t for getFloors and setData.
    if (tx < INT16_MIN || tx > INT16_MAX || tz < INT16_MIN || tz > INT16_MAX) return nullptr;
    // World height at the pixel, used to pick the collision tile of the stack there.
    const int32_t h = Convert::clampToInt(int64_t{eY} + zz - ly + e->getSh() - int64_t{ms} * getVy());
    std::shared_ptr<quilmar::core::TileStack> stack = getFloors(static_cast<int16_t>(tx), static_cast<int16_t>(tz));
    if (!stack) return nullptr;
    auto t = stack->getColData(h);
    if (!t) return nullptr;
    dst->setData(mapIndex, static_cast<int16_t>(tx), static_cast<int16_t>(tz),
                 Convert::clampToInt(int64_t{t->getY()} + t->getHeight()),
                 Convert::clampToInt(int64_t{t->getY()} + t->getAvgHeight()), e);
    return dst;
}

}  // namespace zun::kestavel
