/*
 * Implements the engine view: a process-wide widget that owns the local player, the three view
 * planes with their light cells, and class-wide the x-ray mask and x-ray planes. A resize
 * (setSize, setBounds) rebuilds the planes and forces a full redraw of the player's map; paint
 * then draws that map, the characters' scroll values and the child panels. The drop test reads the
 * dragged item from the global pointer and asks the local player whether it may be lifted or
 * pushed onto the tile under the mouse. start must run before the first frame so that Map::now
 * holds real time.
 */
#include "kestavel/Kestavel.h"

#include <malloc.h>

#include <cmath>

#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "gui/KWFont.h"
#include "gui/event/KWEvent.h"
#include "kestavel/TileIndex.h"
#include "gui/KWPointer.h"
#include "kestavel/Character.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "tools/Clock.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::collision::CollisionInterface;
using zun::tools::Logger;

// Maps the pixel into an ellipse with both axes normalised to -1 .. 1; f is 1 minus the squared
// radius. Outside the ellipse the weight is 0, beyond INNER_RADIUS it is the full XRAY_MAX_ALPHA,
// and in between it rises linearly. Example: the centre (224, 112) gives f = 1, s = 1 > 0.7, so
// 150; column 0 of row 112 gives f = 0, so 0; s = 0.35 gives 0.35 / 0.7 × 150 = 75.
uint8_t Kestavel::xRayWeight(int32_t column, int32_t row) {
    const float ey = static_cast<float>(row - XRAY_HEIGHT / 2) / static_cast<float>(XRAY_HEIGHT / 2);
    const float ey2 = ey * ey;
    const double ex = static_cast<double>(column - XRAY_WIDTH / 2) / static_cast<double>(XRAY_WIDTH / 2);
    const double f = 1.0 - ex * ex - static_cast<double>(ey2);
    if (f <= 0.0) return 0;
    const float s = static_cast<float>(std::sqrt(f));
    if (s > INNER_RADIUS) return static_cast<uint8_t>(XRAY_MAX_ALPHA);
    const float scaled = s / INNER_RADIUS * static_cast<float>(XRAY_MAX_ALPHA);
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(scaled) + 0.5));
}

const std::vector<uint8_t>& Kestavel::XRAY_MASK() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe.
    static const std::vector<uint8_t> mask = [] {
        std::vector<uint8_t> m(static_cast<size_t>(XRAY_WIDTH) * XRAY_HEIGHT);
        for (int32_t r = 0; r < XRAY_HEIGHT; ++r)
            for (int32_t c = 0; c < XRAY_WIDTH; ++c) m[static_cast<size_t>(r) * XRAY_WIDTH + c] = xRayWeight(c, r);
        return m;
    }();
    return mask;
}

const std::vector<uint32_t>& Kestavel::XRAY_MASK_MMX() {
    static const std::vector<uint32_t> mask = [] {
        constexpr int32_t words = XRAY_WIDTH / 2;
        std::vector<uint32_t> m(static_cast<size_t>(words) * XRAY_HEIGHT);
        for (int32_t r = 0; r < XRAY_HEIGHT; ++r)
            for (int32_t c = 0; c < XRAY_WIDTH; ++c) {
                // The odd column of each pair is written last and so decides the word.
                const uint32_t v = xRayWeight(c, r);
                // The weight is copied into the three colour bytes so that one word scales all
                // three channels of a pixel at once; the top byte stays 0.
                m[static_cast<size_t>(r) * words + (c >> 1)] = v | v << 8 | v << 16;
            }
        return m;
    }();
    return mask;
}

namespace {

// The three x-ray planes and their light cells, made together on first use.
struct XRayPlanes {
    // The member order matters: the three planes are built before cells, which keeps pointers to
    // them.
    FrameBuffer map{Kestavel::XRAY_PLANE_WIDTH, Kestavel::XRAY_PLANE_HEIGHT, 32};
    FrameBuffer depth{Kestavel::XRAY_PLANE_WIDTH, Kestavel::XRAY_PLANE_HEIGHT, 32};
    FrameBuffer render{Kestavel::XRAY_PLANE_WIDTH, Kestavel::XRAY_PLANE_HEIGHT, 32};
    lighting::LightCells cells{&map, &depth, &render};
};

XRayPlanes& xRayPlanes() {
    // Being heap-allocated and never deleted, the planes are never destroyed at exit, so code that
    // runs during shutdown can still use them.
    static XRayPlanes* planes = new XRayPlanes();  // lives for the process, like the display
    return *planes;
}

}  // namespace

