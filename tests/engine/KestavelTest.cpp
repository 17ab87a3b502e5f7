/*
 * Checks the Kestavel engine in four groups. The x-ray mask tests rebuild every weight of the 448
 * x 224 mask from an exact integer form of its ellipse and fingerprint the bytes with a sum and an
 * FNV-1a hash, so both values and layout are pinned. KestavelViewTest sizes the engine's planes
 * and checks painting, hit testing, drag handling and the cross marker on the shared engine, which
 * SetUp and TearDown reset around each test. KestavelDropTest builds a small map in a temporary
 * folder with one floor sprite whose depth pixel makes a chosen view point pick a known tile, then
 * asks isDropTarget about items held by the pointer. The last test checks that start sets Map::now
 * from Clock.
 */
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
    // dc and dr are the offsets from the centre pixel (224, 112); int64_t keeps the squares and
    // the later products within range.
    const int64_t dc = column - 224, dr = row - 112;
    const int64_t n = 224 * 224 - dc * dc - 4 * dr * dr;
    if (n <= 0) return 0;
    // Multiplying by 100 compares against 24586.24 in integers: the centre has n = 50176, and
    // 5017600 > 2458624, so it is 150.
    if (n * 100 > 2458624) return 150;
    int w = 0;
    for (;;) {
        // edge is (2w' - 1) * 392 for the next candidate w' = w + 1; squaring both sides of the
        // rounding bound turns 750 sqrt(n) into 562500 n.
        const int64_t edge = (2 * int64_t{w + 1} - 1) * 392;
        // Example at (1, 112): n = 447 and 562500 * 447 = 251437500; w' = 20 gives 39 * 392 =
        // 15288, squared 233722944, which fits, and w' = 21 gives 41 * 392 = 16072, squared
        // 258309184, which does not, so the weight is 20.
        if (edge * edge > 562500 * n) return w;
        ++w;
    }
}

// FNV-1a over bytes.
uint64_t fnv(uint64_t h, uint8_t byte) { return (h ^ byte) * 1099511628211ull; }
// The 64-bit FNV-1a offset basis; with fnv's prime the hash depends on byte order, so any
// reordering of the mask changes the result.
constexpr uint64_t FNV_START = 1469598103934665603ull;

TEST(KestavelTest, XRayMaskHoldsTheExactWeightsOfItsEllipse) {
    const auto& mask = Kestavel::XRAY_MASK();
    // The mask is stored row-major, 448 columns by 224 rows, one byte per weight, so (c, r) sits
    // at r * 448 + c.
    ASSERT_EQ(mask.size(), 448u * 224u);
    auto at = [&](int c, int r) { return static_cast<int>(mask[r * 448 + c]); };
    struct Point {
        int column, row, weight;
    };
    // Each point is checked against exactWeight first, so the listed numbers also test the
    // reference formula, then against the mask.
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
    // The full scan compares every pixel, and the sum and hash then pin the exact contents in
    // row-major order.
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
    // One 32-bit word per column pair: 224 words per row for 448 columns.
    ASSERT_EQ(words.size(), 224u * 224u);
    uint64_t hash = FNV_START;
    for (int r = 0; r < 224; ++r)
        for (int k = 0; k < 224; ++k) {
            // Only the odd column 2k + 1 of each pair is stored; the even column does not appear
            // in the words.
            const uint32_t m = static_cast<uint32_t>(exactWeight(2 * k + 1, r));
            const uint32_t word = words[r * 224 + k];
            // The weight is copied into bytes 0, 1 and 2 while byte 3 stays zero; a weight of 20
            // gives 0x141414.
            ASSERT_EQ(word, m | m << 8 | m << 16) << k << "," << r;
            // The hash takes each word's bytes from lowest to highest, so it fixes this byte order
            // whatever the host's endianness.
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
        // getEngine answers a shared instance, so state left by one test would reach the next
        // without these resets.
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
    // The cases fit the view size plus 64, rounded up to a multiple of 16: 650 + 64 = 714 becomes
    // 720, 1 + 64 = 65 becomes 80, and 1024 + 64 = 1088 is already a multiple.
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
        // The depth plane's far corner reads EMPTY_DEPTH, so a new plane is cleared up to its last
        // pixel.
        EXPECT_EQ(engine->getDepthBuffer()->getPixel(c.planeW - 1, c.planeH - 1), Kestavel::EMPTY_DEPTH);
        EXPECT_EQ(engine->getWidth(), c.w);
    }
    auto* before = engine->getDiffuseBuffer();
    engine->setSize(100, 100);
    // A new size replaces the planes rather than reusing them; 100 + 64 = 164 rounds up to 176.
    EXPECT_NE(engine->getDiffuseBuffer(), before);
    EXPECT_EQ(engine->getDiffuseBuffer()->width, 176);
}

