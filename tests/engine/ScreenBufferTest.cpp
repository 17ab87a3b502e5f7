/*
 * Tests ScreenBuffer's frame cycle against a faked clock: the frame-rate figures, what a presented
 * frame holds (debug overlay, loading text, pointer), what the plane keeps afterwards, the focus
 * owner's cursor blink, and the backup and restore of screen rectangles. RecordingScreen snapshots
 * every word of the plane each time present() runs, so a test can compare the shown frame with the
 * plane left behind. SetUp resets ScreenBuffer's static state, sets the fake time to 1000 ms,
 * makes the recording screen the engine's screen buffer, puts a 6 x 9 pointer at (150, 120) and
 * fills the plane with one colour. TearDown undoes each of these and zeroes the static Map and
 * FrameBuffer fields the overlay reads, and tests advance frames with updateAt.
 */
#include "kestavel/ScreenBuffer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "gui/KWComponent.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/particles/ParticleEffect.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/FakeClock.h"
#include "support/SDLSupport.h"
#include "tools/Clock.h"
#include "tools/Logger.h"

namespace {

using testsupport::allWords;
using testsupport::solidBitmap;
using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::KWFont;
using zun::gui::KWPointer;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Kestavel;
using zun::kestavel::Map;
using zun::kestavel::ScreenBuffer;

using testsupport::fakeClock;
using testsupport::fakeNow;

// Keeps what the plane held each time a frame was presented.
class RecordingScreen : public ScreenBuffer {
public:
    RecordingScreen() : ScreenBuffer(320, 200, 32) {}
    std::vector<std::vector<uint32_t>> presented;

protected:
    void present() override {
        // The snapshot is taken before the base present, so it holds the frame as handed over,
        // pointer included, even though update takes the pointer away again afterwards.
        presented.push_back(allWords(*this));
        ScreenBuffer::present();
    }
};

// A focused widget with a blinking cursor.
class CursorField : public KWComponent {
public:
    bool hasCursor() const override { return true; }
    // The blink test relies on this 500 ms: the cursor changes state only once more than this has
    // passed since its last change.
    int32_t getCursorDelay() const override { return 500; }
    void drawCursor(FrameBuffer&) override { journal.push_back("draw"); }
    void repaint() override {
        // Logged before the base call, which leaves the field needing a repaint; the blink test
        // checks isRepaintRequired afterwards.
        journal.push_back("repaint");
        KWComponent::repaint();
    }
    std::vector<std::string> journal;
};

class ScreenBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startToolkit());
        // Each test expects getFrameCnt to count only its own updates, which this reset of
        // ScreenBuffer's static state before them allows.
        ScreenBuffer::resetForTests();
        fakeNow = 1000;
        zun::tools::Clock::setSourceForTests(fakeClock);
        screen = std::make_unique<RecordingScreen>();
        root = std::make_unique<KWContainer>(screen.get());
        // update composes frames for the engine's screen buffer; the loading test shows that with
        // none set, setLoading presents nothing.
        Kestavel::getEngine()->setScreenBuffer(screen.get());
        pointer = KWPointer::getInstance().get();
        pointer->setFgBitmap(solidBitmap("arrow", 6, 9, 0xFFD00000u));
        pointer->KWComponent::setPos(150, 120);
        testsupport::fillWords(*screen, 0xFF203040u);
    }
    void TearDown() override {
        Kestavel::getEngine()->setScreenBuffer(nullptr);
        KWPointer::resetForTests();
        root.reset();
        testsupport::endToolkit();
        ScreenBuffer::resetForTests();
        zun::tools::Clock::setSourceForTests(nullptr);
        // Static fields the overlay reads; zeroed so values set by one test do not show up in
        // another test's frames.
        Map::isPlayerOccluded = false;
        Map::restPlayerX = Map::restPlayerY = Map::restPlayerZ = Map::clickedZ = Map::numParticles = 0;
        Map::particles = {};
        FrameBuffer::cellUpdates = 0;
    }

    // A plane like the screen before the frame.
    std::unique_ptr<ScreenBuffer> blankPlane() {
        auto plane = std::make_unique<ScreenBuffer>(320, 200, 32);
        testsupport::fillWords(*plane, 0xFF203040u);
        return plane;
    }
    void updateAt(int64_t t) {
        // The time is set before update, so the frame's figures come from t alone; for example
        // updateAt(1016) after 1000 gives a 16 ms frame.
        fakeNow = t;
        screen->update();
    }

    testsupport::InSampleRoot theme;
    std::unique_ptr<RecordingScreen> screen;
    std::unique_ptr<KWContainer> root;
    KWPointer* pointer = nullptr;
};

