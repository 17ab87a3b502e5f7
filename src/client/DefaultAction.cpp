/*
 * Carries out the default action on a clicked object. The object's kind is tested in a fixed
 * order: attack target, then container, torch, NPC, food, potion, book and money, with anything
 * else used as an ingredient. The helpers in the anonymous namespace each handle one case. They
 * change the local model, update the affected views through EngineFrame's class-wide panels, and
 * send the matching request through EngineFrame::sed when a server connection exists. Each view
 * and the dispatcher is checked for null before use. Refusals are shown as a status-line message
 * instead of being acted on.
 */
#include "client/DefaultAction.h"

#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "client/ButtonPanel.h"
#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/InfoPanel.h"
#include "client/ItemSlot.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/TorchQueue.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/use/UsePanel.h"
#include "core/CharacterSlots.h"
#include "core/Messages.h"
#include "kestavel/Animal.h"
#include "kestavel/Character.h"
#include "kestavel/Container.h"
#include "kestavel/DistanceWeapon.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/LootContainer.h"
#include "kestavel/Map.h"
#include "kestavel/Money.h"
#include "kestavel/Npc.h"
#include "kestavel/Player.h"
#include "kestavel/Torch.h"
#include "kestavel/UseEntries.h"
#include "kestavel/lighting/Light.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"
#include "tools/StringTools.h"

