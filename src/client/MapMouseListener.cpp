#include "client/MapMouseListener.h"

#include "kestavel/Item.h"

namespace quilmar::client {

MapMouseListener& MapMouseListener::getInstance() {
    static MapMouseListener instance;
    return instance;
}

void MapMouseListener::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void MapMouseListener::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void MapMouseListener::mouseMoved(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void MapMouseListener::mouseDragged(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

std::shared_ptr<zun::kestavel::Item> MapMouseListener::getItem(int32_t, int32_t) { return nullptr; }

}  // namespace quilmar::client