TEST_F(ScreenBufferTest, FrameRatesFromTheSecondFrameOn) {
    struct Frame {
        int64_t at;
        float fps, avgFps;
    };
    // 16 ms gives 62.5; the same millisecond saturates to 2147483647 / 100.
    for (Frame f : {Frame{1000, 0.0f, 0.0f}, Frame{1016, 62.5f, 125.0f}, Frame{1016, 21474836.0f, 187.5f},
                    Frame{1019, 333.33f, 210.52f}}) {
        // avgFps fits frame count x 1000 / summed time: 2 x 1000 / 16 = 125, 3 x 1000 / 16 =
        // 187.5, 4 x 1000 / 19 is about 210.5; fps is 1000 over the last step, 1000 / 3 is about
        // 333.3 at 1019.
        updateAt(f.at);
        EXPECT_EQ(screen->fps, f.fps) << "at " << f.at;
        EXPECT_EQ(screen->avgFps, f.avgFps) << "at " << f.at;
        EXPECT_EQ(screen->lastTime, f.at);
    }
    EXPECT_EQ(screen->sumDt, 19);
    EXPECT_EQ(ScreenBuffer::getFrameCnt(), 4);
    EXPECT_EQ(screen->presented.size(), 4u);

    // A clock that went back gives negative figures, not a crash.
    updateAt(1009);
    EXPECT_EQ(screen->fps, -100.0f);
}

TEST_F(ScreenBufferTest, AFrameIsOverlayThenLoadingTextThenPointerAndThePointerGoesAgain) {
    Map::isPlayerOccluded = true;
    FrameBuffer::cellUpdates = 7;
    Map::restPlayerX = -3;
    Map::restPlayerY = 4;
    Map::restPlayerZ = -5;
    Map::clickedZ = 96;
    // Two queued effects with 5 and 7 live particles.
    struct Counted : zun::kestavel::particles::ParticleEffect {
        explicit Counted(int32_t n) : count(n) {}
        int32_t getActiveParticles() const override { return count; }
        int32_t count;
    };
    Map::particles[0] = std::make_shared<Counted>(5);
    Map::particles[1] = std::make_shared<Counted>(7);
    // The two effects' 5 + 7 live particles make the "Particles: 12" line below.
    Map::numParticles = 2;
    ScreenBuffer::setDrawInfo(true);
    ScreenBuffer::isLoading = true;

    // The texts of one frame, drawn by hand in the stated order.
    const KWFont& font = *KWFont::DEFAULT();
    auto drawTexts = [&](FrameBuffer& plane, const std::string& fps, const std::string& avgFps) {
        const std::string lines[] = {"FPS: " + fps,
                                     "avg FPS: " + avgFps,
                                     "xray: true, cell updates: 7",
                                     "xRest: -3, yRest: 4, zRest: -5",
                                     "clicked z: 96",
                                     "Pos: -32768/-32768, 0",
                                     "Particles: 12"};
        // Lines at y = 5, 20, ... 95; the loading text at y = 80 shares the sixth line's row and
        // is drawn after it, so its pixels win where they overlap.
        for (int i = 0; i < 7; ++i) plane.drawString(font, lines[i], 5, 5 + 15 * i, 0xFF00FF00u);
        plane.drawString(font, "LOADING, PLEASE WAIT...", 5, 80, 0xFFFFFFFFu);
    };
    auto expected = blankPlane();
    // Each frame shows the figures of the frames before it, over the texts of those frames.
    const char* figures[][2] = {{"0.0", "0.0"}, {"0.0", "0.0"}, {"62.5", "125.0"}};
    for (int frame = 0; frame < 3; ++frame) {
        updateAt(1000 + 16 * frame);
        drawTexts(*expected, figures[frame][0], figures[frame][1]);
        auto withoutPointer = allWords(*expected);
        expected->blitBitmap(150, 120, *pointer->getFgBitmap(), 255);
        ASSERT_EQ(screen->presented.size(), static_cast<size_t>(frame + 1));
        EXPECT_TRUE(screen->presented[frame] == allWords(*expected)) << "frame " << frame;
        EXPECT_TRUE(allWords(*screen) == withoutPointer) << "the pointer is taken away after presenting";
        // Write the pointer-free words back, so the next frame's texts are drawn onto the plane
        // the screen now holds rather than over the pointer.
        for (size_t i = 0; i < withoutPointer.size(); ++i)
            testsupport::wordAt(*expected, static_cast<int>(i % 320), static_cast<int>(i / 320)) = withoutPointer[i];
    }
}

