/*
 * Builds five MagicSlot children in a flow layout at a fixed position and fills them with buttons
 * shared from the spell panel. addButton checks the slot range and the spell, refreshes the
 * button's visibility, and only then copies its bitmap and makes it the slot's content. update
 * rechecks every filled slot and clears the ones whose button has become hidden.
 */
#include "client/magic/HotMagicBar.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/magic/MagicButton.h"
#include "client/magic/MagicPanel.h"
#include "client/magic/MagicSlot.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "tools/Logger.h"

namespace quilmar::client::magic {

using zun::tools::Logger;

HotMagicBar::HotMagicBar() {
    setLayoutManager(zun::gui::layout::KWFlowLayoutManager::getInstance(1, 1));
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(814, 0, 206, 49);
    // Each slot is given its own index, 0 to 4.
    for (int16_t i = 0; i < SLOTS; ++i) {
        slots[i] = std::make_shared<MagicSlot>(i);
        add(slots[i]);
    }
}

void HotMagicBar::addButton(int16_t type, int16_t slot) {
    if (slot < 0 || slot >= SLOTS) {
        Logger::println("HotMagicBar.addButton: no hot slot " + std::to_string(slot) + " for spell " +
                            std::to_string(type),
                        Logger::WARNING);
        return;
    }
    const std::shared_ptr<MagicPanel>& panel = EngineFrame::MAGIC_PANEL;
    // A missing spell panel is handled like an unknown spell type.
    std::shared_ptr<MagicButton> button = panel ? panel->getMagicButton(type) : nullptr;
    if (!button) {
        Logger::println("HotMagicBar.addButton: no spell " + std::to_string(type), Logger::WARNING);
        return;
    }
    // showButton recomputes visibility from skills and magic ingredients, so a spell that is not
    // usable yet is never placed.
    button->showButton();
    if (!button->isVisible()) return;
    slots[slot]->setFgBitmap(button->getFgBitmap());
    // The slot holds the same button object as the spell panel, not a copy.
    slots[slot]->setContent(std::static_pointer_cast<zun::gui::KWButton>(button));
    slots[slot]->repaint();
}

void HotMagicBar::update() {
    for (const std::shared_ptr<MagicSlot>& slot : slots) {
        auto button = std::dynamic_pointer_cast<MagicButton>(slot->getContentButton());
        if (!button) continue;
        button->showButton();
        if (!button->isVisible()) {
            slot->setContent(nullptr);
            slot->setFgBitmap(nullptr);
        }
        // Filled slots are repainted whether or not they were cleared, so a change in enabled
        // state also shows.
        slot->repaint();
    }
}

}  // namespace quilmar::client::magic
