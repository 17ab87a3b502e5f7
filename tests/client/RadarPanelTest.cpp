// The radar painted on a plane: overview squares around the player, the
// background colour of the map's first square, the dots and the cross.
#include "client/RadarPanel.h"

#include <gtest/gtest.h>

#include "client/GUIConstants.h"
#include "core/World.h"
#include "engine/ItemWorld.h"
#include "engine/SampleTheme.h"
#include "gui/KWPointer.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/OverviewMapSegment.h"
#include "kestavel/Player.h"
#include "support/BlockFixture.h"
#include "support/PngWriter.h"

namespace {

using quilmar::client::RadarPanel;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Kestavel;
using zun::kestavel::Map;
using zun::kestavel::OverviewMapSegment;

constexpr uint32_t PAPER = 0xFF123456u;

class RadarPanelTest : public testsupport::ItemWorld {
protected:
    RadarPanelTest() {
        itemType(40, "Monster",
                 "sprite = flat.mdl\nhitpointshead = 1\nhitpointsbody = 1\nhitpointsarmleft = 1\n"
                 "hitpointsarmright = 1\nhitpointslegleft = 1\nhitpointslegright = 1\n");
        itemType(41, "Animal",
                 "sprite = flat.mdl\nhitpointshead = 1\nhitpointsbody = 1\nhitpointsarmleft = 1\n"
                 "hitpointsarmright = 1\nhitpointslegleft = 1\nhitpointslegright = 1\n");
        itemType(42, "Npc", "sprite = flat.mdl\n");
        land = std::make_shared<Map>(1, dir.path() + "/maps/land.map");
        land->parseHeader(testsupport::makeBlock("Header", {{"version", "V01"}, {"width", "1024"}, {"depth", "600"}}));
        quilmar::core::World::getWorld().add(land);
        {
            testsupport::InSampleRoot inRoot;
            quilmar::client::GUIConstants::resetForTests();
            radar = std::make_unique<RadarPanel>();
        }
        zun::gui::KWPointer::resetForTests();
        Kestavel::getEngine()->resetForTests();
        player = Kestavel::getEngine()->getPlayer();
        player->login(7000);
        fb.clear(PAPER);
    }
    ~RadarPanelTest() override {
        radar.reset();
        Kestavel::getEngine()->resetForTests();
        zun::gui::KWPointer::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
    }
    void overview(int sx, int sz, const std::vector<uint32_t>& argb, int w, int h) {
        dir.write("maps/land_overview_" + std::to_string(sx) + "x" + std::to_string(sz) + ".png",
                  testsupport::PngWriter::rgb(w, h, argb, true));
    }
    std::shared_ptr<zun::kestavel::Item> at(int64_t id, int16_t type, int16_t x, int16_t z) {
        auto item = zun::kestavel::ItemType::getInstance(id, type);
        item->forcePos(1, x, z, 0);
        return item;
    }
    std::vector<int32_t> indexes() const {
        std::vector<int32_t> out;
        for (const auto& s : radar->getSegments()) out.push_back(s ? s->getIndex() : -1);
        return out;
    }
    // The panel's centre on the screen.
    static constexpr int32_t CX = 900 + RadarPanel::WIDTH / 2, CY = 650 + RadarPanel::HEIGHT / 2;