TEST_F(ScreenBufferTest, WithoutOverlayAndLoadingAFrameLeavesThePlaneAsItWas) {
    testsupport::fillPattern(*screen, 7);
    auto before = allWords(*screen);
    // A pointer partly off the left edge of the screen.
    pointer->KWComponent::setPos(-3, 190);
    updateAt(1000);
    // With no overlay or loading text the frame changes the plane only by drawing the pointer, and
    // that is undone after presenting.
    EXPECT_EQ(allWords(*screen), before);
    ASSERT_EQ(screen->presented.size(), 1u);
    auto shown = screen->presented[0];
    for (int y = 0; y < screen->height; ++y)
        for (int x = 0; x < screen->width; ++x) {
            size_t i = static_cast<size_t>(y) * screen->width + x;
            // The 6 x 9 pointer at (-3, 190) spans x -3..2 and y 190..198; only columns 0..2 lie
            // on the plane, and there every shown word must differ from the pattern.
            bool underPointer = x < 3 && y >= 190 && y < 199;
            EXPECT_EQ(shown[i] == before[i], !underPointer) << x << "," << y;
        }
}

TEST_F(ScreenBufferTest, TheCursorBlinksOnlyWhenMoreThanItsDelayHasPassed) {
    CursorField field;
    KWComponent::setFocusOwner(&field);
    struct Step {
        int64_t at;
        std::vector<std::string> journal;
    };
    // The first update draws at once; 1400 and 1500 are not more than 500 ms after 1000, 1501 is
    // and the field is repainted, and 2002 is 501 ms after 1501 and draws again.
    for (Step s : {Step{1000, {"draw"}}, Step{1400, {"draw"}}, Step{1500, {"draw"}}, Step{1501, {"draw", "repaint"}},
                   Step{2002, {"draw", "repaint", "draw"}}}) {
        updateAt(s.at);
        EXPECT_EQ(field.journal, s.journal) << "at " << s.at;
    }
    EXPECT_TRUE(field.isRepaintRequired());
    KWComponent::setFocusOwner(nullptr);
    updateAt(3000);
    EXPECT_EQ(field.journal.size(), 3u);
}

TEST_F(ScreenBufferTest, SetLoadingPresentsAFrameWithTheTextAtOnce) {
    ScreenBuffer::setLoading(true);
    EXPECT_TRUE(ScreenBuffer::isLoading);
    ASSERT_EQ(screen->presented.size(), 1u);
    auto expected = blankPlane();
    expected->drawString(*KWFont::DEFAULT(), "LOADING, PLEASE WAIT...", 5, 80, 0xFFFFFFFFu);
    expected->blitBitmap(150, 120, *pointer->getFgBitmap(), 255);
    // setLoading presented this frame itself: the blank plane, then the loading text, then the
    // pointer on top.
    EXPECT_EQ(screen->presented[0], allWords(*expected));

    ScreenBuffer::setLoading(false);
    ASSERT_EQ(screen->presented.size(), 2u);
    EXPECT_EQ(ScreenBuffer::getFrameCnt(), 2);
    // The text stays in the plane until that area is painted again.
    EXPECT_EQ(screen->presented[1], screen->presented[0]);

    // Without a screen buffer on the engine view nothing is presented.
    Kestavel::getEngine()->setScreenBuffer(nullptr);
    ScreenBuffer::setLoading(true);
    EXPECT_EQ(screen->presented.size(), 2u);
}

TEST_F(ScreenBufferTest, TheWindowPlaneIsTheDisplay) {
    ScreenBuffer window;
    EXPECT_EQ(window.sdlSurfacePtr, quilmar::sdl::SDLWrapper::display());
    EXPECT_EQ(window.width, 1024);
    EXPECT_EQ(window.height, 768);
    EXPECT_EQ(window.depth, 32);
    window.update();
    // The frame count is static and counts updates of any ScreenBuffer, not only the engine's.
    EXPECT_EQ(ScreenBuffer::getFrameCnt(), 1);
}

TEST_F(ScreenBufferTest, UpdateLitePresentsOnly) {
    ScreenBuffer::setDrawInfo(true);
    // updateLite hands the plane to present as it is: no counted frame and, although drawing info
    // is on, no overlay or pointer in the shown words.
    screen->updateLite(nullptr);
    EXPECT_EQ(screen->presented.size(), 1u);
    EXPECT_EQ(ScreenBuffer::getFrameCnt(), 0);
    EXPECT_EQ(screen->presented[0], allWords(*blankPlane()));
    screen->update(ScreenBuffer::getGraphics());
    EXPECT_EQ(ScreenBuffer::getFrameCnt(), 1);
}

