#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/MapEntryCore.h"

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

class Item;
class Model;
namespace lighting {
class Light;
}

// A reference to a tile: map index, tile x and z, the top height there, the
// height at which an item is put down, and the map entry drawn on it. The
// result of picking and, drawn as the tile marker, the marked tile.
class TileIndex : public quilmar::core::MapEntryCore {
public:
    // The marker's image ("crosshair.png" in the theme's pointer folder) and
    // model ("mark.mdl" in the models' crosshairs folder), loaded on first use.
    static const std::shared_ptr<zun::image::Bitmap>& POINTER_GFX();
    static const std::shared_ptr<Model>& MODEL();
    // The marker's light: position (0.5, 30, 0.5), colour (85, 85, 204), radius 30.
    static const std::shared_ptr<lighting::Light>& LIGHT();
    // Forgets the loaded image and model (tests only).
    static void resetForTests();

    TileIndex() = default;

    // Redraws the old marked area, then stores the six values.
    void setData(int16_t m, int16_t x, int16_t z, int32_t y, int32_t avgY, quilmar::core::MapEntryCore* entry);
    void setData(const TileIndex& other);
    // Redraws the old marked area; then no entry, the off-map position and the lowest height.
    void clear();
    // Drops the reference to an entry that is being destroyed, without the
    // redraw of clear(), which would ask the entry and the engine.
    void forget(const quilmar::core::MapEntryCore* entry);

    int16_t getMapIndex() const { return m; }
    int16_t getXIndex() const { return x; }
    int16_t getZIndex() const { return z; }
    int32_t getYPos() const { return y; }
    int32_t getAvgYPos() const { return avgY; }
    quilmar::core::MapEntryCore* getMapEntry() const { return mapEntry; }

    // The marked tile; over an item, the middle of the item as it moves
    // (its start tile toward its tile by the move's progress, plus half its footprint).
    float getU() const override;
    float getV() const override;
    // The stored height plus the marker's bob: 0 to 20 units over 1,500 ms of
    // the engine clock; over an item, the item's moving height plus its height.
    int32_t getY() const override;
    // The move progress of an item at the engine clock, clamped to 0..1.
    static float moveProgress(const Item& item);
    static int32_t bob(int64_t now);
    int32_t getDepth() const override;
    int32_t getShadowDepth() const override;
    // Resets the marker's screen state and has the player's map mark its area dirty.
    void forceRedraw() override;
    const std::vector<int32_t>* getBoundingBox() const override { return nullptr; }
    void advanceFrame(int64_t, bool, const quilmar::core::math::TileView&) override {}
    int32_t getFlags() const override { return 0; }
    const std::vector<int16_t>* getGroupIDs() const override { return nullptr; }
    bool isPartOfGroup(int16_t) const override { return false; }
    std::shared_ptr<Model> getModel() const override { return MODEL(); }
    bool isItem() const override { return false; }
    bool isLight() const override { return false; }
    bool isTile() const override { return false; }
    bool isParticle() const override { return false; }
    bool isPointer() const override { return true; }

private:
    // The entry as an item, or null when the entry is absent or no item.
    const Item* markedItem() const;

    int16_t m = 0;
    int16_t x = 0;
    int16_t z = 0;
    int32_t y = 0;
    int32_t avgY = 0;
    quilmar::core::MapEntryCore* mapEntry = nullptr;
};

}  // namespace zun::kestavel
