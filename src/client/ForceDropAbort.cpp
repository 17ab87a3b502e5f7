#include "client/ForceDropAbort.h"

#include "client/EngineFrame.h"
#include "client/ItemSlot.h"
#include "client/SlotMouseListener.h"
#include "gui/KWPointer.h"

namespace quilmar::client {

ForceDropAbort& ForceDropAbort::getInstance() {
    static ForceDropAbort* instance = new ForceDropAbort();
    return *instance;
}

void ForceDropAbort::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void ForceDropAbort::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {
    const std::shared_ptr<zun::gui::KWPointer>& pointer = zun::gui::KWPointer::getInstance();
    if (!pointer->getContent() || pointer->isContentButton()) return;
    // Every drop handler has run: no slot and no map drop took the item.
    if (EngineFrame::SML) EngineFrame::SML->abortItemMove(*pointer, ItemSlot::itemOf(pointer->getContent()));
}

}  // namespace quilmar::client
