/*
 * The information window's button row. The constructor builds nine buttons: seven owned by this
 * panel, and the trade and attack buttons, which are built on first use as function-local statics
 * shared by every panel. The panel listens to all nine. setButtons stores the shown item and shows
 * only the buttons its type and kind allow, hiding the whole panel when none apply.
 * actionPerformed matches the event's source against each button and hands the work to
 * EngineFrame's panels, the server event dispatcher or DefaultAction. The static setters change
 * the shared buttons' colour and pressed state from anywhere.
 */
#include "client/ButtonPanel.h"

#include <string>

#include "client/DefaultAction.h"
#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/StatusPanel.h"
#include "client/chat/VIPChannelPanel.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/trade/TradePanel.h"
#include "client/use/UsePanel.h"
#include "core/Messages.h"
#include "gui/KWButton.h"
#include "gui/KWToggleButton.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Animal.h"
#include "kestavel/Character.h"
#include "kestavel/IdentifyEntries.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Npc.h"
#include "kestavel/Player.h"
#include "kestavel/UseEntries.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::gui::KWButton;
using zun::gui::KWToggleButton;

namespace {

// Gives every button the same tooltip, border, blue background and 47 by 46 size; B is KWButton or
// KWToggleButton.
template <typename B>
std::shared_ptr<B> makeButton(const GUIConstants::BitmapPtr& picture, const std::string& tip) {
    auto button = std::make_shared<B>(picture);
    button->setToolTip(tip);
    button->setBorder(GUIConstants::BUTTON_BORDER());
    button->setBgBitmap(GUIConstants::BG_BUTTON_BLUE());
    button->setSize(ButtonPanel::BUTTON_WIDTH, ButtonPanel::BUTTON_HEIGHT);
    return button;
}

// A function-local static, so the button is only created when first asked for, and resetForTests
// can clear it to make the next call build a new one.
std::shared_ptr<KWButton>& tradeButtonField() {
    static std::shared_ptr<KWButton> button;
    return button;
}

std::shared_ptr<KWToggleButton>& attackButtonField() {
    static std::shared_ptr<KWToggleButton> button;
    return button;
}

// Compares addresses only; a null button never matches, even if the event's source is null.
bool sameSource(const zun::gui::event::KWActionEvent& event, const KWButton* button) {
    return button != nullptr && event.getSource() == static_cast<const void*>(button);
}

}  // namespace

const std::shared_ptr<KWButton>& ButtonPanel::tradeButton() {
    auto& button = tradeButtonField();
    // Built once and then returned to every caller, so each ButtonPanel adds this same instance
    // and registers itself on it.
    if (!button) button = makeButton<KWButton>(GUIConstants::BUTTON_HANDSHAKE(), "Trade");
    return button;
}

const std::shared_ptr<KWToggleButton>& ButtonPanel::attackButton() {
    auto& button = attackButtonField();
    if (!button) {
        button = makeButton<KWToggleButton>(GUIConstants::BUTTON_ATTACK(), "Start/stop attack");
        button->setDisabledBitmap(GUIConstants::BUTTON_DISABLED());
    }
    return button;
}

void ButtonPanel::resetForTests() {
    tradeButtonField().reset();
    attackButtonField().reset();
}

ButtonPanel::ButtonPanel() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(2, 2)) {
    setBgColor(0);
    setBorder(nullptr);
    setSize(198, 48);
    identifyButton = makeButton<KWButton>(GUIConstants::BUTTON_IDENTIFY(), "Identify");
    useButton = makeButton<KWButton>(GUIConstants::BUTTON_USE(), "Use");
    talkButton = makeButton<KWButton>(GUIConstants::BUTTON_TALK(), "Talk");
    shopButton = makeButton<KWButton>(GUIConstants::BUTTON_HANDSHAKE(), "Shop");
    addVIPButton = makeButton<KWButton>(GUIConstants::BUTTON_FRIENDS(), "Add to friends list");
    eatButton = makeButton<KWButton>(GUIConstants::BUTTON_EAT(), "Eat");
    lightButton = makeButton<KWToggleButton>(GUIConstants::BUTTON_LIGHT(), "Enlight/extinguish");
    lightButton->setPressedAttributes(std::make_shared<zun::gui::KWComponentAttributes>(GUIConstants::BG_BUTTON_RED()));

    // The flow layout places the buttons in this order, so the shared trade and attack buttons
    // come fourth and eighth.
    const std::shared_ptr<KWButton> order[] = {identifyButton, useButton,    talkButton,     tradeButton(), shopButton,
                                               addVIPButton,   eatButton,    attackButton(), lightButton};
    for (const auto& button : order) {
        button->addActionListener(this);
        add(button);
    }
}

ButtonPanel::~ButtonPanel() {
    // Reads the fields directly rather than calling tradeButton() or attackButton(), so destroying
    // a panel never creates a button.
    if (tradeButtonField()) tradeButtonField()->removeActionListener(this);
    if (attackButtonField()) attackButtonField()->removeActionListener(this);
}

