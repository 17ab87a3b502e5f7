/*
 * Exercises Map end to end: reading map files block by block into version, size, projection and
 * sun; scaling the sun and holding far lights to the int range when placing them for a frame;
 * refusing views and blocks that do not parse; the editor's constructors, the cell culling test
 * and rounding; and loading world lists and the sample world. Every test runs in the MapTest
 * fixture, whose reset clears the world's map registry and the static caches of models, archive
 * entries, particle effects and IO constants both before and after the test. Tests that change
 * Map's static light list, light count or rest player place save them first and put them back at
 * the end.
 */
#include "kestavel/Map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "core/TileStack.h"
#include "core/World.h"
#include "core/constants/IOConstants.h"
#include "core/constants/MapEntryConstants.h"
#include "engine/SampleTheme.h"
#include "kestavel/IO.h"
#include "kestavel/MapArchive.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ModelEntryList.h"
#include "kestavel/lighting/Sun.h"
#include "core/math/Matrix.h"
#include "core/math/TileView.h"
#include "support/Capture.h"
#include "support/Files.h"

using quilmar::core::World;
using zun::kestavel::IO;
using zun::kestavel::Map;
using zun::kestavel::MapArchiveEntry;
using zun::kestavel::Model;

namespace {

class MapTest : public ::testing::Test {
protected:
    MapTest() { reset(); }
    ~MapTest() override { reset(); }
    static void reset() {
        World::getWorld().clear();
        Model::resetForTests();
        MapArchiveEntry::resetForTests();
        zun::kestavel::particles::ParticleEffect::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
    }
    // Temporary folder; dir.write puts a file in it and returns its path, which the tests hand to
    // Map::readMap and then look for in log lines.
    testsupport::TempDir dir;
};

// One file with a header, a view block, a sun, blocks ending in Items and Groups, and a block of
// an unknown kind; reading still yields a map registered under index 3.
TEST_F(MapTest, MapFileBlocks) {
    testsupport::LogCapture log;
    std::string file = dir.write(
        "town.map",
        "Header\n{\n version = a 7\n width = 100\n depth = 50\n}\n"
        "SomeArchiveView\n{\n gridSize = 17\n zoom = 3\n x = 0.5 -0.25\t-0.25\n y = 0 -1 0\n z = 0.5 0.25 0.25\n}\n"
        "TownSun\n{\n x = 1\n y = 2\n z = 3\n ar = 10\n ag = 20\n ab = 30\n dr = 40\n dg = 50\n db = 60\n shadow = 70\n}\n"
        "TownItems\n{\n whatever = 1\n}\nTownGroups\n{\n g = 2\n}\nSomethingElse\n{\n x = y\n}\n");
    auto map = Map::readMap(3, file);
    EXPECT_EQ(World::getWorld().getMap(3), map);
    EXPECT_TRUE(log.contains("zun::kestavel::Map::readMap(" + file + ")"));
    EXPECT_EQ(map->getVersion(), 7);
    EXPECT_EQ(map->getWidth(), 100);
    ASSERT_NE(map->getTileView(), nullptr);  // a name ending in "Archive" and "View" is a view
    // The view block gives a projection, but no archive of cells comes with it.
    EXPECT_EQ(map->getArchive(), nullptr);
    // 51 is the view's gridSize 17 times its zoom 3.
    EXPECT_FLOAT_EQ(map->getTileSize(), 51.0f);
    EXPECT_EQ(map->getUx(), map->getTileView()->getUx());
    EXPECT_EQ(map->getWy(), 1);
    ASSERT_TRUE(map->getSun());
    const auto& sun = *map->getSun();
    EXPECT_EQ(std::make_tuple(sun.x, sun.y, sun.z), std::make_tuple(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(std::make_tuple(sun.ar, sun.ag, sun.ab, sun.dr, sun.dg, sun.db), std::make_tuple(10, 20, 30, 40, 50, 60));
    EXPECT_EQ(sun.shadow, 70);
    // The sun block has no local factor line, yet 255 is expected.
    EXPECT_EQ(sun.getLocalFactor(), 255);
    // The width is 100, so x 99 is the last column inside, while 100 and -1 fall off.
    EXPECT_TRUE(map->isPointInsideMap(99, 49));
    EXPECT_FALSE(map->isPointInsideMap(100, 0));
    EXPECT_FALSE(map->isPointInsideMap(-1, 0));
    // With no archive there are no floors to look up, so the answer is null.
    EXPECT_EQ(map->getFloors(0, 0), nullptr);
    // The static getVersion on a bare string keeps the number after the prefix: "v_12" gives 12,
    // as the header's "a 7" gave 7 above.
    EXPECT_EQ(Map::getVersion("v_12"), 12);
}

// The sun's direction is scaled to length 255 each frame. Only a zero direction
// points nowhere: it stays zero (ambient light only) and the file is blamed;
// directions whose squares leave single precision keep their direction.
TEST_F(MapTest, TheSunsDirectionIsScaledTo255AndAZeroDirectionStaysZero) {
    // Each case gives the file's x, y and z text, the sx, sy, sz expected after scaling, and
    // whether the zero-direction error is logged. Worked numbers: 0 3 -4 has length 5, and 255 / 5
    // = 51 gives 0 153 -204; 1e-30 0 2e-30 has length about 2.236e-30, giving 114 and 228; 1.5e38
    // -2e38 0 has length 2.5e38, giving 153 and -204, although its squares alone would exceed the
    // float range.
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        std::tuple<int32_t, int32_t, int32_t> scaled;
        bool blamed;
    };
    const Case cases[] = {
        {"0", "3", "-4", {0, 153, -204}, false},
        {"0", "-7", "0", {0, -255, 0}, false},  // straight down: x and z 0 is a direction
        {"0", "0", "0", {0, 0, 0}, true},
        {"-0", "0", "-0", {0, 0, 0}, true},
        {"1e-30", "0", "2e-30", {114, 0, 228}, false},
        {"1.5e38", "-2e38", "0", {153, -204, 0}, false},
    };
    // numLights is a static of Map; zeroing it leaves placeSunAndLights no registered light to
    // place beside the sun, and the old count is restored after the loop.
    const int32_t before = Map::numLights;
    Map::numLights = 0;
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        const std::string file = dir.write(
            "sun.map", std::string("Header\n{\n version = a 7\n width = 64\n depth = 64\n}\nTownSun\n{\n x = ") +
                           c.x + "\n y = " + c.y + "\n z = " + c.z +
                           "\n ar = 10\n ag = 20\n ab = 30\n dr = 40\n dg = 50\n db = 60\n shadow = 70\n}\n");
        auto map = Map::readMap(0, file);
        ASSERT_TRUE(map->getSun()) << c.x << log.lines();
        auto& sun = *map->getSun();
        // 77 is preset so the zero-direction cases show that the pass writes 0 and does not simply
        // leave the old values.
        sun.sx = sun.sy = sun.sz = 77;
        map->placeSunAndLights(Map::FrameProjection{});
        EXPECT_EQ(std::make_tuple(sun.sx, sun.sy, sun.sz), c.scaled) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(log.contains("ERROR: TownSun: the sun's direction 0 0 0 points nowhere; the sun of map " + file +
                               " gives its ambient light only"),
                  c.blamed)
            << log.lines();
    }
    Map::numLights = before;
}

// A light far off the view is placed at the far end of the range, not
// wrapped onto the other side of it.
TEST_F(MapTest, AFarLightsScreenPlaceIsHeldToTheRange) {
    auto map = Map::readMap(0, dir.write("far.map", "Header\n{\n version = a 7\n width = 64\n depth = 64\n}\n"));
    auto light = std::make_shared<zun::kestavel::lighting::Light>(0.0f, 0.0f, 0.0f, 0xFFFFFF);
    Map::FrameProjection f{};
    f.ux = 40, f.uy = 20, f.hw = 512, f.hh = 384;
    struct Case {
        float u;
        int32_t sx, sz;
    };
    // lights, numLights and the rest player place are statics of Map; each is saved here and
    // restored after the loop.
    const auto saved = Map::lights[0];
    const int32_t savedCount = Map::numLights, savedX = Map::restPlayerX, savedZ = Map::restPlayerZ;
    Map::lights[0] = light;
    Map::numLights = 1;
    Map::restPlayerX = 5;
    Map::restPlayerZ = 7;
    // The expected numbers fit sx = u·40 + 512 + 5 and sz = u·20 + 7: u = 3 gives 637 and 67. For
    // u = -1e30 they are INT32_MIN plus the same 517 and 7, and for 1e30 the place stays at
    // INT32_MAX rather than wrapping to a negative value.
    for (const Case c : {Case{1e30f, INT32_MAX, INT32_MAX}, Case{-1e30f, INT32_MIN + 517, INT32_MIN + 7},
                         Case{3, 637, 67}}) {
        light->setOrigin(c.u, 0.0f, 0);
        map->placeSunAndLights(f);
        EXPECT_EQ(light->sx, c.sx) << c.u;
        EXPECT_EQ(light->sz, c.sz) << c.u;
    }
    Map::lights[0] = saved;
    Map::numLights = savedCount;
    Map::restPlayerX = savedX;
    Map::restPlayerZ = savedZ;
}

// The sun block lacks all its other fields and the view lacks its axes; each broken block is
// dropped, while the header read before them still sets the width and the map is still registered.
TEST_F(MapTest, ABrokenBlockKeepsWhatWasReadBefore) {
    testsupport::LogCapture log;
    std::string file = dir.write("bad.map", "Header\n{\n version = v 2\n width = 64\n depth = 64\n}\n"
                                            "ASun\n{\n x = 1\n}\nAView\n{\n gridSize = 1\n zoom = 1\n}\n");
    auto map = Map::readMap(0, file);
    EXPECT_EQ(map->getWidth(), 64);
    EXPECT_FALSE(map->getSun());
    EXPECT_EQ(map->getTileView(), nullptr);
    EXPECT_EQ(World::getWorld().getMap(0), map);
}

// A view whose tile steps leave -16384 .. 16384 is refused like a bad number:
// the map keeps no projection and draws nothing.
TEST_F(MapTest, AViewWhoseStepsDoNotFitIsRefused) {
    // With zoom 1 the cases fit a step of gridSize times the first x component, inclusive at both
    // ends: 16384 · 1 and 16384 · -1 fit, 16385 does not, and 1e10 · 0.5 lies far beyond.
    struct Case {
        const char* gridSize;
        const char* x;
        bool accepted;
    };
    for (Case c : {Case{"16384", "1 0 0", true}, Case{"16385", "1 0 0", false}, Case{"16384", "-1 0 0", true},
                   Case{"16385", "-1 0 0", false}, Case{"1e10", "0.5 -0.25 -0.25", false},
                   Case{"17", "0.5 -0.25 -0.25", true}}) {
        testsupport::LogCapture log;
        std::string file = dir.write("view.map", std::string("Header\n{\n version = v 1\n width = 64\n depth = 64\n}\n"
                                                             "AView\n{\n gridSize = ") +
                                                     c.gridSize + "\n zoom = 1\n x = " + c.x +
                                                     "\n y = 0 -1 0\n z = 0.5 0.25 0.25\n}\n");
        auto map = Map::readMap(0, file);
        EXPECT_EQ(map->getTileView() != nullptr, c.accepted) << c.gridSize << " " << c.x;
        // A refused view shows up in the log as a parse exception, and its message names the
        // range.
        EXPECT_EQ(log.contains("Exception while parsing"), !c.accepted) << c.gridSize << " " << c.x;
        if (!c.accepted) {
            EXPECT_TRUE(log.contains("of the view lies outside -16384 .. 16384")) << log.lines();
        }
    }
}

// The editor's constructors: an empty group reader, and a new map that
// replaces every registered map.
TEST_F(MapTest, EditorConstructors) {
    // A default-constructed Map is the group-only reader, with no name and no projection.
    Map groupsOnly;
    EXPECT_TRUE(groupsOnly.parseOnlyGroups);
    EXPECT_EQ(groupsOnly.getName(), "");
    EXPECT_EQ(groupsOnly.getTileView(), nullptr);

    testsupport::LogCapture log;
    // Registering a map under 4 before create shows that create drops every earlier registration
    // and puts the new map at index 0.
    auto old = Map::readMap(4, dir.write("old.map", "Header\n{\n version = v 1\n width = 16\n depth = 16\n}\n"));
    ASSERT_EQ(World::getWorld().getMap(4), old);
    // The same axes, gridSize 17 and zoom 3 as the view block in MapFileBlocks.
    quilmar::core::math::Matrix view(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0);
    const quilmar::core::math::TileView tiles(view, 17.0f, 3.0f);
    auto sun = std::make_shared<zun::kestavel::lighting::Sun>(1, 2, 3, 10, 20, 30, 40, 50, 60, 70, 255);
    auto made = Map::create("new.map", 130, 70, tiles, sun);
    EXPECT_EQ(World::getWorld().getMap(4), nullptr);
    EXPECT_EQ(World::getWorld().getMap(0), made);
    EXPECT_EQ(made->getName(), "new.map");
    EXPECT_EQ(made->getWidth(), 130);
    EXPECT_EQ(made->getDepth(), 70);
    EXPECT_FALSE(made->parseOnlyGroups);
    ASSERT_NE(made->getTileView(), nullptr);
    EXPECT_EQ(made->getUx(), tiles.getUx());
    EXPECT_EQ(made->getVy(), tiles.getVy());
    EXPECT_EQ(made->getSun(), sun);
    EXPECT_TRUE(made->isPointInsideMap(129, 69));
    EXPECT_FALSE(made->isPointInsideMap(130, 0));
    // z is bounded by the depth, which is smaller than the width here.
    EXPECT_FALSE(made->isPointInsideMap(0, 70));
    EXPECT_FALSE(made->isPointInsideMap(5, 100));
    EXPECT_FALSE(made->isPointInsideMap(-1, 3));
    EXPECT_FALSE(made->isPointInsideMap(3, -1));
}

// A cell's screen parallelogram (32 tiles along U and V) against a 100 x 80 plane.
TEST_F(MapTest, ACellsParallelogramOutsideThePlane) {
    zun::kestavel::FrameBuffer plane(100, 80, 32, nullptr);
    MapArchiveEntry cell(0, 0, 0, zun::kestavel::ModelEntryList(), {}, {});
    // Worked edges with U = (2, -1) and V = (1, 1) on x 0..99 and y 0..79: x0 = -96 reaches x 0,
    // while -97 ends at -1; x0 = 99 still covers x 99, while 100 starts past it; y0 = -32 reaches
    // y 0, while -33 stops at -1; y0 = 111 dips to 79, while 112 starts at 80.
    struct Case {
        int32_t x0, y0, ux, uy, vx, vy;
        bool outside;
    };
    // U = (2, -1), V = (1, 1): the parallelogram spans x0 .. x0 + 96 and y0 - 32 .. y0 + 32.
    for (Case c : {Case{10, 10, 2, -1, 1, 1, false}, Case{-96, 10, 2, -1, 1, 1, false},
                   Case{-97, 10, 2, -1, 1, 1, true}, Case{100, 10, 2, -1, 1, 1, true},
                   Case{99, 10, 2, -1, 1, 1, false}, Case{10, -32, 2, -1, 1, 1, false},
                   Case{10, -33, 2, -1, 1, 1, true}, Case{10, 112, 2, -1, 1, 1, true},
                   Case{10, 111, 2, -1, 1, 1, false}}) {
        EXPECT_EQ(Map::isEntryCompletelyOutside(cell, plane, c.x0, c.y0, c.ux, c.uy, c.vx, c.vy), c.outside)
            << c.x0 << "," << c.y0;
    }
}

// Halves round away from zero, -0.4 gives 0, values beyond the int range saturate at its ends, and
// NaN gives 0.
TEST_F(MapTest, Rounding) {
    struct Case {
        float in;
        int32_t out;
    };
    for (Case c : {Case{2.5f, 3}, Case{-2.5f, -3}, Case{-0.4f, 0}, Case{1e20f, std::numeric_limits<int32_t>::max()},
                   Case{-1e20f, std::numeric_limits<int32_t>::min()},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(Map::round(c.in), c.out) << c.in;
}

// In the world list, the padding and the CR around "7 : town.map" are trimmed. A line without a
// colon and an empty line do not stop reading, since index 8 after them still loads. A name splits
// at its first colon only. The index x9 logs an error and ends reading, so 10 is never loaded.
TEST_F(MapTest, WorldListLinesAndTheFirstError) {
    testsupport::LogCapture log;
    // loadWorld runs with the temp dir as its working folder, so the relative data/ paths it reads
    // are the files written below.
    testsupport::WorkingFolder here(dir.path());
    const std::string map = "Header\n{\n version = v 1\n width = 32\n depth = 32\n}\n";
    dir.write("data/maps/town.map", map);
    dir.write("data/maps/a:b", map);
    dir.write("data/quilmar.wld", "  7 :  town.map  \r\nno colon here\n\n8:a:b\nx9 : town.map\n10 : town.map\n");
    IO::loadWorld();
    ASSERT_NE(World::getWorld().getMap(7), nullptr);
    // A map's name is its path under data/maps, not the bare name from the list.
    EXPECT_EQ(std::dynamic_pointer_cast<Map>(World::getWorld().getMap(7))->getName(), "data/maps/town.map");
    ASSERT_NE(World::getWorld().getMap(8), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Map>(World::getWorld().getMap(8))->getName(), "data/maps/a:b");
    EXPECT_EQ(World::getWorld().getMap(10), nullptr) << "reading stopped at the bad index";
    EXPECT_TRUE(log.contains("ERROR"));
}

TEST_F(MapTest, TheDemoWorldLoadsWithItsProjectionSunAndCells) {
    testsupport::LogCapture log;
    testsupport::WorkingFolder here(testsupport::sampleRoot().path());
    IO::loadWorld();
    auto map = std::dynamic_pointer_cast<Map>(World::getWorld().getMap(0));
    ASSERT_NE(map, nullptr) << log.lines();
    EXPECT_GE(map->getWidth(), 128);
    EXPECT_GE(map->getDepth(), 128);
    ASSERT_NE(map->getTileView(), nullptr);
    EXPECT_EQ(map->getUx(), 40);
    EXPECT_EQ(map->getUy(), -20);
    EXPECT_EQ(map->getVx(), 40);
    EXPECT_EQ(map->getVy(), 20);
    ASSERT_TRUE(map->getSun());
    EXPECT_EQ(map->getSun()->localFactor, 200);
    ASSERT_NE(map->getArchive(), nullptr);
    int triggers = 0, shifters = 0, water = 0;
    // One lookup is made every 32 tiles in x and z, one per cell, and every cell must exist and be
    // filled.
    for (int16_t z = 0; z < map->getDepth(); z += 32)
        for (int16_t x = 0; x < map->getWidth(); x += 32) {
            auto cell = map->getArchive()->getEntry(x, z);
            ASSERT_NE(cell, nullptr);
            EXPECT_GT(cell->getModels().size(), 1100);
            EXPECT_FALSE(cell->getLights().empty());
            EXPECT_FALSE(cell->getParticles().empty());
            // A flag is counted only when it equals the constant exactly, so an entry whose flags
            // combine several values counts for none of them.
            for (const auto& e : cell->getModels().elements()) {
                ASSERT_NE(e->getModel(), nullptr);
                triggers += e->getFlags() == quilmar::core::constants::MapEntryConstants::INDOOR_TRIGGER;
                shifters += e->getFlags() == quilmar::core::constants::MapEntryConstants::SHAPE_SHIFTER;
                water += e->getFlags() == quilmar::core::constants::MapEntryConstants::WATER;
            }
        }
    EXPECT_GT(triggers, 0);
    EXPECT_GT(shifters, 0);
    EXPECT_GT(water, 0);
    // Every tile has a floor to stand on.
    for (int16_t z = 0; z < 128; z += 7)
        for (int16_t x = 0; x < 128; x += 5) EXPECT_GT(map->getFloors(x, z)->size(), 0) << x << "/" << z;
    EXPECT_FALSE(log.contains("ERROR")) << log.lines();
    // Besides ERROR, no log line may contain this text.
    EXPECT_FALSE(log.contains("bereits belegt")) << log.lines();
}

// Every particle effect in every cell must sit on the chimney top of some house model in that same
// cell; an effect anywhere else fails the test, and at least one effect must exist.
TEST_F(MapTest, TheDemoWorldsSparksRiseFromTheHouseChimneys) {
    // The house model's chimney top: 1.575 tiles along x and 1.075 along z
    // from the house's corner, 160 units above its base.
    constexpr float CHIMNEY_U = 1.575f, CHIMNEY_V = 1.075f;
    constexpr int32_t CHIMNEY_TOP = 160;
    testsupport::LogCapture log;
    testsupport::WorkingFolder here(testsupport::sampleRoot().path());
    IO::loadWorld();
    auto map = std::dynamic_pointer_cast<Map>(World::getWorld().getMap(0));
    ASSERT_NE(map, nullptr) << log.lines();
    int sparks = 0;
    for (int16_t z = 0; z < map->getDepth(); z += 32)
        for (int16_t x = 0; x < map->getWidth(); x += 32) {
            auto cell = map->getArchive()->getEntry(x, z);
            ASSERT_NE(cell, nullptr);
            for (const auto& effect : cell->getParticles()) {
                // Where the effect is drawn: its own x, y and z (Map::addParticle without an item).
                bool onChimney = false;
                // onChimney is ORed over all models in the cell, so one matching house is enough.
                // x and z are compared within 1e-3 because they are float sums, while y must match
                // exactly.
                for (const auto& e : cell->getModels().elements())
                    onChimney |= e->getModel()->getName().find("house") != std::string::npos &&
                                 std::abs(effect->x - (e->getU() + CHIMNEY_U)) < 1e-3f &&
                                 std::abs(effect->z - (e->getV() + CHIMNEY_V)) < 1e-3f &&
                                 effect->y == e->getY() + CHIMNEY_TOP;
                EXPECT_TRUE(onChimney) << "an effect at " << effect->x << "/" << effect->z << ", " << effect->y;
                ++sparks;
            }
        }
    EXPECT_GT(sparks, 0);
}

}  // namespace
