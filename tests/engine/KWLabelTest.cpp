/*
 * Exercises a label that aligns an image and a text inside its size, and paints the image and then
 * the text. It also checks the free-shape hit test, which tries the opaque pixels of the
 * foreground and background images placed at the label's top-left corner. The fixture starts a
 * display and lowers the log to warnings for each test, then restores the info level afterwards.
 */
#include "gui/KWLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using testsupport::solidBitmap;
using zun::gui::KWLabel;

class KWLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    }
    void TearDown() override { zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO); }
    testsupport::InSampleRoot theme;
};

TEST_F(KWLabelTest, AlignmentOffsetsOfImagesAndTexts) {
    KWLabel label("Hi");
    label.setSize(41, 31);
    auto image = solidBitmap("img", 10, 7, 0xFF000000u);
    const int32_t tw = zun::gui::KWFont::DEFAULT()->getWidth("Hi");
    const int32_t lh = zun::gui::KWFont::DEFAULT()->getLineHeight();
    struct Case {
        int32_t align, imageX, textX, imageY, textY;
    };
    // Centring halves the spare room with a shift, right alignment leaves one pixel free, and left
    // alignment puts both at 0. For the 10 x 7 image in 41 x 31 that gives 15, 30 and 0 across,
    // and 12, 23 and 0 down.
    for (Case c : {Case{KWLabel::CENTER, (41 - 10) >> 1, (41 - tw) >> 1, (31 - 7) >> 1, (31 - lh) >> 1},
                   Case{KWLabel::LEFT_ALIGN, 0, 0, 0, 0},
                   Case{KWLabel::RIGHT_ALIGN, 41 - 10 - 1, 41 - tw - 1, 31 - 7 - 1, 31 - lh - 1}}) {
        label.setHorizontalAlignment(c.align);
        label.setVerticalAlignment(c.align);
        EXPECT_EQ(label.getXOffset(*image), c.imageX) << c.align;
        EXPECT_EQ(label.getXOffset(std::string("Hi")), c.textX) << c.align;
        EXPECT_EQ(label.getYOffset(*image), c.imageY) << c.align;
        EXPECT_EQ(label.getYOffset(std::string("Hi")), c.textY) << c.align;
    }
    // Halving shifts: an image wider than the label gives a negative offset rounded down.
    label.setHorizontalAlignment(KWLabel::CENTER);
    EXPECT_EQ(label.getXOffset(*solidBitmap("wide", 44, 1, 0)), -2);
}

TEST_F(KWLabelTest, AFreeShapeLabelIsHitOnlyOnOpaquePixelsOfItsImagesAtItsCorner) {
    // The pixels are row-major 2 x 2: the top row is opaque then half alpha, and the bottom row is
    // clear then opaque.
    auto pixels = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0xFF000000u, 0x80000000u, 0, 0xFF000000u});
    auto image = std::make_shared<zun::image::Bitmap>("shape", 2, 2, pixels, zun::image::Bitmap::TRANS_ALPHA);
    KWLabel label(image, true);
    label.setBounds(10, 20, 30, 30);  // centred, yet tested at the corner
    // The image is tested from the label's corner, so (10, 20) is image pixel (0, 0) and (11, 21)
    // is the opaque pixel (1, 1).
    EXPECT_TRUE(label.isPointInside(10, 20));
    EXPECT_FALSE(label.isPointInside(11, 20)) << "alpha below 255";
    EXPECT_FALSE(label.isPointInside(10, 21));
    EXPECT_TRUE(label.isPointInside(11, 21));
    EXPECT_FALSE(label.isPointInside(25, 35)) << "inside the rectangle, off the image";
    EXPECT_FALSE(label.isPointInside(9, 20));
    label.setFreeShape(false);
    EXPECT_TRUE(label.isPointInside(25, 35));
    // A default label's bounds do not include (16, 0).
    EXPECT_FALSE(KWLabel().isPointInside(16, 0));
}

// A bitmap that notes every pixel whose alpha it is asked for.
class AskedBitmap : public zun::image::Bitmap {
public:
    // Every pixel is opaque, so a hit depends only on which coordinates are asked.
    AskedBitmap(int w, int h)
        : Bitmap("asked", w, h, std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(w) * h, 0xFF000000u),
                 TRANS_OPAQUE) {}
    bool checkAlpha(int32_t x0, int32_t y0, int32_t alpha) const override {
        asked.emplace_back(x0, y0);
        return Bitmap::checkAlpha(x0, y0, alpha);
    }
    // This is mutable because checkAlpha is const. It holds each (x, y) passed, in image
    // coordinates.
    mutable std::vector<std::pair<int32_t, int32_t>> asked;
};

TEST_F(KWLabelTest, AFreeShapeHitTestAsksOnlyPixelsInsideEachImage) {
    auto background = std::make_shared<AskedBitmap>(4, 2);
    auto foreground = std::make_shared<AskedBitmap>(2, 4);
    KWLabel label(foreground, true);
    label.setBgBitmap(background);
    label.setBounds(10, 20, 30, 30);
    // Both images start at (10, 20). (13, 21) is background pixel (3, 1) but lies past the 2-wide
    // foreground, while (11, 23) is foreground pixel (1, 3) below the 2-high background.
    EXPECT_TRUE(label.isPointInside(13, 21)) << "on the background only";
    EXPECT_TRUE(label.isPointInside(11, 23)) << "on the foreground only";
    EXPECT_FALSE(label.isPointInside(13, 23)) << "right of the foreground, below the background";
    EXPECT_FALSE(label.isPointInside(12, 19)) << "above both";
    // No image may be asked about a pixel outside its own size.
    for (const auto& [x, y] : background->asked) EXPECT_TRUE(x >= 0 && x < 4 && y >= 0 && y < 2) << x << "," << y;
    for (const auto& [x, y] : foreground->asked) EXPECT_TRUE(x >= 0 && x < 2 && y >= 0 && y < 4) << x << "," << y;
    EXPECT_FALSE(background->asked.empty());
    EXPECT_FALSE(foreground->asked.empty());
}

TEST_F(KWLabelTest, PaintDrawsTheImageThenTheTextInTheForegroundColour) {
    zun::kestavel::FrameBuffer fb(60, 40, 32), expected(60, 40, 32);
    testsupport::fillWords(fb, 0xFF000000u);
    testsupport::fillWords(expected, 0xFF000000u);
    auto image = solidBitmap("img", 8, 8, 0xFF0000FFu);
    KWLabel label(image, "Hi", false);
    label.setBounds(4, 5, 50, 30);
    label.setFgColor(0xFFFFFF00u);
    label.paint(fb);  // the background belongs to the repaint pass
    // The 8 x 8 image is centred in 50 x 30 at (50 - 8) >> 1 = 21 and (30 - 8) >> 1 = 11, at full
    // alpha.
    expected.blitBitmap(4 + 21, 5 + 11, *image, 255);
    // The text then goes over the image at its own aligned offset, in the foreground colour.
    expected.drawString(*label.getFont(), "Hi", 4 + label.getXOffset(std::string("Hi")),
                        5 + label.getYOffset(std::string("Hi")), 0xFFFFFF00u);
    // The whole frame must match, so paint draws nothing beyond the image and the text.
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));
}

}  // namespace
