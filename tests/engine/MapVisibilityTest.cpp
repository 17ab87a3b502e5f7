// What the drawn map shows and what lies under a point: the x-ray rules over a
// hand-filled draw queue, characters hidden behind scenery, items hidden
// indoors, and picking of entries, translucent layers, items and tiles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MapFrameState.h"
#include "PlaneWords.h"
#include "SampleTheme.h"
#include "core/TileStack.h"
#include "core/collision/CollisionInterface.h"
#include "core/World.h"
#include "core/constants/IOConstants.h"
#include "core/lists/IDSortedList.h"
#include "image/Bitmap.h"
#include "kestavel/threedee/Material.h"
#include "kestavel/Character.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/Occluders.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "kestavel/modelentries/CollisionData.h"
#include "kestavel/modelentries/CollisionDataWithOwner.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/particles/ParticleEffect.h"
#include "support/Capture.h"
#include "support/Files.h"

using quilmar::core::MapEntryCore;
using quilmar::core::World;
using zun::image::Bitmap;
using zun::kestavel::Character;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;
using zun::kestavel::Map;
using zun::kestavel::MapArchiveEntry;
using zun::kestavel::Model;
using zun::kestavel::TileIndex;
using zun::kestavel::modelentries::IndoorTriggerModelEntry;
using zun::kestavel::modelentries::ModelEntry;

namespace {

// A minimal map description: a 64 x 64 header, a view block, and an archive block naming files the
// scratch folder does not contain.
const char* EMPTY_MAP_FILE =
    "Header\n{\n version = v 7\n width = 64\n depth = 64\n}\n"
    "TestView\n{\n gridSize = 80\n zoom = 1\n x = 0.5 -0.25 -0.25\n y = 0 -1 0\n z = 0.5 0.25 0.25\n}\n"
    "TestArchive\n{\n archive = 'none.arc'\n TOC = 'none.toc'\n}\n";

// Fill value for every depth plane before a test, so that only pixels a test writes with put()
// carry a depth.
constexpr uint32_t EMPTY_DEPTH = 0x84000000u;

using testsupport::fill;
using testsupport::put;
// Packs a depth into the bits from 21 up, the inverse of depthAt's shift: depthWord(7) is 7 << 21
// = 14680064. A negative z is cast first, so it lands in the top bits and comes back negative
// through depthAt's signed shift.
uint32_t depthWord(int32_t z) { return static_cast<uint32_t>(z) << 21; }

// The sample models below a scratch data folder with a 64 x 64 map (index 2)
// in the demo projection, engine-sized memory planes standing in for the
// view's, and the local player on tile (10, 10) of the map.
class MapVisibilityTest : public ::testing::Test {
protected:
    // reset() runs first so state left by an earlier test cannot leak in. The sample models are
    // copied before the test models are written, so load() finds both the copied folders and
    // "test/...".
    MapVisibilityTest() {
        reset();
        // The parent folder must exist before the recursive copy can create data/models inside it.
        std::filesystem::create_directories(dir.path() + "/data");
        std::filesystem::copy(testsupport::sampleRoot().path() + "/data/models", dir.path() + "/data/models",
                              std::filesystem::copy_options::recursive);
        // tall is 2 x 2 tiles, tall3 is 1 x 3 and low is 1 x 1; tall and tall3 are 100 high, low
        // is 10 high.
        model("tall", 2, 2, 100);
        model("tall3", 1, 3, 100);
        model("low", 1, 1, 10);
        // Captures log output while the map file is read, so reading it prints nothing.
        testsupport::LogCapture quiet;
        // Map index 2 matches the index the player is put on below, and the index every later
        // forcePos(2, ...) uses.
        map = Map::readMap(2, dir.write("m.map", EMPTY_MAP_FILE));
        fill(depth, EMPTY_DEPTH);
        fill(xDepth, EMPTY_DEPTH);
        // The planes point at this fixture's members, so Map reads exactly the pixels the tests
        // write with put().
        Map::viewPlanesForTests = Map::ViewPlanes{&colour, &depth, nullptr, nullptr, &xDepth, nullptr};
        // Tile (10, 10) at height 0 is the reference point the x-ray and occlusion cases are
        // placed around.
        player()->forcePos(2, 10, 10, 0);
        Map::softScroll = false;
    }
    // The engine's player outlives each fixture, so it is moved off the map before the world is
    // cleared.
    ~MapVisibilityTest() override {
        player()->forcePos(Item::OFF_MAP, Item::OFF_MAP, Item::OFF_MAP, 0);
        reset();
    }
    // Clears the world and every cache the tests fill; it is called from both the constructor and
    // the destructor.
    static void reset() {
        World::getWorld().clear();
        Model::resetForTests();
        MapArchiveEntry::resetForTests();
        ItemType::resetForTests();
        zun::kestavel::particles::ParticleEffect::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        zun::kestavel::IO::resetForTests();
        testsupport::resetMapFrameState();
    }
    static std::shared_ptr<zun::kestavel::Player> player() { return Kestavel::getEngine()->getPlayer(); }

