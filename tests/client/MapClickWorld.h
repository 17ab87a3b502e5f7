/*
 * A gtest fixture that builds a throwaway client world inside a temporary folder for tests of map
 * clicks and item views. The constructor works in this order: it clears class-wide state, copies
 * the sample GUI and model folders, writes the item types and use rules, and reads the map. It
 * then gives the central tiles a floor, points the map's view planes at the two local frame
 * buffers, places and logs in the player, and creates the panels. The destructor undoes this in
 * reverse. floorAt and drawnAt share the map's draw queue, the item states and the depth buffer,
 * so each call replaces what the previous call set up.
 */
#pragma once

// A 64 × 64 map (index 0) in the demo projection whose tiles 6..15 × 6..15 are
// floors with their top at 0, the local player (id 5) on tile (10, 10), item
// types of every kind the default action tells apart (all drawn with the
// sample floor sprite, so that a point can pick them), the interface theme of
// the sample data, the game panels of the item views as EngineFrame's
// class-wide fields, and the requests recorded. floorAt(x, z) answers a view
// point that picks tile (x, z).
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/ContainerPanel.h"
#include "client/RecordingRequests.h"
#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/GUIConstants.h"
#include "client/HotItemBar.h"
#include "client/InfoPanel.h"
#include "client/Inventory.h"
#include "client/ItemSlot.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/TorchQueue.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/constants/IOConstants.h"
#include "core/constants/StatConstants.h"
#include "engine/SampleTheme.h"
#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "gui/KWTextOutputArea.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "kestavel/UseEntries.h"
#include "kestavel/modelentries/CollisionData.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "network/client/MemoryChannel.h"
#include "network/client/ServerEventDispatcher.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/SDLSupport.h"

namespace clienttest {

// Each test gets a fresh instance, and it relies on reset() running in both the constructor and
// the destructor for its isolation from other tests.
class MapClickWorld : public ::testing::Test {
protected:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;
    using EngineFrame = quilmar::client::EngineFrame;

    // Passed to Player::login, so the local player's id is 5.
    static constexpr int64_t PLAYER_ID = 5;
    // Item types of the world.
    static constexpr int16_t STONE = 20;
    static constexpr int16_t HEAVY = 21;
    static constexpr int16_t CHEST = 22;
    static constexpr int16_t BAG = 23;
    static constexpr int16_t TORCH = 24;
    static constexpr int16_t POTION = 25;
    static constexpr int16_t BREAD = 26;
    static constexpr int16_t BOOK = 27;
    static constexpr int16_t COINS = 28;
    static constexpr int16_t GRAIN = 29;
    static constexpr int16_t FLOUR = 30;
    // WOLF and SHEEP differ only in name and isAttackable, which lets tests tell an attackable
    // animal from one that is not.
    static constexpr int16_t WOLF = 31;
    static constexpr int16_t SHEEP = 32;
    static constexpr int16_t TRADER = 33;
    static constexpr int16_t BOW = 34;
    static constexpr int16_t ARROWS = 35;
    static constexpr int16_t BOLTS = 36;
    static constexpr int16_t OTHER = 37;
    static constexpr int16_t ROCK = 38;
    static constexpr int16_t CORPSE = 39;
    static constexpr int16_t SPEAR = 40;
    static constexpr int16_t HERB = 41;
    static constexpr int16_t CRATE = 42;  // 2 × 2 tiles

