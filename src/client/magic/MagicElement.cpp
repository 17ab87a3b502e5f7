/*
 * Builds one selectable spell line from a shared spell type: a 38x38 spell button and a 140-wide
 * name label in a 180-wide flow container, with the line listening to mouse events from itself and
 * from its label. One process-wide pointer, kept in a function-local static, records the selected
 * line. Selecting a line first gives the old one its plain background back. Destroying a line
 * clears the pointer if it still names that line. A left release on the line selects it and fills
 * the info panel; a right release on the label fires the button's action.
 */
#include "client/magic/MagicElement.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/InfoPanel.h"
#include "client/SlotMouseListener.h"
#include "client/magic/MagicButton.h"
#include "gui/KWLabel.h"
#include "gui/event/KWEvent.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/magic/MagicType.h"

namespace quilmar::client::magic {

using zun::gui::event::KWEvent;

namespace {
// The static lives for the whole process; it is returned by reference so callers can both read it
// and assign to it.
MagicElement*& selectedElement() {
    static MagicElement* element = nullptr;
    return element;
}
}  // namespace

MagicElement::MagicElement(std::shared_ptr<zun::kestavel::magic::MagicType> type) : magicType(std::move(type)) {
    setLayoutManager(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 0));
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setBgColor(GUIConstants::SLOT_BGCOLOR);
    setSize(180, HEIGHT);
    button = std::make_shared<MagicButton>(magicType);
    button->setSize(38, 38);
    add(button);
    name = std::make_shared<zun::gui::KWLabel>(magicType->getName());
    name->setFont(GUIConstants::arial_8());
    name->setSize(140, 38);
    name->setBgColor(0);
    name->addMouseListener(this);
    add(name);
    addMouseListener(this);
}

MagicElement::~MagicElement() {
    // Without this, the static would keep pointing at a destroyed line, and the next
    // setSelectedMagicElement would call setBgColor and repaint through it.
    if (selectedElement() == this) selectedElement() = nullptr;
}

int16_t MagicElement::getType() const { return magicType->getType(); }

void MagicElement::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void MagicElement::mouseReleased(zun::gui::KWComponent* source, int32_t, int32_t, int32_t mods) {
    // Both the line and its label report to this listener, so source picks the branch: events from
    // the label arrive with source equal to name and can only take the right-button branch.
    if (source == this && (mods & KWEvent::LEFT_BUTTON_MASK) != 0) {
        SlotMouseListener::unselectOldItem(true);
        // Order matters: setSelectedMagicElement resets the old line to SLOT_BGCOLOR, so the
        // highlight must be set afterwards. Otherwise re-selecting the already selected line would
        // leave it painted plain.
        setSelectedMagicElement(this);
        setBgColor(GUIConstants::SLOT_SELECTED_BGCOLOR);
        repaint();
        // With no info panel, the click only changes the highlight.
        if (EngineFrame::infoPanel) {
            EngineFrame::infoPanel->setPanel(magicType);
            EngineFrame::infoPanel->setVisible(true);
        }
    } else if (source == name.get() && (mods & KWEvent::RIGHT_BUTTON_MASK) != 0) {
        // A right-click on the name reaches the same action as pressing the spell button itself.
        button->triggerActionEvent();
    }
}

void MagicElement::setSelectedMagicElement(MagicElement* element) {
    if (selectedElement() != nullptr) {
        selectedElement()->setBgColor(GUIConstants::SLOT_BGCOLOR);
        selectedElement()->repaint();
    }
    selectedElement() = element;
}

MagicElement* MagicElement::getSelectedMaigcElement() { return selectedElement(); }

}  // namespace quilmar::client::magic
