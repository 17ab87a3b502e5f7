#pragma once

// The sample data as working folder with the theme loaded, a fresh type table
// and model caches and local player (id 1, 120 gold), and the requests recorded.
#include <gtest/gtest.h>

#include <memory>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/RecordingRequests.h"
#include "engine/ItemWorld.h"
#include "engine/SampleTheme.h"
#include "gui/KWContainer.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "gui/KWTextOutputArea.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "support/SDLSupport.h"

namespace clienttest {

class PanelWorld : public ::testing::Test {
protected:
    static constexpr int64_t PLAYER_ID = 1;
    // Sample item types.
    static constexpr int16_t SWORD = 10;
    static constexpr int16_t GRAIN = 33;
    static constexpr int16_t TRADER = 50;

    PanelWorld() {
        EXPECT_TRUE(testsupport::startDisplay());
        quilmar::client::GUIConstants::resetForTests();
        testsupport::ItemWorld::reset();
        zun::gui::KWPointer::resetForTests();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        player = zun::kestavel::Kestavel::getEngine()->getPlayer();
        player->login(PLAYER_ID);
        player->setName(std::string("Anna"));
        player->setMoney(120);
    }
    ~PanelWorld() override {
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        player.reset();
        zun::gui::KWScrollBar::resetForTests();
        zun::gui::KWTextOutputArea::resetForTests();
        zun::gui::KWPointer::resetForTests();
        testsupport::ItemWorld::reset();
        quilmar::client::GUIConstants::resetForTests();
    }
    // A registered object of a sample type.
    static std::shared_ptr<zun::kestavel::Item> item(int64_t id, int16_t type) {
        return zun::kestavel::ItemType::getInstance(id, type);
    }

    testsupport::InSampleRoot inRoot;
    RecordingRequests requests;
    std::shared_ptr<zun::kestavel::Player> player;
};

}  // namespace clienttest