TEST(KestavelTest, MaskValuesAlongTheCentreRowAndColumn) {
    struct Case {
        int column, row, weight;
    };
    // Samples read by direct indexing, rising from 0 at the rim to 150 by column 64 on the centre
    // row and falling symmetrically to 20 at column 447.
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
    // Both paints leave every sampled pixel at the target's colour, though a child with its own
    // background covers the top-left 32 x 32.
    engine->paint(target);
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 7) ASSERT_EQ(target.getPixel(x, y), 0xFF445566u) << x << "," << y;
}

TEST_F(KestavelViewTest, InsideComponentCountsOnlyVisibleOpaqueChildrenAndExcludesTheFarEdges) {
    auto opaque = std::make_shared<zun::gui::KWContainer>();
    // An alpha of 1 already counts as opaque, while the next child's background has alpha 0.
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
    // This child's background is fully transparent, but its foreground bitmap is enough for it to
    // count, as the case at (305, 15) shows.
    pictured->setFgBitmap(std::make_shared<zun::image::Bitmap>(4, 4, static_cast<int8_t>(0)));
    pictured->setBounds(300, 10, 20, 20);
    for (auto& c : {opaque, clear, hidden, pictured}) engine->add(c);
    struct Case {
        int x, y;
        bool inside;
    };
    // Bounds are half open: the child at (10, 10) sized 20 covers 10..29, so x = 30 or y = 30 lies
    // outside.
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
    // Moving an item that is not the pointer's content leaves both content and picture alone.
    engine->moveItem(*other, false, 0, 1, 1, 0);
    EXPECT_EQ(pointer->getContent(), dragged);
    EXPECT_EQ(pointer->getBgBitmap(), picture);
    // Moving the dragged item itself clears the content and the drag picture together.
    engine->moveItem(*dragged, false, 0, 1, 1, 0);
    EXPECT_EQ(pointer->getContent(), nullptr);
    EXPECT_EQ(pointer->getBgBitmap(), nullptr);
}

TEST_F(KestavelViewTest, DragPointerStartsAsTheDefaultAndCrossSitsAtTheClipCentre) {
    // Before any setDragPointer call the engine answers the shared default pointer.
    EXPECT_EQ(engine->getDragPointer(), zun::gui::KWPointer::DEFAULT_POINTER());
    auto picture = std::make_shared<zun::image::Bitmap>(4, 4, static_cast<int8_t>(0));
    engine->setDragPointer(picture);
    EXPECT_EQ(engine->getDragPointer(), picture);

    FrameBuffer target(20, 10, 32);
    target.clear(0xFF000000u);
    Kestavel::drawCross(target);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // In a 20 x 10 target the centre is (10, 5), and the cross fills the 5 x 5 square two
            // pixels either side of it on each axis.
            const bool inCross = x >= 8 && x <= 12 && y >= 3 && y <= 7;
            ASSERT_EQ(target.getPixel(x, y), inCross ? Kestavel::CROSS_COLOR : 0xFF000000u) << x << "," << y;
        }
    FrameBuffer tiny(5, 5, 32);
    tiny.clear(0xFF000000u);
    // Nothing is drawn at all here, not even the centre pixel.
    Kestavel::drawCross(tiny);  // centre (2, 2): too close to the edge
    EXPECT_EQ(tiny.getPixel(2, 2), 0xFF000000u);
}

}  // namespace

#include <filesystem>
#include <string>

#include "SampleTheme.h"
#include "core/CharacterSlots.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/IOConstants.h"
#include "core/constants/StatConstants.h"
#include "gui/KWButton.h"
#include "gui/event/KWEvent.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/TileIndex.h"
#include "kestavel/modelentries/CollisionData.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "support/Capture.h"
#include "support/Files.h"