bool ButtonPanel::setButtons(const std::shared_ptr<zun::kestavel::Item>& newItem) {
    item = newItem;
    // Each call starts from all buttons hidden; a null item leaves them hidden and returns false
    // without changing the panel's own visibility.
    reset();
    if (!item) return false;
    const int16_t type = item->getType();
    const auto* npc = dynamic_cast<const zun::kestavel::Npc*>(item.get());
    const auto* animal = dynamic_cast<const zun::kestavel::Animal*>(item.get());
    const bool player = item->isPlayer();
    // May be null; the use button is shown only when it exists and lists at least one product.
    const auto rules = zun::kestavel::UseEntries::getProductByIngredient(type);

    identifyButton->setVisible(zun::kestavel::IdentifyEntries::contains(type));
    useButton->setVisible(rules && rules->size() > 0);
    talkButton->setVisible(npc != nullptr && npc->hasDialogs());
    tradeButton()->setVisible(player);
    shopButton->setVisible(npc != nullptr && npc->hasCatalogs());
    attackButton()->setVisible(player || (animal != nullptr && animal->isAttackable()));
    addVIPButton->setVisible(player);
    eatButton->setVisible(item->isFood() || item->isPotion());
    lightButton->setVisible(item->isTorch());

    // The panel is visible only if at least one child was made visible above; for example, food
    // shows only the eat button, which is enough to show the panel.
    bool any = false;
    for (const auto& child : components) any = any || child->isVisible();
    KWContainer::setVisible(any);
    setLayoutRequired(true);
    repaint();
    return any;
}

void ButtonPanel::reset() {
    for (const auto& child : components) child->setVisible(false);
}

void ButtonPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    // With no item shown, every button press is ignored.
    if (!item) return;
    // Held for the whole action: a panel opened here may show another object.
    const std::shared_ptr<zun::kestavel::Item> target = item;
    auto* sed = EngineFrame::sed;
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    const auto npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(target);
    if (sameSource(event, identifyButton.get())) {
        if (sed != nullptr) sed->identify(target->getID());
    } else if (sameSource(event, useButton.get())) {
        if (EngineFrame::usePanel) EngineFrame::usePanel->showProducts(target);
    } else if (sameSource(event, talkButton.get())) {
        if (npc && EngineFrame::dialogPanel) EngineFrame::dialogPanel->show(npc);
    } else if (sameSource(event, tradeButton().get())) {
        if (!player) return;
        // When out of reach, only the status message is shown; the partner and the button colour
        // stay as they were.
        if (!player->isReachable(*target)) {
            if (EngineFrame::statusPanel)
                EngineFrame::statusPanel->update(core::Messages::getMessage(core::Messages::TOO_FAR_FOR_TRADE));
            return;
        }
        const int64_t partner = player->getTradepartner();
        // Example: partner 7, target 9, trade window hidden: the request to 7 is withdrawn, then 9
        // is asked. If the trade window is shown and the partner is not 9, the open trade is
        // cancelled instead.
        const bool otherPartner = partner != zun::kestavel::Character::NO_TRADE_PARTNER && partner != target->getID();
        if (EngineFrame::tradePanel && EngineFrame::tradePanel->isVisible() && partner != target->getID()) {
            EngineFrame::tradePanel->cancelByMyself();
        } else if (otherPartner && sed != nullptr) {
            sed->cancelAskForTrade(partner);
        }
        // Sets the partner before sending, so the state is updated before the server hears of the
        // request; the button then turns green.
        player->setTradepartner(target->getID());
        player->setAskForTrade(true);
        if (sed != nullptr) sed->askForTrade(target->getID());
        setTradeButtonStatus(true);
    } else if (sameSource(event, shopButton.get())) {
        // A trade window still open is cancelled before the shop opens.
        if (EngineFrame::tradePanel && EngineFrame::tradePanel->isVisible()) EngineFrame::tradePanel->cancelByMyself();
        if (npc && EngineFrame::shopPanel) EngineFrame::shopPanel->show(npc);
    } else if (sameSource(event, attackButton().get())) {
        // This is the toggle's state after the click. If pressed, the attack starts through the
        // item click. If released, the attack stops only when there is no player or the player has
        // no distance weapon; otherwise nothing changes here.
        if (attackButton()->isPressed()) {
            DefaultAction::itemClicked(target);
        } else if (!player || !player->hasDistanceWeapon()) {
            EngineFrame::stopAttack();
            setAttackButtonPressed(false);
        }
    } else if (sameSource(event, addVIPButton.get())) {
        const auto* character = dynamic_cast<const zun::kestavel::Character*>(target.get());
        // A friend request needs a character with a name and the friends panel.
        if (character != nullptr && character->getName() && EngineFrame::VIPS)
            EngineFrame::VIPS->friendRequest(*character->getName());
    } else if (sameSource(event, eatButton.get())) {
        DefaultAction::eat(target);
    } else if (sameSource(event, lightButton.get())) {
        DefaultAction::itemClicked(target);
    }
}

void ButtonPanel::updateLightButton(bool flag) {
    lightButton->setPressed(flag);
    lightButton->repaint();
}

bool ButtonPanel::isUseButtonVisible() const { return useButton->isVisible(); }

void ButtonPanel::setTradeButtonStatus(bool trade) {
    const auto& button = tradeButton();
    button->setBgBitmap(trade ? GUIConstants::BUTTON_BG_GREEN() : GUIConstants::BG_BUTTON_BLUE());
    button->repaint();
}

void ButtonPanel::setAttackButtonPressed(bool pressed) {
    const auto& button = attackButton();
    button->setBgBitmap(pressed ? GUIConstants::BG_BUTTON_RED() : GUIConstants::BG_BUTTON_BLUE());
    button->setPressed(pressed);
    button->repaint();
}

void ButtonPanel::enableAttackButton(bool enabled) {
    const auto& button = attackButton();
    button->setEnabled(enabled);
    // Disabling also presses the button, and enabling releases it.
    button->setPressed(!enabled);
    button->repaint();
}

// Reads the shared button, creating it if no panel has yet.
bool ButtonPanel::isAattackButtonPressed() { return attackButton()->isPressed(); }

}  // namespace quilmar::client
