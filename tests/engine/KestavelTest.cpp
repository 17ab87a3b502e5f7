#include "kestavel/Kestavel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using zun::kestavel::Kestavel;

namespace {

// The x-ray weight at (column, row) from its definition, in exact integers:
// with e = (row - 112) / 112 and f = (column - 224) / 224, v * 224² is
// n = 224² - (column - 224)² - 4 (row - 112)². The weight is 0 for n <= 0, 150
// where sqrt(v) > 0.7 (n > 156.8² = 24586.24), else round(sqrt(v) / 0.7 * 150)
// = round(sqrt(n) * 375 / 392), halves away from zero: the largest w with
// (2w - 1) * 392 <= 750 sqrt(n).
int exactWeight(int column, int row) {
    const int64_t dc = column - 224, dr = row - 112;
    const int64_t n = 224 * 224 - dc * dc - 4 * dr * dr;
    if (n <= 0) return 0;
    if (n * 100 > 2458624) return 150;
    int w = 0;
    for (;;) {
        const int64_t edge = (2 * int64_t{w + 1} - 1) * 392;
        if (edge * edge > 562500 * n) return w;
        ++w;
    }
}

// FNV-1a over bytes.
uint64_t fnv(uint64_t h, uint8_t byte) { return (h ^ byte) * 1099511628211ull; }
constexpr uint64_t FNV_START = 1469598103934665603ull;

TEST(KestavelTest, XRayMaskHoldsTheExactWeightsOfItsEllipse) {
    const auto& mask = Kestavel::XRAY_MASK();
    ASSERT_EQ(mask.size(), 448u * 224u);
    auto at = [&](int c, int r) { return static_cast<int>(mask[r * 448 + c]); };
    struct Point {
        int column, row, weight;
    };
    const Point points[] = {
        {224, 112, 150},  // centre
        {0, 0, 0},        {447, 223, 0},  // corners
        {0, 112, 0},      {224, 0, 0},    // on the rim: v = 0
        {1, 112, 20},     {224, 1, 29},   {447, 112, 20}, {224, 223, 29},  // just inside the rim
        {182, 2, 3},                      // the smallest positive v
        {199, 33, 150},                   // just past sqrt(v) = 0.7
        {224, 32, 150},                   // just inside 0.7: 149.97 rounds up to full strength
        {111, 55, 149},                   // 149.46: the strongest weight below full
        {48, 110, 132},   {60, 144, 132}, // 132.49967: the nearest to a half, rounds down
        {100, 60, 148},
    };
    for (const Point& p : points) {
        EXPECT_EQ(exactWeight(p.column, p.row), p.weight) << p.column << "," << p.row;
        EXPECT_EQ(at(p.column, p.row), p.weight) << p.column << "," << p.row;
    }
    uint64_t sum = 0, hash = FNV_START;
    for (int r = 0; r < 224; ++r)
        for (int c = 0; c < 448; ++c) {
            ASSERT_EQ(at(c, r), exactWeight(c, r)) << c << "," << r;
            sum += mask[r * 448 + c];
            hash = fnv(hash, mask[r * 448 + c]);
        }
    EXPECT_EQ(sum, 9890968u);
    EXPECT_EQ(hash, 0xf727992e787b7659ull);
    // Rising from the rim to full strength along the middle row.
    for (int c = 1; c <= 224; ++c) ASSERT_GE(at(c, 112), at(c - 1, 112));
}

TEST(KestavelTest, MMXMaskHoldsTheOddColumnOfEachPairInThreeBytes) {
    const auto& words = Kestavel::XRAY_MASK_MMX();
    ASSERT_EQ(words.size(), 224u * 224u);
    uint64_t hash = FNV_START;
    for (int r = 0; r < 224; ++r)
        for (int k = 0; k < 224; ++k) {
            const uint32_t m = static_cast<uint32_t>(exactWeight(2 * k + 1, r));
            const uint32_t word = words[r * 224 + k];
            ASSERT_EQ(word, m | m << 8 | m << 16) << k << "," << r;
            for (int b = 0; b < 4; ++b) hash = fnv(hash, static_cast<uint8_t>(word >> (8 * b)));
        }
    EXPECT_EQ(hash, 0xbaaddf27d61c6013ull);
}

}  // namespace

#include "gui/KWColor.h"
#include "gui/KWComponent.h"
#include "gui/KWContainer.h"
#include "gui/KWPointer.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ItemType.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWComponent;
using zun::kestavel::FrameBuffer;

class KestavelViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        zun::gui::KWPointer::resetForTests();
        engine = Kestavel::getEngine();
        engine->resetForTests();
        engine->removeAll();
    }
    void TearDown() override {
        engine->removeAll();
        engine->resetForTests();
        zun::gui::KWPointer::resetForTests();
    }
    std::shared_ptr<Kestavel> engine;
};

TEST_F(KestavelViewTest, PlanesAreTheViewPlusAMarginRoundedUpToCells) {
    EXPECT_EQ(engine->getDiffuseBuffer(), nullptr);
    struct Case {
        int w, h, planeW, planeH;
    };
    for (const Case& c : {Case{1024, 650, 1088, 720}, Case{1024, 768, 1088, 832}, Case{960, 640, 1024, 704},
                          Case{1, 1, 80, 80}}) {
        // No player is on a map: only the planes are made.
        engine->setBounds(0, 0, c.w, c.h);
        for (auto* plane : {engine->getDiffuseBuffer(), engine->getDepthBuffer(), engine->getRenderBuffer()}) {
            ASSERT_NE(plane, nullptr);
            EXPECT_EQ(plane->width, c.planeW) << c.w;
            EXPECT_EQ(plane->height, c.planeH) << c.h;
        }
        ASSERT_NE(engine->getLightCells(), nullptr);
        EXPECT_EQ(engine->getDepthBuffer()->getPixel(c.planeW - 1, c.planeH - 1), Kestavel::EMPTY_DEPTH);
        EXPECT_EQ(engine->getWidth(), c.w);
    }
    auto* before = engine->getDiffuseBuffer();
    engine->setSize(100, 100);
    EXPECT_NE(engine->getDiffuseBuffer(), before);
    EXPECT_EQ(engine->getDiffuseBuffer()->width, 176);
}

