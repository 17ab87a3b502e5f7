#include "client/EngineFrame.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "MapClickWorld.h"
#include "gui/KWTimer.h"

#include "support/Capture.h"

using quilmar::client::EngineFrame;

TEST(EngineFrameTest, PasswordDigestIsUpperCaseSha1OfTheLatin1Bytes) {
    struct Case {
        const char* password;
        const char* digest;
    };
    const Case cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"secret", "E5E9FA1BA31ECD1AE84F75CAAA474F3A663F05F4"},
        // U+00E4 is the one byte 0xE4; U+20AC has no Latin-1 byte and becomes '?'.
        {"\xC3\xA4", "7E5C0F7ABA32CF3E22FD30C4513A21E6D1C3AEFF"},
        {"\xE2\x82\xAC", "5BAB61EB53176449E25C2C82F172B82CB13FFB9D"},
    };
    for (const Case& c : cases) EXPECT_EQ(EngineFrame::passwordDigest(c.password), c.digest) << c.password;
}

TEST(EngineFrameTest, ScreenshotNamesTheEngineTimeInLocalTime) {
    // 7 March 2026 09:05:03 UTC (the tests run with TZ=UTC).
    EXPECT_EQ(EngineFrame::screenshotName(1772874303000LL), "screenshot_07032026_090503.tga");
    EXPECT_EQ(EngineFrame::screenshotName(0), "screenshot_01011970_000000.tga");
}

TEST(EngineFrameTest, AScreenshotInTheSameSecondGetsTheNextFreeName) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/";
    const int64_t time = 1772874303000LL;
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time), folder + "screenshot_07032026_090503.tga");
    dir.write("screenshot_07032026_090503.tga", "first");
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time), folder + "screenshot_07032026_090503_2.tga");
    dir.write("screenshot_07032026_090503_2.tga", "second");
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time), folder + "screenshot_07032026_090503_3.tga");
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time + 1000), folder + "screenshot_07032026_090504.tga");
}

TEST(EngineFrameTest, NextStepTimeSaturatesInsteadOfOverflowing) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(EngineFrame::saturatedAdd(1000, 250), 1250);
    EXPECT_EQ(EngineFrame::saturatedAdd(1'700'000'000'000LL, MAX), MAX);
    EXPECT_EQ(EngineFrame::saturatedAdd(-5, std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
}

namespace {

class EngineFrameStepTest : public clienttest::MapClickWorld {};

TEST_F(EngineFrameStepTest, AStepClosesTheInformationWindowOnlyBeyondFifteenTiles) {
    withApplication();
    struct Case {
        int16_t x, z;  // the shown object's tile; the step goes from (10, 10) to (11, 10)
        float distance;
        bool stays;
    };
    const Case cases[] = {{27, 10, 15.0f, true}, {21, 17, 15.0f, true}, {28, 10, 16.0f, false}, {21, 18, 16.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        player->forcePos(0, 10, 10, 0);
        auto stone = onMap(60, STONE, c.x, c.z);
        EngineFrame::infoPanel->setPanel(stone);
        EngineFrame::infoPanel->setVisible(true);
        EngineFrame::getInstance().setPos(11, 10);
        ASSERT_EQ(player->getXIndex(), 11);
        EXPECT_FLOAT_EQ(player->calcDistance(*stone), c.distance);
        EXPECT_EQ(EngineFrame::infoPanel->isVisible(), c.stays);
        stone->removeFromMap();
        zun::kestavel::ItemType::removeItem(stone);
    }
}

TEST_F(EngineFrameStepTest, TorchesBurnOnlyOnceTheGameHasStarted) {
    withApplication();
    EXPECT_TRUE(EngineFrame::TORCH_TIMER->getActionListeners().empty());
}

}  // namespace
