/*
 * Gives client panel tests a fixture on top of ItemWorld. The constructor links the sample
 * interface folder into the test's own data folder, clears the class-wide interface and magic
 * state, and defines item type 1. It also points EngineFrame at a fresh status panel, a magic
 * reload bar and a dispatcher whose requests land in an in-memory channel. A test writes its item
 * types and calls startWorld, then reads its bytes with sent() and its messages with status(). The
 * destructor clears the same shared state and the panels a test may have made, so nothing carries
 * into the next test.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/StatusPanel.h"
#include "engine/ItemWorld.h"
#include "engine/SampleTheme.h"
#include "gui/KWBar.h"
#include "gui/KWComponent.h"
#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "kestavel/magic/MagicType.h"
#include "kestavel/magic/MagicTypes.h"
#include "network/client/DataOutputStream.h"
#include "network/client/MemoryChannel.h"
#include "network/client/ServerEventDispatcher.h"

namespace testsupport {

// The small item world with the sample theme, the local player at (4, 5) on
// map 0, a status line, and a request writer into memory as EngineFrame::sed.
// The client's class-wide panels that a test makes are forgotten afterwards.
class ClientPanelWorld : public ItemWorld {
protected:
    ClientPanelWorld() {
        std::filesystem::create_directories(dir.path() + "/data");
        // Only the interface folder is linked from the sample, so the theme's files are read in
        // place while the rest of data stays this test's own.
        std::filesystem::create_directory_symlink(sampleRoot().path() + "/data/gui", dir.path() + "/data/gui");
        // The class-wide state is cleared before anything is built, since an earlier test in the
        // same process may have left it set.
        quilmar::client::GUIConstants::resetForTests();
        zun::gui::KWFont::resetForTests();
        zun::gui::KWPointer::resetForTests();
        zun::gui::KWComponent::resetForTests();
        zun::kestavel::magic::MagicTypes::resetForTests();
        zun::kestavel::magic::MagicType::resetFlavorsForTests();
        itemType(1, "Player", "sprite = flat.mdl\nweight = 7\n");
        // The marked tile is class-wide too, so it is cleared at both ends of the fixture.
        zun::kestavel::Player::markedTile().clear();
        using quilmar::client::EngineFrame;
        // The dispatcher is a member, so the destructor must clear this pointer before sed itself
        // is destroyed after the destructor body.
        EngineFrame::sed = &sed;
        EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
        EngineFrame::MAGIC_RELOAD_BAR = std::make_shared<zun::gui::KWBar>(zun::gui::KWBar::HORIZONTAL, 0, 100, 100);
    }
    // Besides undoing the constructor, this drops HOT_MAGIC, MAGIC_PANEL, STAT_PANEL and the quest
    // panels that a test may have created, and resets the engine.
    ~ClientPanelWorld() override {
        using quilmar::client::EngineFrame;
        zun::kestavel::Player::markedTile().clear();
        EngineFrame::sed = nullptr;
        EngineFrame::statusPanel.reset();
        EngineFrame::MAGIC_RELOAD_BAR.reset();
        EngineFrame::HOT_MAGIC.reset();
        EngineFrame::MAGIC_PANEL.reset();
        EngineFrame::STAT_PANEL.reset();
        EngineFrame::QUEST_PANEL.reset();
        EngineFrame::QUEST_CONDITION_PANEL.reset();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        zun::kestavel::magic::MagicTypes::resetForTests();
        zun::kestavel::magic::MagicType::resetFlavorsForTests();
        zun::gui::KWPointer::resetForTests();
        zun::gui::KWComponent::resetForTests();
        zun::gui::KWFont::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
    }

    // Reads the item types written so far and places the local player.
    void startWorld() {
        zun::kestavel::ItemType::resetForTests();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        player = zun::kestavel::Kestavel::getEngine()->getPlayer();
        // The player logs in under PLAYER_ID and stands on map 0 at x 4, y 5, which are the second
        // to fourth arguments.
        player->login(PLAYER_ID);
        player->setPos(false, 0, 4, 5, 0);
    }
    // The requests written since the last call, as upper-case hex bytes.
    std::string sent() {
        // Each byte becomes two digits, high nibble first, with single spaces between bytes: 0x0A
        // then 0xFF gives "0A FF".
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        for (unsigned char b : channel.written) {
            if (!out.empty()) out += ' ';
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        // Emptying the channel makes the next call report only later writes; with nothing written,
        // the result is empty.
        channel.written.clear();
        return out;
    }
    // The newest status line.
    std::string status() const {
        // A line with no text reads as empty; statusPanel must still exist, as the constructor
        // makes it and only the destructor drops it.
        return quilmar::client::EngineFrame::statusPanel->getLine(3)->getText().value_or("");
    }

    static constexpr int64_t PLAYER_ID = 7000;
    std::shared_ptr<zun::kestavel::Player> player;
    // Declaration order matters: channel is built before output, which is built on it, and both
    // output and listeners are built before sed, which is built from them.
    zun::network::client::MemoryChannel channel;
    zun::network::client::DataOutputStream output{channel};
    std::vector<zun::network::client::ClientEventListener*> listeners;
    zun::network::client::ServerEventDispatcher sed{output, listeners};
};

}  // namespace testsupport