TEST(KestavelTest, MaskValuesAlongTheCentreRowAndColumn) {
    struct Case {
        int column, row, weight;
    };
    for (const Case& c : {Case{0, 112, 0}, Case{1, 112, 20}, Case{2, 112, 29}, Case{10, 112, 63}, Case{64, 112, 150},
                          Case{224, 112, 150}, Case{384, 112, 150}, Case{447, 112, 20}, Case{224, 0, 0},
                          Case{224, 1, 29}, Case{224, 223, 29}, Case{0, 0, 0}, Case{447, 223, 0}})
        EXPECT_EQ(Kestavel::XRAY_MASK()[c.row * 448 + c.column], c.weight) << c.column << "," << c.row;
}

TEST_F(KestavelViewTest, PaintWithoutAPlayerOnAMapLeavesTheTargetUnchanged) {
    engine->setBounds(0, 0, 64, 48);
    auto child = std::make_shared<zun::gui::KWContainer>();
    child->setBgColor(0xFF112233u);
    child->setBounds(0, 0, 32, 32);
    engine->add(child);
    FrameBuffer target(64, 48, 32);
    target.clear(0xFF445566u);
    engine->repaint();
    engine->paint(target);  // no player yet
    (void)engine->getPlayer();  // a player off every map
    engine->paint(target);
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 7) ASSERT_EQ(target.getPixel(x, y), 0xFF445566u) << x << "," << y;
}

TEST_F(KestavelViewTest, InsideComponentCountsOnlyVisibleOpaqueChildrenAndExcludesTheFarEdges) {
    auto opaque = std::make_shared<zun::gui::KWContainer>();
    opaque->setBgColor(0x01000000u);
    opaque->setBounds(10, 10, 20, 20);
    auto clear = std::make_shared<zun::gui::KWContainer>();
    clear->setBgColor(0x00FFFFFFu);
    clear->setBounds(100, 10, 20, 20);
    auto hidden = std::make_shared<zun::gui::KWContainer>();
    hidden->setBgColor(0xFF000000u);
    hidden->setBounds(200, 10, 20, 20);
    hidden->setVisible(false);
    auto pictured = std::make_shared<zun::gui::KWContainer>();
    pictured->setBgColor(0);
    pictured->setFgBitmap(std::make_shared<zun::image::Bitmap>(4, 4, static_cast<int8_t>(0)));
    pictured->setBounds(300, 10, 20, 20);
    for (auto& c : {opaque, clear, hidden, pictured}) engine->add(c);
    struct Case {
        int x, y;
        bool inside;
    };
    for (const Case& c : {Case{10, 10, true}, Case{29, 29, true}, Case{30, 15, false}, Case{15, 30, false},
                          Case{9, 15, false}, Case{105, 15, false}, Case{205, 15, false}, Case{305, 15, true}})
        EXPECT_EQ(engine->isInsideComponent(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(KestavelViewTest, MovingTheDraggedItemEndsTheDragAndOnlyThat) {
    const auto& pointer = zun::gui::KWPointer::getInstance();
    auto dragged = zun::kestavel::Player::createUntyped(1, "");
    auto other = zun::kestavel::Player::createUntyped(2, "");
    auto picture = std::make_shared<zun::image::Bitmap>(4, 4, static_cast<int8_t>(0));
    pointer->setContent(dragged);
    pointer->setBgBitmap(picture);
    engine->moveItem(*other, false, 0, 1, 1, 0);
    EXPECT_EQ(pointer->getContent(), dragged);
    EXPECT_EQ(pointer->getBgBitmap(), picture);
    engine->moveItem(*dragged, false, 0, 1, 1, 0);
    EXPECT_EQ(pointer->getContent(), nullptr);
    EXPECT_EQ(pointer->getBgBitmap(), nullptr);
}

TEST_F(KestavelViewTest, DragPointerStartsAsTheDefaultAndCrossSitsAtTheClipCentre) {
    EXPECT_EQ(engine->getDragPointer(), zun::gui::KWPointer::DEFAULT_POINTER());
    auto picture = std::make_shared<zun::image::Bitmap>(4, 4, static_cast<int8_t>(0));
    engine->setDragPointer(picture);
    EXPECT_EQ(engine->getDragPointer(), picture);

    FrameBuffer target(20, 10, 32);
    target.clear(0xFF000000u);
    Kestavel::drawCross(target);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inCross = x >= 8 && x <= 12 && y >= 3 && y <= 7;
            ASSERT_EQ(target.getPixel(x, y), inCross ? Kestavel::CROSS_COLOR : 0xFF000000u) << x << "," << y;
        }
    FrameBuffer tiny(5, 5, 32);
    tiny.clear(0xFF000000u);
    Kestavel::drawCross(tiny);  // centre (2, 2): too close to the edge
    EXPECT_EQ(tiny.getPixel(2, 2), 0xFF000000u);
}

}  // namespace
