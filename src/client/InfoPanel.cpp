/*
 * Runs the information window. setPanel shows an item or a spell by hiding every fact sub-panel,
 * filling the thumbnail and making one sub-panel visible, whose height depends on which button
 * rows are shown. For items, the title is built by updateTitle at paint time, and only when the
 * object or its quantity changed. The opponent hit point panel is a single instance shared by all
 * windows and made on first use. oppId is set through setMarkedOpponent; this file only clears it,
 * telling the server dispatcher when one exists.
 */
#include "client/InfoPanel.h"

#include <string>

#include "client/ButtonPanel.h"
#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/HotUseButtonPanel.h"
#include "client/InfoLabel.h"
#include "client/OpponentHitpointsPanel.h"
#include "client/info/AmmoPanel.h"
#include "client/info/AnimalPanel.h"
#include "client/info/ArmourPanel.h"
#include "client/info/BookPanel.h"
#include "client/info/ContainerPanel.h"
#include "client/info/DistanceWeaponPanel.h"
#include "client/info/FoodPanel.h"
#include "client/info/ItemPanel.h"
#include "client/info/MagicPanel.h"
#include "client/info/MonsterPanel.h"
#include "client/info/NpcPanel.h"
#include "client/info/PlayerPanel.h"
#include "client/info/TorchPanel.h"
#include "client/info/WeaponPanel.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Character.h"
#include "kestavel/IdentifyEntries.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/Torch.h"
#include "kestavel/magic/MagicType.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client {

namespace {

// A function-local static, so hp() and resetForTests reach the same pointer.
std::shared_ptr<OpponentHitpointsPanel>& hpField() {
    static std::shared_ptr<OpponentHitpointsPanel> panel;
    return panel;
}

}  // namespace

const std::shared_ptr<OpponentHitpointsPanel>& InfoPanel::hp() {
    auto& panel = hpField();
    // Built on the first call; after resetForTests the next call builds a new one.
    if (!panel) panel = std::make_shared<OpponentHitpointsPanel>();
    return panel;
}

void InfoPanel::resetForTests() {
    hpField().reset();
    ButtonPanel::resetForTests();
}

InfoPanel::InfoPanel() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(1, 2)) {
    auto spacer = std::make_shared<zun::gui::KWContainer>();
    spacer->setSize(170, 24);
    spacer->setBgColor(0);
    spacer->setBorder(nullptr);
    close = std::make_shared<zun::gui::KWButton>(GUIConstants::CLOSE_GFX());
    close->setSize(24, 24);
    close->setBgColor(0);
    close->addActionListener(this);
    thumbnail = std::make_shared<zun::gui::KWLabel>();
    thumbnail->setBgColor(0);
    gap = std::make_shared<zun::gui::KWLabel>();
    gap->setSize(WIDTH, 10);
    gap->setBgColor(0);
    gap->setVisible(false);
    name = std::make_shared<InfoLabel>();
    name->setFgColor(InfoLabel::HEADING_COLOR);
    buttonPanel = std::make_shared<ButtonPanel>();
    hotUsePanel = std::make_shared<HotUseButtonPanel>();
    // Calls the base setVisible directly, because HotUseButtonPanel's own setVisible takes an item
    // and rebuilds its buttons.
    hotUsePanel->KWContainer::setVisible(false);
    animalPanel = std::make_shared<info::AnimalPanel>();
    monsterPanel = std::make_shared<info::MonsterPanel>();
    playerPanel = std::make_shared<info::PlayerPanel>();
    itemPanel = std::make_shared<info::ItemPanel>();
    containerPanel = std::make_shared<info::ContainerPanel>();
    armourPanel = std::make_shared<info::ArmourPanel>();
    weaponPanel = std::make_shared<info::WeaponPanel>();
    ammoPanel = std::make_shared<info::AmmoPanel>();
    distanceWeaponPanel = std::make_shared<info::DistanceWeaponPanel>();
    npcPanel = std::make_shared<info::NpcPanel>();
    foodPanel = std::make_shared<info::FoodPanel>();
    bookPanel = std::make_shared<info::BookPanel>();
    torchPanel = std::make_shared<info::TorchPanel>();
    magicPanel = std::make_shared<info::MagicPanel>();

    // Each part is added once here; afterwards parts are only shown or hidden, never added again.
    add(spacer);
    add(close);
    add(name);
    add(thumbnail);
    add(gap);
    add(hp());
    add(buttonPanel);
    add(hotUsePanel);
    for (const std::shared_ptr<zun::gui::KWComponent>& panel :
         std::initializer_list<std::shared_ptr<zun::gui::KWComponent>>{
             animalPanel, monsterPanel, playerPanel, itemPanel, containerPanel, armourPanel, weaponPanel, ammoPanel,
             distanceWeaponPanel, npcPanel, foodPanel, bookPanel, torchPanel, magicPanel})
        add(panel);
    // All fact sub-panels start hidden; each setPanel shows exactly one.
    hidePanels();
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setSize(WIDTH, HEIGHT);
    // Starts hidden through the base call, which skips the override's opponent and item handling.
    KWContainer::setVisible(false);
}

