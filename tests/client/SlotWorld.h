/*
 * Builds the game screen's item views over a small test world for slot tests. The constructor
 * defines the item types, resets the static state of the toolkit, engine and views, and logs in
 * the player at tile 5,5 with strength 1. It then fills the EngineFrame globals with fresh panels,
 * places them on a 1024 × 768 root, and installs the request recorder. Helpers create registered
 * items, place them the way server events do, paint the screen so slot positions are known, and
 * send mouse events through the root at a slot's centre. The destructor unhooks requests and
 * selection first, then releases the views and resets the static state.
 */
#pragma once

// The item views of the game screen over a small world: the local player with
// its 13 slot views, the hot item bar, the inventory, the equipment window and
// the two container windows on a root of 1024 × 768 with the two drop-abort
// listeners, and a request writer that records what it is asked to send.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/AbortListener.h"
#include "client/ContainerPanel.h"
#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/ForceDropAbort.h"
#include "client/GUIConstants.h"
#include "client/HotItemBar.h"
#include "client/InfoPanel.h"
#include "client/RecordingRequests.h"
#include "client/Inventory.h"
#include "client/ItemSlot.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/TorchQueue.h"
#include "core/CharacterSlots.h"
#include "core/constants/StatConstants.h"
#include "engine/ItemWorld.h"
#include "gui/KWBar.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWLabel.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "gui/event/KWEvent.h"
#include "kestavel/Container.h"
#include "kestavel/Depot.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "support/MouseButtons.h"

