#pragma once

#include <cstdint>
#include <memory>

#include "gui/event/KWMouseListener.h"
#include "gui/event/KWMouseMotionListener.h"

namespace zun::gui {
class KWPointer;
}
namespace zun::kestavel {
class Item;
class Player;
}  // namespace zun::kestavel

namespace quilmar::client {

// Turns mouse input on the engine view into game actions: a left click selects
// an object or marks a tile, a left drag lifts or pushes an object, a release
// while dragging drops or pushes it (or buys a shop item), a right click runs
// the object's default action. Events that a panel over the map took are ignored.
class MapMouseListener : public zun::gui::event::KWMouseListener, public zun::gui::event::KWMouseMotionListener {
public:
    static MapMouseListener& getInstance();

    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // The attack pointer over an attackable animal, else the default pointer.
    void mouseMoved(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // Starts a lift or a push of the object under the pointer.
    void mouseDragged(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

    // The object under a point of the engine view: drawn there, the tile's own
    // item, or the nearest item at or above the tile's height; none otherwise.
    std::shared_ptr<zun::kestavel::Item> getItem(int32_t x, int32_t y);

private:
    MapMouseListener() = default;
    // A left click: selects the object under the point, or marks the tile.
    void click(zun::kestavel::Player& player, int32_t x, int32_t y);
    // A left release while the pointer holds an item: lift, push or buy onto the tile.
    void drop(zun::kestavel::Player& player, zun::gui::KWPointer& pointer,
              const std::shared_ptr<zun::kestavel::Item>& item, int32_t x, int32_t y, int32_t mods);
};

}  // namespace quilmar::client
