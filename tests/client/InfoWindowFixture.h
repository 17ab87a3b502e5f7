/*
 * Sets up the world described below in a fresh data directory for each test, then undoes the
 * shared state afterwards. The constructor writes the files first and resets the class-wide caches
 * after, so each cache reads this test's data. The network client owns the in-memory channel, and
 * the fixture keeps a raw pointer to it to read the written bytes. The client's dispatcher is
 * published through EngineFrame::sed, and the window is held in EngineFrame::infoPanel, so the
 * code under test reaches both the way the application does.
 */
#pragma once

// A small world for the information window: item types of every kind, the
// sample theme, the local player at (5, 5) of map 0 and a request writer over
// a connection in memory whose requests read back as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WireCodec.h"
#include "client/ButtonPanel.h"
#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/InfoPanel.h"
#include "engine/ItemWorld.h"
#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "kestavel/IdentifyEntries.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/UseEntries.h"
#include "kestavel/magic/MagicType.h"
#include "network/client/MemoryChannel.h"
#include "network/client/NetworkClient.h"

namespace testsupport {

// Builds on ItemWorld, whose dir, itemType and placed helpers the item types and placed objects
// use.
class InfoWindowFixture : public ItemWorld {
public:
    static constexpr int64_t PLAYER_ID = 7000;

protected:
    InfoWindowFixture() {
        // The theme's images and fonts come from the sample data.
        std::filesystem::create_directories(dir.path() + "/data");
        // The symlink shares the sample images and fonts without copying them.
        std::filesystem::create_directory_symlink(sampleRoot().path() + "/data/gui", dir.path() + "/data/gui");
        itemType(1, "Player", "sprite = flat.mdl\nname = Human\n");
        // Empty rule files mean no identify or use rules unless a test writes its own.
        dir.write("data/serverinit/identifyentries.ini", "");
        dir.write("data/serverinit/useentries.ini", "");
        itemType(20, "Weapon", "name = Sword\nsprite = flat.mdl\nis_moveable = true\nis_unique = true\n"
                               "skill = 4\nminimum_skill = 3\ncomment = Sharp\n");
        itemType(21, "Weapon", "name = Great axe\nsprite = flat.mdl\nis_moveable = true\nsecondplayerslot = 4\n");
        itemType(22, "DistanceWeapon", "name = Bow\nsprite = flat.mdl\nis_moveable = true\nreloadtime = 2500\n"
                                       "distance = 12\nammo = 23,24\n");
        itemType(23, "Ammo", "name = Arrows\nsprite = flat.mdl\nis_moveable = true\n");
        itemType(24, "Ammo", "name = Bolts\nsprite = flat.mdl\nis_moveable = true\n");
        itemType(25, "Torch", "name = Torch\nsprite = flat.mdl\nis_moveable = true\nburningTime = 600\n");
        itemType(26, "Armour", "name = Mail\nsprite = flat.mdl\nis_moveable = true\n");
        itemType(27, "Food", "name = Bread\nsprite = flat.mdl\nis_moveable = true\nnutrientValue = 40\n");
        itemType(28, "Book", "name = Herbs\nsprite = flat.mdl\nis_moveable = true\n");
        itemType(29, "Container", "name = Chest\nsprite = flat.mdl\nmaxSlots = 4\n");
        itemType(30, "Npc", "name = Trader\nsprite = flat.mdl\n");
        itemType(31, "Animal", "name = Deer\nsprite = flat.mdl\n" + HIT_POINTS + "isAttackable = true\n");
        itemType(32, "Monster", "name = Wolf\nsprite = flat.mdl\n" + HIT_POINTS + "isAttackable = true\n");
        itemType(33, "Item", "name = Flour\nsprite = flat.mdl\nis_moveable = true\n");
        itemType(34, "Item", "name = Cake\nsprite = flat.mdl\nis_moveable = true\n");
        itemType(35, "Potion", "name = Brew\nsprite = flat.mdl\nis_moveable = true\n");
        itemType(36, "Item", "name = Grain\nsprite = flat.mdl\nis_moveable = true\nweight = 100\n");
        dir.write("data/skilltypes/swords.stp", "type = 4\nname = Swords\nisMagic = false\nlevel = 1\n");
        dir.write("data/skilltypes/baking.stp", "type = 3\nname = Baking\nisMagic = false\nlevel = 1\n");
        // Resets run after all files exist, so the caches load this test's files.
        zun::kestavel::IdentifyEntries::resetForTests();
        zun::kestavel::UseEntries::resetForTests();
        zun::gui::KWFont::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
        quilmar::client::InfoPanel::resetForTests();
        zun::gui::KWPointer::resetForTests();
        // The engine is reset before the player is fetched, so each test gets a fresh logged-in
        // player.
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        player = zun::kestavel::Kestavel::getEngine()->getPlayer();
        player->login(PLAYER_ID);
        player->setPos(false, 0, 5, 5, 0);

        auto memory = std::make_unique<zun::network::client::MemoryChannel>();
        // Taken before ownership moves into the client; it stays valid as long as client lives.
        channel = memory.get();
        client = std::make_unique<zun::network::client::NetworkClient>(std::move(memory));
        // Code under test sends requests through this dispatcher.
        quilmar::client::EngineFrame::sed = &client->getServerEventDispatcher();
    }
    ~InfoWindowFixture() override {
        // Cleared first because client is destroyed after this body runs, which would leave the
        // pointer dangling.
        quilmar::client::EngineFrame::sed = nullptr;
        // Drops the window before the class-wide state it uses is reset.
        quilmar::client::EngineFrame::infoPanel.reset();
        quilmar::client::InfoPanel::resetForTests();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        zun::gui::KWPointer::resetForTests();
        // Class-wide images: the scroll bars of the lists and the spell backgrounds.
        zun::gui::KWScrollBar::resetForTests();
        zun::kestavel::magic::MagicType::resetFlavorsForTests();
        quilmar::client::GUIConstants::resetForTests();
        zun::gui::KWFont::resetForTests();
        zun::kestavel::IdentifyEntries::resetForTests();
        zun::kestavel::UseEntries::resetForTests();
    }

