/*
 * Reacts to mouse buttons on the game screen while the shared pointer holds something. A
 * right-button press or release with an item held hands the move to EngineFrame::SML to abort,
 * when SML exists. Releasing any button while a content button is held strips that button's
 * accelerator and empties the pointer.
 */
#include "client/AbortListener.h"

#include "client/EngineFrame.h"
#include "client/ItemSlot.h"
#include "client/SlotMouseListener.h"
#include "gui/KWButton.h"
#include "gui/KWPointer.h"
#include "gui/event/KWEvent.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::gui::KWPointer;
using zun::gui::event::KWEvent;

void AbortListener::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t mods) {
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    // A held button is left for the release, and a press without the right button changes nothing.
    if (!pointer->getContent() || pointer->isContentButton() || (mods & KWEvent::RIGHT_BUTTON_MASK) == 0) return;
    if (EngineFrame::SML) EngineFrame::SML->abortItemMove(*pointer, ItemSlot::itemOf(pointer->getContent()));
}

void AbortListener::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t mods) {
    zun::tools::Logger::println("AbortListener.mouseReleased called", zun::tools::Logger::DEBUG);
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    if (!pointer->getContent()) return;
    if (pointer->isContentButton()) {
        // A spell button released outside a hot spell slot.
        if (std::shared_ptr<zun::gui::KWButton> button = pointer->getContentButton()) button->removeAccelerator();
        pointer->clear();
        return;
    }
    if ((mods & KWEvent::RIGHT_BUTTON_MASK) != 0 && EngineFrame::SML)
        EngineFrame::SML->abortItemMove(*pointer, ItemSlot::itemOf(pointer->getContent()));
}

}  // namespace quilmar::client
