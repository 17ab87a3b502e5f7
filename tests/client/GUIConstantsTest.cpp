#include "client/GUIConstants.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "gui/border/KWBitmapBorder.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/SDLSupport.h"
#include "sdl/SDLWrapper.h"
#include "tools/INIParser.h"

using quilmar::client::GUIConstants;

TEST(GUIConstantsTest, LoadsEveryImageOfTheSampleThemeAndSizesTheBarsFromTheirOverlays) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    testsupport::LogCapture log;
    GUIConstants::resetForTests();
    EXPECT_TRUE(GUIConstants::checkTheme());
    auto reload = zun::kestavel::IO::readImage("data/gui/default/borders/reload.png", true);
    ASSERT_TRUE(reload);
    EXPECT_EQ(GUIConstants::RELOAD_BAR_BORDER_WIDTH(), reload->width);
    EXPECT_EQ(GUIConstants::RELOAD_BAR_BORDER_HEIGHT(), reload->height);
    reload->unload();
    for (auto image : {GUIConstants::SEPARATOR_LARGE(), GUIConstants::WARNING(), GUIConstants::HP_OVERLAY(),
                       GUIConstants::LOGIN_BACKGROUND(), GUIConstants::IN_BATTLE(), GUIConstants::BUTTON_INVENTORY()})
        EXPECT_TRUE(image);
    EXPECT_GT(GUIConstants::EXP_BAR_BORDER_WIDTH(), 0);
    EXPECT_GT(GUIConstants::STRUCTURE_BAR_BORDER_HEIGHT(), 0);
    // Equal line borders are one shared object.
    EXPECT_EQ(GUIConstants::CONDITION_BORDER(), GUIConstants::BORDER_MONEY());
    EXPECT_NE(GUIConstants::CONDITION_BORDER(), GUIConstants::BLACK_LINE_BORDER());
    EXPECT_TRUE(std::dynamic_pointer_cast<zun::gui::border::KWBitmapBorder>(GUIConstants::PANEL_BORDER()));
    EXPECT_FALSE(log.contains("ERROR"));
    GUIConstants::resetForTests();
}

// The check decodes every theme picture; the table and the window buttons take
// those pictures, in the display's layout, instead of decoding them again.
TEST(GUIConstantsTest, TheCheckAndTheTableDecodeEachThemePictureOnce) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    GUIConstants::resetForTests();
    {
        testsupport::LogCapture log;
        ASSERT_TRUE(GUIConstants::checkTheme());
        const auto background = GUIConstants::LOGIN_BACKGROUND();
        ASSERT_TRUE(background);
        EXPECT_GT(background->width, 0);
        const SDL_PixelFormat* display = quilmar::sdl::SDLWrapper::display()->format;
        EXPECT_EQ(background->sdlImagePtr->format->BitsPerPixel, display->BitsPerPixel);
        EXPECT_EQ(background->sdlImagePtr->format->Rmask, display->Rmask);
        for (const char* button : {"buttons/equipment.png", "buttons/stats.png", "buttons/spells.png", "buttons/quests.png"}) {
            auto picture = GUIConstants::themeImage(button);
            ASSERT_TRUE(picture) << button;
            EXPECT_GT(picture->width, 0) << button;
            picture->unload();
        }
        for (const std::string& file : GUIConstants::themeFiles()) {
            const std::string loaded = "image \"data/gui/default/" + file + "\" successfully loaded";
            const size_t first = log.out.text.find(loaded);
            EXPECT_NE(first, std::string::npos) << file;
            EXPECT_EQ(log.out.text.find(loaded, first + 1), std::string::npos) << file << " decoded twice";
        }
    }
    GUIConstants::resetForTests();
}

// Each sample picture has the size of the component that shows it: a larger
// one is cut there, a smaller background is tiled into pieces.
TEST(GUIConstantsTest, SamplePicturesHaveTheSizesOfTheirComponents) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    GUIConstants::resetForTests();
    struct Case {
        GUIConstants::BitmapPtr picture;
        const char* shownOn;
        int width, height;
    };
    const Case cases[] = {
        {GUIConstants::BUTTON_BG_GREEN(), "47 x 46 buttons", 47, 46},
        {GUIConstants::BUTTON_BG_ORANGE(), "47 x 46 buttons", 47, 46},
        {GUIConstants::BG_BUTTON_BLUE(), "47 x 46 buttons", 47, 46},
        {GUIConstants::BG_BUTTON_RED(), "47 x 46 buttons", 47, 46},
        {GUIConstants::BUTTON_DISABLED(), "47 x 46 buttons", 47, 46},
        {GUIConstants::CLEARSLOT(), "12 x 12 clear buttons", 12, 12},
        {GUIConstants::SEPARATOR_LARGE(), "the stats window's 192-wide separator", 192, 4},
        {GUIConstants::HP_BACKGROUND_KARMA(), "the player's hit point panel", 100, 104},
        {GUIConstants::HP_OVERLAY_KARMA(), "the player's hit point panel", 100, 104},
        {GUIConstants::HP_BACKGROUND(), "the opponent's hit point panel", 100, 85},
        {GUIConstants::HP_OVERLAY(), "the opponent's hit point panel", 100, 85},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.picture) << c.shownOn;
        EXPECT_EQ(c.picture->width, c.width) << c.picture->getName() << " on " << c.shownOn;
        EXPECT_EQ(c.picture->height, c.height) << c.picture->getName() << " on " << c.shownOn;
    }
    // The bar overlays set the bars' sizes: the capacity bar is 29 x 121, a
    // skill line leaves two bars of 75 x 12, the level line 100 x 20.
    EXPECT_EQ(GUIConstants::EXP_BAR_BORDER_WIDTH(), 75);
    EXPECT_EQ(GUIConstants::EXP_BAR_BORDER_HEIGHT(), 12);
    EXPECT_EQ(GUIConstants::ALLEXP_BAR_BORDER_WIDTH(), 100);
    EXPECT_EQ(GUIConstants::ALLEXP_BAR_BORDER_HEIGHT(), 20);
    auto capacity = zun::kestavel::IO::readImage("data/gui/default/equipment/capacityOverlay.png", true);
    ASSERT_TRUE(capacity);
    EXPECT_EQ(capacity->width, 29);
    EXPECT_EQ(capacity->height, 121);
    capacity->unload();
    GUIConstants::resetForTests();
}

