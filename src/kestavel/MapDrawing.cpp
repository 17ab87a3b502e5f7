/*
 * Draws map entries into the dirty cells of the frame's colour and depth planes. While the player
 * is hidden, it also copies what falls in the x-ray area into the separate x-ray planes. Helpers
 * read each plane's bit grid of dirty cells, find the cells a rectangle touches and join
 * neighbours in a row into runs, so one clip and one blit can cover several cells.
 * drawDirtyModelEntry draws an entry's opaque sprite and queues its translucent layer and floor
 * shadow, which drawDirtyAlphaEntry and drawDirtyShadowEntry later draw into the dirty cells
 * again. 3D items are drawn from meshes, either straight into the planes or through per-item
 * scratch images that feed the x-ray planes and the shiny queue.
 */
#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "core/CharacterSlots.h"
#include "core/MapEntryCore.h"
#include "kestavel/Character.h"
#include "kestavel/Player.h"
#include "kestavel/threedee/Mesh.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/OcclusionData.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/modelentries/ShapeShifterModelEntry.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "tools/Convert.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;
using zun::image::Bitmap;
using zun::tools::Convert;

namespace {

// CELL is used as a power of two: cell corners come from clearing its low bits.
constexpr int32_t CELL = FrameBuffer::GRID_SIZE;
constexpr int32_t NO_MASK = -1;

// Tests a cell corner: the area is X0 <= cx < X1 and Y0 <= cy < Y1, written here with minus-one
// bounds.
bool inXRayArea(int32_t cx, int32_t cy) {
    return cx > Kestavel::XRAY_X0 - 1 && cx <= Kestavel::XRAY_X1 - 1 && cy > Kestavel::XRAY_Y0 - 1 &&
           cy <= Kestavel::XRAY_Y1 - 1;
}

// The corners of the first and last 16 x 16 cells of fb that the rectangle
// touches, clipped to the plane; false when it touches none.
struct CellRange {
    int64_t cx0, cy0, cx1, cy1;
};
bool cellRange(const FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h, CellRange& r) {
    if (w <= 0 || h <= 0) return false;
    const int64_t right = static_cast<int64_t>(x) + w - 1;
    const int64_t bottom = static_cast<int64_t>(y) + h - 1;
    // Corners are rounded down to a cell, then clipped to the plane. With 16-pixel cells, x = -5
    // gives -16 and then 0, and x = 37 with w = 20 gives right 56 and corners 32 .. 48.
    r.cx0 = std::max<int64_t>(x & ~(CELL - 1), 0);
    r.cy0 = std::max<int64_t>(y & ~(CELL - 1), 0);
    // The right and bottom bounds clip to the plane's last pixel, not to a cell corner; loops
    // stepping by CELL from cx0 still stop after the last cell.
    r.cx1 = std::min<int64_t>(right & ~int64_t{CELL - 1}, fb.width - 1);
    r.cy1 = std::min<int64_t>(bottom & ~int64_t{CELL - 1}, fb.height - 1);
    return r.cx0 <= r.cx1 && r.cy0 <= r.cy1;
}

// Calls f(cx, cy) for every dirty 16 x 16 cell of fb that the rectangle
// touches, row by row; cells outside the plane are never dirty and are skipped.
template <typename F>
void forEachDirtyCell(const FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h, F&& f) {
    CellRange range;
    if (!cellRange(fb, x, y, w, h, range)) return;
    const auto [cx0, cy0, cx1, cy1] = range;
    // The grid's bits read directly, a row of cells at a time (isRegionDirty's layout and bounds).
    const uint32_t* grid = fb.dirtyRegions.data();
    const int64_t gridWidth = fb.dirtyRegionsWidth;
    for (int64_t cy = cy0; cy <= cy1; cy += CELL) {
        // Grid rows and columns are a corner shifted right by GRID_BASE, and each row is gridWidth
        // 32-bit words. The breaks keep reads inside the grid when the plane reaches past what the
        // grid covers.
        const int64_t row = cy >> FrameBuffer::GRID_BASE;
        if (row >= fb.dirtyRegionsHeight) break;
        const uint32_t* bits = grid + row * gridWidth;
        for (int64_t cx = cx0; cx <= cx1; cx += CELL) {
            const int64_t column = cx >> FrameBuffer::GRID_BASE;
            if ((column >> 5) >= gridWidth) break;
            // Bit 31 of a word is its first column: column 37 is word 1, tested with 0x80000000 >>
            // 5.
            if ((bits[column >> 5] & (0x80000000u >> (column & 31))) != 0)
                f(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
        }
    }
}

// Calls f(cx0, cx1, cy) for every run of consecutive dirty cells, cx0 .. cx1
// (the last cell's corner), in the rows of the cells forEachDirtyCell visits.
template <typename F>
void forEachDirtyRun(const FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h, F&& f) {
    int32_t runRow = 0, runFirst = 0, runLast = 0;
    bool open = false;
    forEachDirtyCell(fb, x, y, w, h, [&](int32_t cx, int32_t cy) {
        // A cell extends the open run only when it is in the same row and directly after the run's
        // last cell; otherwise the run is flushed and a new one starts. Dirty cells 0, 16 and 48
        // of row 32 give the runs 0 .. 16 and 48 .. 48.
        if (open && cy == runRow && cx == runLast + CELL) {
            runLast = cx;
            return;
        }
        if (open) f(runFirst, runLast, runRow);
        open = true;
        runRow = cy;
        runFirst = runLast = cx;
    });
    // The last open run is flushed after the walk.
    if (open) f(runFirst, runLast, runRow);
}

// The cells of the run cx0 .. cx1 in row cy that lie in the x-ray area, as
// first .. last; false when none does (the area's columns are one interval).
bool xRayPart(int32_t cx0, int32_t cx1, int32_t cy, int32_t& first, int32_t& last) {
    // Skips the run's cells left of the area, then grows last while the next cell is still inside.
    // This finds the whole overlap only because the area's columns form one interval.
    first = cx0;
    while (first <= cx1 && !inXRayArea(first, cy)) first += CELL;
    if (first > cx1) return false;
    last = first;
    while (last + CELL <= cx1 && inXRayArea(last + CELL, cy)) last += CELL;
    return true;
}

// Whether the rectangle touches a dirty 16 x 16 cell of fb (the cells forEachDirtyCell visits).
bool anyDirtyCell(const FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) {
    bool dirty = false;
    CellRange range;
    if (!cellRange(fb, x, y, w, h, range)) return false;
    const auto [cx0, cy0, cx1, cy1] = range;
    const uint32_t* grid = fb.dirtyRegions.data();
    const int64_t gridWidth = fb.dirtyRegionsWidth;
    const int64_t first = cx0 >> FrameBuffer::GRID_BASE;
    // last is capped at the grid's final column, so the word loop never reads past the row.
    const int64_t last = std::min<int64_t>(cx1 >> FrameBuffer::GRID_BASE, gridWidth * 32 - 1);
    for (int64_t cy = cy0; cy <= cy1 && !dirty; cy += CELL) {
        const int64_t row = cy >> FrameBuffer::GRID_BASE;
        if (row >= fb.dirtyRegionsHeight) break;
        const uint32_t* bits = grid + row * gridWidth;
        // The row's bits first .. last, a word at a time (bit 31 is column 0 of a word).
        for (int64_t word = first >> 5; word <= last >> 5; ++word) {
            uint32_t m = bits[word];
            // The two masks keep columns first .. last. With last & 31 = 2, ~0x1FFFFFFF is
            // 0xE0000000, which keeps columns 0 to 2 of that word.
            if (word == first >> 5) m &= 0xFFFFFFFFu >> (first & 31);
            if (word == last >> 5) m &= ~(0x7FFFFFFFu >> (last & 31));
            if (m != 0) {
                dirty = true;
                break;
            }
        }
    }
    return dirty;
}

// The opaque blit of a sprite chosen by the occlusion answer (2: no depth read).
void blitOpaque(FrameBuffer& target, FrameBuffer& depthPlane, int32_t r, int32_t x, int32_t y, int32_t z,
                const Bitmap& colour, const Bitmap& depth, int32_t mask) {
    // NO_MASK picks the untinted overloads; any other mask is passed on to the blit as a uint32.
    if (r == OcclusionData::DRAW_WITHOUT_ZREAD) {
        if (mask == NO_MASK)
            target.blitBitmapDepthBuffered_RLE_ZReadOnly(depthPlane, x, y, z, colour, depth);
        else
            target.blitBitmapDepthBuffered_RLE_ZReadOnly(depthPlane, x, y, z, colour, depth, static_cast<uint32_t>(mask));
    } else if (mask == NO_MASK) {
        target.blitBitmapDepthBuffered(depthPlane, x, y, z, colour, depth);
    } else {
        target.blitBitmapDepthBuffered(depthPlane, x, y, z, colour, depth, static_cast<uint32_t>(mask));
    }
}

void blitTranslucent(FrameBuffer& target, FrameBuffer& depthPlane, int32_t r, int32_t x, int32_t y, int32_t z,
                     const Bitmap& alpha, const Bitmap& depth) {
    if (r == OcclusionData::DRAW_WITHOUT_ZREAD)
        target.blitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(depthPlane, x, y, z, alpha, depth);
    else
        target.blitTranslucentBitmapDepthBuffered(depthPlane, x, y, z, alpha, depth);
}

}  // namespace

int32_t Map::getEntryMask(const MapEntryCore& me) const {
    // Only selected entries get a mask; all others get NO_MASK, which the blits treat as untinted.
    return me.isSelected() ? static_cast<int32_t>(SELECTION_MASK) : NO_MASK;
}

std::shared_ptr<Model> Map::drawnModel(const MapEntryCore& me) const {
    // The shape shifter held in lastSsme draws its alternate model, and every other entry draws
    // its own.
    if (lastSsme != nullptr && static_cast<const MapEntryCore*>(lastSsme) == &me) return lastSsme->getAlternateModel();
    return me.getModel();
}

void Map::drawDirtyModelEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, MapEntryCore& me,
                              const IndoorTrigger* trigger) {
    const bool isItem = me.isItem();
    if (!isItem && static_cast<const MapEntryCore*>(lastSsme) != &me) {
        // Scenery away from every dirty cell draws nothing, nor do its translucent
        // layer and floor shadow (drawn only into dirty cells of the same place):
        // passed over before any model pointer is copied. The transform of this
        // frame already asked the model for its maps.
        const auto* entry = typeid(me) == typeid(modelentries::ModelEntry)
                                ? static_cast<const modelentries::ModelEntry*>(&me)
                                : dynamic_cast<const modelentries::ModelEntry*>(&me);
        // The typeid test avoids dynamic_cast for plain ModelEntry objects. Entries that are not
        // ModelEntry skip this early test and take the full path below, and a ModelEntry with no
        // model returns here.
        if (entry != nullptr) {
            Model* m = entry->modelRef().get();
            if (m == nullptr) return;
            const int32_t x = me.getSx() + restPlayerX;
            const int32_t y = me.getSy() + restPlayerY;
            // The alpha map is tested at the sprite's corner with its own size, because it can
            // reach dirty cells that the sprite does not.
            if (!anyDirtyCell(fbDiffuse, x, y, me.getSw(), me.getSh())) {
                const zun::image::Bitmap* alpha = m->alphaMapRef(0).get();
                if (alpha == nullptr || !anyDirtyCell(fbDiffuse, x, y, alpha->width, alpha->height)) return;
            }
        }
    }
    std::shared_ptr<Model> model = drawnModel(me);
    if (!model) return;
    if (isItem) {
        auto* item = dynamic_cast<Item*>(&me);
        // An item needs an Item object that isVisible accepts for the trigger; a 3D model goes to
        // the 3D queue instead of being blitted here.
        if (item == nullptr || !isVisible(*item, trigger)) return;
        if (model->is3D()) {
            add3DCharacterToQueue(item);
            return;
        }
    }
    // Entries in the trigger's group are left out.
    if (trigger != nullptr && me.isPartOfGroup(trigger->getGroupID())) return;
    // Held by the model for the whole call: nothing here unloads its maps.
    const std::shared_ptr<Bitmap>& colour = model->diffuseMapRef(0);
    const std::shared_ptr<Bitmap>& depth = model->depthMapRef(0);
    if (!colour || !depth) return;
    const int32_t x = me.getSx() + restPlayerX;
    const int32_t y = me.getSy() + restPlayerY;
    const int32_t w = me.getSw();
    const int32_t h = me.getSh();
    // An entry wholly off the plane draws nothing and queues nothing.
    if (fbDiffuse.isRegionCompletelyOutside(x, y, w, h)) return;
    const int32_t z = me.getSz() + restPlayerZ;
    const int32_t mask = getEntryMask(me);

    // The translucent layer and the floor shadow are queued whenever the entry is on the plane,
    // whatever the opaque pass below draws. Their own draws pick out dirty cells again.
    if (const std::shared_ptr<Bitmap>& alpha = model->alphaMapRef(0))
        nextAlphaEntry().setData(alpha, model->getAlphaDepthMap(0), x, y, z, mask, model->getAlphaOcclusionData(0),
                                 me.isOccludee());
    if (model->floorShadowMapRef(0)) addShadowToQueue(&me);

    std::shared_ptr<OcclusionData> occ = model->getOcclusionData(0);
    FrameBuffer& xMap = Kestavel::XRAY_MAP();
    FrameBuffer& xDepth = Kestavel::XRAY_DEPTH_MAP();
    // X-ray copies are made only while the player is hidden, and only for entries that are
    // occludees.
    const bool xRay = isPlayerOccluded && me.isOccludee();
    // Each cell gets its own occlusion answer, merged into its own block of the
    // grid; cells side by side that draw the same way take one blit, since
    // every pixel is drawn on its own. The x-ray planes have their own grid.
    auto drawRun = [&](FrameBuffer& target, FrameBuffer& depthPlane, int32_t sx, int32_t sy, int32_t gx0, int32_t gx1,
                       int32_t gy) {
        int32_t from = gx0;
        // mode is the answer of the current stretch of cells, and from is that stretch's first
        // cell.
        int32_t mode = OcclusionData::DO_NOT_DRAW;
        auto blit = [&](int32_t end) {
            if (mode == OcclusionData::DO_NOT_DRAW) return;
            target.setClipRect(from, gy, end, gy + CELL);
            blitOpaque(target, depthPlane, mode, sx, sy, z, *colour, *depth, mask);
        };
        for (int32_t gx = gx0; gx <= gx1; gx += CELL) {
            // Without occlusion data every cell is drawn with the depth test.
            const int32_t r = occ ? occ->checkOcclusion(target, sx, sy, z, gx, gy) : 1;
            // Answers fold into three modes: do not draw, draw without depth read, and draw with
            // depth read for any other answer.
            const int32_t m = r == OcclusionData::DO_NOT_DRAW || r == OcclusionData::DRAW_WITHOUT_ZREAD
                                  ? r
                                  : OcclusionData::DRAW_WITH_ZREAD;
            if (m == mode) continue;
            // A change of mode flushes the stretch before it. With answers draw, draw, none, draw
            // for cells 0, 16, 32 and 48, the flush at 32 blits 0 .. 32, the flush at 48 draws
            // nothing, and the final flush blits 48 .. 64.
            blit(gx);
            mode = m;
            from = gx;
        }
        // The final flush closes the stretch one cell past the run's last corner.
        blit(gx1 + CELL);
    };
    forEachDirtyRun(fbDiffuse, x, y, w, h, [&](int32_t cx0, int32_t cx1, int32_t cy) {
        drawRun(fbDiffuse, fbDepth, x, y, cx0, cx1, cy);
        int32_t first = 0, last = 0;
        if (!xRay || !xRayPart(cx0, cx1, cy, first, last)) return;
        // The x-ray planes take the same sprite shifted by the area's corner: their coordinates
        // are screen coordinates minus XRAY_X0 and XRAY_Y0.
        drawRun(xMap, xDepth, x - Kestavel::XRAY_X0, y - Kestavel::XRAY_Y0, first - Kestavel::XRAY_X0,
                last - Kestavel::XRAY_X0, cy - Kestavel::XRAY_Y0);
    });
}

void Map::drawDirtyHiddenModelEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, MapEntryCore& me) {
    std::shared_ptr<Model> model = drawnModel(me);
    // 3D models are skipped here. Hidden entries draw only their sprite, with no occlusion test
    // and no queued translucent layer or shadow.
    if (!model || model->is3D()) return;
    const std::shared_ptr<Bitmap>& colour = model->diffuseMapRef(0);
    const std::shared_ptr<Bitmap>& depth = model->depthMapRef(0);
    if (!colour || !depth) return;
    const int32_t x = me.getSx() + restPlayerX;
    const int32_t y = me.getSy() + restPlayerY;
    const int32_t w = me.getSw();
    const int32_t h = me.getSh();
    if (fbDiffuse.isRegionCompletelyOutside(x, y, w, h)) return;
    const int32_t z = me.getSz() + restPlayerZ;
    const int32_t mask = getEntryMask(me);
    // A hidden entry shows faintly; a selected one is drawn with its tint instead.
    auto blit = [&](FrameBuffer& target, FrameBuffer& depthPlane, int32_t sx, int32_t sy) {
        if (mask == NO_MASK)
            target.blitBitmapDepthBuffered_Alpha(depthPlane, sx, sy, z, *colour, *depth, HIDDEN_MODEL_ALPHA);
        else
            target.blitBitmapDepthBuffered(depthPlane, sx, sy, z, *colour, *depth, static_cast<uint32_t>(mask));
    };
    const bool xRay = isPlayerOccluded && me.isOccludee();
    forEachDirtyRun(fbDiffuse, x, y, w, h, [&](int32_t cx0, int32_t cx1, int32_t cy) {
        // One clip per run covers all of its cells, and its right edge lies one cell past the last
        // corner.
        fbDiffuse.setClipRect(cx0, cy, cx1 + CELL, cy + CELL);
        blit(fbDiffuse, fbDepth, x, y);
        int32_t first = 0, last = 0;
        if (!xRay || !xRayPart(cx0, cx1, cy, first, last)) return;
        FrameBuffer& xMap = Kestavel::XRAY_MAP();
        xMap.setClipRect(first - Kestavel::XRAY_X0, cy - Kestavel::XRAY_Y0, last + CELL - Kestavel::XRAY_X0,
                         cy + CELL - Kestavel::XRAY_Y0);
        blit(xMap, Kestavel::XRAY_DEPTH_MAP(), x - Kestavel::XRAY_X0, y - Kestavel::XRAY_Y0);
    });
}

