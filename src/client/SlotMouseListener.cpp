#include "client/SlotMouseListener.h"

#include "gui/KWPointer.h"
#include "gui/KWSlot.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"

namespace quilmar::client {

namespace {

zun::gui::KWSlot*& selected() {
    static zun::gui::KWSlot* slot = nullptr;
    return slot;
}

}  // namespace

void SlotMouseListener::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void SlotMouseListener::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void SlotMouseListener::openContainer(const ItemPtr&) {}

void SlotMouseListener::abortItemMove(zun::gui::KWPointer& pointer, const ItemPtr&) { pointer.clear(); }

void SlotMouseListener::updatePlayerPanels(const ItemPtr&, int16_t) {}

void SlotMouseListener::updateContainerPanels(const ItemPtr&, const ItemPtr&, int32_t) {}

bool SlotMouseListener::isShown(const std::shared_ptr<zun::kestavel::Container>&) { return false; }

zun::gui::KWSlot* SlotMouseListener::getSelectedSlot() { return selected(); }

void SlotMouseListener::unselectOldItem() { unselectOldItem(false); }

void SlotMouseListener::unselectOldItem(bool) { selected() = nullptr; }

void SlotMouseListener::forgetSlot(const zun::gui::KWSlot* slot) {
    if (selected() == slot) selected() = nullptr;
}

}  // namespace quilmar::client
