/*
 * Runs the trade window between the player and one partner. The player's side has six offer slots
 * with indices -1..-6 and a money field that Enter confirms. The partner's side has six display
 * slots and a money label, both filled from server messages. Every change to either offer sets the
 * status to NO_OK, which repaints both handshake buttons and clears the flags that keep OK and
 * finish from being sent twice. reset ends a trade in every case: it clears the partner, both slot
 * rows and the money, then hides the window.
 */
#include "client/trade/TradePanel.h"

#include <limits>
#include <optional>
#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/Inventory.h"
#include "client/trade/PartnerSlot.h"
#include "client/trade/PlayerSlot.h"
#include "client/trade/PlayerSlotElement.h"
#include "core/TradeStatus.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWTextInputField.h"
#include "gui/format/NumberFormatChecker.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Character.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace quilmar::client::trade {

using zun::gui::KWButton;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::KWTextInputField;
using zun::gui::layout::KWFlowLayoutManager;
using zun::kestavel::Kestavel;
using zun::tools::Logger;
using quilmar::core::TradeStatus;

namespace {

// Both handshake buttons share this look and start red, the colour setTradestatus uses for no
// agreement.
std::shared_ptr<KWButton> handshakeButton(int32_t x, int32_t y, int32_t w, int32_t h) {
    auto button = std::make_shared<KWButton>(GUIConstants::BUTTON_HANDSHAKE(), true);
    button->setBorder(GUIConstants::BUTTON_BORDER());
    button->setBgBitmap(GUIConstants::BG_BUTTON_RED());
    button->setDisabledBitmap(GUIConstants::BUTTON_DISABLED());
    button->setBgColor(0);
    button->setBounds(x, y, w, h);
    return button;
}

// Slot rows use a flow layout with 2-pixel gaps and no background of their own.
std::shared_ptr<KWContainer> slotFlow(int32_t x, int32_t y, int32_t w, int32_t h) {
    auto flow = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(2, 2));
    flow->setBounds(x, y, w, h);
    flow->setBgColor(0);
    flow->setBorder(nullptr);
    return flow;
}

}  // namespace

