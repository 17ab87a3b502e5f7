/*
 * Runs the shop's sell part as class-wide state shared by static methods: the sell slot, the three
 * mode buttons, the chosen mode (priceType), the server's last answer (price) and the id stored by
 * resetButtons. A drop on the Tradeslot asks the server for a sale price and resets the mode, and
 * pressing a mode button asks for that mode's price. The answer returns through
 * ShopPanel::updateNpcPrice into setPrice, which writes the question into the header and shows or
 * hides confirm. Confirm calls proceed, which carries out the sale, repair or identification at
 * the stored price and then empties the slot with reset.
 */
#include "client/shop/SellPanel.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/InfoPanel.h"
#include "client/StatusPanel.h"
#include "client/shop/HeaderPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/shop/Tradeslot.h"
#include "core/Messages.h"
#include "core/constants/NpcConstants.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client::shop {

using quilmar::core::constants::NpcConstants;
using zun::gui::KWButton;
using zun::gui::KWLabel;
using zun::tools::Logger;

namespace {

// Gives the three mode buttons a shared look. With x at 5, 57 and 109, each 47-pixel button leaves
// a 5-pixel gap, and the last one ends at 156, inside the 160-pixel panel.
std::shared_ptr<KWButton> modeButton(GUIConstants::BitmapPtr image, const char* tip, int32_t x) {
    auto button = std::make_shared<KWButton>(std::move(image), true);
    button->setToolTip(std::string(tip));
    button->setBounds(x, SellPanel::BUTTON_TOP, SellPanel::BUTTON_WIDTH, SellPanel::BUTTON_HEIGHT);
    button->setBorder(GUIConstants::BUTTON_BORDER());
    button->setBgColor(0);
    return button;
}

// Makes one bordered 140-pixel line of the money box; it is used at y 140 for the title and at y
// 165 for the amount.
std::shared_ptr<KWLabel> moneyLine(int32_t y) {
    auto label = std::make_shared<KWLabel>();
    label->setBounds(10, y, 140, 20);
    label->setFont(GUIConstants::arial_10());
    label->setBgColor(GUIConstants::SLOT_BGCOLOR);
    label->setBorder(GUIConstants::BLACK_LINE_BORDER());
    return label;
}

bool isRefusal(int32_t p) { return p == NpcConstants::NOT_AVAILABLE || p == NpcConstants::NOTHING_TO_REPAIR; }

// Player money plus a signed amount, held to the 64-bit range.
int64_t addMoney(int64_t money, int64_t amount) {
    // On overflow the result sticks at the end the amount pushes toward, so money near the maximum
    // plus a positive price stays at the maximum instead of wrapping to a negative value.
    int64_t sum;
    if (__builtin_add_overflow(money, amount, &sum))
        return amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

}  // namespace

// The slot, the mode buttons and the stored mode, price and id are static, so each construction
// replaces what an earlier panel set; only the clear button and the money label belong to this
// instance.
SellPanel::SellPanel() {
    setBgColor(0);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setSize(160, 200);

    tradeslot = std::make_shared<Tradeslot>();
    tradeslot->setBounds(56, 10, 48, 48);
    deleteButton = std::make_shared<KWButton>(GUIConstants::CLEARSLOT());
    // A 12 by 12 button at x 92 sits in the slot's top-right corner: 92 + 12 = 104 = 56 + 48.
    deleteButton->setBounds(92, 10, 12, 12);
    deleteButton->addActionListener(this);
    buttonMoney = modeButton(GUIConstants::BUTTON_MONEY(), "switch to sale mode", 5);
    buttonRepair = modeButton(GUIConstants::BUTTON_REPAIR(), "switch to repair mode", 57);
    buttonIdentify = modeButton(GUIConstants::BUTTON_IDENTIFY(), "switch to identify mode", 109);
    buttonMoney->setBgBitmap(GUIConstants::BG_BUTTON_RED());
    buttonRepair->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    buttonIdentify->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    buttonMoney->addActionListener(this);
    buttonRepair->addActionListener(this);
    buttonIdentify->addActionListener(this);
    auto moneyTitle = moneyLine(140);
    moneyTitle->setText(std::string("your money"));
    yourMoneyLabel = moneyLine(165);

    add(tradeslot);
    add(deleteButton);
    add(buttonMoney);
    add(buttonRepair);
    add(buttonIdentify);
    add(moneyTitle);
    add(yourMoneyLabel);
    priceType = static_cast<int8_t>(NpcConstants::BUY_PRICE);
    price = 0;
    oldItemId = std::numeric_limits<int64_t>::min();
}

SellPanel::~SellPanel() = default;

void SellPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    const void* source = event.getSource();
    // Clearing the slot also returns to sale mode and hides confirm.
    if (source == static_cast<const void*>(deleteButton.get())) {
        reset();
        return;
    }
    int8_t mode;
    KWButton* pressed;
    if (source == static_cast<const void*>(buttonMoney.get())) {
        mode = NpcConstants::BUY_PRICE;
        pressed = buttonMoney.get();
    } else if (source == static_cast<const void*>(buttonRepair.get())) {
        mode = NpcConstants::REPAIR_PRICE;
        pressed = buttonRepair.get();
    } else if (source == static_cast<const void*>(buttonIdentify.get())) {
        mode = NpcConstants::IDENTIFY_PRICE;
        pressed = buttonIdentify.get();
    } else {
        return;
    }
    // This runs before priceType takes the new mode, so requestPrice compares against the old one,
    // and pressing the mode that is already active sends nothing.
    requestPrice(mode);
    if (mode != priceType) {
        // The price of the old mode no longer applies; confirm waits for the new one.
        price = NpcConstants::NOT_AVAILABLE;
        HeaderPanel::setInfos("");
        HeaderPanel::showOKButton(false);
    }
    priceType = mode;
    // All three buttons turn green and then the pressed one turns red, so exactly one button marks
    // the active mode.
    buttonMoney->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    buttonRepair->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    buttonIdentify->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    pressed->setBgBitmap(GUIConstants::BG_BUTTON_RED());
    repaint();
}