    std::shared_ptr<Map> land;
    std::unique_ptr<RadarPanel> radar;
    std::shared_ptr<zun::kestavel::Player> player;
    FrameBuffer fb{1024, 768, 32};
};

TEST_F(RadarPanelTest, BeforeThePlayerIsInTheWorldOnlyTheBorderShows) {
    radar->paint(fb);
    EXPECT_EQ(fb.getPixel(CX, CY), PAPER);
    EXPECT_EQ(fb.getPixel(CX - 20, CY + 10), PAPER);
    EXPECT_EQ(indexes(), std::vector<int32_t>({-1, -1, -1, -1}));
}

TEST_F(RadarPanelTest, FourSquaresTowardsTheHalfThePlayerStandsIn) {
    const auto idx = [](int sx, int sz) { return OverviewMapSegment::calcIndex(1, sx, sz); };
    testsupport::LogCapture log;
    radar->updateSegments(*land, 300, 100);
    EXPECT_EQ(indexes(), std::vector<int32_t>({idx(256, 0), idx(0, 0), -1, -1}));
    radar->updateSegments(*land, 200, 200);
    EXPECT_EQ(indexes(), std::vector<int32_t>({idx(0, 0), idx(256, 0), idx(0, 256), idx(256, 256)}));
    // Past the far edges (1024 wide, 600 deep) there is no square.
    radar->updateSegments(*land, 1000, 590);
    EXPECT_EQ(indexes(), std::vector<int32_t>({idx(768, 512), -1, idx(768, 256), -1}));

    // Moving within the same quarter keeps the same segments and logs nothing new.
    const auto before = radar->getSegments();
    const std::string lines = log.lines();
    radar->updateSegments(*land, 1010, 580);
    EXPECT_EQ(radar->getSegments(), before);
    EXPECT_EQ(log.lines(), lines);
    // Every square created was missing its image: one line each.
    size_t count = 0;
    for (size_t at = 0; (at = lines.find("total bummer", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 2u + 2u + 2u);
}

TEST_F(RadarPanelTest, ASegmentLeavingTheSetIsUnloaded) {
    overview(0, 0, {0xFF00FF00u}, 1, 1);
    radar->updateSegments(*land, 10, 10);
    auto kept = radar->getSegments()[0];
    ASSERT_NE(kept->getBitmap(), nullptr);
    radar->updateSegments(*land, 400, 10);
    EXPECT_EQ(kept->getBitmap(), nullptr);
}

TEST_F(RadarPanelTest, TheFirstPixelWithAlphaGivesTheBackground) {
    overview(0, 0, {0x00FFFFFFu, 0x01ABCDEFu, 0xFF000000u, 0xFF111111u}, 2, 2);
    radar->updateBackgroundColor(*land);
    EXPECT_EQ(radar->getBgColor(), 0x01ABCDEFu);

    // A map without the image logs and keeps the colour.
    auto other = std::make_shared<Map>(2, dir.path() + "/maps/other.map");
    testsupport::LogCapture log;
    radar->updateBackgroundColor(*other);
    EXPECT_EQ(log.lines(),
              "ERROR: total bummer, overview map segement not found: " + dir.path() + "/maps/other_overview_0x0.png\n");
    EXPECT_EQ(radar->getBgColor(), 0x01ABCDEFu);
}

TEST_F(RadarPanelTest, SquaresDotsAndTheCrossArePaintedAroundThePlayer) {
    // Square (0, 0): 2 × 2 pixels, drawn at the tiles they stand for.
    overview(0, 0, {0xFF0000AAu, 0xFF0000BBu, 0xFF0000CCu, 0xFF0000DDu}, 2, 2);
    player->forcePos(1, 10, 10, 0);
    at(100, 40, 25, 10);   // monster 15 tiles away: red, not the animal colour
    at(101, 40, 31, 10);   // monster 21 tiles away: not drawn
    at(102, 41, 10, 20);   // animal
    at(103, 42, 0, 10);    // non-player character
    at(104, 11, 10, 0);    // another player
    at(105, 10, 12, 12);   // an item on the ground: never drawn
    at(106, 42, 10, 10);   // under the player: the cross is drawn over it
    radar->paint(fb);
    const int32_t ox = CX - 10, oy = CY - 10;
    EXPECT_EQ(fb.getPixel(ox + 0, oy + 0), 0xFF0000AAu);
    EXPECT_EQ(fb.getPixel(ox + 1, oy + 1), 0xFF0000DDu);
    EXPECT_EQ(fb.getPixel(ox + 25, oy + 10), RadarPanel::MONSTER_COLOR);
    EXPECT_EQ(fb.getPixel(ox + 26, oy + 11), RadarPanel::MONSTER_COLOR);
    EXPECT_NE(fb.getPixel(ox + 31, oy + 10), RadarPanel::MONSTER_COLOR);
    EXPECT_EQ(fb.getPixel(ox + 10, oy + 20), RadarPanel::ANIMAL_COLOR);
    EXPECT_EQ(fb.getPixel(ox + 0, oy + 10), RadarPanel::NPC_COLOR);
    EXPECT_EQ(fb.getPixel(ox + 10, oy + 0), RadarPanel::OTHER_PLAYER_COLOR);
    EXPECT_NE(fb.getPixel(ox + 12, oy + 12), RadarPanel::NPC_COLOR);
    // The cross: centre and the four diagonals white, the straight neighbours still the NPC's dot.
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
        EXPECT_EQ(fb.getPixel(CX + dx, CY + dy), RadarPanel::PLAYER_COLOR);
    EXPECT_EQ(fb.getPixel(CX + 1, CY), RadarPanel::NPC_COLOR);
    // The map's colour is taken for the next frame.
    EXPECT_EQ(radar->getLastMapIndex(), 1);
    EXPECT_EQ(radar->getBgColor(), 0xFF0000AAu);
}

TEST_F(RadarPanelTest, SquaresAndDotsStandAtTheirTileXAndZ) {
    // Square (256, 0), the file of square number (1, 0), around a player at
    // x 300, z 40: x and z differ everywhere.
    overview(1, 0, {0xFF0000AAu, 0xFF0000BBu, 0xFF0000CCu, 0xFF0000DDu}, 2, 2);
    player->forcePos(1, 300, 40, 0);
    at(100, 40, 305, 48);
    radar->paint(fb);
    const int32_t ox = CX - 300, oy = CY - 40;
    EXPECT_EQ(fb.getPixel(ox + 256, oy + 0), 0xFF0000AAu);
    EXPECT_EQ(fb.getPixel(ox + 257, oy + 0), 0xFF0000BBu);
    EXPECT_EQ(fb.getPixel(ox + 256, oy + 1), 0xFF0000CCu);
    EXPECT_EQ(fb.getPixel(ox + 305, oy + 48), RadarPanel::MONSTER_COLOR);
}

TEST_F(RadarPanelTest, NothingIsWrittenOutsideThePanel) {
    radar->setBounds(0, 0, 20, 16);
    player->forcePos(1, 40, 40, 0);
    at(100, 40, 49, 40);  // its dot straddles the panel's right edge
    at(101, 40, 40, 26);  // its dot lies above the plane itself
    radar->paint(fb);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            if (x >= 20 || y >= 16) {
                EXPECT_EQ(fb.getPixel(x, y), PAPER) << x << "," << y;
            }
    EXPECT_EQ(fb.getPixel(10, 8), RadarPanel::PLAYER_COLOR);
    EXPECT_EQ(fb.getPixel(19, 8), RadarPanel::MONSTER_COLOR);
    EXPECT_EQ(fb.getPixel(20, 8), PAPER);
}

}  // namespace