    // By the time this body runs, the members are already built in declaration order: the display
    // is started, the log captured, the temp folder made, and the working folder switched into it.
    // That is why the relative paths below resolve inside dir.
    MapClickWorld() {
        EXPECT_TRUE(displayStarted);
        // Runs before any type file is written, so caches left by an earlier test cannot hold on
        // to its types or models.
        reset();
        namespace fs = std::filesystem;
        fs::create_directories(dir.path() + "/data/models");
        // Both the sprites used here exist only in these copied folders: floor/grass.mdl as the
        // default sprite, and scenery/house.mdl for CRATE.
        fs::copy(testsupport::sampleRoot().path() + "/data/gui", dir.path() + "/data/gui", fs::copy_options::recursive);
        for (const char* models : {"/data/models/floor", "/data/models/scenery"})
            fs::copy(testsupport::sampleRoot().path() + models, dir.path() + models, fs::copy_options::recursive);
        writeTypes();
        map = zun::kestavel::Map::readMap(0, dir.write("m.map", MAP_FILE));
        EXPECT_TRUE(map);
        // Only these 100 tiles, x and z from 6 to 15, get a collision entry; every other tile of
        // the 64 × 64 map has no floor entry.
        for (int16_t x = 6; x < 16; ++x)
            for (int16_t z = 6; z < 16; ++z)
                map->getFloors(x, z)->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(-10, 10, 10));
        // With every pixel at EMPTY_DEPTH, no view point picks anything until floorAt writes its
        // single pixel.
        std::fill(depth.pixelBuffer.begin(), depth.pixelBuffer.end(), zun::kestavel::Kestavel::EMPTY_DEPTH);
        // The other four planes are null; reset() drops the whole override again.
        zun::kestavel::Map::viewPlanesForTests =
            zun::kestavel::Map::ViewPlanes{&colour, &depth, nullptr, nullptr, nullptr, nullptr};
        // reset() sets this back to true, so the change lasts only for this test.
        zun::kestavel::Map::softScroll = false;
        auto engine = zun::kestavel::Kestavel::getEngine();
        engine->setBounds(0, 0, 1024, 650);
        player = engine->getPlayer();
        player->forcePos(0, 10, 10, 0);
        player->login(PLAYER_ID);
        player->setName(std::string("Anna"));
        player->setStat(quilmar::core::constants::StatConstants::STRENGTH, 1, 0, 0);
        grass = zun::kestavel::Model::loadModel("data/models/floor/grass.mdl");
        // floorAt reads both maps of frame 0, so a model without them would make every tile lookup
        // fail.
        EXPECT_TRUE(grass && grass->getDiffuseMap(0) && grass->getDepthMap(0));
        // Has to come after player is set, because every ItemSlot is bound to the player.
        makePanels();
    }
    // Panels go first, while the world they show still exists; reset() comes last so that it also
    // clears what the player move leaves behind.
    ~MapClickWorld() override {
        dropPanels();
        zun::gui::KWPointer::resetForTests();
        player->forcePos(zun::kestavel::Item::OFF_MAP, zun::kestavel::Item::OFF_MAP, zun::kestavel::Item::OFF_MAP, 0);
        reset();
    }

    // Static and called twice per test, so each test both starts and ends with these caches and
    // class-wide fields cleared, including the clock Map::now and EngineFrame::nextMove at 0.
    static void reset() {
        quilmar::core::World::getWorld().clear();
        zun::kestavel::Model::resetForTests();
        zun::kestavel::MapArchiveEntry::resetForTests();
        zun::kestavel::ItemType::resetForTests();
        zun::kestavel::UseEntries::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        zun::kestavel::IO::resetForTests();
        zun::gui::KWFont::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
        quilmar::client::ItemSlot::resetForTests();
        quilmar::client::InfoPanel::resetForTests();
        zun::gui::KWScrollBar::resetForTests();
        zun::gui::KWTextOutputArea::resetForTests();
        zun::kestavel::Map::viewPlanesForTests.reset();
        zun::kestavel::Map::softScroll = true;
        zun::kestavel::Map::now = 0;
        zun::kestavel::Player::markedTile().clear();
        EngineFrame::nextMove = 0;
        zun::kestavel::Kestavel::getEngine()->resetForTests();
    }