namespace quilmar::client {

using quilmar::core::Messages;
using zun::kestavel::Animal;
using zun::kestavel::Character;
using zun::kestavel::Container;
using zun::kestavel::DistanceWeapon;
using zun::kestavel::Item;
using zun::kestavel::Kestavel;
using zun::kestavel::LootContainer;
using zun::kestavel::Map;
using zun::kestavel::Money;
using zun::kestavel::Npc;
using zun::kestavel::Player;
using zun::kestavel::Torch;
using zun::kestavel::UseEntries;
using zun::tools::Logger;

namespace {

// Messages::getMessage turns the message id into its text for the status line.
void showMessage(int32_t id) { EngineFrame::showStatus(Messages::getMessage(id)); }

// The character's name, or the type name when it has none or only blanks.
std::string nameOf(const Item& target) {
    if (const auto* character = dynamic_cast<const Character*>(&target)) {
        const std::optional<std::string>& name = character->getName();
        if (name && !zun::tools::StringTools::trim(*name).empty()) return *name;
    }
    return target.getTypeName().value_or("");
}

// The money after picking up `menge` coins worth `value` each: the product in
// 64 bits, the sum held at the largest value instead of wrapping negative.
int64_t creditedMoney(int64_t money, int16_t menge, int16_t value) {
    // Both factors are int16, so the product fits easily: 32767 times 32767 is about 1.07e9.
    const int64_t gain = static_cast<int64_t>(menge) * static_cast<int64_t>(value);
    // For example, money of max-5 with 3 coins of value 2 gives a gain of 6, which exceeds the
    // room of 5, so the result stays at max.
    if (gain > 0 && money > std::numeric_limits<int64_t>::max() - gain) return std::numeric_limits<int64_t>::max();
    if (gain < 0 && money < std::numeric_limits<int64_t>::min() - gain) return std::numeric_limits<int64_t>::min();
    return money + gain;
}

void releaseLightButton() {
    if (EngineFrame::infoPanel) EngineFrame::infoPanel->updateLightButton(false);
}

void refreshInfoPanel() {
    if (EngineFrame::infoPanel) EngineFrame::infoPanel->refresh();
}

// Removes the potion, food or book; a stack only when this is its last piece.
void consume(const std::shared_ptr<Item>& item) {
    // A stack with more pieces is only sent to the server, and the server's answer presumably
    // lowers the count.
    if (item->getMenge() == 1) EngineFrame::removeItem(item);
}

// A distance attack spends one arrow (or the thrown weapon) and starts the
// reload; false when the shot is refused (the status line says why).
bool prepareShot(Player& player, const std::shared_ptr<DistanceWeapon>& weapon, const Item& target) {
    const int64_t now = Map::now;
    // The checks run in this order: reload, walking, reach, ammo present, then ammo type. Only the
    // first failing check is reported.
    if (now < player.getNextShot()) {
        showMessage(Messages::WEAPON_NOT_RELOADED);
        return false;
    }
    if (now < EngineFrame::nextMove) {
        showMessage(Messages::NO_SHOT_DURING_WALK);
        // A shot refused during a walk also releases a held attack button, so it does not keep
        // firing.
        if (ButtonPanel::isAattackButtonPressed()) ButtonPanel::setAttackButtonPressed(false);
        return false;
    }
    if (!player.isReachable(target, weapon->getDistance())) {
        showMessage(Messages::TARGET_OUT_OF_REACH);
        return false;
    }
    // Without ammo the weapon itself is spent, as with a thrown weapon, and the weapon slot's view
    // is updated instead of the ammo slot's.
    std::shared_ptr<Item> spent = weapon;
    int32_t viewSlot = quilmar::core::CharacterSlots::WEAPON;
    if (weapon->needsAmmo()) {
        std::shared_ptr<Item> ammo = player.getAmmo();
        if (!ammo) {
            showMessage(Messages::NO_AMMO_FOR_WEAPON);
            return false;
        }
        if (!weapon->checkAmmo(ammo->getType())) {
            showMessage(Messages::WRONG_AMMO_FOR_WEAPON);
            return false;
        }
        spent = ammo;
        viewSlot = quilmar::core::CharacterSlots::AMMO;
    }
    spent->setMenge(static_cast<int16_t>(spent->getMenge() - 1));
    if (const auto& view = EngineFrame::ITEM_SLOTS[viewSlot]) view->updateMenge(spent);
    // With a reload time of 2500 ms, the next shot is allowed 2500 ms from now and the reload
    // bar's maximum becomes 2 (whole seconds).
    player.setNextShot(now + weapon->getReloadTime());
    // The attack button stays disabled until EngineFrame's ammo timer sees the reload finished and
    // enables it again.
    ButtonPanel::enableAttackButton(false);
    EngineFrame::startAmmoTimer();
    EngineFrame::setAmmoReloadTime(weapon->getReloadTime() / 1000);
    if (EngineFrame::equipment) EngineFrame::equipment->updateCapacityBar();
    return true;
}

void attack(Player& player, const std::shared_ptr<Item>& target) {
    SlotMouseListener::unselectOldItem();
    Player::setMarkedTile(*target);
    // The name is taken before any refusal, so the status text uses the character's name or its
    // type name.
    const std::string name = nameOf(*target);
    // Only distance weapons go through the shot checks. A melee or empty weapon slot attacks at
    // once.
    if (auto weapon = std::dynamic_pointer_cast<DistanceWeapon>(player.getWeapon()))
        if (!prepareShot(player, weapon, *target)) return;
    Logger::println("ATTACKE!", Logger::INFO);
    // The previous opponent is deselected, so at most one target is marked selected.
    if (const std::shared_ptr<Item>& previous = player.getOpponent()) previous->setSelected(false);
    player.setOpponent(target);
    target->setSelected(true);
    if (EngineFrame::infoPanel) {
        EngineFrame::infoPanel->setPanel(target);
        EngineFrame::infoPanel->setVisible(true);
    }
    EngineFrame::showStatus(Messages::getMessage(Messages::ATTACKING).value_or("") + " " + name);
    if (EngineFrame::sed) EngineFrame::sed->attack(target->getID());
}

bool isAttackTarget(const Item& item, const Player& player) {
    if (const auto* animal = dynamic_cast<const Animal*>(&item)) return animal->isAttackable();
    // Any other player can be attacked, but never the local player itself. Only animals that
    // report isAttackable count among animals.
    return item.isPlayer() && &item != &player;
}

void openOrRefuse(const std::shared_ptr<Item>& item, const Player& player) {
    auto* container = dynamic_cast<Container*>(item.get());
    // An openable container is opened through the slot listener. A loot container that is not yet
    // public reports how many seconds it stays private.
    if (container && container->isOpenable(player)) {
        if (EngineFrame::SML) EngineFrame::SML->openContainer(item);
    } else if (const auto* loot = dynamic_cast<const LootContainer*>(item.get())) {
        EngineFrame::showStatus(
            Messages::getMessage(Messages::LOOT_CONTAINER_NOT_PUBLIC, std::to_string(loot->getRestSeconds()), "", ""));
    } else {
        showMessage(Messages::UNABLE_TO_OPEN_CONTAINER);
    }
}

void talkOrTrade(const std::shared_ptr<Item>& item) {
    auto npc = std::dynamic_pointer_cast<Npc>(item);
    if (!npc) return;
    // Dialogs take precedence, so an NPC with both dialogs and catalogs opens the dialog window
    // and never the shop.
    if (npc->hasDialogs()) {
        if (EngineFrame::dialogPanel) EngineFrame::dialogPanel->show(npc);
    } else if (npc->hasCatalogs()) {
        if (EngineFrame::shopPanel) EngineFrame::shopPanel->show(npc);
    }
}

void pickUpMoney(Player& player, const std::shared_ptr<Item>& item) {
    const auto* money = dynamic_cast<const Money*>(item.get());
    // An item flagged as money that is not a Money object adds nothing, since its value counts as
    // 0.
    const int16_t value = money ? money->getValue() : 0;
    player.setMoney(creditedMoney(player.getMoney(), item->getMenge(), value));
    if (EngineFrame::sed) EngineFrame::sed->updateMoney(item->getID());
    EngineFrame::removeItem(item);
    EngineFrame::updateMoney();
}

void useItem(const std::shared_ptr<Item>& item) {
    std::shared_ptr<UseEntries::Rules> rules = UseEntries::getProductByIngredient(item->getType());
    // Exactly one product is made straight away by the server. No rules, or several, open the use
    // window to choose from.
    if (rules && rules->size() == 1) {
        if (EngineFrame::sed) EngineFrame::sed->use(rules->get(0)->getProductType(), item->getID());
    } else if (EngineFrame::usePanel) {
        EngineFrame::usePanel->showProducts(item);
    }
}

}  // namespace

void DefaultAction::itemClicked(const std::shared_ptr<Item>& item) {
    // Shop items are shown in shop windows and have no default action.
    if (!item || item->isShopItem()) return;
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    if (!player) return;
    // Turning towards itself would only lose its facing.
    if (!item->getOwnerItem() && item != player) player->setAngle(*item);

    // Attack targets are handled before the reach check, because reach for attacks depends on the
    // weapon and is checked in prepareShot.
    if (isAttackTarget(*item, *player)) {
        attack(*player, item);
        return;
    }
    // An object out of reach is still handled when its type has use rules. Otherwise the click
    // ends with a message, and a torch also releases the light button.
    if (!player->isReachable(*item)) {
        std::shared_ptr<UseEntries::Rules> rules = UseEntries::getProductByIngredient(item->getType());
        if (!rules || rules->size() == 0) {
            showMessage(Messages::ITEM_OUT_OF_REACH);
            if (item->isTorch()) releaseLightButton();
            return;
        }
    }
    if (item->isContainer()) {
        openOrRefuse(item, *player);
    } else if (item->isTorch()) {
        if (auto torch = std::dynamic_pointer_cast<Torch>(item)) handleTorch(torch);
    } else if (item->isNPC()) {
        talkOrTrade(item);
    } else if (item->isFood()) {
        eat(item);
    } else if (item->isPotion()) {
        Logger::println("Prost, Prost Kamerad...", Logger::INFO);
        // The potion leaves the views before the server is told. A failing send is only logged.
        consume(item);
        try {
            if (EngineFrame::sed) EngineFrame::sed->drink(item->getID());
        } catch (const std::exception& e) {
            Logger::println(e);
        }
    } else if (item->isBook()) {
        EngineFrame::showStatus(std::string("you read a book"));
        // A book leaves the views whatever its count.
        EngineFrame::removeItem(item);
        try {
            if (EngineFrame::sed) EngineFrame::sed->read(item->getID());
        } catch (const std::exception& e) {
            Logger::println(e);
        }
    } else if (item->isMoney()) {
        pickUpMoney(*player, item);
    } else if (item != player) {
        useItem(item);
    }
}

void DefaultAction::handleTorch(const std::shared_ptr<Torch>& torch) {
    if (!torch) return;
    // A torch inside any container cannot be lit. The light button is released to match.
    if (std::dynamic_pointer_cast<Container>(torch->getOwnerItem())) {
        releaseLightButton();
        showMessage(Messages::NO_ENLIGHT);
        return;
    }
    // A burning torch is put out: the server is told, it leaves the burn-down queue, and its light
    // is dropped.
    if (torch->isBurning()) {
        if (EngineFrame::sed) EngineFrame::sed->extinguishLight(torch->getID());
        if (EngineFrame::TORCH_QUEUE) EngineFrame::TORCH_QUEUE->remove(*torch);
        torch->setLight(nullptr);
    } else if (torch->getBurningTime() >= 1) {
        if (EngineFrame::sed) EngineFrame::sed->makeLight(torch->getID());
        if (EngineFrame::TORCH_QUEUE) EngineFrame::TORCH_QUEUE->add(torch);
        const auto& ref = torch->getRefLight();
        // Each lit torch gets its own copy of the reference light, or no light when there is no
        // reference.
        torch->setLight(ref ? std::make_shared<zun::kestavel::lighting::Light>(*ref) : nullptr);
    }
    refreshInfoPanel();
}

void DefaultAction::eat(const std::shared_ptr<Item>& item) {
    if (!item || item->isShopItem()) return;
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    if (!player) return;
    // This reach check also covers calls from outside itemClicked, such as the info window's
    // buttons.
    if (!player->isReachable(*item)) {
        showMessage(Messages::ITEM_OUT_OF_REACH);
        return;
    }
    Logger::println("Endlich was zum Beissen!", Logger::INFO);
    consume(item);
    if (!EngineFrame::sed) return;
    try {
        // The request sent depends on the item's kind, so a potion passed here is reported as
        // drunk. Any other kind is removed from the views without a request.
        if (item->isFood()) EngineFrame::sed->eat(item->getID());
        else if (item->isPotion()) EngineFrame::sed->drink(item->getID());
    } catch (const std::exception& e) {
        Logger::println(e);
    }
}

}  // namespace quilmar::client