void Map::drawDirtyShadowEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, MapEntryCore& me) {
    std::shared_ptr<Model> model = drawnModel(me);
    if (!model) return;
    std::shared_ptr<Bitmap> shadow = model->getFloorShadowMap(0);
    if (!shadow) return;
    const int32_t x = me.getSx() + restPlayerX;
    const int32_t y = me.getSy() + restPlayerY;
    const int32_t w = me.getSw();
    const int32_t h = me.getSh();
    // Depth is the entry's z plus the model's shadow depth times getVy, less h - 1. For example, z
    // 100, shadow depth 2, getVy 8 and h 40 give 100 + 16 - 40 + 1 = 77.
    const int32_t z = me.getSz() + restPlayerZ + model->getShadowDepth() * getVy() - h + 1;
    FrameBuffer& xDepth = Kestavel::XRAY_DEPTH_MAP();
    // A shadow marks each depth word on its own, so a run of dirty cells takes one blit.
    forEachDirtyRun(fbDiffuse, x, y, w, h, [&](int32_t cx0, int32_t cx1, int32_t cy) {
        int32_t first = 0, last = 0;
        // Only depth planes are written. The x-ray copy needs only isPlayerOccluded, not the
        // entry's occludee flag, and it is drawn before the main plane.
        if (isPlayerOccluded && xRayPart(cx0, cx1, cy, first, last)) {
            const int32_t gy = cy - Kestavel::XRAY_Y0;
            xDepth.setClipRect(first - Kestavel::XRAY_X0, gy, last + CELL - Kestavel::XRAY_X0, gy + CELL);
            xDepth.blitShadowMapDepthBuffered(x - Kestavel::XRAY_X0, y - Kestavel::XRAY_Y0, z, *shadow);
        }
        fbDepth.setClipRect(cx0, cy, cx1 + CELL, cy + CELL);
        fbDepth.blitShadowMapDepthBuffered(x, y, z, *shadow);
    });
}