    // Every type uses the grass sprite except CRATE; the weights run from 1 up to 900000 for
    // HEAVY.
    void writeTypes() {
        itemType(1, "Player", "weight = 7\n");
        itemType(STONE, "Item", "weight = 4\nis_moveable = true\n");
        itemType(HEAVY, "Item", "weight = 900000\nis_moveable = true\n");
        itemType(ROCK, "Item", "weight = 40000\nis_moveable = true\n");
        itemType(CHEST, "Container", "weight = 50\nmaxSlots = 12\n");
        itemType(BAG, "Container", "weight = 5\nmaxSlots = 14\nis_moveable = true\nplayerslot = 8\n");
        itemType(CORPSE, "Container", "weight = 50\nmaxSlots = 4\n");
        itemType(TORCH, "Torch", "weight = 5\nis_moveable = true\nburningTime = 3\nlight = FFB040 5\n");
        itemType(POTION, "Potion", "weight = 2\nis_moveable = true\n");
        itemType(BREAD, "Food", "weight = 2\nis_moveable = true\nnutrientValue = 300\n");
        itemType(BOOK, "Book", "weight = 3\nis_moveable = true\n");
        itemType(COINS, "Money", "weight = 1\nis_moveable = true\nvalue = 100\n");
        itemType(GRAIN, "Item", "weight = 1\nis_moveable = true\n");
        itemType(FLOUR, "Item", "weight = 1\nis_moveable = true\n");
        itemType(HERB, "Item", "weight = 1\nis_moveable = true\n");
        itemType(CRATE, "Item", "weight = 4\nis_moveable = true\n", "scenery/house.mdl");
        itemType(WOLF, "Animal", "name = Wolf\nweight = 3000\nisAttackable = true\n" + hitPoints());
        itemType(SHEEP, "Animal", "name = Sheep\nweight = 3000\nisAttackable = false\n" + hitPoints());
        itemType(TRADER, "Npc", "name = Trader\nweight = 7000\n");
        itemType(OTHER, "Player", "name = Wanderer\nweight = 7000\n");
        itemType(BOW, "DistanceWeapon",
                 "weight = 9\nis_moveable = true\nplayerslot = 3\nreloadtime = 1500\ndistance = 8\nammo = " +
                     std::to_string(ARROWS) + "\n");
        itemType(SPEAR, "DistanceWeapon", "weight = 9\nis_moveable = true\nplayerslot = 3\nreloadtime = 900\n"
                                          "distance = 4\n");
        itemType(ARROWS, "Ammo", "weight = 1\nis_moveable = true\nplayerslot = 9\n");
        itemType(BOLTS, "Ammo", "weight = 1\nis_moveable = true\nplayerslot = 9\n");
        // Flour is made from grain (one rule); herbs are an ingredient of two rules.
        dir.write("data/serverinit/useentries.ini",
                  useRule(FLOUR, GRAIN) + useRule(POTION, HERB) + useRule(BREAD, HERB));
    }
    static std::string hitPoints() {
        return "hitpointshead = 10\nhitpointsbody = 10\nhitpointsarmleft = 10\nhitpointsarmright = 10\n"
               "hitpointslegleft = 10\nhitpointslegright = 10\n";
    }
    // Builds one Use block in which the ingredient is also the badType. For example,
    // useRule(FLOUR, GRAIN) gives product = 30, badType = 29, and ingredients = 29:1:true:1.
    static std::string useRule(int product, int ingredient) {
        return "Use\n{\n\tproduct = " + std::to_string(product) + "\n\tbadType = " + std::to_string(ingredient) +
               "\n\tsuccess = 60\n\texp = 5\n\tingredients = " + std::to_string(ingredient) +
               ":1:true:1\n\tskills = \n\tcomment = rule\n}\n";
    }
    // For example, itemType(20, "Item", "weight = 4\n") writes data/itemtypes/t20.itp containing
    // type, class, sprite = floor/grass.mdl, weight and then the two tolerance lines. body must
    // end with a newline, or lowerTol would be joined onto its last line.
    void itemType(int type, const std::string& cls, const std::string& body,
                  const std::string& sprite = "floor/grass.mdl") {
        dir.write("data/itemtypes/t" + std::to_string(type) + ".itp",
                  "type = " + std::to_string(type) + "\nclass = " + cls + "\nsprite = " + sprite + "\n" + body +
                      "lowerTol = 20\nupperTol = 5\n");
    }