namespace {

using quilmar::core::World;
using quilmar::core::collision::CollisionInterface;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Map;
using zun::kestavel::Model;
using zun::kestavel::TileIndex;

// A 64 x 64 map (index 0) in the demo projection whose tiles 6..15 x 6..15 are
// floors with their top at 0, the local player on tile (10, 10) strong enough
// to lift a stone, and one sample floor sprite in the draw queue whose tile a
// point on it picks (the depth plane holds the sprite's depth there).
class KestavelDropTest : public ::testing::Test {
protected:
    // Everything is set up in the constructor body, after all members exist, so the planes, folder
    // and working directory are ready when it runs.
    KestavelDropTest() {
        EXPECT_TRUE(displayStarted);
        reset();
        // Only the floor models come from the sample root; flat.mdl and the item types are written
        // fresh for each test.
        const std::string floors = testsupport::sampleRoot().path() + "/data/models/floor";
        std::filesystem::create_directories(dir.path() + "/data/models");
        std::filesystem::copy(floors, dir.path() + "/data/models/floor", std::filesystem::copy_options::recursive);
        dir.write("data/models/flat.mdl",
                  "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n"
                  " stack0x0 = 0,40,40\n}\n");
        // Type 1 is the Player class; type 20 is the moveable item used below for both the stone
        // and the held item.
        itemType(1, "Player", "weight = 7\n");
        itemType(20, "Item", "weight = 4\nis_moveable = true\n");
        // The map file is written into the temporary folder and read straight back as map 0.
        map = Map::readMap(0, dir.write("m.map", MAP_FILE));
        EXPECT_TRUE(map);
        // The same CollisionData goes onto each of the hundred tiles, so every tile the tests use,
        // 9..12 on both axes, has a floor.
        for (int16_t x = 6; x < 16; ++x)
            for (int16_t z = 6; z < 16; ++z)
                map->getFloors(x, z)->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(-10, 10, 10));
        // The depth plane starts empty everywhere, so only the pixel floorAt writes can be picked.
        std::fill(depth.pixelBuffer.begin(), depth.pixelBuffer.end(), Kestavel::EMPTY_DEPTH);
        // Map is handed these two test planes; they are 1088 x 720, the plane size the view tests
        // show for a 1024 x 650 view.
        Map::viewPlanesForTests = Map::ViewPlanes{&colour, &depth, nullptr, nullptr, nullptr, nullptr};
        Map::softScroll = false;
        player = Kestavel::getEngine()->getPlayer();
        player->forcePos(0, 10, 10, 0);
        player->login(5);
        player->setStat(quilmar::core::constants::StatConstants::STRENGTH, 1, 0, 0);
        grass = Model::loadModel("data/models/floor/grass.mdl");
        EXPECT_TRUE(grass && grass->getDiffuseMap(0) && grass->getDepthMap(0));
    }
    // The destructor body runs before the members are destroyed, so reset() clears
    // viewPlanesForTests while colour and depth still exist.
    ~KestavelDropTest() override {
        zun::gui::KWPointer::resetForTests();
        // The shared player is moved off every map before the engine is reset.
        player->forcePos(Item::OFF_MAP, Item::OFF_MAP, Item::OFF_MAP, 0);
        Kestavel::getEngine()->resetForTests();
        reset();
    }
    // Runs both before setup and after teardown, so neighbouring tests start from the same
    // registries and static defaults.
    static void reset() {
        World::getWorld().clear();
        Model::resetForTests();
        zun::kestavel::MapArchiveEntry::resetForTests();
        ItemType::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        zun::kestavel::IO::resetForTests();
        Map::viewPlanesForTests.reset();
        Map::softScroll = true;
        Map::clickedZ = 0;
        Map::restPlayerX = Map::restPlayerY = Map::restPlayerZ = 0;
        Kestavel::getEngine()->resetForTests();
    }
    // Each item type file names its type and class, uses flat.mdl as sprite and appends the given
    // body before the fixed tolerances.
    void itemType(int type, const std::string& cls, const std::string& body) {
        dir.write("data/itemtypes/t" + std::to_string(type) + ".itp",
                  "type = " + std::to_string(type) + "\nclass = " + cls + "\nsprite = flat.mdl\n" + body +
                      "lowerTol = 20\nupperTol = 5\n");
    }
    // Puts the floor sprite on tile (x, z) as the only entry of the draw queue
    // and answers the view point on it that picks that tile, checking the pick.
    std::pair<int32_t, int32_t> floorAt(int16_t x, int16_t z) {
        // The entry is placed at (300, 100) in the plane with the sprite's full size and becomes
        // the only queued model.
        entry = std::make_shared<zun::kestavel::modelentries::ModelEntry>(grass, x, z, 0, std::nullopt);
        auto image = grass->getDiffuseMap(0);
        entry->setState(300, 100, 0, image->width, image->height);
        map->modelQueue = {entry.get()};
        map->modelQueueSize = 1;
        // Clearing the depth plane again drops any pixel left by an earlier floorAt call.
        std::fill(depth.pixelBuffer.begin(), depth.pixelBuffer.end(), Kestavel::EMPTY_DEPTH);
        // The first opaque pixel from the sprite's middle row down, with its own depth in the plane.
        int32_t lx = -1, ly = image->height / 2;
        for (; ly < image->height && lx < 0; ++ly)
            for (int32_t x = 0; x < image->width && lx < 0; ++x)
                if ((image->getPixel(x, ly, 0) >> 24) == 255) lx = x;
        // The outer loop's last ++ runs after the pixel is found, so ly is stepped back to the row
        // that holds it.
        --ly;
        EXPECT_GE(lx, 0) << "no opaque pixel";
        // The stored depth keeps only the top 11 bits of the sprite's own depth at that pixel; the
        // arithmetic shift keeps its sign before the low 21 bits are cleared.
        depth.pixelBuffer[static_cast<size_t>(100 + ly) * 1088 + static_cast<size_t>(300 + lx)] =
            static_cast<uint32_t>(static_cast<int32_t>(grass->getDepthMap(0)->getPixel(lx, ly, 0x80000000u)) >> 21)
            << 21;
        // The point handed to getTile is the plane pixel less 32 on each axis.
        const int32_t px = 300 + lx - 32, py = 100 + ly - 32;
        TileIndex* tile = player->getTile(px, py);
        EXPECT_NE(tile, nullptr) << x << "," << z;
        if (tile != nullptr) {
            EXPECT_EQ(tile->getXIndex(), x);
            EXPECT_EQ(tile->getZIndex(), z);
            // Kept so a test can check the height the pick answers for the tile.
            pickedAvgY = tile->getAvgYPos();
        }
        return {px, py};
    }
    bool dropAt(int16_t x, int16_t z, bool ctrl) {
        auto [px, py] = floorAt(x, z);
        // Answers whether releasing the pointer's content at the point over tile (x, z) would drop
        // it, with Ctrl or with no modifier.
        return Kestavel::getEngine()->isDropTarget(px, py, ctrl ? zun::gui::event::KWEvent::CTRL_MASK : 0);
    }