void Map::drawDirtyAlphaEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, AlphaEntry& ae) {
    // The entry's position already holds the rest-player offsets, added when drawDirtyModelEntry
    // queued it.
    if (!ae.alphaMap || !ae.depthMap) return;
    const Bitmap& alpha = *ae.alphaMap;
    const Bitmap& depth = *ae.depthMap;
    const int32_t x = ae.x;
    const int32_t y = ae.y;
    const int32_t z = ae.z;
    // Bounds come from the alpha map itself, not from the entry's sprite size.
    const int32_t w = alpha.width;
    const int32_t h = alpha.height;
    if (fbDiffuse.isRegionCompletelyOutside(x, y, w, h)) return;
    const int32_t mask = ae.mask;
    const OcclusionData* occ = ae.occData.get();
    FrameBuffer& xMap = Kestavel::XRAY_MAP();
    FrameBuffer& xDepth = Kestavel::XRAY_DEPTH_MAP();
    const int32_t ox = x - Kestavel::XRAY_X0;
    const int32_t oy = y - Kestavel::XRAY_Y0;

    // On the x-ray path, each dirty cell is drawn on the main plane and, when its corner lies in
    // the area, again on the x-ray planes with its own occlusion answer there. This path asks
    // checkOcclusion, while the other path asks checkAlphaOcclusion.
    if (isPlayerOccluded && ae.isOccludee) {
        forEachDirtyCell(fbDiffuse, x, y, w, h, [&](int32_t cx, int32_t cy) {
            const int32_t gx = cx - Kestavel::XRAY_X0;
            const int32_t gy = cy - Kestavel::XRAY_Y0;
            const bool inArea = inXRayArea(cx, cy);
            // Selected entries skip the occlusion test and are blitted with their mask into every
            // dirty cell.
            if (mask == NO_MASK) {
                const int32_t r = occ ? occ->checkOcclusion(fbDiffuse, x, y, z, cx, cy) : 1;
                if (r != OcclusionData::DO_NOT_DRAW) {
                    fbDiffuse.setClipRect(cx, cy, cx + CELL, cy + CELL);
                    blitTranslucent(fbDiffuse, fbDepth, r, x, y, z, alpha, depth);
                }
                if (!inArea) return;
                const int32_t rx = occ ? occ->checkOcclusion(xMap, ox, oy, z, gx, gy) : 1;
                if (rx == OcclusionData::DO_NOT_DRAW) return;
                xMap.setClipRect(gx, gy, gx + CELL, gy + CELL);
                blitTranslucent(xMap, xDepth, rx, ox, oy, z, alpha, depth);
            } else {
                fbDiffuse.setClipRect(cx, cy, cx + CELL, cy + CELL);
                fbDiffuse.blitTranslucentBitmapDepthBuffered(fbDepth, x, y, z, alpha, depth, static_cast<uint32_t>(mask));
                if (!inArea) return;
                xMap.setClipRect(gx, gy, gx + CELL, gy + CELL);
                xMap.blitTranslucentBitmapDepthBuffered(xDepth, ox, oy, z, alpha, depth, static_cast<uint32_t>(mask));
            }
        });
        return;
    }
    // Cells are blitted one at a time, each with its own clip.
    forEachDirtyCell(fbDiffuse, x, y, w, h, [&](int32_t cx, int32_t cy) {
        if (mask == NO_MASK) {
            const int32_t r = occ ? occ->checkAlphaOcclusion(fbDiffuse, x, y, z, cx, cy) : 1;
            if (r == OcclusionData::DO_NOT_DRAW) return;
            fbDiffuse.setClipRect(cx, cy, cx + CELL, cy + CELL);
            blitTranslucent(fbDiffuse, fbDepth, r, x, y, z, alpha, depth);
        } else {
            fbDiffuse.setClipRect(cx, cy, cx + CELL, cy + CELL);
            fbDiffuse.blitTranslucentBitmapDepthBuffered(fbDepth, x, y, z, alpha, depth, static_cast<uint32_t>(mask));
        }
    });
}