    // The panels the item views and the default action reach.
    void makePanels() {
        EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
        EngineFrame::SML = std::make_shared<quilmar::client::SlotMouseListener>();
        EngineFrame::TORCH_QUEUE = std::make_shared<quilmar::client::TorchQueue>();
        EngineFrame::infoPanel = std::make_shared<quilmar::client::InfoPanel>();
        // Slots 0 to 12, each bound to the player with its own index.
        for (int16_t i = 0; i < 13; ++i)
            EngineFrame::ITEM_SLOTS[static_cast<size_t>(i)] = std::make_shared<quilmar::client::ItemSlot>(player, i);
        EngineFrame::equipment = std::make_shared<quilmar::client::Equipment>();
        EngineFrame::hotItems = std::make_shared<quilmar::client::HotItemBar>();
        EngineFrame::inventory = std::make_shared<quilmar::client::Inventory>();
        EngineFrame::PRIM_PANEL = std::make_shared<quilmar::client::ContainerPanel>(3, 390);
        EngineFrame::SEC_PANEL = std::make_shared<quilmar::client::ContainerPanel>(212, 390);
    }
    // Makes the application object (its reload bars and timers), then the panels anew.
    void withApplication() {
        // Assigning the panels again releases the ones made in the constructor, unless something
        // else still holds them.
        EngineFrame::getInstance();
        makePanels();
    }
    // Releases the panels in the reverse of makePanels' order.
    static void dropPanels() {
        EngineFrame::SEC_PANEL.reset();
        EngineFrame::PRIM_PANEL.reset();
        EngineFrame::inventory.reset();
        EngineFrame::hotItems.reset();
        EngineFrame::equipment.reset();
        for (auto& slot : EngineFrame::ITEM_SLOTS) slot.reset();
        EngineFrame::infoPanel.reset();
        EngineFrame::TORCH_QUEUE.reset();
        EngineFrame::SML.reset();
        EngineFrame::statusPanel.reset();
    }

    // A registered object of the type lying on tile (x, z) of map 0.
    static ItemPtr onMap(int64_t id, int16_t type, int16_t x, int16_t z) {
        ItemPtr item = zun::kestavel::ItemType::getInstance(id, type);
        EXPECT_TRUE(item) << "type " << type;
        // A null item is returned as it is, after the failed expectation.
        if (item) item->setPos(false, 0, x, z, 0);
        return item;
    }
    // A registered object of the type in slot `slot` of holder.
    static ItemPtr held(int64_t id, int16_t type, const ItemPtr& holder, int16_t slot) {
        ItemPtr item = zun::kestavel::ItemType::getInstance(id, type);
        // setPos runs inside the expectation, so a refused placement is reported while the item is
        // still returned.
        EXPECT_TRUE(item && item->setPos(holder, slot)) << "type " << type;
        return item;
    }
    static const std::shared_ptr<zun::gui::KWPointer>& pointer() { return zun::gui::KWPointer::getInstance(); }
    // The newest line of the status area.
    static std::string status() {
        // Empty when the last line has no text.
        return EngineFrame::statusPanel->getLine(quilmar::client::StatusPanel::MAX_LINES - 1)->getText().value_or("");
    }