    // A model of w x d tiles, each column one element from 0 to height; no images.
    void model(const std::string& name, int w, int d, int height) {
        // Builds one stack line per tile column: model("low", 1, 1, 10) yields the single line "
        // stack0x0 = 0,10,10". shadowDepth follows d, while shadowWidth is always 1.
        std::string stacks;
        for (int x = 0; x < w; ++x)
            for (int z = 0; z < d; ++z)
                stacks += " stack" + std::to_string(x) + "x" + std::to_string(z) + " = 0," + std::to_string(height) +
                          "," + std::to_string(height) + "\n";
        // The file goes under data/models/test, so load("test/" + name) reads it back.
        dir.write("data/models/test/" + name + ".mdl", "CollisionData\n{\n width = " + std::to_string(w) +
                                                           "\n depth = " + std::to_string(d) +
                                                           "\n shadowWidth = 1\n shadowDepth = " + std::to_string(d) +
                                                           "\n" + stacks + "}\n");
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. On failure the null model is still returned to the caller.
    static std::shared_ptr<Model> load(const std::string& name) {
        auto m = Model::loadModel("data/models/" + name + ".mdl");
        EXPECT_TRUE(m) << name;
        return m;
    }
    // An entry of the model at (u, v, y) drawn at entry position (sx, sy), depth sz.
    static std::shared_ptr<ModelEntry> entry(const std::shared_ptr<Model>& m, float u, float v, int32_t y, int32_t sx,
                                             int32_t sy, int32_t sz, ModelEntry::Groups groups = std::nullopt) {
        // Models without images take the fallback size of 100 x 200; all three test models written
        // by model() are like that.
        auto e = std::make_shared<ModelEntry>(m, u, v, y, groups);
        auto colour = m->getDiffuseMap(0);
        const int32_t w = colour ? colour->width : 100, h = colour ? colour->height : 200;
        e->setState(sx, sy, sz, w, h);
        return e;
    }
    // The entry stretched to 5,600 pixels wide.
    static std::shared_ptr<ModelEntry> wide(std::shared_ptr<ModelEntry> e) {
        // Keeps the entry's position, depth and height, and changes only the width.
        e->setState(e->getSx(), e->getSy(), e->getSz(), 5600, e->getSh());
        return e;
    }
    // Map reads modelQueueSize alongside the vector, so both are set together. The queue holds raw
    // pointers, so callers must keep the owning shared_ptrs alive while the queue is in use.
    void queue(std::vector<MapEntryCore*> entries) {
        map->modelQueue = std::move(entries);
        map->modelQueueSize = static_cast<int32_t>(map->modelQueue.size());
    }
    // A type file whose objects show the sprite model.
    void itemType(int type, const std::string& sprite) {
        // The class is Item, so getInstance builds a plain item showing the given sprite.
        dir.write("data/itemtypes/t" + std::to_string(type) + ".itp",
                  "type = " + std::to_string(type) + "\nclass = Item\nsprite = " + sprite +
                      "\nweight = 1\nlowerTol = 0\nupperTol = 0\n");
        // The table is read on first use (the engine's player may have read it already).
        ItemType::resetForTests();
    }

    // dir is declared before here because members initialise in declaration order, and here needs
    // dir.path().
    testsupport::TempDir dir;
    testsupport::WorkingFolder here{dir.path()};
    std::shared_ptr<Map> map;
    // The colour and depth planes have no surface behind them; they are sized 1088 x 720 like the
    // engine's view.
    FrameBuffer colour{1088, 720, 32, nullptr};
    FrameBuffer depth{1088, 720, 32, nullptr};
    // The x-ray depth plane is smaller than the main planes. Points inside the x-ray window are
    // read from it at an offset (see InsideTheXRayWindowTheXRayDepthIsPicked).
    FrameBuffer xDepth{512, 288, 32, nullptr};
};

// The first opaque pixel of a model's colour map, scanning rows from the middle down.
std::pair<int32_t, int32_t> opaquePixel(Model& m) {
    // A pixel counts as opaque only when its top byte, the alpha, is exactly 255. If none is
    // found, the test fails and (0, 0) is returned.
    auto colour = m.getDiffuseMap(0);
    for (int32_t y = colour->height / 2; y < colour->height; ++y)
        for (int32_t x = 0; x < colour->width; ++x)
            if ((colour->getPixel(x, y, 0) >> 24) == 255) return {x, y};
    ADD_FAILURE() << "no opaque pixel";
    return {0, 0};
}

// The word is cast to signed before the shift so that negative depths keep their sign.
int32_t depthAt(Model& m, int32_t x, int32_t y) {
    return static_cast<int32_t>(m.getDepthMap(0)->getPixel(x, y, 0x80000000u)) >> 21;
}

// The middle of the local player: its height plus half its model's (the
// engine's player may have been made with or without a model).
int32_t playerHalf() {
    auto p = Kestavel::getEngine()->getPlayer();
    // Halves the model height with a shift; a player without a model has a half of 0.
    return (p->getModel() ? p->getModel()->getHeight() : 0) >> 1;
}
int32_t playerMiddle() { return Kestavel::getEngine()->getPlayer()->getY() + playerHalf(); }

// The player box lies at entry (566, 240), 60 x 120 (planes of 1088 x 720).
TEST_F(MapVisibilityTest, XRayOcclusionRulesInOrder) {
    auto tall = load("test/tall"), low = load("test/low"), tall3 = load("test/tall3");
    // top is the player's y plus his whole model height.
    const int32_t mid = playerMiddle(), top = mid + playerHalf();
    // Standing on the footprint of tall3 (rows 0 .. 2, each 0 .. 100 high), the
    // player is hidden only when the row in front of him rises through his
    // upper half.
    const bool throughUpperHalf = (mid < 0 && 0 < top) || (mid < 100 && 100 < top);
    // The trigger's group 5 is the hidden indoor group: entries carrying group 5 are left out of
    // the x-ray test.
    IndoorTriggerModelEntry trigger(low, 0, 0, 0, std::nullopt, 5);
    TileIndex marker;
    // A tile marker over the same rectangle as the covering wall, queued after each case's entry.
    marker.setState(540, 200, 0, 100, 200);
    struct Case {
        const char* what;
        std::shared_ptr<ModelEntry> e;
        // The value getOcclusion is expected to report: 1 for the entry that makes
        // checkXRayOcclusion true, 2 for an entry tested and found not covering, 0 for an entry
        // not tested at all.
        int8_t code;
    };
    // With a 100 x 200 entry, moving sx from 268 to 267 or from 816 to 817 turns a tested entry
    // (2) into an untested one (0). Moving sy from -8 to -9 or from 416 to 417 does the same.
    const std::vector<Case> cases = {
        {"covers the player from in front", entry(tall, 9, 11, 0, 540, 200, 0), 1},
        {"in the hidden indoor group", entry(tall, 9, 11, 0, 540, 200, 0, std::vector<int16_t>{5}), 0},
        {"right of the window", entry(tall, 9, 11, 0, 817, 200, 0), 0},
        {"left of the window", entry(tall, 9, 11, 0, 267, 200, 0), 0},
        {"below the window", entry(tall, 9, 11, 0, 540, 417, 0), 0},
        // One pixel inside each edge of the window (entry x 368 .. 815, y 192 .. 415): tested further.
        {"last column at the window's left edge", entry(tall, 9, 11, 0, 268, 200, 0), 2},
        {"first column at the window's right edge", entry(tall, 9, 11, 0, 816, 200, 0), 2},
        {"last row at the window's top edge", entry(tall, 9, 11, 0, 540, -8, 0), 2},
        {"above the window", entry(tall, 9, 11, 0, 540, -9, 0), 0},
        {"first row at the window's bottom edge", entry(tall, 9, 11, 0, 540, 416, 0), 2},
        {"not above the player's middle", entry(low, 9, 11, mid - 10, 540, 200, 0), 2},
        {"behind the player along x", entry(tall, 11, 11, 0, 540, 200, 0), 2},
        {"not reaching in front", entry(tall, 9, 9, 0, 540, 200, 0), 2},
        {"the player on its footprint", entry(tall3, 10, 9, 0, 540, 200, 0), int8_t(throughUpperHalf ? 1 : 2)},
        {"in the window but beside the player box", entry(tall, 9, 11, 0, 700, 200, 0), 2},
        {"above the player box", entry(tall, 9, 11, 0, 540, 0, 0), 2},
    };
    // The same trigger and marker are reused, so each call must set every queued entry's occlusion
    // afresh.
    for (const Case& c : cases) {
        queue({c.e.get(), &marker});
        // The result is true exactly for the cases coded 1.
        EXPECT_EQ(map->checkXRayOcclusion(&trigger), c.code == 1) << c.what;
        EXPECT_EQ(c.e->getOcclusion(), c.code) << c.what;
        EXPECT_EQ(marker.getOcclusion(), 2) << "the tile marker is always an occludee";
    }
    // Characters are always occludees, however they stand.
    auto figure = zun::kestavel::Player::createUntyped(8, "figure");
    figure->forcePos(2, 9, 11, 0);
    figure->setState(540, 200, 0, 100, 200);
    queue({figure.get()});
    EXPECT_FALSE(map->checkXRayOcclusion(nullptr));
    EXPECT_EQ(figure->getOcclusion(), 2);
}

TEST_F(MapVisibilityTest, TheXRayViewOpensWhenThePlayerWalksBehindAWall) {
    auto wall = entry(load("test/tall"), 9, 11, 0, 540, 200, 0);
    // Its y is placed so that its top, y plus the model's height of 10, equals the player's
    // middle.
    auto fence = entry(load("test/low"), 9, 11, playerMiddle() - 10, 540, 200, 0);  // top at the player's middle
    queue({fence.get(), wall.get()});
    // Row 12 is past the wall's rows 11 and 12 minus the one-row margin the occlusion rule uses,
    // so the wall does not reach in front of him.
    player()->forcePos(2, 10, 12, 0);  // in front of the wall
    EXPECT_FALSE(map->checkXRayOcclusion(nullptr));
    player()->forcePos(2, 10, 10, 0);  // behind it
    EXPECT_TRUE(map->checkXRayOcclusion(nullptr));
    EXPECT_TRUE(wall->isOccluder());
    EXPECT_TRUE(fence->isOccludee()) << "a low fence never hides the player";
    // Clears a field of the installed view planes, not the planes themselves.
    Map::viewPlanesForTests->diffuse = nullptr;
    EXPECT_FALSE(map->checkXRayOcclusion(nullptr)) << "no view planes, no x-ray view";
}

TEST_F(MapVisibilityTest, ACharacterBehindSceneryIsOccluded) {
    auto tall = load("test/tall");
    auto hidden = zun::kestavel::Player::createUntyped(5, "hidden");
    Character& character = *hidden;
    character.forcePos(2, 10, 10, 0);
    // The character's box spans x 560 .. 600 and y 250 .. 330, inside the covering wall's 540 ..
    // 640 by 200 .. 400.
    character.setState(560, 250, 0, 40, 80);
    IndoorTriggerModelEntry trigger(tall, 0, 0, 0, std::nullopt, 5);
    struct Case {
        const char* what;
        std::shared_ptr<ModelEntry> e;
        bool hidden;
    };
    // For the 8-pixel cases: an entry at 592 covers 592 .. 692, which overlaps 560 .. 600 by 8
    // pixels. One at 452 ends at 552, 8 short of 560. The wide entry runs from -5000 to 600.
    for (const Case& c : {Case{"covering wall", entry(tall, 9, 11, 0, 540, 200, 0), true},
                          Case{"wall of the hidden group", entry(tall, 9, 11, 0, 540, 200, 0, std::vector<int16_t>{5}),
                               false},
                          Case{"wall behind", entry(tall, 11, 11, 0, 540, 200, 0), false},
                          Case{"wall beside", entry(tall, 9, 11, 0, 700, 200, 0), false},
                          Case{"wall overlapping by 8 pixels", entry(tall, 9, 11, 0, 592, 200, 0), true},
                          Case{"wall ending 8 pixels left of it", entry(tall, 9, 11, 0, 452, 200, 0), false},
                          Case{"wall reaching it from far off the planes", wide(entry(tall, 9, 11, 0, -5000, 200, 0)),
                               true}}) {
        queue({c.e.get()});
        EXPECT_EQ(map->isOccluded(character, &trigger), c.hidden) << c.what;
    }
    // This one stands at the covering wall's place but is an item, so it is never an occluder.
    auto other = zun::kestavel::Player::createUntyped(6, "other");
    other->forcePos(2, 9, 11, 0);
    other->setState(540, 200, 0, 100, 200);
    queue({other.get()});
    EXPECT_FALSE(map->isOccluded(character, nullptr)) << "items never hide characters";
}

// A crowd standing in one spot amid scenery spread over the planes: each
// character is tested against the scenery around it alone, never against the
// other characters, so the work grows with the crowd, not with its square.
TEST_F(MapVisibilityTest, EachCharacterOfACrowdIsTestedOnlyAgainstTheSceneryAroundIt) {
    auto tall = load("test/tall");
    std::vector<std::shared_ptr<ModelEntry>> scenery;
    // Entries are spaced 110 pixels across and 70 down. Only the first one, at u 9, is in front of
    // the crowd; the rest, at u 11, lie behind it. The first covers x -20 .. 80 and y -40 .. 160.
    for (int32_t j = 0; j < 10; ++j)
        for (int32_t i = 0; i < 10; ++i)  // 100 x 200 each, behind the crowd only at the left of row 0
            scenery.push_back(entry(tall, i == 0 && j == 0 ? 9.0f : 11.0f, 11, 0, 110 * i - 20, 70 * j - 40, 0));
    std::vector<MapEntryCore*> entries;
    for (const auto& e : scenery) entries.push_back(e.get());
    const size_t sceneryCount = entries.size();
    // Characters with a model of their own, which items of the queue must not be tested as.
    dir.write("data/itemtypes/t40.itp",
              "type = 40\nclass = Character\nsprite = test/tall.mdl\nweight = 1\nlowerTol = 0\nupperTol = 0\n");
    ItemType::resetForTests();
    std::vector<std::shared_ptr<Character>> crowd;
    for (int32_t k = 0; k < 600; ++k) {
        // Ids start at 100 so they stay clear of the engine's own player.
        auto c = std::dynamic_pointer_cast<Character>(ItemType::getInstance(100 + k, 40));
        ASSERT_TRUE(c && c->getModel());
        c->forcePos(2, 10, 10, 0);
        // Even members, at 33 .. 73 by 35 .. 115, fall inside the first entry. Odd ones, at 560,
        // lie only over entries behind them.
        c->setState(k % 2 == 0 ? 33 : 560, 35, 0, 40, 80);  // the even ones behind the first wall
        crowd.push_back(c);
        entries.push_back(c.get());
    }
    queue(entries);
    // Gathered once with no trigger; the pair counter is read before and after the queries so that
    // only the hides() calls are counted.
    map->occluders.gather(map->modelQueue.data(), map->modelQueueSize, nullptr);
    const uint64_t before = map->occluders.getPairsTested();
    for (size_t k = 0; k < crowd.size(); ++k)
        EXPECT_EQ(map->occluders.hides(*crowd[k]), k % 2 == 0) << k;
    const uint64_t pairs = map->occluders.getPairsTested() - before;
    // The bound is 600 * 100 / 8 = 7500 pairs, an average of 12.5 tests per character against 100
    // scenery entries.
    EXPECT_LE(pairs, crowd.size() * sceneryCount / 8) << "pairs tested for " << crowd.size() << " characters";
    // isOccluded gathers its own occluders from the current queue, as the empty queue below shows.
    EXPECT_EQ(map->isOccluded(*crowd[0], nullptr), true) << "the same answer gathered afresh";
    queue({});
    EXPECT_FALSE(map->isOccluded(*crowd[0], nullptr));
    // hides() still answers from the gather above, although the queue is now empty.
    EXPECT_TRUE(map->occluders.hides(*crowd[0])) << "the query leaves the frame's occluders as they were";
}

// Characters around the edges of scenery entries, on bucket boundaries, off
// the planes and beside entries of a negative size, their middles just below,
// level with and just above the entries' tops: the buckets hide each exactly
// when the plain rule, every queued entry tried against it, does.
TEST_F(MapVisibilityTest, TheBucketsHideACharacterExactlyWhenTryingEveryEntryDoes) {
    // The 3DModel line makes is3D() true, so this model hides by its whole rectangle instead of by
    // sprite blocks.
    dir.write("data/models/test/block.mdl",
              "CollisionData\n{\n width = 2\n depth = 2\n shadowWidth = 1\n shadowDepth = 2\n stack0x0 = 0,100,100\n"
              " stack0x1 = 0,100,100\n stack1x0 = 0,100,100\n stack1x1 = 0,100,100\n}\n"
              "Graphics\n{\n thumb = 'none.png'\n 3DModel = 'x.mesh'\n}\n");
    auto block = load("test/block");  // hides by its rectangle
    auto tall = load("test/tall");    // a sprite without images: every block of it opaque
    ASSERT_TRUE(block->is3D());
    ASSERT_FALSE(tall->is3D());
    constexpr int16_t HIDDEN_GROUP = 5;
    IndoorTriggerModelEntry trigger(tall, 0, 0, 0, std::nullopt, HIDDEN_GROUP);
    // Overrides the size entry() chose, so each entry gets an exact rectangle, negative sizes
    // included.
    auto placed = [](std::shared_ptr<ModelEntry> e, int32_t sx, int32_t sy, int32_t w, int32_t h) {
        e->setState(sx, sy, 0, w, h);
        return e;
    };
    // Buckets are 64 pixels wide from -64: their edges lie at multiples of 64.
    const std::vector<std::shared_ptr<ModelEntry>> scenery = {
        placed(entry(block, 9, 11, 100, 0, 0, 0), 28, -20, 100, 148),  // right and bottom edges at 128
        placed(entry(block, 8, 11, 137, 0, 0, 0), 700, 301, 63, 65),
        placed(entry(block, 9, 11, 100, 0, 0, 0), 1000, 640, -60, -70),  // over 940 .. 1000, 570 .. 640
        placed(entry(block, 9, 11, 100, 0, 0, 0), 1250, 860, 50, 40),    // beyond the planes
        placed(entry(block, 9, 11, 100, 0, 0, 0), -300, -250, 237, 187),  // ending on the planes' first bucket
        placed(entry(tall, 9, 11, 100, 0, 0, 0), 333, 35, 100, 200),
        placed(entry(tall, 9, 11, 137, 0, 0, 0), -5000, 500, 5600, 77),  // reaching in from far off
        placed(entry(tall, 9, 11, 100, 0, 0, 0, std::vector<int16_t>{HIDDEN_GROUP}), 540, 200, 100, 200),
        placed(entry(tall, 11, 11, 100, 0, 0, 0), 150, 420, 90, 90),  // behind the characters
        placed(entry(tall, 9, 9, 100, 0, 0, 0), 830, 100, 90, 90),     // not reaching in front of them
    };
    dir.write("data/itemtypes/t40.itp",
              "type = 40\nclass = Character\nsprite = test/tall.mdl\nweight = 1\nlowerTol = 0\nupperTol = 0\n");
    ItemType::resetForTests();
    auto character = std::dynamic_pointer_cast<Character>(ItemType::getInstance(100, 40));
    ASSERT_TRUE(character && character->getModel());
    std::vector<MapEntryCore*> entries;
    for (const auto& e : scenery) entries.push_back(e.get());
    // Queued like scenery, but isItem() excludes it from both the buckets and the rule.
    entries.push_back(character.get());  // an item, never an occluder
    zun::kestavel::Occluders occluders;
    // A local Occluders, gathered with the trigger, so its group 5 entry drops out.
    occluders.gather(entries.data(), static_cast<int32_t>(entries.size()), &trigger);

    const int32_t half = character->getModel()->getHeight() >> 1;
    auto hiddenByRule = [&](const Character& c) {
        // 64-bit arithmetic keeps sums such as -5000 + 5600 and large edge offsets from
        // overflowing.
        const int64_t mid = int64_t{c.getY()} + half;
        const int64_t csw = c.getSw(), csh = c.getSh();
        for (const MapEntryCore* e : entries) {
            const std::shared_ptr<Model> m = e->getModel();
            if (e->isItem() || e->isPartOfGroup(HIDDEN_GROUP) || !m) continue;
            // An entry is skipped if the character's middle is at or above the entry's top, if the
            // entry lies behind along u, or if it does not reach in front along v. For tall at v
            // 9, depth 2 gives 9 + 2 - 1 = 10, so a character at v 10 is skipped. At v 11 the
            // limit is 12 and he is tested.
            if (mid >= int64_t{e->getY()} + m->getHeight() || e->getU() > c.getU() ||
                c.getV() >= e->getV() + static_cast<float>(m->getDepth()) - 1.0f)
                continue;
            const int64_t dx = int64_t{c.getSx()} - e->getSx(), dy = int64_t{c.getSy()} - e->getSy();
            const int64_t sw = e->getSw(), sh = e->getSh();
            if (m->is3D()) {
                // The far edges are inclusive here (dx <= sw), while the near edges need a real
                // overlap.
                if (dx + csw > 0 && dy + csh > 0 && dx <= sw && dy <= sh) return true;
                continue;
            }
            // Samples the character's box every 16 pixels from its top-left corner; any sample
            // inside the entry's rectangle hides him. A 40 x 80 box gives 3 x 5 = 15 samples.
            for (int64_t py = dy; py < dy + csh; py += 16)
                for (int64_t px = dx; px < dx + csw; px += 16)
                    if (px >= 0 && px < sw && py >= 0 && py < sh) return true;
        }
        return false;
    };
    int32_t hidden = 0, shown = 0;
    for (const auto& e : scenery) {
        // Normalises negative sizes: the entry at 1000 with width -60 spans 940 .. 1000.
        const int64_t x0 = std::min(e->getSx(), e->getSx() + e->getSw()), x1 = std::max(e->getSx(), e->getSx() + e->getSw());
        const int64_t y0 = std::min(e->getSy(), e->getSy() + e->getSh()), y1 = std::max(e->getSy(), e->getSy() + e->getSh());
        for (const auto& [cw, ch] : {std::pair{40, 80}, std::pair{17, 33}}) {
            std::vector<std::pair<int64_t, int64_t>> places;
            // Positions just outside, on and just inside each vertical edge, with the box centred
            // vertically. For x0 28, x1 128 and width 40 they are -13, -12, -11, 27, 28, 127, 128
            // and 129.
            for (const int64_t at : {x0 - cw - 1, x0 - cw, x0 - cw + 1, x0 - 1, x0, x1 - 1, x1, x1 + 1})
                places.emplace_back(at, (y0 + y1) / 2 - ch / 2);
            // The same for the horizontal edges, with the box centred horizontally.
            for (const int64_t at : {y0 - ch - 1, y0 - ch, y0 - ch + 1, y0 - 1, y0, y1 - 1, y1, y1 + 1})
                places.emplace_back((x0 + x1) / 2 - cw / 2, at);
            for (const auto& [cx, cy] : places)
                for (const int32_t top : {200, 237})
                    for (const int32_t mid : {top - 1, top, top + 1}) {
                        // Sets y so that y plus half the model height equals the wanted middle.
                        character->forcePos(2, 10, 10, mid - half);
                        character->setState(static_cast<int32_t>(cx), static_cast<int32_t>(cy), 0, cw, ch);
                        const bool expected = hiddenByRule(*character);
                        // ASSERT stops at the first disagreement, whose size, place and middle are
                        // printed.
                        ASSERT_EQ(occluders.hides(*character), expected)
                            << cw << " x " << ch << " at " << cx << ", " << cy << ", middle " << mid;
                        (expected ? hidden : shown) += 1;
                    }
        }
    }
    // Both outcomes must occur often, so agreement on one side alone cannot pass the test.
    EXPECT_GT(hidden, 100);
    EXPECT_GT(shown, 100);
}

TEST_F(MapVisibilityTest, ItemsOnTheFloorOfTheHiddenGroupAreInvisible) {
    itemType(30, "items/chest.mdl");
    auto chest = ItemType::getInstance(1, 30);
    ASSERT_TRUE(chest);
    chest->forcePos(2, 20, 20, 5);
    // A trigger with no model whose hidden group is 5.
    IndoorTriggerModelEntry trigger(nullptr, 0, 0, 0, std::nullopt, 5);
    EXPECT_TRUE(map->isVisible(*chest, nullptr));
    EXPECT_TRUE(map->isVisible(*chest, &trigger)) << "nothing beneath it";
    // A floor entry at the chest's tile carrying group 5.
    ModelEntry floor(nullptr, 20, 20, 0, std::vector<int16_t>{5});
    auto column = map->getFloors(20, 20);
    ASSERT_TRUE(column);
    // A collision element owned by that floor goes into the column under the chest; only after
    // this does the trigger hide the chest.
    column->add(std::make_shared<zun::kestavel::modelentries::CollisionDataWithOwner>(0, 5, 5, &floor));
    EXPECT_FALSE(map->isVisible(*chest, &trigger));
    // With no trigger nothing is hidden, whatever lies beneath.
    EXPECT_TRUE(map->isVisible(*chest, nullptr));
    IndoorTriggerModelEntry otherHouse(nullptr, 0, 0, 0, std::nullopt, 6);
    // A trigger of another group, 6, leaves the group 5 floor's chest visible.
    EXPECT_TRUE(map->isVisible(*chest, &otherHouse));
}

TEST_F(MapVisibilityTest, PickingAnEntryNeedsAnOpaquePixelAtThePickedDepth) {
    auto wall = load("walls/wall_x");
    auto e = entry(wall, 9, 11, 0, 400, 200, 7);
    queue({e.get()});
    const auto [lx, ly] = opaquePixel(*wall);
    // The pixel's depth in the plane is the entry's depth of 7 plus the sprite's own depth at that
    // pixel.
    const int32_t z = 7 + depthAt(*wall, lx, ly);
    struct Case {
        int32_t offset;
        bool hit;
    };
    // Depths within 2 of the entry's own still pick it; a gap of 3 does not.
    for (Case c : {Case{0, true}, Case{2, true}, Case{-2, true}, Case{3, false}, Case{-3, false}}) {
        put(depth, 400 + lx, 200 + ly, depthWord(z + c.offset));
        // The point handed to getModel is 32 pixels left of and above the plane pixel it reads.
        EXPECT_EQ(map->getModel(400 + lx - 32, 200 + ly - 32), c.hit ? e.get() : nullptr) << c.offset;
        // clickedZ records the depth read even when nothing is picked.
        EXPECT_EQ(Map::clickedZ, z + c.offset);
    }
    // Outside the rectangle nothing is picked; with no view planes neither.
    EXPECT_EQ(map->getModel(400 - 40, 200), nullptr);
    // Removing the planes leaves the picker nothing to read.
    Map::viewPlanesForTests.reset();
    EXPECT_EQ(map->getModel(400 + lx - 32, 200 + ly - 32), nullptr);
}

// A hidden entry is drawn at opacity 32 into its dirty cells only; selected,
// it is drawn opaque with the selection tint.
TEST_F(MapVisibilityTest, AHiddenEntryIsDrawnFaintlyIntoItsDirtyCells) {
    auto wall = load("walls/wall_x");
    auto e = entry(wall, 9, 11, 0, 400, 200, 7);
    const auto [lx, ly] = opaquePixel(*wall);
    const int32_t px = 400 + lx, py = 200 + ly;
    // An opaque pixel of the sprite in another cell row, which stays clean.
    int32_t qx = -1, qy = -1;
    auto colourMap = wall->getDiffuseMap(0);
    for (int32_t y = 0; y < colourMap->height && qx < 0; ++y)
        for (int32_t x = 0; x < colourMap->width && qx < 0; ++x)
            if ((colourMap->getPixel(x, y, 0) >> 24) == 255 && ((200 + y) >> 4) != (py >> 4)) qx = 400 + x, qy = 200 + y;
    ASSERT_GE(qx, 0);
    const uint32_t source = colourMap->getPixel(lx, ly, 0);
    // The faint blit draws on surfaces: software surfaces of the planes' size.
    std::vector<SDL_Surface*> surfaces;
    auto surfacePlane = [&surfaces] {
        // Masks for 32-bit ARGB. Each surface is kept so it can be freed after the frame buffer
        // that wraps it.
        surfaces.push_back(SDL_CreateRGBSurface(SDL_SWSURFACE, 1088, 720, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u));
        return std::make_unique<FrameBuffer>(1088, 720, 32, surfaces.back());
    };
    auto planePtr = surfacePlane(), planeDepthPtr = surfacePlane(), tintedPtr = surfacePlane(),
         tintedDepthPtr = surfacePlane();
    for (SDL_Surface* surface : surfaces) ASSERT_NE(surface, nullptr);
    FrameBuffer &plane = *planePtr, &planeDepth = *planeDepthPtr;
    for (bool selected : {false, true}) {
        plane.clear(0xFF204060u);
        planeDepth.clear(EMPTY_DEPTH);
        plane.clearDirtyRegions();
        // Only the 1 x 1 region at p is marked, so only p's cell may change.
        plane.markDirtyRegion(px, py, 1, 1);
        e->setSelected(selected);
        map->drawDirtyHiddenModelEntry(plane, planeDepth, *e);
        const uint32_t got = plane.getPixel(px, py);
        if (!selected) {
            // The expected blend per channel is (background * (255 - a) + source * a) >> 8. With a
            // = 32, a background of 0x20 and a source channel of 255 give (7136 + 8160) >> 8 = 59.
            auto mix = [&](int shift) {
                return ((((0xFF204060u >> shift) & 0xFF) * (255 - Map::HIDDEN_MODEL_ALPHA) +
                         ((source >> shift) & 0xFF) * Map::HIDDEN_MODEL_ALPHA) >> 8) << shift;
            };
            // Only the colour bytes are compared.
            EXPECT_EQ(got & 0xFFFFFFu, mix(16) | mix(8) | mix(0));
        } else {
            FrameBuffer &tinted = *tintedPtr, &tintedDepth = *tintedDepthPtr;
            tinted.clear(0xFF204060u);
            tintedDepth.clear(EMPTY_DEPTH);
            // The reference draws the same sprite opaquely with the selection mask into fresh
            // planes, at the entry's place and depth.
            tinted.blitBitmapDepthBuffered(tintedDepth, 400, 200, 7, *colourMap, *wall->getDepthMap(0),
                                           Map::SELECTION_MASK);
            EXPECT_EQ(got, tinted.getPixel(px, py));
            EXPECT_NE(got, 0xFF204060u);
        }
        // q's clean cell keeps the background whether the entry is selected or not.
        EXPECT_EQ(plane.getPixel(qx, qy) & 0xFFFFFFu, 0x204060u) << selected;
    }
    EXPECT_EQ(Map::HIDDEN_MODEL_ALPHA, 32);
    // The frame buffers are destroyed before the surfaces they wrap are freed.
    planePtr.reset(), planeDepthPtr.reset(), tintedPtr.reset(), tintedDepthPtr.reset();
    for (SDL_Surface* surface : surfaces) SDL_FreeSurface(surface);
}

// Two entries within the depth tolerance at the clicked pixel: the later one in
// the queue (drawn over the other) is picked.
TEST_F(MapVisibilityTest, PickingPrefersTheLaterOfTwoEntriesAtThePickedDepth) {
    auto wall = load("walls/wall_x");
    auto first = entry(wall, 9, 11, 0, 400, 200, 7);
    auto second = entry(wall, 9, 11, 0, 400, 200, 8);
    const auto [lx, ly] = opaquePixel(*wall);
    // The depth matches the second entry exactly and is within 1 of the first, so both lie inside
    // the tolerance.
    put(depth, 400 + lx, 200 + ly, depthWord(8 + depthAt(*wall, lx, ly)));
    queue({first.get(), second.get()});
    EXPECT_EQ(map->getModel(400 + lx - 32, 200 + ly - 32), second.get());
    // With the order reversed, the first entry is now later in the queue and wins.
    queue({second.get(), first.get()});
    EXPECT_EQ(map->getModel(400 + lx - 32, 200 + ly - 32), first.get());
}

TEST_F(MapVisibilityTest, AClickOnATransparentPixelFindsTheEntryBehind) {
    auto wall = load("walls/wall_x"), grass = load("floor/grass");
    auto colour = wall->getDiffuseMap(0);
    // A transparent pixel of the wall: its top-left corner.
    ASSERT_LT(colour->getPixel(0, 0, 0) >> 24, 137u);
    const auto [gx, gy] = opaquePixel(*grass);
    auto front = entry(wall, 9, 11, 0, 400, 200, 50);
    // Placed so that the grass's opaque pixel falls at (400, 200), the wall's transparent corner.
    auto back = entry(grass, 9, 11, 0, 400 - gx, 200 - gy, 3);
    queue({back.get(), front.get()});
    // The depth written is the grass's depth there, not the wall's, which sits 50 deeper.
    put(depth, 400, 200, depthWord(3 + depthAt(*grass, gx, gy)));
    EXPECT_EQ(map->getModel(400 - 32, 200 - 32), back.get());
}

TEST_F(MapVisibilityTest, InsideTheXRayWindowTheXRayDepthIsPicked) {
    // The main plane is read at +32. The x-ray plane is read at -304 and -128: (560, 272) maps to
    // (256, 144).
    put(depth, 560 + 32, 272 + 32, depthWord(40));
    put(xDepth, 560 - 304, 272 - 128, depthWord(90));
    put(depth, 336 + 32, 160 + 32, depthWord(41));
    put(xDepth, 336 - 304, 160 - 128, depthWord(91));
    struct Case {
        bool xRay;
        int32_t x, y, z;
    };
    // (336, 160) would map to (32, 32) in the x-ray plane, yet the main plane's 41 is expected
    // there: that point lies outside the x-ray window.
    for (Case c : {Case{false, 560, 272, 40}, Case{true, 560, 272, 90}, Case{true, 336, 160, 41}}) {
        Map::isPlayerOccluded = c.xRay;
        map->getModel(c.x, c.y);
        EXPECT_EQ(Map::clickedZ, c.z) << c.xRay << " " << c.x;
    }
    // The rests of the scroll move the point read.
    Map::isPlayerOccluded = false;
    // The rests shift the pixel read: (100, 100) reads (100 + 32 + 5, 100 + 32 - 3).
    Map::restPlayerX = 5, Map::restPlayerY = -3;
    put(depth, 100 + 32 + 5, 100 + 32 - 3, depthWord(12));
    map->getModel(100, 100);
    EXPECT_EQ(Map::clickedZ, 12);
}

TEST_F(MapVisibilityTest, TranslucentLayersAndThreeDeeItemsArePicked) {
    auto tree = load("scenery/tree");
    auto alpha = tree->getAlphaMap(0);
    ASSERT_TRUE(alpha);
    int32_t ax = -1, ay = -1;
    for (int32_t y = 0; y < alpha->height && ax < 0; ++y)
        for (int32_t x = 0; x < alpha->width && ax < 0; ++x)
            if ((alpha->getPixel(x, y, 0) >> 24) >= 137) ax = x, ay = y;
    ASSERT_GE(ax, 0);
    auto e = entry(tree, 9, 11, 0, 300, 100, 0);
    // The wall is queued after the tree over the same place, but it has no alpha map, so
    // getAlphaModel still answers with the tree.
    auto wall = entry(load("walls/wall_x"), 9, 11, 0, 300, 100, 0);  // no alpha map
    queue({e.get(), wall.get()});
    EXPECT_EQ(map->getAlphaModel(300 + ax - 32, 100 + ay - 32), e.get());
    // One pixel left of the tree's rectangle.
    EXPECT_EQ(map->getAlphaModel(300 - 32 - 1, 100 - 32), nullptr);

    // An object with a 3D model: found by the depth range of its bounding box
    // (0 .. 0 here) once no sprite answers.
    dir.write("data/models/test/figure.mdl",
              "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n stack0x0 = 0,50,50\n}\n"
              "Graphics\n{\n thumb = 'none.png'\n 3DModel = 'x.mesh'\n}\n");
    itemType(31, "test/figure.mdl");
    auto figure = ItemType::getInstance(2, 31);
    ASSERT_TRUE(figure && figure->getModel() && figure->getModel()->is3D());
    figure->setState(600, 300, 20, 40, 80);
    queue({figure.get()});
    // (610, 310) lies inside the figure's 600 .. 640 by 300 .. 380. A depth of 21 falls outside
    // its 20 .. 20 range.
    put(depth, 610, 310, depthWord(20));
    EXPECT_EQ(map->getModel(610 - 32, 310 - 32), figure.get());
    put(depth, 610, 310, depthWord(21));
    EXPECT_EQ(map->getModel(610 - 32, 310 - 32), nullptr);
    // The picking pass left the figure as the single entry of the 3D character queue.
    EXPECT_EQ(map->characters3DQueueSize, 1);
}

TEST_F(MapVisibilityTest, PickingAnItemOfTheMap) {
    itemType(30, "items/chest.mdl");
    auto chest = ItemType::getInstance(1, 30);
    auto elsewhere = ItemType::getInstance(2, 30);
    ASSERT_TRUE(chest && elsewhere);
    chest->forcePos(2, 12, 12, 0);
    // Same sprite, same rectangle and same depth, but on map 3.
    elsewhere->forcePos(3, 12, 12, 0);
    auto sprite = chest->getModel();
    const auto [lx, ly] = opaquePixel(*sprite);
    for (auto* item : {chest.get(), elsewhere.get()}) {
        auto colour = sprite->getDiffuseMap(0);
        item->setState(500, 300, 4, colour->width, colour->height);
    }
    zun::kestavel::Map::ItemList items;
    // elsewhere is listed first, so only its map index keeps it from being picked.
    items.add(elsewhere);
    items.add(chest);
    put(depth, 500 + lx, 300 + ly, depthWord(4 + depthAt(*sprite, lx, ly)));
    EXPECT_EQ(map->getItem(items, 500 + lx - 32, 300 + ly - 32), chest.get());
    // 3 past the sprite's depth, outside the picking tolerance.
    put(depth, 500 + lx, 300 + ly, depthWord(4 + depthAt(*sprite, lx, ly) + 3));
    EXPECT_EQ(map->getItem(items, 500 + lx - 32, 300 + ly - 32), nullptr);
}

TEST_F(MapVisibilityTest, ACharacterShiningThroughSceneryIsPickedOnItsImage) {
    // w is the map index; each character gets a fully opaque 20 x 20 image at (100, 100).
    auto make = [](int64_t id, int16_t w, bool occluded, int32_t sz) {
        auto c = zun::kestavel::Player::createUntyped(id, "c");
        c->forcePos(w, 10, 10, 0);
        c->setOccluded(occluded);
        c->setState(100, 100, sz, 20, 20);
        auto image = c->getBitmapBuffer(20, 20);
        image->fill(20, 20, 0xFF336699u);
        return c;
    };
    // Only hidden is occluded and on map 2; shown is not occluded, and otherMap is on map 3.
    auto shown = make(1, 2, false, 30), otherMap = make(2, 3, true, 30), hidden = make(3, 2, true, 10);
    zun::kestavel::Map::ItemList items;
    for (const auto& c : {shown, otherMap, hidden}) items.add(c);
    // 105 falls inside 100 .. 120; the depth is not read here, as the character is found on its
    // image.
    EXPECT_EQ(map->getOccludedCharacter(items, 105 - 32, 105 - 32), hidden.get());
    EXPECT_EQ(map->getOccludedCharacter(items, 125 - 32, 105 - 32), nullptr) << "outside its rectangle";
    // An alpha of 0x40 is too faint to be hit.
    hidden->getBitmapBuffer()->fill(20, 20, 0x40336699u);  // a faint image is not hit
    EXPECT_EQ(map->getOccludedCharacter(items, 105 - 32, 105 - 32), nullptr);
}

TEST_F(MapVisibilityTest, ATileIsPickedInsideTheFootprintOfTheEntryHit) {
    auto house = load("scenery/house");
    auto e = entry(house, 20, 30, 0, 300, 100, 0);
    queue({e.get()});
    // Floors under the footprint: one element from 0 to 12.
    for (int16_t x = 20; x <= 21; ++x)
        for (int16_t z = 30; z <= 31; ++z)
            map->getFloors(x, z)->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(0, 8, 12));
    auto colour = house->getDiffuseMap(0);
    TileIndex dst;
    int picked = 0;
    // Every third pixel of the house's opaque area; each sets the plane to the house's own depth
    // there, so the entry is hit.
    for (int32_t ly = 0; ly < colour->height; ly += 3)
        for (int32_t lx = 0; lx < colour->width; lx += 3) {
            if ((colour->getPixel(lx, ly, 0) >> 24) != 255) continue;
            put(depth, 300 + lx, 100 + ly, depthWord(depthAt(*house, lx, ly)));
            TileIndex* got = map->calcDst(300 + lx - 32, 100 + ly - 32, &dst);
            ASSERT_EQ(got, &dst) << lx << "," << ly;
            ++picked;
            // Every hit must land on a tile of the filled square, on the floor element's values,
            // and on the entry that was hit.
            EXPECT_EQ(dst.getMapIndex(), 2);
            EXPECT_GE(dst.getXIndex(), 20);
            EXPECT_LE(dst.getXIndex(), 21);
            EXPECT_GE(dst.getZIndex(), 30);
            EXPECT_LE(dst.getZIndex(), 31);
            EXPECT_EQ(dst.getYPos(), 12);
            EXPECT_EQ(dst.getAvgYPos(), 8);
            EXPECT_EQ(dst.getMapEntry(), e.get());
        }
    // Guards against the loop passing vacuously on a sprite with few opaque pixels.
    EXPECT_GT(picked, 20);
    EXPECT_EQ(map->calcDst(300 - 40, 100, &dst), nullptr) << "nothing under the point";
    // With no destination tile, calcDst returns null.
    EXPECT_EQ(map->calcDst(300, 100, nullptr), nullptr);
}

}  // namespace