    static constexpr const char* MAP_FILE =
        "Header\n{\n version = v 7\n width = 64\n depth = 64\n}\n"
        "TestView\n{\n gridSize = 80\n zoom = 1\n x = 0.5 -0.25 -0.25\n y = 0 -1 0\n z = 0.5 0.25 0.25\n}\n"
        "TestArchive\n{\n archive = 'none.arc'\n TOC = 'none.toc'\n}\n";

    // The display is started before the log is captured: its exit-time lines go to the real log.
    bool displayStarted = testsupport::startDisplay();
    testsupport::LogCapture quiet;
    testsupport::TempDir dir;
    // Built from dir.path(), so dir must stay declared above it.
    testsupport::WorkingFolder here{dir.path()};
    std::shared_ptr<Map> map;
    std::shared_ptr<zun::kestavel::Player> player;
    std::shared_ptr<Model> grass;
    std::shared_ptr<zun::kestavel::modelentries::ModelEntry> entry;
    int32_t pickedAvgY = 0;
    // Both planes are built before the constructor body, which hands them to Map.
    FrameBuffer colour{1088, 720, 32, nullptr};
    FrameBuffer depth{1088, 720, 32, nullptr};
};

TEST_F(KestavelDropTest, AnItemOnTheMapIsPutDownWithinReachAndPushedOnlyWithCtrl) {
    // A stone lying beside the player; (11, 11) is within the player's reach,
    // (12, 10) is not, but the stone can be pushed there.
    auto stone = ItemType::getInstance(2, 20);
    ASSERT_TRUE(stone);
    stone->setPos(false, 0, 11, 10, 0);
    // The stone can be both lifted and pushed, which the Ctrl cases below rely on.
    ASSERT_EQ(player->isTakable(*stone), CollisionInterface::LIFTABLE + CollisionInterface::PUSHABLE);
    ASSERT_NE(player->isPutable(*stone, 11, 11, 0), CollisionInterface::COLLISION);
    ASSERT_EQ(player->isPutable(*stone, 12, 10, 0), CollisionInterface::COLLISION);
    // Out of reach for putting down, yet free for the stone to move onto: a tile only a push can
    // reach.
    ASSERT_NE(stone->checkCollision(12, 10), CollisionInterface::COLLISION);
    // A wall on (11, 9) that the stone cannot be pushed onto.
    map->getFloors(11, 9)->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(0, 200, 200));
    ASSERT_EQ(stone->checkCollision(11, 9), CollisionInterface::COLLISION);

    zun::gui::KWPointer::getInstance()->setContent(std::shared_ptr<Item>(stone));
    struct Case {
        const char* what;
        int16_t x, z;
        bool ctrl, drop;
    };
    // Without Ctrl only a put-down within reach drops; with Ctrl a push is tried, and it fails
    // against the wall on (11, 9).
    for (const Case& c : {Case{"put down within reach", 11, 11, false, true},
                          Case{"out of reach: not pushed without ctrl", 12, 10, false, false},
                          Case{"pushed with ctrl", 12, 10, true, true},
                          Case{"pushed against a wall", 11, 9, true, false}})
        EXPECT_EQ(dropAt(c.x, c.z, c.ctrl), c.drop) << c.what;

    // Released on its own tile at the height items are put down there, it
    // would not move. (Placed without entering the tile's column, so the pick
    // still answers the floor.)
    stone->forcePos(0, 11, 11, 0);
    EXPECT_FALSE(dropAt(11, 11, false));
    // The pick answers height 0, the stone's own height, so releasing it there would leave it
    // where it is.
    ASSERT_EQ(pickedAvgY, 0);
    EXPECT_FALSE(dropAt(11, 11, true));
    stone->forcePos(0, 11, 11, 5);  // the same tile at another height: a drop
    EXPECT_TRUE(dropAt(11, 11, false));
}