namespace slotsupport {

using quilmar::client::EngineFrame;
using quilmar::core::CharacterSlots;
using zun::gui::event::KWEvent;
using zun::kestavel::Container;
using zun::kestavel::Item;
using zun::kestavel::ItemType;

using testsupport::LEFT;
using testsupport::RIGHT;
// The id the player logs in with.
constexpr int64_t PLAYER_ID = 7000;

// Types: 10 a unique stone (ItemWorld), 40 arrows that stack (ammo slot), 41 a
// helmet (head slot, 30 structure points), 42 an anvil too heavy to carry,
// 20 a chest of 4 slots, 21 a bag of 30 slots, 22 a pouch of 8 slots, 23 a
// depot of 6 slots, 31 a torch held in the weapon hand, 43 a mail shirt of
// weight 5000, 44 a two-handed pike, 45 a two-handed bow, 47 a shield, 50 a shopkeeper.
class SlotWorld : public testsupport::ItemWorld {
protected:
    SlotWorld() {
        namespace fs = std::filesystem;
        // The item definitions are written into the temporary directory's data folder, while
        // data/gui is linked from the sample tree so the panels find their graphics.
        fs::create_directories(fs::path(dir.path()) / "data");
        fs::create_directory_symlink(fs::path(testsupport::sampleRoot().path()) / "data/gui",
                                     fs::path(dir.path()) / "data/gui");
        // Each definition is a text of "key = value" lines, so a missing key takes its default for
        // the type class named in the second argument.
        itemType(40, "Item", "sprite = flat.mdl\nname = Arrow\nis_moveable = true\nplayerslot = 9\nweight = 1\n");
        itemType(41, "Item",
                 "sprite = flat.mdl\nname = Helmet\nis_moveable = true\nis_unique = true\nplayerslot = 0\n"
                 "structurepoints = 30\n");
        itemType(42, "Item", "sprite = flat.mdl\nname = Anvil\nis_moveable = true\nplayerslot = 0\nweight = 900000\n");
        itemType(20, "Container", "sprite = flat.mdl\nmaxSlots = 4\nis_unique = true\n");
        itemType(21, "Container", "sprite = flat.mdl\nmaxSlots = 30\nis_moveable = true\nis_unique = true\nplayerslot = 8\n");
        itemType(22, "Container", "sprite = flat.mdl\nmaxSlots = 8\nis_moveable = true\nis_unique = true\nplayerslot = 8\n");
        itemType(23, "Depot", "sprite = flat.mdl\nmaxSlots = 6\nmaxItems = 20\nis_unique = true\n");
        itemType(31, "Torch",
                 "sprite = flat.mdl\nburningTime = 600\nlight = FF8000 5\nis_moveable = true\nplayerslot = 3\n");
        itemType(43, "Item", "sprite = flat.mdl\nname = Mail\nis_unique = true\nplayerslot = 5\nweight = 5000\n");
        itemType(44, "Weapon",
                 "sprite = flat.mdl\nname = Pike\nis_unique = true\nplayerslot = 3\nsecondplayerslot = 4\n"
                 "offense = 1 1 1 1\nreach = 1\n");
        itemType(45, "DistanceWeapon",
                 "sprite = flat.mdl\nname = Bow\nis_unique = true\nplayerslot = 3\nsecondplayerslot = 4\n"
                 "reloadtime = 2\ndistance = 8\n");
        itemType(47, "Item", "sprite = flat.mdl\nname = Shield\nis_moveable = true\nplayerslot = 4\nweight = 1\n");
        itemType(50, "Npc", "sprite = flat.mdl\n");
        // Static state from earlier tests is cleared before anything is built, so ids, pointer
        // content and registered views start empty.
        quilmar::client::GUIConstants::resetForTests();
        zun::gui::KWContainer::resetForTests();
        zun::gui::KWPointer::resetForTests();
        quilmar::client::ItemSlot::resetForTests();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        player = zun::kestavel::Kestavel::getEngine()->getPlayer();
        zun::kestavel::Player::markedTile().clear();
        player->login(PLAYER_ID);
        player->setPos(false, 0, 5, 5, 0);
        // Strength 1 limits what the player can carry, which the anvil's weight of 900000 and the
        // mail's 5000 are tested against.
        player->setStat(quilmar::core::constants::StatConstants::STRENGTH, 1, 0, 0);

        // The root gets no screen buffer; paint() supplies a frame buffer instead.
        root = std::make_unique<zun::gui::KWContainer>(static_cast<zun::gui::KWComponent::ScreenBuffer*>(nullptr));
        root->setBounds(0, 0, 1024, 768);
        // The drop-abort listener on the root is added before any panel.
        root->addMouseListener(&quilmar::client::ForceDropAbort::getInstance());
        // The two container windows sit side by side at y 390, at x 3 and x 212.
        EngineFrame::PRIM_PANEL = std::make_shared<quilmar::client::ContainerPanel>(3, 390);
        EngineFrame::SEC_PANEL = std::make_shared<quilmar::client::ContainerPanel>(212, 390);
        EngineFrame::SML = std::make_shared<quilmar::client::SlotMouseListener>();
        // One view for each of the 13 player slots, each with that slot's default picture.
        for (int16_t i = 0; i < 13; ++i) {
            EngineFrame::ITEM_SLOTS[i] = std::make_shared<quilmar::client::ItemSlot>(player, i);
            EngineFrame::ITEM_SLOTS[i]->setFgBitmap(zun::kestavel::Player::DEFAULT_SLOT_GFX()[i]);
        }
        EngineFrame::inventory = std::make_shared<quilmar::client::Inventory>();
        EngineFrame::hotItems = std::make_shared<quilmar::client::HotItemBar>();
        EngineFrame::equipment = std::make_shared<quilmar::client::Equipment>();
        EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
        EngineFrame::TORCH_QUEUE = std::make_shared<quilmar::client::TorchQueue>();
        EngineFrame::infoPanel = std::make_shared<quilmar::client::InfoPanel>();
        // The info window starts hidden; selecting an item shows it.
        EngineFrame::infoPanel->setVisible(false);
        for (const auto& panel : std::initializer_list<std::shared_ptr<zun::gui::KWComponent>>{
                 EngineFrame::inventory, EngineFrame::hotItems, EngineFrame::equipment, EngineFrame::PRIM_PANEL,
                 EngineFrame::SEC_PANEL, EngineFrame::statusPanel, EngineFrame::infoPanel})
            root->add(panel);
        // The second abort listener is added after all panels have been placed.
        root->addMouseListener(&abortListener);
        // The recorder has already installed itself; this assigns the same pointer again.
        EngineFrame::sed = &requests;
    }
    // Requests and selection are cleared before any view or item goes, so teardown neither records
    // requests nor marks freed items. The recorder member is destroyed after this body and puts
    // back the writer that was installed before the fixture.
    ~SlotWorld() override {
        EngineFrame::sed = nullptr;
        quilmar::client::SlotMouseListener::unselectOldItem();
        zun::kestavel::Player::markedTile().clear();
        // The root goes before the global panels it holds, then the globals, then the static
        // toolkit and engine state.
        root.reset();
        EngineFrame::inventory.reset();
        EngineFrame::hotItems.reset();
        EngineFrame::equipment.reset();
        EngineFrame::statusPanel.reset();
        EngineFrame::TORCH_QUEUE.reset();
        EngineFrame::infoPanel.reset();
        EngineFrame::shopPanel.reset();
        EngineFrame::PRIM_PANEL.reset();
        EngineFrame::SEC_PANEL.reset();
        for (auto& slot : EngineFrame::ITEM_SLOTS) slot.reset();
        EngineFrame::SML.reset();
        quilmar::client::ItemSlot::resetForTests();
        zun::gui::KWPointer::resetForTests();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        zun::gui::KWContainer::resetForTests();
        zun::gui::KWScrollBar::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
    }

