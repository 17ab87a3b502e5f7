/*
 * Fills a row with one HotUseButton for each production rule that takes the shown item as an
 * ingredient and that the player can carry out now. A click on one of these buttons becomes a use
 * request to the server. setVisible(item) rebuilds the row and registers the panel as each
 * button's listener. actionPerformed finds the clicked child and sends its product type together
 * with the id of the item the information window shows at the moment of the click.
 */
#include "client/HotUseButtonPanel.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/HotUseButton.h"
#include "client/InfoPanel.h"
#include "core/util/UseHelper.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/UseEntries.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client {

HotUseButtonPanel::HotUseButtonPanel() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(2, 2)) {
    setBgColor(0);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setSize(198, HEIGHT);
}

bool HotUseButtonPanel::setVisible(const std::shared_ptr<zun::kestavel::Item>& item) {
    // Old buttons are dropped first, so a null item or a missing player leaves the row empty and
    // hidden.
    removeAll();
    bool any = false;
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (item && player) {
        if (auto rules = zun::kestavel::UseEntries::getProductByIngredient(item->getType())) {
            for (const auto& rule : *rules) {
                if (!rule) continue;
                // A rule counts only when the player holds its ingredients within its distance,
                // with the shown item passed along, and also has its skills.
                if (!player->checkIngreds(rule->getIngredients(), item.get(), rule->getDistance())) continue;
                if (!player->checkSkills(rule->getSkills())) continue;
                auto button = std::make_shared<HotUseButton>(rule->getProductType());
                button->addActionListener(this);
                add(button);
                any = true;
            }
        }
    }
    KWContainer::setVisible(any);
    setLayoutRequired(true);
    repaint();
    return any;
}

void HotUseButtonPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    if (EngineFrame::sed == nullptr || !EngineFrame::infoPanel) return;
    const auto& item = EngineFrame::infoPanel->getItem();
    if (!item) return;
    for (const auto& child : components) {
        auto* button = dynamic_cast<HotUseButton*>(child.get());
        if (button != nullptr && event.getSource() == static_cast<const zun::gui::KWButton*>(button)) {
            // The action id holds the product type set by HotUseButton, so the cast back to
            // int16_t gives the same number.
            EngineFrame::sed->use(static_cast<int16_t>(button->getActionID()), item->getID());
            return;
        }
    }
}

}  // namespace quilmar::client