TradePanel::TradePanel() {
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(310, 270, 500, 300);
    setVisible(false);

    labelPlayer = std::make_shared<KWLabel>();
    labelPlayer->setBounds(PLAYER_LEFT, LABEL_TOP, LABEL_WIDTH, LABEL_HEIGHT);
    labelPlayer->setFont(GUIConstants::arial_10());
    labelPlayer->setBgColor(0);
    labelPartner = std::make_shared<KWLabel>();
    labelPartner->setBounds(PARTNER_LEFT, LABEL_TOP, LABEL_WIDTH, LABEL_HEIGHT);
    labelPartner->setFont(GUIConstants::arial_10());
    labelPartner->setBgColor(0);

    playerslots = slotFlow(PLAYER_LEFT, SLOTS_TOP, SLOTS_WIDTH, SLOTS_HEIGHT);
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        // Index i becomes -1 - i, so the own slots run from -1 to -6; PlayerSlot sends this number
        // with each offer.
        playerSlotList[i] = std::make_shared<PlayerSlotElement>(static_cast<int16_t>(-1 - i), this);
        playerslots->add(playerSlotList[i]);
    }
    partnerslots = slotFlow(PARTNER_LEFT, SLOTS_TOP, SLOTS_WIDTH, SLOTS_HEIGHT);
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        partnerSlotList[i] = std::make_shared<PartnerSlot>();
        partnerslots->add(partnerSlotList[i]);
    }

    // The number checker limits what can be typed. Enter fires actionPerformed, and a mouse press
    // highlights the field.
    moneyPlayer = std::make_shared<KWTextInputField>(zun::gui::format::NumberFormatChecker::getInstance());
    moneyPlayer->setBounds(PLAYER_LEFT, MONEY_TOP, MONEY_WIDTH, MONEY_HEIGHT);
    moneyPlayer->setFont(GUIConstants::arial_10());
    moneyPlayer->setFgColor(0xFF000000u);
    moneyPlayer->setBgColor(MONEY_BGCOLOR);
    moneyPlayer->setBorder(GUIConstants::BORDER_MONEY());
    moneyPlayer->setToolTip(std::string("press Enter to confirm"));
    moneyPlayer->addActionListener(this);
    moneyPlayer->addMouseListener(this);

    auto hint = std::make_shared<KWLabel>("(press Enter to confirm)");
    hint->setBounds(PLAYER_LEFT, MONEY_TOP + MONEY_HEIGHT, MONEY_WIDTH, MONEY_HEIGHT);
    hint->setFont(GUIConstants::arial_6());
    hint->setBgColor(0);
    hint->setBorder(nullptr);

    money_symbol_player = std::make_shared<KWLabel>(GUIConstants::MONEY());
    money_symbol_player->setBounds(PLAYER_LEFT + MONEY_WIDTH, MONEY_SYMBOL_TOP, MONEY_SYMBOL_WIDTH, MONEY_SYMBOL_HEIGHT);
    money_symbol_player->setBgColor(0);
    money_symbol_partner = std::make_shared<KWLabel>(GUIConstants::MONEY());
    money_symbol_partner->setBounds(PARTNER_LEFT + MONEY_WIDTH, MONEY_SYMBOL_TOP, MONEY_SYMBOL_WIDTH,
                                    MONEY_SYMBOL_HEIGHT);
    money_symbol_partner->setBgColor(0);

    moneyPartner = std::make_shared<KWLabel>();
    moneyPartner->setBounds(PARTNER_LEFT, MONEY_TOP, MONEY_WIDTH, MONEY_HEIGHT);
    moneyPartner->setFont(GUIConstants::arial_10());
    moneyPartner->setHorizontalAlignment(KWLabel::CENTER);
    moneyPartner->setBgColor(MONEY_BGCOLOR);
    moneyPartner->setBorder(GUIConstants::BORDER_MONEY());

    ok = handshakeButton(199, BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    finish = handshakeButton(254, BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    // Finish stays disabled until setTradestatus receives DOUBLE_OK or SINGLE_FINISH.
    finish->setEnabled(false);
    cancel = std::make_shared<KWButton>(GUIConstants::BUTTON_CANCEL(), true);
    cancel->setBgColor(0);
    cancel->setBounds(450, 5, BUTTON_WIDTH, BUTTON_HEIGHT);
    ok->addActionListener(this);
    finish->addActionListener(this);
    cancel->addActionListener(this);

    add(labelPlayer);
    add(labelPartner);
    add(playerslots);
    add(partnerslots);
    add(moneyPlayer);
    add(hint);
    add(money_symbol_player);
    add(money_symbol_partner);
    add(moneyPartner);
    add(ok);
    add(finish);
    add(cancel);
}

TradePanel::~TradePanel() = default;

void TradePanel::show(int64_t partnerId) {
    EngineFrame::hideOverlappingPanels();
    // The player's ask-for-trade flag is cleared when the window opens.
    auto player = Kestavel::getEngine()->getPlayer();
    if (player) {
        player->setAskForTrade(false);
        labelPlayer->setText(player->getName());
    }
    // Each trade starts with an own money offer of 0.
    moneyPlayer->setText("0");
    auto partner = zun::kestavel::ItemType::getItem(partnerId);
    // The partner id is looked up as an item. Only a character supplies a name; otherwise the
    // label keeps its old text.
    if (partner && partner->isCharacter()) {
        if (auto* character = dynamic_cast<zun::kestavel::Character*>(partner.get()))
            labelPartner->setText(character->getName());
    }
    // The inventory is shown together with the trade window.
    if (EngineFrame::inventory) EngineFrame::inventory->show();
    setVisible(true);
    repaint();
}

void TradePanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    const void* source = event.getSource();
    auto* sed = EngineFrame::sed;
    if (source == static_cast<const void*>(ok.get())) {
        // okPressed blocks a second OK until setTradestatus(NO_OK) clears it; finishPressed does
        // the same for finish.
        if (okPressed) return;
        if (sed != nullptr) sed->sendTradeStatusOK();
        okPressed = true;
    } else if (source == static_cast<const void*>(finish.get())) {
        if (finishPressed) return;
        if (sed != nullptr) sed->sendTradeStatusFinish();
        finishPressed = true;
    } else if (source == static_cast<const void*>(cancel.get())) {
        cancelByMyself();
    } else if (source == static_cast<const void*>(moneyPlayer.get())) {
        moneyEntered();
    }
}