TEST_F(KestavelDropTest, HeldItemsAreNeverPushedAndButtonsNeverDropped) {
    auto held = ItemType::getInstance(3, 20);
    ASSERT_TRUE(held);
    // The item sits in the player's AMMO slot, so it has an owner and is held rather than lying on
    // the map.
    ASSERT_TRUE(held->setPos(player, quilmar::core::CharacterSlots::AMMO));
    ASSERT_NE(held->getOwner(), nullptr);
    const auto& pointer = zun::gui::KWPointer::getInstance();
    pointer->setContent(std::shared_ptr<Item>(held));
    EXPECT_TRUE(dropAt(11, 11, false)) << "put down from the hand";
    EXPECT_FALSE(dropAt(11, 11, true)) << "a held item is not pushed";
    // Even a tile the stone could be pushed onto is refused for a held item.
    EXPECT_FALSE(dropAt(12, 10, true));

    // A button as content is never a drop, with or without Ctrl.
    pointer->setContent(std::make_shared<zun::gui::KWButton>("spell"));
    ASSERT_TRUE(pointer->isContentButton());
    EXPECT_FALSE(dropAt(11, 11, false));
    EXPECT_FALSE(dropAt(11, 11, true));

    // No tile under the point.
    pointer->setContent(std::shared_ptr<Item>(held));
    // Called only for its effect on the queue and depth plane; the point (0, 0) misses the sprite.
    floorAt(11, 11);
    EXPECT_FALSE(Kestavel::getEngine()->isDropTarget(0, 0, 0));
}

}  // namespace

#include "kestavel/lighting/Light.h"
#include "tools/Clock.h"

// The engine clock runs from the game's start, so a light that an event makes
// before the first frame lives its whole duration.
TEST(KestavelTest, StartSetsTheEngineClockSoEarlyLightsLive) {
    // Map::now is shared, so it is saved here and restored at the end.
    const int64_t saved = zun::kestavel::Map::now;
    // Starting from 0 makes the check below show that start set the value, not that it was already
    // there.
    zun::kestavel::Map::now = 0;
    const int64_t before = zun::tools::Clock::currentTimeMillis();
    zun::kestavel::Kestavel::getEngine()->start();
    EXPECT_GE(zun::kestavel::Map::now, before);
    // The light is made after start, when Map::now already holds the start time.
    zun::kestavel::lighting::Light light(0.0f, 0.0f, 0.0f, 0xFFFFFF, 5, 60);
    // Moving the engine time one second past the clock must still find the light alive.
    zun::kestavel::Map::now = zun::tools::Clock::currentTimeMillis() + 1000;
    EXPECT_TRUE(light.isAlive());
    zun::kestavel::Map::now = saved;
}
