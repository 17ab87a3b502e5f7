// One window of every control, painted by the root container into the window
// plane, presented into a TGA screenshot and checked in the file read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "gui/KWBar.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWDualButton.h"
#include "gui/KWFont.h"
#include "gui/KWLabel.h"
#include "gui/KWLimitedBar.h"
#include "gui/KWMemoField.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollButton.h"
#include "gui/KWScrollPane.h"
#include "gui/KWSlot.h"
#include "gui/KWTabbedPane.h"
#include "gui/KWTextInputField.h"
#include "gui/KWTextOutputArea.h"
#include "gui/KWToggleBar.h"
#include "gui/KWToggleButton.h"
#include "image/Bitmap.h"
#include "kestavel/ScreenBuffer.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using namespace zun::gui;
using testsupport::solidBitmap;
using zun::kestavel::ScreenBuffer;

// The root's background. Each control's box is measured by counting pixels that differ from its
// RGB part.
constexpr uint32_t ROOT_BG = 0xFF102040u;
// Opaque black, used as the label's background, so any label pixel outside the text reads 0 in the
// file.
constexpr uint32_t BLACK = 0xFF000000u;

// The window plane; every frame it presents is also written to a TGA file.
class ScreenshotScreen : public ScreenBuffer {
public:
    explicit ScreenshotScreen(std::string path) : path(std::move(path)) {}
    int shots = 0;

protected:
    // Saves the surface before handing the frame to the base class, so the file holds exactly the
    // frame presented. shots counts the presents.
    void present() override {
        quilmar::sdl::SDLWrapper::saveTGAImage(sdlSurfacePtr, path);
        ++shots;
        ScreenBuffer::present();
    }

private:
    std::string path;
};

// An uncompressed 24-bit TGA read back: header checked, pixels as 0xRRGGBB.
struct Tga {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // Returns an empty Tga on a short header or short pixel data, so the size asserts fail instead
    // of reading past the bytes.
    static Tga read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Tga tga;
        EXPECT_GE(bytes.size(), 18u);
        if (bytes.size() < 18) return tga;
        EXPECT_EQ(bytes[2], 2) << "uncompressed true colour";
        EXPECT_EQ(bytes[16], 24);
        EXPECT_EQ(bytes[17], 0x20) << "rows from the top";
        // Width and height are little-endian 16-bit fields at bytes 12 to 15 of the header.
        tga.width = bytes[12] | bytes[13] << 8;
        tga.height = bytes[14] | bytes[15] << 8;
        size_t count = static_cast<size_t>(tga.width) * tga.height;
        EXPECT_EQ(bytes.size(), 18 + 3 * count);
        if (bytes.size() < 18 + 3 * count) return tga;
        tga.pixels.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = &bytes[18 + 3 * i];
            // Pixels are stored blue, green, red, so p[2] becomes the top byte of 0xRRGGBB.
            tga.pixels[i] = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
        }
        return tga;
    }
    // Row-major lookup; this is valid because byte 17 was checked to say the rows start at the
    // top.
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Drops the alpha byte, since the 24-bit file has none to compare.
uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

// A thing held by the slot.
struct Gem {
    std::string toString() const { return "gem"; }
};

class ControlsScreenshotTest : public ::testing::Test {
protected:
    // The resetForTests calls clear static state before and after each test, so settings do not
    // carry over between tests. The toolkit is ended before the ScreenBuffer is reset.
    void SetUp() override {
        ASSERT_TRUE(testsupport::startToolkit());
        KWScrollBar::resetForTests();
        KWTextOutputArea::resetForTests();
        ScreenBuffer::resetForTests();
    }
    void TearDown() override {
        KWScrollBar::resetForTests();
        KWTextOutputArea::resetForTests();
        testsupport::endToolkit();
        ScreenBuffer::resetForTests();
    }

    // Adds the component first, then sets its bounds, and returns the same pointer with its own
    // type for further setup.
    template <typename T>
    std::shared_ptr<T> place(KWContainer& parent, std::shared_ptr<T> component, int32_t x, int32_t y, int32_t w,
                             int32_t h) {
        parent.add(component);
        component->setBounds(x, y, w, h);
        return component;
    }