void SellPanel::requestPrice(int8_t m) {
    // Nothing is sent when the slot is empty, when the item's id equals the one resetButtons
    // stored, or when m equals the current mode.
    if (!tradeslot) return;
    auto item = tradeslot->getItem();
    if (!item || item->getID() == oldItemId || m == priceType) return;
    if (EngineFrame::sed != nullptr) EngineFrame::sed->requestPrice(ShopPanel::getNpcId(), item->getID(), m);
}

void SellPanel::setPrice(int32_t p) {
    // The answer is stored before any check, so proceed later uses whatever price arrived last.
    price = p;
    if (!tradeslot || !tradeslot->getItem()) {
        // The item was taken out of the sell slot before the answer came.
        Logger::println("SellPanel: price " + std::to_string(p) + " for an empty sell slot ignored", Logger::INFO);
        HeaderPanel::showOKButton(false);
        return;
    }
    bool refused = isRefusal(p);
    // A negative price that is not one of the two refusal codes is treated as a refusal, so
    // confirm is shown only for a price of zero or more.
    if (!refused && p < 0) {
        Logger::println("SellPanel: invalid price " + std::to_string(p) + " taken as a refusal", Logger::WARNING);
        refused = true;
    }
    HeaderPanel::showOKButton(!refused);
    const std::string amount = std::to_string(p);
    // The text follows the mode the request was made in. In repair mode only NOTHING_TO_REPAIR
    // gets its own text, and every other refusal reads as "cannot repair". An unknown mode sets no
    // text, although confirm was already shown or hidden above.
    switch (priceType) {
    case NpcConstants::BUY_PRICE:
        HeaderPanel::setInfos(refused ? "I do not buy your item, sorry!"
                                      : "Do you want to sell this item for " + amount + " gold?");
        break;
    case NpcConstants::REPAIR_PRICE:
        if (!refused) HeaderPanel::setInfos("Should I repair your item for " + amount + " gold?");
        else if (p == NpcConstants::NOTHING_TO_REPAIR) HeaderPanel::setInfos("your item is in perfect condition");
        else HeaderPanel::setInfos("I cannot repair your item!");
        break;
    case NpcConstants::IDENTIFY_PRICE:
        HeaderPanel::setInfos(refused ? "This item is already identified"
                                      : "Should I identify this item for " + amount + " gold?");
        break;
    default:
        break;
    }
}