    // The requests written since the last call, as the test server reads them.
    std::vector<std::string> requests() {
        std::vector<std::string> texts;
        // Decodes from the start of the written bytes; decodeRequest advances pos past each
        // message.
        size_t pos = 0;
        while (pos < channel->written.size()) {
            auto message = quilmar::testserver::WireCodec::decodeRequest(channel->written, pos);
            // An undecodable message stops decoding, since the remaining bytes can't be split
            // reliably.
            if (!message) {
                texts.push_back("<undecodable>");
                break;
            }
            texts.push_back(message->toText());
        }
        // Cleared in every case, so the next call returns only newer requests.
        channel->written.clear();
        return texts;
    }

    // The information window as the application holds it.
    quilmar::client::InfoPanel& window() {
        // Created on first use and kept for the rest of the test.
        if (!quilmar::client::EngineFrame::infoPanel)
            quilmar::client::EngineFrame::infoPanel = std::make_shared<quilmar::client::InfoPanel>();
        return *quilmar::client::EngineFrame::infoPanel;
    }

    // Hit point keys shared by the deer and wolf types, which need them to show the hit point
    // panel.
    inline static const std::string HIT_POINTS =
        "hitpointshead = 10\nhitpointsbody = 30\nhitpointsarmleft = 5\nhitpointsarmright = 6\n"
        "hitpointslegleft = 7\nhitpointslegright = 8\n";

    std::shared_ptr<zun::kestavel::Player> player;
    // Not owning; the MemoryChannel belongs to client.
    zun::network::client::MemoryChannel* channel = nullptr;
    std::unique_ptr<zun::network::client::NetworkClient> client;
};

}  // namespace testsupport