void TradePanel::moneyEntered() {
    moneyPlayer->setBgColor(MONEY_BGCOLOR);
    moneyPlayer->repaint();
    // An empty or blank field sends nothing.
    const std::string_view text = zun::tools::StringTools::trim(moneyPlayer->getText());
    if (text.empty()) return;
    std::optional<int64_t> amount = zun::tools::NumberParser::tryParse(
        text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    if (!amount) {
        Logger::println("TradePanel: money offer \"" + std::string(text) + "\" is not a number", Logger::WARNING);
        return;
    }
    auto player = Kestavel::getEngine()->getPlayer();
    // Only the upper bound is enforced: 500 typed with 320 money becomes 320, both in the field
    // and in the message.
    if (player && *amount > player->getMoney()) {
        amount = player->getMoney();
        moneyPlayer->setText(std::to_string(*amount));
    }
    if (EngineFrame::sed != nullptr) EngineFrame::sed->sendTradeMoney(*amount);
    // Changing the own money offer voids any agreement, like every other offer change.
    setTradestatus(TradeStatus::NO_OK);
}

void TradePanel::setTradeItem(const ItemPtr& item, int16_t k) {
    // Partner offers arrive as 1..6 and go to partnerSlotList[k - 1], so k 3 fills the third slot.
    // Values outside that range are logged and dropped.
    if (k < 1 || k > SLOT_COUNT) {
        Logger::println("TradePanel: partner offer in slot " + std::to_string(-k) + " ignored", Logger::WARNING);
        return;
    }
    // A null item leaves the slot unchanged and does not touch the status.
    if (!item) return;
    partnerSlotList[k - 1]->setItem(item);
    setTradestatus(TradeStatus::NO_OK);
}

void TradePanel::resetTradeItem(int16_t s) {
    // Resets use the zero-based 0..5, so 2 clears the third partner slot.
    if (s < 0 || s >= SLOT_COUNT) {
        Logger::println("TradePanel: reset of partner slot " + std::to_string(s) + " ignored", Logger::WARNING);
        return;
    }
    partnerSlotList[s]->reset();
    setTradestatus(TradeStatus::NO_OK);
}

bool TradePanel::hasTradePartner() {
    auto player = Kestavel::getEngine()->getPlayer();
    return player && player->getTradepartner() != TradeStatus::NO_TRADE_PARTNER;
}

void TradePanel::setTradestatus(int8_t status) {
    // Both buttons are enabled first, so each case disables only what it must. An unknown status
    // leaves both enabled with their bitmaps unchanged.
    ok->setEnabled(true);
    finish->setEnabled(true);
    switch (status) {
    // No agreement: both buttons red, finish disabled, and the press flags cleared so OK can be
    // sent again.
    case TradeStatus::NO_OK:
        ok->setBgBitmap(GUIConstants::BG_BUTTON_RED());
        finish->setBgBitmap(GUIConstants::BG_BUTTON_RED());
        finish->setEnabled(false);
        okPressed = false;
        finishPressed = false;
        break;
    // One side agreed: OK turns orange and finish stays disabled.
    case TradeStatus::SINGLE_OK:
        ok->setBgBitmap(GUIConstants::BUTTON_BG_ORANGE());
        finish->setEnabled(false);
        break;
    // Both sides agreed: OK turns green and is locked, and finish becomes usable.
    case TradeStatus::DOUBLE_OK:
        ok->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
        ok->setEnabled(false);
        finish->setBgBitmap(GUIConstants::BG_BUTTON_RED());
        break;
    // One side finished: OK stays locked and finish turns orange.
    case TradeStatus::SINGLE_FINISH:
        ok->setEnabled(false);
        finish->setBgBitmap(GUIConstants::BUTTON_BG_ORANGE());
        break;
    default:
        break;
    }
    ok->repaint();
    finish->repaint();
}

// Only a cancel by this player notifies the server; a partner cancel and a finished trade just
// reset locally.
void TradePanel::cancelByPartner() { reset(); }

void TradePanel::cancelByMyself() {
    if (EngineFrame::sed != nullptr) EngineFrame::sed->cancelTrade();
    reset();
}

void TradePanel::finishTrade() { reset(); }

void TradePanel::setTradeMoney(int64_t money) {
    moneyPartner->setText(std::to_string(money));
    setTradestatus(TradeStatus::NO_OK);
    moneyPartner->repaint();
}

bool TradePanel::checkItem(int64_t id) {
    // Checks every own slot's current content; PlayerSlot::isDropTarget rejects a drop when this
    // returns true.
    for (const auto& element : playerSlotList) {
        auto slot = element->getPlayerSlot();
        if (!slot) continue;
        ItemPtr held = slot->getItem();
        if (held && held->getID() == id) return true;
    }
    return false;
}

void TradePanel::mousePressed(zun::gui::KWComponent* source, int32_t, int32_t, int32_t) {
    // The highlight marks the field as being edited, and moneyEntered restores the normal colour.
    if (source == moneyPlayer.get()) {
        moneyPlayer->setBgColor(HIGHLIGHT_MONEY);
        moneyPlayer->repaint();
    }
}

void TradePanel::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void TradePanel::reset() {
    // The player gets no trade partner, so hasTradePartner returns false afterwards.
    if (auto player = Kestavel::getEngine()->getPlayer()) player->setTradepartner(TradeStatus::NO_TRADE_PARTNER);
    finish->setEnabled(false);
    ok->setEnabled(true);
    okPressed = false;
    finishPressed = false;
    setTradestatus(TradeStatus::NO_OK);
    // Resetting the own slots also removes the offered mark from their items.
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        partnerSlotList[i]->reset();
        if (auto slot = playerSlotList[i]->getPlayerSlot()) slot->reset();
    }
    moneyPlayer->setText("0");
    moneyPlayer->setBgColor(MONEY_BGCOLOR);
    // The partner's money label is emptied rather than set to 0.
    moneyPartner->setText(std::string());
    setVisible(false);
    repaint();
}

// Every own slot holding an item with the same id is cleared, withdrawn at the server and has its
// status reset, so every slot holding that item is emptied.
void TradePanel::clearTradeSlot(const ItemPtr& item) {
    if (!item || !playerslots) return;
    // Walks the row's components rather than playerSlotList, skipping any component that is not an
    // offer element.
    for (const auto& component : playerslots->getComponents()) {
        auto* element = dynamic_cast<PlayerSlotElement*>(component.get());
        if (element == nullptr) continue;
        auto slot = element->getPlayerSlot();
        if (!slot) continue;
        ItemPtr held = slot->getItem();
        if (!held || held->getID() != item->getID()) continue;
        slot->reset();
        slot->clearItemAtTradepartner();
        slot->setTradeStatus(TradeStatus::NO_OK);
    }
}

}  // namespace quilmar::client::trade
