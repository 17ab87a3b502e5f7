/*
 * Forwards the slots' requests to whichever windows EngineFrame currently holds, skipping each
 * call when its window is absent. sellPrice then returns -1, the same answer as for an item that
 * is not for sale.
 */
#include "client/SlotHooks.h"

#include <algorithm>
#include <limits>

#include "client/ButtonPanel.h"
#include "client/DefaultAction.h"
#include "client/EngineFrame.h"
#include "client/InfoPanel.h"
#include "client/WeightFormatter.h"
#include "client/magic/MagicElement.h"
#include "client/magic/MagicPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/trade/PartnerSlot.h"
#include "kestavel/Item.h"

namespace quilmar::client {

int64_t SlotHooks::sellPrice(int64_t npcId, int64_t itemId) {
    return EngineFrame::shopPanel ? EngineFrame::shopPanel->getSellPrice(npcId, itemId) : -1;
}

void SlotHooks::refreshInfo() {
    if (EngineFrame::infoPanel) EngineFrame::infoPanel->refresh();
}

void SlotHooks::showInfo(const std::shared_ptr<zun::kestavel::Item>& item) {
    if (!EngineFrame::infoPanel) return;
    EngineFrame::infoPanel->setPanel(item);
    EngineFrame::infoPanel->setVisible(true);
}

void SlotHooks::hideInfo() {
    if (EngineFrame::infoPanel) EngineFrame::infoPanel->setVisible(false);
}

void SlotHooks::refreshSpells() {
    if (EngineFrame::getMagicPanel()) EngineFrame::getMagicPanel()->update();
}

void SlotHooks::releaseAttackButton() { ButtonPanel::setAttackButtonPressed(false); }

void SlotHooks::defaultAction(const std::shared_ptr<zun::kestavel::Item>& item) { DefaultAction::itemClicked(item); }

// This is called from SlotMouseListener::unselectOldItem, so every slot click drops the selections
// held by the magic and trade windows.
void SlotHooks::clearOtherSelections() {
    magic::MagicElement::setSelectedMagicElement(nullptr);
    trade::PartnerSlot::setSelectedPartnerSlot(nullptr);
}

std::string SlotHooks::formatWeight(int64_t weight) {
    // The formatter counts in 32 bits; a load beyond the capacity leaves a negative rest.
    const int64_t held = std::clamp<int64_t>(weight, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
    // Clamping keeps the conversion in range: a weight of 5000000000 is passed as 2147483647.
    return WeightFormatter::getInstance().format(static_cast<int32_t>(held));
}

}  // namespace quilmar::client