FrameBuffer& Kestavel::XRAY_MAP() { return xRayPlanes().map; }
FrameBuffer& Kestavel::XRAY_DEPTH_MAP() { return xRayPlanes().depth; }
FrameBuffer& Kestavel::XRAY_RENDER_MAP() { return xRayPlanes().render; }
lighting::LightCells& Kestavel::XRAY_LIGHT_CELLS() { return xRayPlanes().cells; }

Kestavel::Kestavel() = default;

Kestavel::BitmapPtr Kestavel::getDragPointer() {
    // Only an unset optional falls back to the default; a bitmap set through setDragPointer, even
    // a null one, is returned as it stands.
    if (!dragPointer) dragPointer = zun::gui::KWPointer::DEFAULT_POINTER();
    return *dragPointer;
}

std::shared_ptr<Kestavel> Kestavel::getEngine() {
    // Built with new rather than make_shared because the constructor is private.
    static const std::shared_ptr<Kestavel> engine(new Kestavel());
    return engine;
}

std::shared_ptr<Player> Kestavel::getPlayer() {
    if (player) return player;
    // A player is made once and kept; later calls return the same object.
    player = ItemType::createDefaultPlayer("");
    // Without a usable item type 1 the player still exists, with no model.
    if (!player) player = Player::createUntyped(ItemType::getNextEditorId(), "");
    return player;
}

void Kestavel::setSize(int32_t w, int32_t h) {
    KWContainer::setSize(w, h);
    // Both resize paths rebuild the planes, so they always match the widget's size.
    setScreenSize(w, h);
}

void Kestavel::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    KWContainer::setBounds(x, y, w, h);
    setScreenSize(w, h);
}

void Kestavel::setScreenSize(int32_t w, int32_t h) {
    // Example: a width of 800 gives 800 + 64 + 15 = 879, masked down to 864; a height of 600 gives
    // 679, masked down to 672.
    const int32_t planeWidth = (w + 64 + 15) & ~15;
    const int32_t planeHeight = (h + 64 + 15) & ~15;
    // The light cells point into the planes: drop them first.
    lightCells.reset();
    fbDiffuse = std::make_unique<ThreeDeeFrameBuffer>(planeWidth, planeHeight, 32);
    fbDepth = std::make_unique<ThreeDeeFrameBuffer>(planeWidth, planeHeight, 32);
    fbRendered = std::make_unique<ThreeDeeFrameBuffer>(planeWidth, planeHeight, 32);
    lightCells = std::make_unique<LightCells>(fbDiffuse.get(), fbDepth.get(), fbRendered.get());
    // A fresh depth plane must hold the empty depth before the renderer compares against it.
    fbDepth->clear(EMPTY_DEPTH);
    auto& world = quilmar::core::World::getWorld();
    // Only a player already placed in the world has a map to redraw; before that nothing is
    // marked.
    if (player && world.isItemInsideWorld(player.get())) {
        if (auto map = world.getMap(player->getWIndex())) map->forceRedraw();
    }
}

void Kestavel::paint(FrameBuffer& target) {
    auto& world = quilmar::core::World::getWorld();
    if (!player || !world.isItemInsideWorld(player.get())) return;
    auto map = std::dynamic_pointer_cast<Map>(world.getMap(player->getWIndex()));
    if (!map || !fbDiffuse) return;
    // Clips to this widget's rectangle so the map cannot draw over sibling widgets.
    target.setClipRect(*this);
    ItemType::ItemList& items = ItemType::getItems();
    map->draw(items);
    // Scroll values are drawn after the map so they lie on top of it, and only when a font is set.
    if (auto font = getFont()) {
        const int32_t count = items.size();
        for (int32_t i = 0; i < count; ++i) {
            std::shared_ptr<Item> item = items.get(i);
            if (!item || !item->isCharacter()) continue;
            if (auto* character = dynamic_cast<Character*>(item.get())) character->drawScrollValues(target, *font);
        }
        player->drawScrollValues(target, *font);
    }
    // Children come last so the game panels cover the map.
    drawChildren(target);
}

void Kestavel::moveItem(Item& item, bool animate, int16_t w, int16_t x, int16_t z, int32_t y) {
    item.setPos(animate, w, x, z, y);
    const auto& pointer = zun::gui::KWPointer::getInstance();
    const std::shared_ptr<void> content = pointer->getContent();
    // A pointer that carries this very item (and not a button) is emptied so that the drag ends
    // once the item has been placed by other means.
    if (content && !pointer->isContentButton() && content.get() == dynamic_cast<void*>(&item)) {
        pointer->setContent(nullptr);
        pointer->setBgBitmap(nullptr);
    }
}