InfoPanel::~InfoPanel() = default;

void InfoPanel::setPanel(const ItemPtr& newItem) { setPanel(newItem, true); }

void InfoPanel::setPanel(const ItemPtr& newItem, bool showButtonPanel) {
    // A null object changes nothing, and neither does the player's own character, which is matched
    // by id.
    if (!newItem) return;
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (player && player->getID() == newItem->getID()) return;
    // A pending trade request to someone other than the newly shown object is cancelled on the
    // server, when connected, and cleared locally.
    if (player && player->isAskForTrade() && player->getTradepartner() != newItem->getID()) {
        if (EngineFrame::sed != nullptr) EngineFrame::sed->cancelAskForTrade(player->getTradepartner());
        player->resetAskForTrade();
    }
    // oldId records the previous object's id; titleBuilt=false makes the next updateTitle rebuild
    // the title regardless.
    if (item) oldId = item->getID();
    item = newItem;
    titleBuilt = false;

    hp()->setVisible(false);
    // Animals and players show the opponent hit points; any other object ends a marked opponent.
    if (item->isAnimal() || item->isPlayer())
        hp()->setVisible(true);
    else if (oppId != NO_OPPONENT)
        unmarkOpponent();

    gap->setVisible(false);
    // identified is false for types listed in IdentifyEntries, and it is passed to the chosen
    // sub-panel together with the item.
    const bool identified = showDetails(item->getType());
    hidePanels();

    thumbnail->setFgBitmap(item->getThumbnail());
    thumbnail->setBgBitmap(nullptr);
    thumbnail->setSize(LARGE_THUMBNAIL_SIZE, LARGE_THUMBNAIL_SIZE);

    // choosePanel tests kinds in a fixed order, so an object of several kinds, such as a monster
    // that is also an animal, gets the first match.
    std::shared_ptr<info::ItemPanel> panel = choosePanel(*item);
    panel->setInfos(item, identified);
    // Only an actual Torch object passes its burning state; an item flagged as a torch but of
    // another class sets the light button to off.
    if (item->isTorch()) {
        const auto* torch = dynamic_cast<const zun::kestavel::Torch*>(item.get());
        buttonPanel->updateLightButton(torch != nullptr && torch->isBurning());
    }

    if (showButtonPanel && !item->isShopItem()) {
        // setButtons reports whether the item has action buttons; only then is the production row
        // offered. The sub-panel height becomes 120 with action buttons only, 84 with production
        // buttons as well, and 166 with neither.
        if (buttonPanel->setButtons(item)) {
            const bool production = hotUsePanel->setVisible(item);
            panel->setHeight(production ? HEIGHT_WITH_BUTTONS_AND_USE_BUTTONS : HEIGHT_WITH_BUTTONS);
        } else {
            panel->setHeight(HEIGHT_WITHOUT_BUTTONS);
            hotUsePanel->KWContainer::setVisible(false);
        }
    } else {
        // Shop items, and calls with showButtonPanel false, show no button rows.
        buttonPanel->setVisible(false);
        hotUsePanel->KWContainer::setVisible(false);
        panel->setHeight(HEIGHT_WITHOUT_BUTTONS);
    }
    panel->setVisible(true);
    setLayoutRequired(true);
    repaint();
}

std::shared_ptr<info::ItemPanel> InfoPanel::choosePanel(const zun::kestavel::Item& object) const {
    if (object.isMonster()) return monsterPanel;
    if (object.isAnimal()) return animalPanel;
    if (object.isPlayer()) return playerPanel;
    if (object.isNPC()) return npcPanel;
    if (object.isContainer()) return containerPanel;
    if (object.isArmour()) return armourPanel;
    if (object.isWeapon()) return weaponPanel;
    if (object.isDistanceWeapon()) return distanceWeaponPanel;
    if (object.isAmmo()) return ammoPanel;
    if (object.isFood()) return foodPanel;
    if (object.isBook()) return bookPanel;
    if (object.isTorch()) return torchPanel;
    return itemPanel;
}