namespace {

// The demo world drawn through the frame pipeline into the engine view's
// planes (no screen buffer): its yard is fenced along z = 2 by walls 100 high;
// at x = 28 no house or tree stands near enough to hide the player.
class MapFrameXRayTest : public ::testing::Test {
protected:
    // The members inRoot and quiet are built before this body runs, so the world loads inside the
    // sample root with its log captured.
    MapFrameXRayTest() {
        World::getWorld().clear();
        Model::resetForTests();
        MapArchiveEntry::resetForTests();
        zun::kestavel::IO::loadWorld();
        // The yard map is index 0 of the demo world.
        map = std::dynamic_pointer_cast<Map>(World::getWorld().getMap(0));
        Kestavel::getEngine()->setScreenSize(1024, 650);
    }
    ~MapFrameXRayTest() override {
        Kestavel::getEngine()->getPlayer()->forcePos(Item::OFF_MAP, Item::OFF_MAP, Item::OFF_MAP, 0);
        World::getWorld().clear();
        Model::resetForTests();
        MapArchiveEntry::resetForTests();
        zun::kestavel::particles::ParticleEffect::resetForTests();
        // The frames drew the player's mesh, whose textures stay cached.
        zun::kestavel::threedee::Material::resetTextureCacheForTests();
        testsupport::resetMapFrameState();
    }
    // Puts the player on tile (x, z) at floor height and draws a frame.
    void drawWithPlayerAt(int16_t x, int16_t z) {
        // The player is placed first so that checkCollision can read the floor of his tile. A tile
        // that reports COLLISION falls back to height 2.
        auto player = Kestavel::getEngine()->getPlayer();
        player->forcePos(0, x, z, 0);
        const int32_t floor = player->checkCollision(x, z);
        player->setStartPos(0, x, z, floor == quilmar::core::collision::CollisionInterface::COLLISION ? 2 : floor);
        Map::ItemList items;
        // An empty item list, so only the map's own entries are queued and drawn.
        map->draw(items);
    }