namespace {

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
double luminance(uint32_t rgb) {
    auto linear = [](uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

}  // namespace

// The hit point bars write white numbers, shadowed in the bar's own colour, over
// the panel's background picture wherever the bar is not filled. Under every
// bar the sample picture is an opaque plate darker than each bar colour, so the
// filled part stands out from it and white keeps a contrast of 7:1 on it.
TEST(GUIConstantsTest, HitPointBarsStandOnDarkOpaquePlates) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    // Zone, mana (or the opponent's total) and karma bars as the panels place them.
    const int zones[7][4] = {{30, 4, 39, 13}, {10, 20, 79, 13}, {8, 36, 39, 13}, {52, 36, 39, 13},
                             {8, 52, 39, 13}, {52, 52, 39, 13}, {10, 68, 79, 13}};
    const int karma[4] = {10, 87, 79, 13};
    // Hit points, the pressed look of the opponent's bars, mana and karma.
    const uint32_t barColours[] = {0x851C27, 0x006000, 0x232368, 0x751B72};
    for (const char* file : {"schatten.png", "schattenMitKarma.png"}) {
        SCOPED_TRACE(file);
        auto picture = zun::kestavel::IO::readImage(std::string("data/gui/default/hitpoints/") + file, false);
        ASSERT_TRUE(picture);
        std::vector<const int*> bars(std::begin(zones), std::end(zones));
        if (picture->height > 90) bars.push_back(karma);
        for (const int* bar : bars) {
            SCOPED_TRACE(::testing::Message() << "bar at " << bar[0] << ", " << bar[1]);
            for (int y = bar[1]; y < bar[1] + bar[3]; ++y)
                for (int x = bar[0]; x < bar[0] + bar[2]; ++x) {
                    const uint32_t pixel = picture->getPixel(x, y);
                    ASSERT_EQ(pixel >> 24, 0xFFu) << x << ", " << y;
                    const double plate = luminance(pixel & 0xFFFFFF);
                    ASSERT_GE(1.05 / (plate + 0.05), 7.0) << x << ", " << y;
                    for (uint32_t colour : barColours) ASSERT_LT(plate, luminance(colour)) << std::hex << colour;
                }
        }
        picture->unload();
    }
}

TEST(GUIConstantsTest, CheckNamesEachMissingImageOfTheConfiguredTheme) {
    testsupport::TempDir root;
    // A theme folder of another name holding only the borders, less one.
    testsupport::copyThemeFolderWithout(root, "borders", "reload.png");
    std::filesystem::rename(root.path() + "/data/gui/default", root.path() + "/data/gui/dark");
    testsupport::WorkingFolder here(root.path());
    quilmar::core::constants::IOConstants::resetForTests();
    zun::tools::INIParser::resetForTests();
    zun::tools::INIParser::setValue("gui.theme", "dark");
    testsupport::LogCapture log;
    EXPECT_FALSE(GUIConstants::checkTheme());
    EXPECT_TRUE(log.contains("ERROR: Theme image missing: data/gui/dark/borders/reload.png"));
    EXPECT_TRUE(log.contains("ERROR: Theme image missing: data/gui/dark/backgrounds/login.jpg"));
    EXPECT_TRUE(log.contains("ERROR: Theme image missing: data/gui/dark/buttons/quests.png"));
    // A picture that is there loads and is named in no ERROR line.
    EXPECT_FALSE(log.contains("missing: data/gui/dark/borders/eckeliob.png"));
    EXPECT_FALSE(log.contains("Theme image unreadable"));
    EXPECT_TRUE(log.contains("image \"data/gui/dark/borders/eckeliob.png\" successfully loaded"));
    zun::tools::INIParser::resetForTests();
    quilmar::core::constants::IOConstants::resetForTests();
}