void InfoPanel::setPanel(const MagicTypePtr& magictype) {
    if (!magictype) return;
    // A spell clears the shown item, so refresh and updateTitle do nothing until an item is shown
    // again. For that reason the name label is set directly here.
    item.reset();
    titleBuilt = false;
    buttonPanel->setVisible(false);
    hotUsePanel->KWContainer::setVisible(false);
    hp()->setVisible(false);
    // The gap label is shown only for spells; the item path hides it.
    gap->setVisible(true);
    if (oppId != NO_OPPONENT) unmarkOpponent();
    hidePanels();
    thumbnail->setFgBitmap(magictype->getBitmap());
    // The flavour picture goes in the background slot; item views clear that slot.
    thumbnail->setBgBitmap(zun::kestavel::magic::MagicType::getFlavorGfx(magictype->getFlavor()));
    thumbnail->setSize(SMALL_THUMBNAIL_SIZE, SMALL_THUMBNAIL_SIZE);
    name->setText(magictype->getName());
    magicPanel->setInfos(*magictype);
    magicPanel->setVisible(true);
    setLayoutRequired(true);
    repaint();
}

bool InfoPanel::showDetails(int16_t type) {
    if (!isVisible()) setVisible(true);
    // Visibility goes through the override, which only passes true on to the base.
    return !zun::kestavel::IdentifyEntries::contains(type);
}

void InfoPanel::refresh() {
    // Rebuilds from the held item with buttons. Nothing happens while hidden, and hiding clears
    // item anyway.
    if (item && isVisible()) setPanel(item, true);
}

void InfoPanel::hidePanels() {
    for (const std::shared_ptr<zun::gui::KWComponent>& panel :
         std::initializer_list<std::shared_ptr<zun::gui::KWComponent>>{
             animalPanel, monsterPanel, playerPanel, itemPanel, containerPanel, armourPanel, weaponPanel, ammoPanel,
             distanceWeaponPanel, npcPanel, foodPanel, bookPanel, torchPanel, magicPanel})
        panel->setVisible(false);
}

void InfoPanel::setVisible(bool v) {
    if (!v) {
        // Hiding unmarks the opponent only while a dispatcher exists, but always drops the item.
        // After that getItem returns null and production clicks are ignored.
        if (EngineFrame::sed != nullptr && oppId != NO_OPPONENT) unmarkOpponent();
        item.reset();
    }
    KWContainer::setVisible(v);
}

void InfoPanel::unmarkOpponent() {
    // oppId is cleared even when there is no dispatcher to tell.
    if (EngineFrame::sed != nullptr) EngineFrame::sed->unmarkOpponent();
    oppId = NO_OPPONENT;
}

void InfoPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    // Only the close button is listened to here; closing goes through the setVisible override.
    if (event.getSource() == static_cast<const void*>(close.get())) setVisible(false);
}

void InfoPanel::updateKarma(int16_t karma) { playerPanel->updateKarma(karma); }

void InfoPanel::updateLightButton(bool flag) { buttonPanel->updateLightButton(flag); }

void InfoPanel::updateBurningTime(const std::string& time) { torchPanel->update(time); }

void InfoPanel::updateTitle() {
    if (!item) return;
    const int16_t menge = item->getMenge();
    // Skips the rebuild while the same object is shown with the same quantity, since paint calls
    // this on each paint.
    if (titleBuilt && menge == oldMenge && item->getID() == oldId) return;
    std::string title;
    // A missing type name shows as the text null.
    const std::string typeName = item->getTypeName().value_or("null");
    // Any quantity other than 1 is shown as a count: type name T with quantity 5 gives "T (5)",
    // and quantity 0 gives "T (0)".
    if (menge != 1) {
        title = typeName + " (" + std::to_string(menge) + ")";
    } else if (item->isPlayer() || item->isNPC()) {
        // A player or NPC with quantity 1 shows its own name, or the type name when it is not a
        // Character.
        const auto* character = dynamic_cast<const zun::kestavel::Character*>(item.get());
        title = character != nullptr ? character->getName().value_or("null") : typeName;
    } else if (item->isBook()) {
        title = "Title :" + typeName;
    } else {
        title = typeName;
    }
    name->setText(title);
    name->repaint();
    // The weight shown is that of the quantity in the title.
    choosePanel(*item)->updateWeight();
    oldMenge = menge;
    oldId = item->getID();
    titleBuilt = true;
}

void InfoPanel::paint(FrameBuffer& fb) {
    // The title is built before the children paint, so the name label draws the new text.
    updateTitle();
    KWContainer::paint(fb);
}

}  // namespace quilmar::client