TEST_F(ScreenBufferTest, TheBackupRestoresOnlyTheVisiblePartOfARectangle) {
    testsupport::fillPattern(*screen, 3);
    auto original = allWords(*screen);
    // The rectangle starts 5 columns left of the plane, so only x 0..24 of it exists; y covers
    // 10..29.
    screen->getBackup(-5, 10, 30, 20);
    screen->fillRect(0, 0, 320, 200, 0xFF000000u);
    screen->restoreBackup(-5, 10, 30, 20);
    auto now = allWords(*screen);
    for (int y = 0; y < screen->height; ++y)
        for (int x = 0; x < screen->width; ++x) {
            size_t i = static_cast<size_t>(y) * screen->width + x;
            bool restored = x < 25 && y >= 10 && y < 30;
            // Inside the visible part the original words return; everything else stays black,
            // including columns 25..29 that a 30-wide rectangle starting at 0 would reach.
            ASSERT_EQ(now[i], restored ? original[i] : 0xFF000000u) << x << "," << y;
        }
}

// The restore is cut to the screen's clip rectangle, as a blit is.
TEST_F(ScreenBufferTest, TheRestoreKeepsToTheClipRectangle) {
    testsupport::fillPattern(*screen, 4);
    auto original = allWords(*screen);
    screen->getBackup(10, 10, 20, 20);
    screen->fillRect(0, 0, 320, 200, 0xFF000000u);
    SDL_Rect clip{15, 12, 10, 30};
    SDL_SetClipRect(screen->sdlSurfacePtr, &clip);
    screen->restoreBackup(10, 10, 20, 20);
    SDL_SetClipRect(screen->sdlSurfacePtr, nullptr);
    auto now = allWords(*screen);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            size_t i = static_cast<size_t>(y) * screen->width + x;
            // Clip x 15..24, y 12..41 meets the saved rectangle x 10..29, y 10..29 in x 15..24, y
            // 12..29.
            bool restored = x >= 15 && x < 25 && y >= 12 && y < 30;
            ASSERT_EQ(now[i], restored ? original[i] : 0xFF000000u) << x << "," << y;
        }
}

TEST_F(ScreenBufferTest, TheBackupSurfaceGrowsToTheLargestSidesAndAnEmptyRectangleIsNotSaved) {
    screen->getBackup(0, 0, 10, 50);
    screen->getBackup(0, 0, 60, 5);
    SDL_Surface* backup = ScreenBuffer::getBackupSurface();
    ASSERT_NE(backup, nullptr);
    EXPECT_GE(backup->w, 60);
    // At least the largest width and height asked for, 60 and 50, though no single request was 60
    // x 50.
    EXPECT_GE(backup->h, 50);
    int w = backup->w, h = backup->h;
    screen->getBackup(5, 5, 8, 8);
    EXPECT_EQ(ScreenBuffer::getBackupSurface(), backup) << "a smaller rectangle reuses the surface";

    testsupport::LogCapture log;
    // Rectangles wholly left of, right of or below the plane, and ones of zero or negative size:
    // each must neither log nor replace or resize the backup surface.
    for (auto [x, y, bw, bh] : {std::array{-50, 0, 40, 10}, std::array{320, 0, 10, 10}, std::array{0, 200, 5, 5},
                                std::array{0, 0, 0, 5}, std::array{0, 0, 5, -1}}) {
        screen->getBackup(x, y, bw, bh);
        screen->restoreBackup(x, y, bw, bh);
    }
    EXPECT_EQ(log.lines(), "");
    EXPECT_EQ(ScreenBuffer::getBackupSurface(), backup);
    EXPECT_EQ(backup->w, w);
    EXPECT_EQ(backup->h, h);
    ScreenBuffer::nativeGetBackup(nullptr, 0, 0, 5, 5);
    ScreenBuffer::nativeRestoreBackup(nullptr, 0, 0, 5, 5);
}

TEST_F(ScreenBufferTest, AScreenWithAlphaIsCopiedExactly) {
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu,
                                                0xFF000000u);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->flags & SDL_SRCALPHA);
    {
        ScreenBuffer plane(40, 30, 32, surface);
        testsupport::fillPattern(plane, 11);
        auto original = allWords(plane);
        plane.getBackup(2, 3, 20, 10);
        plane.fillRect(0, 0, 40, 30, 0xFF000000u);
        // The surface has per-pixel alpha, yet every word of the rectangle, alpha byte included,
        // must come back exactly rather than blended with the black fill.
        plane.restoreBackup(2, 3, 20, 10);
        auto now = allWords(plane);
        for (int y = 3; y < 13; ++y)
            for (int x = 2; x < 22; ++x) ASSERT_EQ(now[y * 40 + x], original[y * 40 + x]) << x << "," << y;
        EXPECT_TRUE(surface->flags & SDL_SRCALPHA) << "the surface keeps its own flags";
    }
    SDL_FreeSurface(surface);
}

}  // namespace