    // floorAt the object's tile, with the object drawn over the floor there, so
    // that the point picks the object.
    std::pair<int32_t, int32_t> drawnAt(const ItemPtr& item) {
        // floorAt has just zeroed every item's state; giving the item the floor entry's rectangle
        // at (300, 100) makes its sprite cover the one depth pixel written there.
        auto point = floorAt(item->getXIndex(), item->getZIndex());
        auto image = grass->getDiffuseMap(0);
        item->setState(300, 100, 0, image->width, image->height);
        return point;
    }
    // Puts the floor sprite on tile (x, z) as the only entry of the draw queue
    // and answers the view point on it that picks that tile.
    std::pair<int32_t, int32_t> floorAt(int16_t x, int16_t z) {
        // No object is drawn anywhere until drawnAt draws one.
        auto& items = zun::kestavel::ItemType::getItems();
        // Zeroes the state of every registered item, so an item drawn by an earlier drawnAt no
        // longer covers the point.
        for (int32_t i = 0; i < items.size(); ++i) items.get(i)->setState(0, 0, 0, 0, 0);
        entry = std::make_shared<zun::kestavel::modelentries::ModelEntry>(grass, x, z, 0, std::nullopt);
        auto image = grass->getDiffuseMap(0);
        entry->setState(300, 100, 0, image->width, image->height);
        // The queue keeps only a raw pointer, so the member entry keeps the model entry alive
        // until the next call replaces it.
        map->modelQueue = {entry.get()};
        map->modelQueueSize = 1;
        // Clears the pixel written by the previous call, so that only this tile's pixel can pick.
        std::fill(depth.pixelBuffer.begin(), depth.pixelBuffer.end(), zun::kestavel::Kestavel::EMPTY_DEPTH);
        // The first opaque pixel from the sprite's middle row down, with its own depth in the plane.
        int32_t lx = -1, ly = image->height / 2;
        // The outer loop steps ly once more after the hit, and the decrement below undoes that
        // step. For example, a sprite 64 rows high starts its search at row 32; a first opaque
        // pixel at (10, 32) leaves ly at 33, and the decrement brings it back to 32.
        for (; ly < image->height && lx < 0; ++ly)
            for (int32_t px = 0; px < image->width && lx < 0; ++px)
                if ((image->getPixel(px, ly, 0) >> 24) == 255) lx = px;
        --ly;
        EXPECT_GE(lx, 0) << "no opaque pixel";
        // Row (100 + ly) times the buffer width of 1088, plus column (300 + lx). The depth-map
        // value is shifted right and then left by 21 bits, which clears its 21 low bits and keeps
        // its sign.
        depth.pixelBuffer[static_cast<size_t>(100 + ly) * 1088 + static_cast<size_t>(300 + lx)] =
            static_cast<uint32_t>(static_cast<int32_t>(grass->getDepthMap(0)->getPixel(lx, ly, 0x80000000u)) >> 21)
            << 21;
        // The view point lies 32 below the screen pixel on each axis. With lx = 10 and ly = 32,
        // the pixel is (310, 132) and the point returned is (278, 100).
        const int32_t px = 300 + lx - 32, py = 100 + ly - 32;
        zun::kestavel::TileIndex* tile = player->getTile(px, py);
        EXPECT_NE(tile, nullptr) << x << "," << z;
        // The point is returned even when the lookup fails or picks another tile, so callers see
        // only the failed expectations.
        if (tile != nullptr) {
            EXPECT_EQ(tile->getXIndex(), x);
            EXPECT_EQ(tile->getZIndex(), z);
        }
        return {px, py};
    }

    // Written to m.map and parsed by Map::readMap in the constructor; width and depth give the 64
    // × 64 tiles.
    static constexpr const char* MAP_FILE =
        "Header\n{\n version = v 7\n width = 64\n depth = 64\n}\n"
        "TestView\n{\n gridSize = 80\n zoom = 1\n x = 0.5 -0.25 -0.25\n y = 0 -1 0\n z = 0.5 0.25 0.25\n}\n"
        "TestArchive\n{\n archive = 'none.arc'\n TOC = 'none.toc'\n}\n";

    // The display is started before the log is captured: its exit-time lines go to the real log.
    bool displayStarted = testsupport::startDisplay();
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    // Declared after dir so it is destroyed first, while the temporary folder still exists.
    testsupport::WorkingFolder here{dir.path()};
    RecordingRequests requests;
    std::shared_ptr<zun::kestavel::Map> map;
    std::shared_ptr<zun::kestavel::Player> player;
    std::shared_ptr<zun::kestavel::Model> grass;
    // Owns the single entry of the map's draw queue.
    std::shared_ptr<zun::kestavel::modelentries::ModelEntry> entry;
    // Both are 1088 × 720 with 32 bits per pixel, and floorAt's depth index assumes that width of
    // 1088.
    zun::kestavel::FrameBuffer colour{1088, 720, 32, nullptr};
    zun::kestavel::FrameBuffer depth{1088, 720, 32, nullptr};
};

}  // namespace clienttest