    testsupport::InSampleRoot inRoot;
    testsupport::LogCapture quiet;
    std::shared_ptr<Map> map;
};

// Row 3 lies in front of the wall at z 2 and row 1 behind it.
TEST_F(MapFrameXRayTest, TheXRayViewTurnsOnBehindTheYardWallAndOffInFrontOfIt) {
    ASSERT_TRUE(map);
    drawWithPlayerAt(28, 3);
    EXPECT_FALSE(Map::isPlayerOccluded) << "in front of the wall";
    drawWithPlayerAt(28, 1);
    EXPECT_TRUE(Map::isPlayerOccluded) << "behind the wall";
    int occluders = 0;
    // Every entry marked as an occluder in the frame must be a wall of row 2.
    for (int32_t i = 0; i < map->modelQueueSize; ++i) {
        MapEntryCore* e = map->modelQueue[static_cast<size_t>(i)];
        if (!e->isOccluder()) continue;
        ++occluders;
        const std::string name = e->getModel()->getPath() + e->getModel()->getName();
        EXPECT_NE(name.find("wall"), std::string::npos) << name;
        EXPECT_EQ(e->getV(), 2.0f);
    }
    EXPECT_GT(occluders, 0);
    // Checks that the flag turns off again once the player returns in front of the wall.
    drawWithPlayerAt(28, 3);
    EXPECT_FALSE(Map::isPlayerOccluded) << "back in front";
}

}  // namespace
