/*
 * A hot slot at a fixed index that takes spell buttons dragged on the shared KWPointer.
 * isDropTarget refuses a drop when nothing is carried, or when any slot of the parent HotMagicBar
 * already holds a button with the carried button's action id. Otherwise it leaves the decision to
 * KWSlot. On a drop event, actionPerformed copies the spell's bitmap and stores it through
 * setContent, which rebinds the button's accelerator to this slot's function key, and then reports
 * the placement to the server dispatcher. Carried content that is not a spell is handed to SML to
 * abort the item move.
 */
#include "client/magic/MagicSlot.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/ItemSlot.h"
#include "client/SlotMouseListener.h"
#include "client/magic/HotMagicBar.h"
#include "client/magic/MagicButton.h"
#include "gui/KWPointer.h"
#include "gui/event/KWActionEvent.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::magic {

using zun::gui::KWButton;
using zun::gui::KWPointer;

// index is used unchecked on the five-entry HOT_KEYS and HOT_KEYS_NAMES arrays, so it must be 0 to
// 4.
MagicSlot::MagicSlot(int16_t index) : index(index) {
    setBgColor(GUIConstants::SLOT_BGCOLOR);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setSize(WIDTH, HEIGHT);
    setOverwritable(true);
    addActionListener(this);
}

std::optional<std::string> MagicSlot::getToolTip() const {
    if (std::shared_ptr<KWButton> button = getContentButton()) return button->getToolTip();
    return std::string("Drop your Spell here");
}

bool MagicSlot::isDropTarget(int32_t x, int32_t y, int32_t mods) {
    std::shared_ptr<KWButton> carried = KWPointer::getInstance()->getContentButton();
    if (!carried) return false;
    // A spell sits in at most one hot slot: look at the slots of this bar.
    if (auto* bar = dynamic_cast<HotMagicBar*>(getParent())) {
        for (int32_t i = 0; i < HotMagicBar::SLOTS; ++i) {
            std::shared_ptr<KWButton> held = bar->getSlot(i)->getContentButton();
            // Buttons are compared by action id, not by pointer, so another button of the same
            // spell is refused too. For example, if slot 2 holds id 7 and the carried button has
            // id 7, this returns false.
            if (held && held->getActionID() == carried->getActionID()) return false;
        }
    }
    return KWSlot::isDropTarget(x, y, mods);
}

void MagicSlot::setContent(std::shared_ptr<KWButton> button) {
    if (button) {
        // The button's earlier accelerator is cleared before the slot's own key is set, for
        // example F1 for index 0 or F5 for index 4.
        button->removeAccelerator();
        button->setAccelerator(HOT_KEYS[index], HOT_KEYS_NAMES[index]);
        KWSlot::setContent<KWButton>(std::move(button));
    } else {
        KWSlot::setContent(nullptr);
    }
}

void MagicSlot::actionPerformed(zun::gui::event::KWActionEvent&) {
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    auto spell = std::dynamic_pointer_cast<MagicButton>(pointer->getContentButton());
    if (!spell) {
        // Only spells belong here: an item's move is taken back.
        if (EngineFrame::SML) EngineFrame::SML->abortItemMove(*pointer, ItemSlot::itemOf(pointer->getContent()));
        return;
    }
    // getDndEvent tells a finished drop on this slot apart from a drag starting from it.
    switch (getDndEvent()) {
        case DROP_EVENT:
            setFgBitmap(spell->getFgBitmap());
            setContent(std::static_pointer_cast<KWButton>(spell));
            repaint();
            // The action id is narrowed to int16_t for the dispatcher call; with no dispatcher,
            // the slot changes only locally.
            if (EngineFrame::sed != nullptr) EngineFrame::sed->addHotMagicButton(static_cast<int16_t>(spell->getActionID()), index);
            break;
        case DRAG_EVENT:
            // While dragging, the pointer shows the spell's icon as its background.
            pointer->setBgBitmap(spell->getFgBitmap());
            break;
        default:
            break;
    }
}

}  // namespace quilmar::client::magic
