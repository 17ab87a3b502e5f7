#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gui/KWContainer.h"

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

class FrameBuffer;
class Item;
class Player;
namespace lighting {
class LightCells;
}
namespace threedee {
class ThreeDeeFrameBuffer;
}

// The engine view: the one widget in which the map is drawn, placed in the
// root container; most game panels are its children. A process-wide
// singleton. It owns the local player, the three view planes the renderer
// draws into (colour, depth, lit) with their light cells, and class-wide the
// x-ray planes and the elliptic mask that FrameBuffer::blend mixes the x-ray
// image through.
class Kestavel : public zun::gui::KWContainer {
public:
    using ThreeDeeFrameBuffer = threedee::ThreeDeeFrameBuffer;
    using LightCells = lighting::LightCells;

    static constexpr int32_t XRAY_Z_THRESHOLD = 22;
    static constexpr int32_t XRAY_MAX_ALPHA = 150;
    static constexpr int32_t XRAY_X0 = 336;
    static constexpr int32_t XRAY_Y0 = 160;
    static constexpr int32_t XRAY_WIDTH = 448;
    static constexpr int32_t XRAY_HEIGHT = 224;
    static constexpr int32_t XRAY_X1 = XRAY_X0 + 512;
    static constexpr int32_t XRAY_Y1 = XRAY_Y0 + 288;
    // The x-ray planes: the window plus a 32-pixel margin on every side.
    static constexpr int32_t XRAY_PLANE_WIDTH = 512;
    static constexpr int32_t XRAY_PLANE_HEIGHT = 288;
    static constexpr float INNER_RADIUS = 0.7f;
    // The empty depth word a cleared depth plane holds.
    static constexpr uint32_t EMPTY_DEPTH = 0x84000000u;
    static constexpr uint32_t CROSS_COLOR = 0xFF5665FFu;

    // XRAY_WIDTH x XRAY_HEIGHT weights, row-major; built on first use. The
    // plain blend reads it (SDLWrapper::HAS_MMX false), and so does the x-ray
    // distance test of the map, so it is built whatever the processor has.
    static const std::vector<uint8_t>& XRAY_MASK();
    // XRAY_WIDTH / 2 x XRAY_HEIGHT words, one per pair of horizontally adjacent
    // pixels (the weight of the pair's right pixel in the three low bytes, top
    // byte 0); built on first use. The MMX blend reads it.
    static const std::vector<uint32_t>& XRAY_MASK_MMX();

    // The mask weight of pixel (column, row) of the x-ray window.
    static uint8_t xRayWeight(int32_t column, int32_t row);

    // The colour, depth and lit planes of the x-ray view (512 x 288) and the
    // light cells over them; made on first use (SDL must be started).
    static FrameBuffer& XRAY_MAP();
    static FrameBuffer& XRAY_DEPTH_MAP();
    static FrameBuffer& XRAY_RENDER_MAP();
    static LightCells& XRAY_LIGHT_CELLS();

    // The singleton, made on the first call; never null.
    static std::shared_ptr<Kestavel> getEngine();

    // The local player, a default one made on the first call; never null.
    std::shared_ptr<Player> getPlayer();

    // The view planes and their light cells; null before a size was set.
    ThreeDeeFrameBuffer* getDiffuseBuffer() const { return fbDiffuse.get(); }
    ThreeDeeFrameBuffer* getDepthBuffer() const { return fbDepth.get(); }
    ThreeDeeFrameBuffer* getRenderBuffer() const { return fbRendered.get(); }
    LightCells* getLightCells() const { return lightCells.get(); }

    void setSize(int32_t w, int32_t h) override;
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override;
    // New planes of (size + 64) rounded up to 16 on both sides, depth cleared;
    // the player's map, when it is on one, is redrawn in full next frame.
    void setScreenSize(int32_t w, int32_t h);

    // The map around the player, its characters' scroll values, then the
    // children; nothing at all while the player is not on a map.
    void paint(FrameBuffer& target) override;

    // Places the item; a drag of that very item by the pointer ends.
    void moveItem(Item& item, bool animate, int16_t w, int16_t x, int16_t z, int32_t y);
    // Whether (x, y) lies on a visible, not fully transparent direct child.
    bool isInsideComponent(int32_t x, int32_t y) const;

    // Whether the dragged item may be dropped at (x, y): ctrl (KWEvent::CTRL_MASK) pushes.
    bool isDropTarget(int32_t x, int32_t y, int32_t mods) override;
    // KWPointer::DEFAULT_POINTER until set; read on first use, so making the
    // engine view loads no pointer picture.
    BitmapPtr getDragPointer() override;
    void setDragPointer(BitmapPtr bitmap) { dragPointer = std::move(bitmap); }

    void start();
    void stop();
    // A 5 x 5 square at the centre of target's clip rectangle (debugging aid).
    static void drawCross(FrameBuffer& target);

    // Drops the player and the planes (tests only).
    void resetForTests();

private:
    Kestavel();
    // PUTABLE, the height a pushed item reaches, or COLLISION.
    int32_t isDropTarget(int32_t x, int32_t y, bool ctrl);

    std::shared_ptr<Player> player;
    std::optional<BitmapPtr> dragPointer;
    std::unique_ptr<ThreeDeeFrameBuffer> fbDiffuse;
    std::unique_ptr<ThreeDeeFrameBuffer> fbDepth;
    std::unique_ptr<ThreeDeeFrameBuffer> fbRendered;
    std::unique_ptr<LightCells> lightCells;
};

}  // namespace zun::kestavel