void SellPanel::setMoney(const std::string& text) {
    // The money label belongs to the instance rather than the class, so ShopPanel calls this
    // through its own sell part.
    yourMoneyLabel->setText(text);
    yourMoneyLabel->repaint();
}

void SellPanel::reset() {
    // The slot is emptied first, so resetButtons then finds no item and stores the smallest 64-bit
    // value as the id.
    if (tradeslot) tradeslot->reset();
    resetButtons();
    HeaderPanel::setInfos("");
    HeaderPanel::showOKButton(false);
}

void SellPanel::resetButtons() {
    if (buttonMoney) buttonMoney->setBgBitmap(GUIConstants::BG_BUTTON_RED());
    if (buttonRepair) buttonRepair->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    if (buttonIdentify) buttonIdentify->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    priceType = static_cast<int8_t>(NpcConstants::BUY_PRICE);
    // Stores the id of whatever item the slot holds at this moment, or the smallest 64-bit value
    // when it holds none.
    auto item = tradeslot ? tradeslot->getItem() : nullptr;
    oldItemId = item ? item->getID() : std::numeric_limits<int64_t>::min();
}

void SellPanel::proceed() {
    // Nothing happens with an empty slot; otherwise the mode picks which business is carried out.
    if (!tradeslot || !tradeslot->getItem()) return;
    switch (priceType) {
    case NpcConstants::BUY_PRICE:
        proceedBuy();
        break;
    case NpcConstants::REPAIR_PRICE:
        proceedRepair();
        break;
    case NpcConstants::IDENTIFY_PRICE:
        proceedIdentify();
        break;
    default:
        break;
    }
}

void SellPanel::proceedBuy() {
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    auto item = tradeslot->getItem();
    if (!player || !item) return;
    // Money is credited locally before the server hears of the sale, and it saturates instead of
    // wrapping.
    player->setMoney(addMoney(player->getMoney(), price));
    EngineFrame::updateMoney();
    // dragItem gets the player, the item's owner item and its slot index; the local item pointer
    // keeps the item alive for the sell message and removeItem that follow.
    tradeslot->dragItem(player, item->getOwnerItem(), item->getSlotIndex());
    if (EngineFrame::sed != nullptr) EngineFrame::sed->sell(ShopPanel::getNpcId(), item->getID());
    EngineFrame::removeItem(item);
    reset();
}

namespace {

// Takes the price from the player's money; false (with message 41) when it is not enough.
bool pay(zun::kestavel::Player& player, int32_t price) {
    // Money is 64-bit and the price is 32-bit, so the comparison widens the price.
    if (player.getMoney() < price) {
        if (EngineFrame::statusPanel)
            EngineFrame::statusPanel->update(quilmar::core::Messages::getMessage(quilmar::core::Messages::NOT_ENOUGH_MONEY));
        return false;
    }
    // The price is widened before it is negated, so even the smallest 32-bit price negates without
    // overflow.
    player.setMoney(addMoney(player.getMoney(), -static_cast<int64_t>(price)));
    EngineFrame::updateMoney();
    return true;
}

}  // namespace

void SellPanel::proceedRepair() {
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    auto item = tradeslot->getItem();
    // When the player cannot pay, nothing changes locally and nothing is sent to the server.
    if (!player || !item || !pay(*player, price)) return;
    // The item is updated locally before the server message, and the info panel is refreshed only
    // when it is already visible.
    EngineFrame::updateStructurePoints(item, 100);
    if (EngineFrame::infoPanel && EngineFrame::infoPanel->isVisible()) EngineFrame::infoPanel->setPanel(item);
    if (EngineFrame::sed != nullptr) EngineFrame::sed->repair(ShopPanel::getNpcId(), item->getID());
    reset();
}

void SellPanel::proceedIdentify() {
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    auto item = tradeslot->getItem();
    if (!player || !item || !pay(*player, price)) return;
    // Unlike repair, the item is not changed locally; only the server is told.
    if (EngineFrame::sed != nullptr) EngineFrame::sed->identify(ShopPanel::getNpcId(), item->getID());
    reset();
}

}  // namespace quilmar::client::shop