namespace {

// The entry's box (x offset, y offset, width, height, ...); null when it has none.
const std::vector<int32_t>* screenBox(const MapEntryCore& me) {
    const std::vector<int32_t>* box = me.getBoundingBox();
    // Fewer than four values count as no box. Callers read only the first two, as offsets for the
    // mesh's position.
    return box != nullptr && box->size() >= 4 ? box : nullptr;
}

bool outsidePlane(const FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The sums are 64-bit, so x + w and y + h cannot overflow.
    return x >= fb.width || int64_t{x} + w < 0 || y >= fb.height || int64_t{y} + h < 0;
}

bool needsClipping(const FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Clipping is skipped only when the rectangle lies strictly inside the clip rectangle, with
    // its right and bottom edges short of clipRight and clipBottom.
    return !(int64_t{x} + w < fb.clipRight && x >= fb.clipLeft && int64_t{y} + h < fb.clipBottom && y >= fb.clipTop);
}

}  // namespace

bool Map::isTestedForShining(const Item& item, const Item* localPlayer) {
    // The shine test applies to characters other than the local player, and not to ones being
    // drawn through the x-ray planes.
    return item.isCharacter() && &item != localPlayer && !(isPlayerOccluded && item.isOccludee());
}

// The trigger's indoor group was left out when the frame's occluders were gathered.
void Map::drawDirty3DModelEntry_Items(Item& item, threedee::ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth) {
    const std::vector<int32_t>* box = screenBox(item);
    if (box == nullptr || !tileView) return;
    const int32_t x = item.getSx() + restPlayerX;
    const int32_t y = item.getSy() + restPlayerY;
    const int32_t w = item.getSw();
    const int32_t h = item.getSh();
    if (outsidePlane(fbDiffuse, x, y, w, h)) return;
    // The clip opens to the whole plane: mesh draws use needsClipping or their own images rather
    // than per-cell clips.
    fbDiffuse.setClipRect(0, 0, fbDiffuse.width, fbDiffuse.height);
    const int32_t z = item.getSz() + restPlayerZ;

    bool dirty = false;
    // Probes one point per CELL step from the sprite's corner, and stops at the first dirty one.
    for (int64_t sy = y; sy < int64_t{y} + h && !dirty; sy += CELL)
        for (int64_t sx = x; sx < int64_t{x} + w && !dirty; sx += CELL)
            dirty = fbDiffuse.isRegionDirty(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
    if (!dirty) return;

    std::shared_ptr<Model> model = item.getModel();
    std::shared_ptr<threedee::Mesh> mesh = model ? model->getMesh() : nullptr;
    if (!mesh) return;
    // The plane's occlusion data for the sprite's area gets z plus the model's depth times getVy
    // as its max z, cast to int16.
    fbDiffuse.updateOccData_MaxZ(x, y, w, h, static_cast<int16_t>(z + model->getDepth() * getVy()));
    // The mesh is skinned to the item's current skeleton before any of the draws below.
    if (const auto& skeleton = item.getSkeleton()) mesh->skin(*skeleton);
    const int32_t mask = getEntryMask(item);

    // The extent of the character with everything it wears.
    auto* character = item.isCharacter() ? dynamic_cast<Character*>(&item) : nullptr;
    // Worn parts are drawn only for players that are also Character objects.
    const bool wearsParts = character != nullptr && item.isPlayer();
    // c, d, right and bottom grow to the union of the body's sprite and each worn part's sprite. A
    // body at 100 .. 140 and a part at 90 .. 120 give 90 .. 140.
    int64_t c = x, d = y, right = int64_t{x} + w, bottom = int64_t{y} + h;
    if (wearsParts)
        for (int32_t slot = 0; slot < Character::SLOTS; ++slot) {
            std::shared_ptr<Item> worn = character->getSlot(slot);
            if (!worn || !worn->getRealTimeModel(slot)) continue;
            const int64_t ex = int64_t{worn->getSx()} + restPlayerX;
            const int64_t ey = int64_t{worn->getSy()} + restPlayerY;
            c = std::min(c, ex);
            d = std::min(d, ey);
            right = std::max(right, ex + worn->getSw());
            bottom = std::max(bottom, ey + worn->getSh());
        }
    noteDrawnArea(fbDiffuse, &fbDepth, c, d, right, bottom);  // drawn with the whole plane as clip
    const auto cx = static_cast<int32_t>(c);
    const auto cy = static_cast<int32_t>(d);
    // Each side of the extent is capped at 8192 pixels before the images are requested.
    const auto extentW = static_cast<int32_t>(std::min<int64_t>(right - c, 8192));
    const auto extentH = static_cast<int32_t>(std::min<int64_t>(bottom - d, 8192));
    std::shared_ptr<Bitmap> texture = item.getCurrentTexture();

    // Draws the character and what it wears into its own scratch images, then
    // those into the colour plane; false when the images cannot be had. Only the
    // part the meshes can have touched is cleared and blitted: the rest of both
    // images stays empty, which draws nothing.
    ScratchArea::Rect drawn;
    auto drawToBuffers = [&](std::shared_ptr<Bitmap>& bmp, std::shared_ptr<Bitmap>& dep) {
        if (extentW <= 0 || extentH <= 0) return false;
        bmp = item.getBitmapBuffer(extentW, extentH);
        dep = item.getDepthMapBuffer(extentW, extentH);
        if (!bmp || !dep) return false;
        ScratchArea& scratch = item.getScratchArea();
        // clear reports whether the scratch area tracks what was drawn before. If it does not, the
        // whole extent is filled with empty colour and empty depth.
        const bool known = scratch.clear(*bmp, *dep);
        if (!known) {
            bmp->fill(extentW, extentH, 0);
            dep->fill(extentW, extentH, Kestavel::EMPTY_DEPTH);
        }
        // Meshes draw in image coordinates: the extent's corner cx, cy is subtracted, along with
        // the box offsets.
        mesh->draw(*bmp, *dep, *tileView, static_cast<float>(x - cx - (*box)[0]), static_cast<float>(y - cy - (*box)[1]),
                   static_cast<float>(z), static_cast<uint32_t>(mask), texture.get());
        if (known) scratch.cover(mesh->getVertices());
        if (wearsParts)
            for (int32_t slot = 0; slot < Character::SLOTS; ++slot) {
                std::shared_ptr<Item> worn = character->getSlot(slot);
                if (!worn) continue;
                if (auto wornMesh = worn->getRealTimeModel(slot)) {
                    drawDirty3DModelEntry_Equipment_ToBuffer(*worn, *wornMesh, mask, *bmp, *dep, cx, cy);
                    // A part left undrawn keeps older corners: the area only grows by them.
                    if (known) scratch.cover(wornMesh->getVertices());
                }
            }
        // Without tracking, the whole extent counts as drawn.
        drawn = known ? scratch.drawn() : ScratchArea::Rect{0, 0, extentW, extentH};
        if (drawn.empty()) return true;
        fbDiffuse.setClipRect(Convert::clampToInt(int64_t{cx} + drawn.x0),
                              Convert::clampToInt(int64_t{cy} + drawn.y0),
                              Convert::clampToInt(int64_t{cx} + drawn.x1),
                              Convert::clampToInt(int64_t{cy} + drawn.y1));
        // The images are blitted with z 0, using the depths held in the depth image. The clip is
        // then reopened to the whole plane for the callers that follow.
        fbDiffuse.blitBitmapDepthBuffered(fbDepth, cx, cy, 0, *bmp, *dep);
        fbDiffuse.setClipRect(0, 0, fbDiffuse.width, fbDiffuse.height);
        return true;
    };

    // When the player is hidden, the character goes into the colour plane through its images. The
    // same images are then blitted to the x-ray planes, after outside writes for the whole extent
    // are noted on both of them.
    if (isPlayerOccluded && item.isOccludee()) {
        std::shared_ptr<Bitmap> bmp, dep;
        if (!drawToBuffers(bmp, dep)) return;
        FrameBuffer& xMap = Kestavel::XRAY_MAP();
        const int32_t ox = cx - Kestavel::XRAY_X0;
        const int32_t oy = cy - Kestavel::XRAY_Y0;
        xMap.noteOutsideWrite(ox, oy, int64_t{ox} + extentW, int64_t{oy} + extentH);
        Kestavel::XRAY_DEPTH_MAP().noteOutsideWrite(ox, oy, int64_t{ox} + extentW, int64_t{oy} + extentH);
        if (drawn.empty()) return;
        xMap.setClipRect(Convert::clampToInt(int64_t{ox} + drawn.x0), Convert::clampToInt(int64_t{oy} + drawn.y0),
                         Convert::clampToInt(int64_t{ox} + drawn.x1),
                         Convert::clampToInt(int64_t{oy} + drawn.y1));
        xMap.blitBitmapDepthBuffered(Kestavel::XRAY_DEPTH_MAP(), ox, oy, 0, *bmp, *dep);
        return;
    }
    // A character hidden by the gathered occluders is drawn into the plane through its images and
    // queued as shiny, with its offset inside them. One that is not hidden is marked so and drawn
    // directly below.
    if (character != nullptr && isTestedForShining(item, Kestavel::getEngine()->getPlayer().get())) {
        if (occluders.hides(*character)) {
            character->setOccluded(true);
            std::shared_ptr<Bitmap> bmp, dep;
            if (!drawToBuffers(bmp, dep)) return;
            character->setScreenOffsets(x - cx, y - cy);
            addShinyItemQueue(character);
            return;
        }
        character->setOccluded(false);
    }
    // On the direct path, the mesh draws into the planes at the sprite's corner and clips only
    // when needsClipping finds it not wholly inside the clip. Worn parts follow with the same
    // mask.
    mesh->draw(fbDiffuse, fbDepth, *tileView, static_cast<float>(x - (*box)[0]), static_cast<float>(y - (*box)[1]),
               static_cast<float>(z), needsClipping(fbDiffuse, x, y, w, h), static_cast<uint32_t>(mask), texture.get());
    if (wearsParts)
        for (int32_t slot = 0; slot < Character::SLOTS; ++slot) {
            std::shared_ptr<Item> worn = character->getSlot(slot);
            if (!worn) continue;
            if (auto wornMesh = worn->getRealTimeModel(slot))
                drawDirty3DModelEntry_Equipment(*worn, fbDiffuse, fbDepth, *wornMesh, mask);
        }
}

void Map::drawDirty3DModelEntry_Equipment(Item& item, threedee::ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth,
                                          threedee::Mesh& mesh, int32_t mask) {
    const std::vector<int32_t>* box = screenBox(item);
    if (box == nullptr || !tileView) return;
    const int32_t x = item.getSx() + restPlayerX;
    const int32_t y = item.getSy() + restPlayerY;
    const int32_t w = item.getSw();
    const int32_t h = item.getSh();
    if (outsidePlane(fbDiffuse, x, y, w, h)) return;
    // A worn part sits at its slot's z adjustment above the item's z.
    const int32_t z = item.getSz() + restPlayerZ + quilmar::core::CharacterSlots::getZAdjustment(item.getSlotIndex());
    std::shared_ptr<Model> model = item.getModel();
    const int32_t depth = model ? model->getDepth() : 0;
    fbDiffuse.updateOccData_MaxZ(x, y, w, h, static_cast<int16_t>(z + depth * getVy()));
    // The part is skinned to its holder's skeleton, scaled by its fit factor.
    if (std::shared_ptr<Item> holder = item.getOwnerItem())
        if (const auto& skeleton = holder->getSkeleton()) mesh.skin(*skeleton, item.getFitFactor());
    std::shared_ptr<Bitmap> texture = item.getCurrentTexture();
    mesh.draw(fbDiffuse, fbDepth, *tileView, static_cast<float>(x - (*box)[0]), static_cast<float>(y - (*box)[1]),
              static_cast<float>(z), needsClipping(fbDiffuse, x, y, w, h), static_cast<uint32_t>(mask), texture.get());
}

void Map::drawDirty3DModelEntry_Equipment_ToBuffer(Item& item, threedee::Mesh& mesh, int32_t mask, Bitmap& bitmap,
                                                   Bitmap& depthMap, int32_t minX, int32_t minY) {
    const std::vector<int32_t>* box = screenBox(item);
    // The engine's colour plane supplies the bounds test and the occlusion update, while the
    // drawing itself goes into the given images.
    FrameBuffer* fbDiffuse = Kestavel::getEngine()->getDiffuseBuffer();
    if (box == nullptr || !tileView || fbDiffuse == nullptr) return;
    const int32_t x = item.getSx() + restPlayerX;
    const int32_t y = item.getSy() + restPlayerY;
    const int32_t w = item.getSw();
    const int32_t h = item.getSh();
    if (outsidePlane(*fbDiffuse, x, y, w, h)) return;
    const int32_t z = item.getSz() + restPlayerZ + quilmar::core::CharacterSlots::getZAdjustment(item.getSlotIndex());
    std::shared_ptr<Model> model = item.getModel();
    const int32_t depth = model ? model->getDepth() : 0;
    fbDiffuse->updateOccData_MaxZ(x, y, w, h, static_cast<int16_t>(z + depth * getVy()));
    if (std::shared_ptr<Item> holder = item.getOwnerItem())
        if (const auto& skeleton = holder->getSkeleton()) mesh.skin(*skeleton, item.getFitFactor());
    std::shared_ptr<Bitmap> texture = item.getCurrentTexture();
    // minX and minY are the images' screen corner, so the part lands in the same image coordinates
    // as the body.
    mesh.draw(bitmap, depthMap, *tileView, static_cast<float>(x - minX - (*box)[0]),
              static_cast<float>(y - minY - (*box)[1]), static_cast<float>(z), static_cast<uint32_t>(mask),
              texture.get());
}

}  // namespace zun::kestavel
