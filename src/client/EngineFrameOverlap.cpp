/*
 * Closes whichever of the shop, trade, dialog and quest-condition panels exist and are showing; a
 * visible trade is cancelled from this side rather than only hidden.
 */
#include "client/EngineFrame.h"
#include "client/quest/QuestConditionPanel.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/trade/TradePanel.h"

namespace quilmar::client {

void EngineFrame::hideOverlappingPanels() {
    if (shopPanel && shopPanel->isVisible()) shop::ShopPanel::close();
    if (tradePanel && tradePanel->isVisible()) tradePanel->cancelByMyself();
    if (dialogPanel && dialogPanel->isVisible()) dialogPanel->close();
    if (QUEST_CONDITION_PANEL && QUEST_CONDITION_PANEL->isVisible()) QUEST_CONDITION_PANEL->close();
}

}  // namespace quilmar::client