    // A registered object of the type.
    std::shared_ptr<Item> make(int64_t id, int16_t type) {
        auto item = ItemType::getInstance(id, type);
        EXPECT_NE(item, nullptr) << "type " << type;
        return item;
    }
    std::shared_ptr<Container> container(int64_t id, int16_t type) {
        // Yields nullptr when the type is not a container.
        return std::dynamic_pointer_cast<Container>(make(id, type));
    }
    // Puts an item into a player slot as the server's events do.
    void wear(const std::shared_ptr<Item>& item, int16_t slot) {
        // ASSERT returns early on failure, so the views are updated only after a successful
        // placement.
        ASSERT_TRUE(item->setPos(player, slot));
        EngineFrame::SML->updatePlayerPanels(item, slot);
    }
    // Callers run this before reading slot centres, so every view has painted at its place.
    void layout() {
        zun::kestavel::FrameBuffer fb(1024, 768, 32);
        paint(fb);
    }
    // Paints the whole root afresh, as the game loop does every frame.
    void paint(zun::kestavel::FrameBuffer& fb) {
        // Repaint first so the whole tree is drawn, not just the parts marked as changed.
        root->repaint();
        root->paint(fb);
    }
    // Mouse gestures at a slot's centre, through the root as the toolkit dispatches them.
    void dragFrom(const std::shared_ptr<quilmar::client::ItemSlot>& slot) {
        ASSERT_NE(slot, nullptr);
        layout();
        // A press followed by a drag at the same spot starts carrying the slot's item.
        root->processMouseEvent(KWEvent::MOUSE_PRESSED, cx(*slot), cy(*slot), LEFT);
        root->processMouseMotionEvent(KWEvent::MOUSE_DRAGGED, cx(*slot), cy(*slot), LEFT);
    }
    void hover(const std::shared_ptr<quilmar::client::ItemSlot>& slot) {
        // Dragging over a slot without releasing, with the left button held.
        root->processMouseMotionEvent(KWEvent::MOUSE_DRAGGED, cx(*slot), cy(*slot), LEFT);
    }
    void releaseOn(const std::shared_ptr<quilmar::client::ItemSlot>& slot, int32_t mods = LEFT) {
        ASSERT_NE(slot, nullptr);
        layout();
        // Paints first, so the release goes to the slot's current position.
        root->processMouseEvent(KWEvent::MOUSE_RELEASED, cx(*slot), cy(*slot), mods);
    }
    void releaseAt(int32_t x, int32_t y, int32_t mods = LEFT) {
        root->processMouseEvent(KWEvent::MOUSE_RELEASED, x, y, mods);
    }
    void pressAt(int32_t x, int32_t y, int32_t mods) { root->processMouseEvent(KWEvent::MOUSE_PRESSED, x, y, mods); }
    // Centre of a slot in screen coordinates: a view at absolute x 100 and width 32 gives 116.
    static int32_t cx(const quilmar::client::ItemSlot& slot) { return slot.getAbsX() + slot.getWidth() / 2; }
    static int32_t cy(const quilmar::client::ItemSlot& slot) { return slot.getAbsY() + slot.getHeight() / 2; }
    static std::shared_ptr<quilmar::client::ItemSlot> view(int16_t slot) { return EngineFrame::ITEM_SLOTS[slot]; }
    static std::shared_ptr<Item> pointerItem() {
        // The item the pointer carries, as ItemSlot::itemOf reads it from the pointer's content.
        return quilmar::client::ItemSlot::itemOf(zun::gui::KWPointer::getInstance()->getContent());
    }

    std::shared_ptr<zun::kestavel::Player> player;
    std::unique_ptr<zun::gui::KWContainer> root;
    quilmar::client::AbortListener abortListener;
    // Declared last, so it is destroyed first after the destructor body and restores
    // EngineFrame::sed then.
    clienttest::RecordingRequests requests;
};

}  // namespace slotsupport