bool Kestavel::isDropTarget(int32_t x, int32_t y, int32_t mods) {
    // The Ctrl bit asks for a push instead of a lift; any result other than COLLISION allows the
    // drop.
    return isDropTarget(x, y, (mods & zun::gui::event::KWEvent::CTRL_MASK) != 0) != CollisionInterface::COLLISION;
}

int32_t Kestavel::isDropTarget(int32_t x, int32_t y, bool ctrl) {
    const auto& pointer = zun::gui::KWPointer::getInstance();
    // Each check that fails rejects the drop: a dragged button, an empty pointer, no tile under
    // (x, y), a drop onto the item's own place, or an item the player may not take.
    if (pointer->isContentButton()) return CollisionInterface::COLLISION;
    // The pointer carries a dragged item as a shared Item (or a class derived from it).
    const std::shared_ptr<void> content = pointer->getContent();
    if (!content) return CollisionInterface::COLLISION;
    auto* item = static_cast<Item*>(content.get());
    std::shared_ptr<Player> local = getPlayer();
    TileIndex* tile = local->getTile(x, y);
    if (tile == nullptr) return CollisionInterface::COLLISION;
    const int32_t avgY = tile->getAvgYPos();
    const bool onMap = item->getOwner() == nullptr;
    // An item on the map dropped onto its own tile and height would not move, so the drop is
    // refused.
    if (onMap && item->getWIndex() == tile->getMapIndex() && item->getXIndex() == tile->getXIndex() &&
        item->getZIndex() == tile->getZIndex() && item->getY() == avgY)
        return CollisionInterface::COLLISION;
    const int32_t flags = local->isTakable(*item);
    if (flags < 0) return CollisionInterface::COLLISION;
    // Without Ctrl a liftable item is put down, and pushing is not tried; with Ctrl, or for an
    // item that cannot be lifted, a pushable item on the map is pushed and checkCollision's result
    // is returned.
    if (!ctrl && (flags & CollisionInterface::LIFTABLE) != 0)
        return local->isPutable(*item, tile->getXIndex(), tile->getZIndex(), avgY) != CollisionInterface::COLLISION
                   ? CollisionInterface::PUTABLE
                   : CollisionInterface::COLLISION;
    if ((flags & CollisionInterface::PUSHABLE) != 0 && onMap)
        return item->checkCollision(tile->getXIndex(), tile->getZIndex());
    return CollisionInterface::COLLISION;
}

bool Kestavel::isInsideComponent(int32_t x, int32_t y) const {
    for (const auto& child : components) {
        if (!child || !child->isVisible()) continue;
        // A child with no foreground bitmap and a fully transparent background colour is skipped,
        // so clicks on it reach the map.
        if (!child->getFgBitmap() && (child->getBgColor() & 0xFF000000u) == 0) continue;
        // The rectangle is half-open: x + width and y + height lie outside.
        if (x >= child->getX() && y >= child->getY() && x < child->getX() + child->getWidth() &&
            y < child->getY() + child->getHeight())
            return true;
    }
    return false;
}

void Kestavel::start() {
    Logger::println("Bin in Kestavel.start().", Logger::INFO);
    // The engine clock runs from the game's start: lights and effects made by
    // events that arrive before the first frame die by this clock, not by 0.
    Map::now = zun::tools::Clock::currentTimeMillis();
}

void Kestavel::stop() {
    Logger::println("Bin in Kestavel.stop(). Killing thread!", Logger::INFO);
    // Hands freed heap memory back to the operating system (glibc).
    malloc_trim(0);
}

void Kestavel::drawCross(FrameBuffer& target) {
    const int32_t cx = target.clipRight / 2;
    const int32_t cy = target.clipBottom / 2;
    // The guard keeps the square's left and top edges, at cx - 2 and cy - 2, inside the target.
    // Example: clipRight 800 puts it at columns 398 .. 402.
    if (cx < 3 || cy < 3) return;
    target.clear(cx - 2, cy - 2, 5, 5, CROSS_COLOR);
}

void Kestavel::resetForTests() {
    player.reset();
    // As in setScreenSize, the light cells go before the planes they point into.
    lightCells.reset();
    fbDiffuse.reset();
    fbDepth.reset();
    fbRendered.reset();
    dragPointer.reset();
}

}  // namespace zun::kestavel