    // theme runs the test inside the sample root. folder receives the screenshot file.
    testsupport::InSampleRoot theme;
    testsupport::TempDir folder;
};

TEST_F(ControlsScreenshotTest, EveryControlShowsInThePresentedFrame) {
    const std::string path = folder.path() + "/screenshot.tga";
    ScreenshotScreen window(path);
    KWContainer root(&window);
    root.setBgColor(ROOT_BG);
    root.setBorder(nullptr);

    auto label = place(root, std::make_shared<KWLabel>("Quilmar"), 20, 20, 160, 24);
    label->setBgColor(BLACK);
    label->setFgColor(0xFFFFFFFFu);
    auto button = place(root, std::make_shared<KWButton>("Button"), 200, 20, 100, 24);
    auto toggle = place(root, std::make_shared<KWToggleButton>("Toggle"), 320, 20, 100, 24);
    // Pressed, so the toggle is drawn in its pressed state.
    toggle->setPressed(true);
    auto dual = std::make_shared<KWDualButton>("Chat", true, solidBitmap("close", 9, 9, 0xFFC00000u), true);
    place(root, dual, 440, 20, 140, 24);

    auto bar = place(root, std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 100, 40), 20, 60, 100, 16);
    bar->setBgColor(BLACK);
    auto toggleBar = place(root, std::make_shared<KWToggleBar>(KWToggleBar::HORIZONTAL, 0, 100, 75), 140, 60, 100, 16);
    auto limited = place(root, std::make_shared<KWLimitedBar>(KWBar::HORIZONTAL, 0, 100, 60, 30), 260, 60, 100, 16);
    auto slot = std::make_shared<KWSlot>(std::make_shared<Gem>(), solidBitmap("gem", 24, 24, 0xFF00C0C0u), false);
    place(root, slot, 380, 60, 32, 32);
    slot->setText("3");

    // The bounds take three numbers here, so the scroll bar is added and sized by hand rather than
    // through place. A value of 15 on the range 0 to 30 puts the scroller partway down, which
    // later asserts rely on.
    auto scrollBar = std::make_shared<KWScrollBar>(KWScrollBar::VERTICAL, 0, 30, 0);
    root.add(scrollBar);
    scrollBar->setBounds(20, 110, 120);
    scrollBar->setValue(15);
    auto list = std::make_shared<KWContainer>();
    // 300 tall inside a pane 100 tall, with rows 30 apart, so only part of the list shows.
    list->setSize(140, 300);
    for (int i = 0; i < 10; ++i) {
        auto row = std::make_shared<KWLabel>("Row " + std::to_string(i));
        row->setBounds(0, i * 30, 140, 28);
        list->add(row);
    }
    auto scrollPane = place(root, std::make_shared<KWScrollPane>(list), 60, 110, 150, 100);
    auto input = place(root, std::make_shared<KWTextInputField>(), 240, 110, 150, 20);
    input->setText("typed text");
    auto output = place(root, std::make_shared<KWTextOutputArea>(), 240, 140, 200, 80);
    output->append("The first line of the log.");
    output->append("A second one, in red.", 0xFFFF0000u);
    auto memo =
        place(root, std::make_shared<KWMemoField>("A memo field" + std::string(KWMemoField::BREAK) + "on two lines"),
              460, 110, 150, 60);

    auto tabs = std::make_shared<KWTabbedPane>();
    place(root, tabs, 20, 260, 300, 150);
    for (const char* title : {"Chat", "Trade", "Party"}) tabs->addTab(std::make_shared<KWLabel>(title), title);
    tabs->setBounds(20, 260, 300, 150);
    tabs->setCurrentTab(1);

    // Moves the pointer to the lower right of the 1024x768 window, away from every control box
    // checked below.
    KWPointer::getInstance()->KWComponent::setPos(1000, 740);
    root.repaint();
    root.paint(window);
    // Painting alone does not write the file; update presents the frame, which must happen exactly
    // once.
    window.update();
    ASSERT_EQ(window.shots, 1);

    Tga shot = Tga::read(path);
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    ASSERT_EQ(shot.pixels.size(), 1024u * 768u);

    // Every control left its mark on the root's background.
    const std::vector<std::pair<const char*, KWComponent*>> controls{{"label", label.get()},
                                                                     {"button", button.get()},
                                                                     {"toggle button", toggle.get()},
                                                                     {"dual button", dual.get()},
                                                                     {"bar", bar.get()},
                                                                     {"toggle bar", toggleBar.get()},
                                                                     {"limited bar", limited.get()},
                                                                     {"slot", slot.get()},
                                                                     {"scroll bar", scrollBar.get()},
                                                                     {"scroll pane", scrollPane.get()},
                                                                     {"text input field", input.get()},
                                                                     {"text output area", output.get()},
                                                                     {"memo field", memo.get()},
                                                                     {"tabbed pane", tabs.get()}};
    for (const auto& [name, control] : controls) {
        int painted = 0;
        for (int y = control->getAbsY(); y < control->getAbsY() + control->getHeight(); ++y)
            for (int x = control->getAbsX(); x < control->getAbsX() + control->getWidth(); ++x)
                painted += shot.at(x, y) != rgb(ROOT_BG);
        // Each control must change more than a quarter of its box; the 100x16 bar, for example,
        // needs over 400 differing pixels.
        EXPECT_GT(painted, control->getWidth() * control->getHeight() / 4) << name;
    }

    // Text: light ink inside the label's text box, the black background around it.
    const KWFont& font = *label->getFont();
    // The text box starts at the label's offsets for this string. Its width comes from the font
    // and its height from the line height.
    const int32_t tx = label->getAbsX() + label->getXOffset(std::string("Quilmar"));
    const int32_t ty = label->getAbsY() + label->getYOffset(std::string("Quilmar"));
    const int32_t tw = font.getWidth("Quilmar");
    int ink = 0;
    for (int y = label->getAbsY(); y < label->getAbsY() + label->getHeight(); ++y)
        for (int x = label->getAbsX(); x < label->getAbsX() + label->getWidth(); ++x) {
            bool inBox = x >= tx && x < tx + tw && y >= ty && y < ty + font.getLineHeight();
            if (!inBox) {
                EXPECT_EQ(shot.at(x, y), 0u) << "outside the text box " << x << "," << y;
            } else if ((shot.at(x, y) & 0xFF) > 128) {
                ++ink;
            }
        }
    EXPECT_GT(ink, 20);

    // The bar is filled to its value: 40 of 100 pixels.
    for (int x = 20; x < 120; ++x) EXPECT_EQ(shot.at(x, 68), x < 60 ? rgb(KWBar::FG_BAR) : 0u) << x;

    // The scroller sits at its position on the track, drawn with its picture.
    const auto& scroller = scrollBar->getScroller();
    const int32_t sx = scroller->getAbsX();
    const int32_t sy = scroller->getAbsY();
    ASSERT_GT(scrollBar->getPos(), 0);
    // The scroller's top equals the track's top plus the bar's position.
    EXPECT_EQ(sy, scrollBar->getTrack()->getAbsY() + scrollBar->getPos());
    const auto& picture = *KWScrollBar::VER_SCROLLER();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(shot.at(sx + x, sy + y), rgb(picture.getPixel(x, y))) << x << "," << y;
    // If every pixel of the row above matched the picture's top row, the scroller could be drawn
    // one row higher than measured.
    int sameAsScrollerTop = 0;
    for (int x = 0; x < picture.width; ++x) sameAsScrollerTop += shot.at(sx + x, sy - 1) == rgb(picture.getPixel(x, 0));
    EXPECT_LT(sameAsScrollerTop, picture.width) << "the track, not the scroller, lies above it";

    // The selected tab's button is black, the others grey.
    for (int i = 0; i < 3; ++i) {
        auto tabButton = tabs->getTabButtons()->getComponent(i);
        uint32_t expected = i == 1 ? KWTabbedPane::SELECTED : KWTabbedPane::NOT_SELECTED;
        EXPECT_EQ(shot.at(tabButton->getAbsX(), tabButton->getAbsY() + 2), rgb(expected)) << i;
    }
    // The current tab's content starts TAB_HEIGHT below the pane's top, under the row of buttons.
    EXPECT_EQ(tabs->getCurrentTab()->getAbsY(), tabs->getAbsY() + KWTabbedPane::TAB_HEIGHT);
}

}  // namespace
