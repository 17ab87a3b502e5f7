// Lights and particle effects of a map frame: their origins at cells, owners
// and bones, the per-frame caps, the walk over an owner's effects, the
// server's temporary lights and effects, and the light-to-cell rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/World.h"
#include "ItemWorld.h"
#include "core/CharacterSlots.h"
#include "core/doubles/StillMapEntry.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/ItemType.h"
#include "kestavel/Player.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/particles/Emitter.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/Bone.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "tools/CapWarning.h"

using quilmar::core::World;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Item;
using zun::kestavel::Map;
using zun::kestavel::MapArchiveEntry;
using zun::kestavel::Model;
using zun::kestavel::Player;
using zun::kestavel::lighting::Light;
using zun::kestavel::lighting::LightCells;
using zun::kestavel::particles::Emitter;
using zun::kestavel::particles::ParticleEffect;
using zun::kestavel::threedee::Bone;

namespace {

// A 64 x 64 map in the demo projection (U = (40, -20), V = (40, 20), view row 2
// y = -1, zoom 1) whose archive files are missing, so every cell is empty; its
// sun scales local lights by 128 / 256.
const char* LIT_MAP_FILE =
    "Header\n{\n version = v 7\n width = 64\n depth = 64\n}\n"
    "TestView\n{\n gridSize = 80\n zoom = 1\n x = 0.5 -0.25 -0.25\n y = 0 -1 0\n z = 0.5 0.25 0.25\n}\n"
    "TestSun\n{\n x = 0\n y = 1\n z = 0\n ar = 50\n ag = 50\n ab = 50\n dr = 100\n dg = 100\n db = 100\n"
    " shadow = 128\n localFactor = 128\n}\n"
    "TestArchive\n{\n archive = 'none.arc'\n TOC = 'none.toc'\n}\n";

// A map entry that only has a place.
class Spot : public testdoubles::StillMapEntry {
public:
    // Returns the place it was built with, while depth and shadow depth stay 1 and it is neither
    // item nor tile. A light's expected origin on it is this place plus the light's offset: (7, 8,
    // 40) plus (0.5, 1.25, 10) gives (7.5, 9.25, 50).
    Spot(float u, float v, int32_t y) : u(u), v(v), y(y) {}
    float getU() const override { return u; }
    float getV() const override { return v; }
    int32_t getY() const override { return y; }
    int32_t getDepth() const override { return 1; }
    int32_t getShadowDepth() const override { return 1; }
    bool isItem() const override { return false; }
    bool isTile() const override { return false; }
    float u, v;
    int32_t y;
};

// Builds a running effect with the asked permanence, then sets x, y, z as its offset. An owner's
// place is added to that offset when the effect is queued, so an offset of (0.25, 7, 0.5) on an
// owner at height 20 gives an origin height of 27.
std::shared_ptr<ParticleEffect> effect(float x, int32_t y, float z, bool permanent = false) {
    auto e = std::make_shared<ParticleEffect>(0.0f, 0.0f, 0, Emitter::DEFAULT().copy(), "", true, permanent);
    e->x = x, e->y = y, e->z = z;
    return e;
}

// An effect whose emitter has stopped and whose particles are all dead.
std::shared_ptr<ParticleEffect> finished(bool permanent) {
    auto e = effect(0, 0, 0, permanent);
    // Allows a single loop and no live particles, so the one emit below uses the loop up.
    e->getEmitter().setLoops(1);
    e->getEmitter().setMaxParticles(0);
    e->getEmitter().emmitParticle(0, Map::now, 0, 0, 0);  // the loops are done: the emitter stops
    // One paint pass through a 16 x 16 buffer, with the map's TestView rows, grid size 80 and zoom
    // 1, runs a frame with nothing alive. Callers then see the effect dropped when it is not
    // permanent and kept when it is.
    FrameBuffer fb(16, 16, 32, nullptr), depth(16, 16, 32, nullptr);
    quilmar::core::math::Matrix view(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0);
    e->paint(quilmar::core::math::TileView(view, 80, 1), fb, depth);
    return e;
}

// Gives each test map 2, read from LIT_MAP_FILE in a temporary folder, and clears the static map,
// model, effect and world state before and after.
class MapLightsTest : public ::testing::Test {
protected:
    MapLightsTest() {
        // Static state is cleared before the map is read, so nothing from an earlier test is in
        // the world or the archive caches when map 2 loads.
        reset();
        // The editor model is written before the map is read; WornPartTest does the same.
        dir.write("data/models/editor/empty.mdl",
                  "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n}\n");
        // Swallows the log written while reading, since the archive files the map names do not
        // exist.
        testsupport::LogCapture quiet;
        map = Map::readMap(2, dir.write("m.map", LIT_MAP_FILE));
        // The start time of every test: walker's start positions belong to this moment, and the
        // light test's 1250 is 250 ms later.
        Map::now = 1000;
    }
    // Resetting again on the way out keeps lights, effects and types from reaching the next test.
    ~MapLightsTest() override { reset(); }
    static void reset() {
        World::getWorld().clear();
        Model::resetForTests();
        MapArchiveEntry::resetForTests();
        ParticleEffect::resetForTests();
        zun::kestavel::ItemType::resetForTests();
        Map::now = 0;
        Map::softScroll = true;
        Map::isPlayerOccluded = false;
        Map::numLights = 0;
        Map::numParticles = 0;
        // Emptying the slots drops the frame's references to lights and effects, not only the
        // counts.
        Map::lights.fill(nullptr);
        Map::particles.fill(nullptr);
        Map::viewPlanesForTests.reset();
    }

    testsupport::TempDir dir;
    // Built from dir's path, so it must stay declared after dir: members are made in declaration
    // order.
    testsupport::WorkingFolder here{dir.path()};
    std::shared_ptr<Map> map;
};

// A player that stood at (x0, z0, y0) at time 1000 and walks to (x1, z1, y1).
std::shared_ptr<Player> walker(int16_t x0, int16_t z0, int32_t y0, int16_t x1, int16_t z1, int32_t y1) {
    // Creates a type-less player with ID 7. setStartPos gives where it stood and forcePos where it
    // heads, both on map 2, and equal ends make it stand still.
    auto p = Player::createUntyped(7, "");
    p->setStartPos(2, x0, z0, y0);
    p->forcePos(2, x1, z1, y1);
    return p;
}

// Each case adds the same light through one form of addLight at time 1250 and checks the origin
// and colour the map gives it.
TEST_F(MapLightsTest, LightOriginsAtCellsOwnersAndBones) {
    auto still = walker(4, 6, 20, 4, 6, 20);
    auto moving = walker(2, 3, 10, 4, 3, 20);  // halfway at 1250: (3, 3, 15)
    Spot spot(7.0f, 8.0f, 40);
    Bone bone(0, -1);
    bone.loc.setData(17, 5, 34);  // one tile along x, two along z, 5 units up
    // add is the addLight form under test; u, v and y are the origin it must produce.
    struct Case {
        const char* what;
        bool softScroll;
        std::function<void(const std::shared_ptr<Light>&)> add;
        float u, v;
        int32_t y;
    };
    // Expected origins are the owner's place plus the light's offset (0.5, 10.7 cut to 10, 1.25).
    // The still walker at (4, 6, 20) gives (4.5, 7.25, 30). The moving one at its halfway point
    // (3, 3, 15) gives (3.5, 4.25, 25), and without soft scroll its end (4, 3, 20) gives (4.5,
    // 4.25, 30). The bone case gives (5, 8, 25): the walker's place plus the bone's one tile, two
    // tiles and 5 up, with no offset added.
    const std::vector<Case> cases = {
        {"cell light", true, [&](auto& l) { map->addLight(nullptr, l); }, 0.5f, 1.25f, 10},
        {"map entry", true, [&](auto& l) { map->addLight(&spot, l); }, 7.5f, 9.25f, 50},
        {"standing item", true, [&](auto& l) { map->addLight(still.get(), l); }, 4.5f, 7.25f, 30},
        {"walking item", true, [&](auto& l) { map->addLight(moving.get(), l); }, 3.5f, 4.25f, 25},
        {"walking item, no soft scroll", false, [&](auto& l) { map->addLight(moving.get(), l); }, 4.5f, 4.25f, 30},
        {"bone", true, [&](auto& l) { map->addLight(*still, bone, l); }, 5.0f, 8.0f, 25},
    };
    Map::now = 1250;
    for (const Case& c : cases) {
        // Cleared each round so every light must land in slot 0.
        Map::numLights = 0;
        // Only the no-soft-scroll case turns it off, and the moving walker then counts as already
        // at its end.
        Map::softScroll = c.softScroll;
        auto light = std::make_shared<Light>(0.5f, 10.7f, 1.25f, int16_t(200), int16_t(100), int16_t(51), int16_t(100));
        c.add(light);
        ASSERT_EQ(Map::numLights, 1) << c.what;
        EXPECT_EQ(Map::lights[0], light) << c.what;
        EXPECT_NEAR(light->ou, c.u, 1e-5) << c.what;
        EXPECT_NEAR(light->ov, c.v, 1e-5) << c.what;
        EXPECT_EQ(light->oy, c.y) << c.what;
        // The sun's localFactor of 128 scales by 128 / 256 with the fraction cut, so 200, 100 and
        // 51 become 100, 50 and 25.
        EXPECT_EQ(std::make_tuple(light->r, light->g, light->b), std::make_tuple(100, 50, 25)) << c.what;
    }
}

// An item's effect is placed at the item's footprint centre plus the effect's offset, while a cell
// effect keeps its offset as its origin.
TEST_F(MapLightsTest, EffectOriginsAtTheFootprintCentreAndAtABone) {
    auto still = walker(4, 6, 20, 4, 6, 20);
    Map::now = 5000;
    auto onItem = effect(0.25f, 7, 0.5f);
    map->addParticle(still.get(), onItem, nullptr);
    // With the walker at (4, 6, 20), x is 4 + 0.25 plus half the width, y is 20 + 7, and z is 6 +
    // 0.5 plus half the depth.
    EXPECT_FLOAT_EQ(onItem->getOriginX(), 4.25f + still->getWidth() * 0.5f);
    EXPECT_FLOAT_EQ(onItem->getOriginY(), 27.0f);
    EXPECT_FLOAT_EQ(onItem->getOriginZ(), 6.5f + still->getDepth() * 0.5f);
    auto onCell = effect(3.5f, 12, 9.5f);
    map->addParticle(nullptr, onCell, nullptr);
    EXPECT_EQ(std::make_tuple(onCell->getOriginX(), onCell->getOriginY(), onCell->getOriginZ()),
              std::make_tuple(3.5f, 12.0f, 9.5f));
    // A half turn about y maps the offset (17, 0, 0) to (-17, 0, 0); with the
    // bone at (17, 5, 34) the effect sits two tiles along z, 5 units up.
    Bone bone(0, -1);
    bone.loc.setData(17, 5, 34);
    bone.dir = quilmar::core::math::Quaternion(0, 0, 1, 0);
    auto atBone = effect(0, 0, 0);
    map->addParticle(*still, bone, atBone, quilmar::core::math::Vector3D(17, 0, 0));
    EXPECT_NEAR(atBone->getOriginX(), 4.0f, 1e-5);
    EXPECT_FLOAT_EQ(atBone->getOriginY(), 25.0f);
    EXPECT_NEAR(atBone->getOriginZ(), 8.0f, 1e-5);
    // All three forms count into the same per-frame effect total.
    EXPECT_EQ(Map::numParticles, 3);
}

// Lights and effects each have a cap of 256 per frame.
TEST_F(MapLightsTest, TheFrameTakesAtMost256LightsAndEffects) {
    std::vector<std::shared_ptr<Light>> all;
    // 257 of each are offered, so the last of each must be refused.
    for (int i = 0; i < 257; ++i) {
        all.push_back(std::make_shared<Light>(1.0f, 0.0f, 1.0f, 0xFFFFFF));
        map->addLight(nullptr, all.back());
        map->addParticle(nullptr, effect(1, 0, 1), nullptr);
    }
    EXPECT_EQ(Map::numLights, 256);
    // The 256 that fit keep their slots; the 257th is not swapped in.
    EXPECT_EQ(Map::lights[255], all[255]);
    EXPECT_EQ(Map::numParticles, 256);
    // Dead lights and stopped effects take no place.
    Map::numLights = Map::numParticles = 0;
    // Built with an extra final argument. Once the clock moves 1001 ms on, neither this light nor
    // the next one is counted.
    auto expired = std::make_shared<Light>(1.0f, 0.0f, 1.0f, int16_t(1), int16_t(1), int16_t(1), int16_t(30),
                                           int16_t(1));
    Map::now += 1001;
    map->addLight(nullptr, expired);
    map->addLight(nullptr, std::make_shared<Light>(1.0f, 0.0f, 1.0f, int16_t(1), int16_t(1), int16_t(1),
                                                   int16_t(30), int16_t(-1)));
    map->addParticle(nullptr, finished(false), nullptr);
    // A null light and a null effect are ignored, not counted.
    map->addLight(nullptr, nullptr);
    map->addParticle(nullptr, nullptr, nullptr);
    EXPECT_EQ(Map::numLights, 0);
    EXPECT_EQ(Map::numParticles, 0);
}

// addParticles walks an owner's list. Running effects are queued for the frame and kept, and a
// finished permanent one is kept but not queued. A finished effect that is not permanent is
// removed, as is null, and what stays keeps its order.
TEST_F(MapLightsTest, AnOwnersEffectsArePlayedKeptOrDropped) {
    auto still = walker(4, 6, 20, 4, 6, 20);
    auto a = effect(0, 0, 0), b = effect(0, 0, 0);
    auto keep = finished(true), drop = finished(false);
    std::vector<std::shared_ptr<ParticleEffect>> list{a, keep, drop, nullptr, b};
    map->addParticles(still.get(), list);
    EXPECT_EQ(list, (std::vector<std::shared_ptr<ParticleEffect>>{a, keep, b}));
    ASSERT_EQ(Map::numParticles, 2);
    EXPECT_EQ(Map::particles[0], a);
    EXPECT_EQ(Map::particles[1], b);
    // The bone form walks the same way.
    Map::numParticles = 0;
    std::vector<std::shared_ptr<ParticleEffect>> held{drop, a};
    // The bone form takes the owner, a bone and an offset, and filters the list by the same rule.
    map->addParticles(*still, Bone(0, -1), held, quilmar::core::math::Vector3D());
    EXPECT_EQ(held, (std::vector<std::shared_ptr<ParticleEffect>>{a}));
    EXPECT_EQ(Map::numParticles, 1);
}

// With the indoor trigger of group 5 passed, an effect in group 5 is left out, while one in group
// 6 is still queued.
TEST_F(MapLightsTest, AnIndoorGroupsCellEffectsAreLeftOut) {
    zun::kestavel::modelentries::IndoorTriggerModelEntry trigger(nullptr, 0, 0, 0, {}, 5);
    auto inside = effect(1, 0, 1), outside = effect(1, 0, 1);
    inside->addGroup(5);
    outside->addGroup(6);
    map->addParticle(nullptr, inside, &trigger);
    map->addParticle(nullptr, outside, &trigger);
    ASSERT_EQ(Map::numParticles, 1);
    EXPECT_EQ(Map::particles[0], outside);
}

// Server-side adds go by map index and tile rather than by a Map object, and write into the cell
// entry of the loaded map's archive.
TEST_F(MapLightsTest, ServerEffectsAndLightsLandOnlyOnCellsOfLoadedMaps) {
    testsupport::LogCapture log;
    auto e = effect(9, 9, 9, true);
    // Map 2, tile x 40, z 3, height 77.
    Map::addTempParticle(2, 40, 3, 77, e);
    auto cell = map->getArchive()->getEntry(40, 3);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->getParticles().size(), 1u);
    EXPECT_EQ(cell->getParticles()[0], e);
    // The effect's own (9, 9, 9) is replaced by the tile centre (40.5, 3.5) at height 77, and it
    // stops being permanent.
    EXPECT_EQ(std::make_tuple(e->x, e->y, e->z, e->isPermanent()), std::make_tuple(40.5f, 77, 3.5f, false));
    auto light = std::make_shared<Light>(33.9f, 0.0f, 2.5f, 0xFFFFFF, int16_t(10));
    // A light's cell is its position cut to whole tiles, so (33.9, 2.5) lands on tile (33, 2).
    Map::addLight(2, light);
    ASSERT_EQ(map->getArchive()->getEntry(33, 2)->getLights().size(), 1u);
    EXPECT_EQ(map->getArchive()->getEntry(33, 2)->getLights()[0], light);
    EXPECT_FALSE(log.contains("dropped"));

    // Unknown maps, tiles off the map (also once narrowed to 16 bits) and
    // positions that are no numbers are logged and dropped.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int16_t map;
        float x, z;
    };
    // Maps 9 and -1 are not loaded, and x 64 and z -1 lie off the 64 x 64 map. x 65537 would
    // become 1 if cut to 16 bits, yet it is still refused. NaN and infinity name no tile at all.
    for (const Case& c : {Case{9, 1, 1}, Case{-1, 1, 1}, Case{2, 64, 1}, Case{2, 1, -1}, Case{2, 65537, 1},
                          Case{2, nan, 1}, Case{2, 1, std::numeric_limits<float>::infinity()}}) {
        testsupport::LogCapture dropped;
        Map::addLight(c.map, std::make_shared<Light>(c.x, 0.0f, c.z, 0xFFFFFF));
        EXPECT_TRUE(dropped.contains("no map cell")) << c.map << " " << c.x << " " << c.z;
    }
    // Effects take int16 tiles, so only an unknown map and tiles off the map are tried.
    for (const Case& c : {Case{9, 1, 1}, Case{2, -3, 1}, Case{2, 1, 64}}) {
        testsupport::LogCapture dropped;
        Map::addTempParticle(c.map, static_cast<int16_t>(c.x), static_cast<int16_t>(c.z), 0, effect(0, 0, 0));
        EXPECT_TRUE(dropped.contains("no map cell")) << c.map << " " << c.x << " " << c.z;
    }
    // Across every cached cell there is still just the one light and one effect from above, so no
    // refused add landed anywhere.
    size_t lights = 0, effects = 0;
    for (const auto& [index, c] : map->getArchive()->getCache()) {
        lights += c->getLights().size();
        effects += c->getParticles().size();
    }
    EXPECT_EQ(lights, 1u);
    EXPECT_EQ(effects, 1u);
    // A null effect and a null light must be ignored without failing.
    Map::addTempParticle(2, 1, 1, 0, nullptr);
    Map::addLight(2, nullptr);
}

// Objects of type 40 stand on one tile and are 20 high; type 41 covers 2 x 2 tiles.
void writeTypes(testsupport::TempDir& dir) {
    // Each tile of the footprint gets its own stack line, so one.mdl has one and two.mdl has four.
    for (auto [name, w] : {std::pair<const char*, int>{"one", 1}, {"two", 2}}) {
        std::string stacks;
        for (int x = 0; x < w; ++x)
            for (int z = 0; z < w; ++z) stacks += " stack" + std::to_string(x) + "x" + std::to_string(z) + " = 0,20,20\n";
        dir.write(std::string("data/models/") + name + ".mdl",
                  "CollisionData\n{\n width = " + std::to_string(w) + "\n depth = " + std::to_string(w) +
                      "\n shadowWidth = 1\n shadowDepth = 1\n" + stacks + "}\n");
    }
    dir.write("data/itemtypes/t40.itp", "type = 40\nclass = Item\nsprite = one.mdl\nweight = 1\nlowerTol = 0\nupperTol = 0\n");
    dir.write("data/itemtypes/t41.itp", "type = 41\nclass = Item\nsprite = two.mdl\nweight = 1\nlowerTol = 0\nupperTol = 0\n");
}

// Returns the cell's list by value, so it holds what the cell had at the time of the call.
std::vector<std::shared_ptr<ParticleEffect>> effectsOfCell(Map& map, int16_t x, int16_t z) {
    return map.getArchive()->getEntry(x, z)->getParticles();
}

// Bullets from a shooter at (10, 10, 0) to targets ten tiles and one tile away both finish at the
// same 600 ms mark.
TEST_F(MapLightsTest, BulletsFlyFor600MsWhateverTheDistance) {
    writeTypes(dir);
    auto shooter = zun::kestavel::ItemType::getInstance(7, 40);
    ASSERT_TRUE(shooter);
    shooter->forcePos(2, 10, 10, 0);
    // After the shooter: type 40, target x 20, z 10, height 5.
    Map::addBullet(shooter, 40, 20, 10, 5);
    Map::addBullet(shooter, 40, 11, 10, 5);
    // A null shooter and an unknown type add nothing, which leaves two bullets.
    Map::addBullet(nullptr, 40, 11, 10, 5);
    Map::addBullet(shooter, 999, 11, 10, 5);  // no such type
    ASSERT_EQ(map->bullets3DQueue.size(), 2u);
    for (const auto& bullet : map->bullets3DQueue) {
        EXPECT_EQ(bullet->getID(), -40000);
        EXPECT_EQ(std::make_tuple(bullet->getWIndex(), bullet->getStartX(), bullet->getStartZ(), bullet->getStartY()),
                  std::make_tuple(int16_t(2), int16_t(10), int16_t(10), shooter->getMiddleY()));
        EXPECT_EQ(bullet->getY(), 5);
        EXPECT_FALSE(bullet->isMoveFinished());
    }
    EXPECT_EQ(map->bullets3DQueue[0]->getXIndex(), 20);
    // At 599 ms both are still flying, and at 600 both have landed, though one travels ten tiles
    // and the other one.
    Map::now += 599;
    EXPECT_FALSE(map->bullets3DQueue[0]->isMoveFinished());
    EXPECT_FALSE(map->bullets3DQueue[1]->isMoveFinished());
    Map::now += 1;
    EXPECT_TRUE(map->bullets3DQueue[0]->isMoveFinished());
    EXPECT_TRUE(map->bullets3DQueue[1]->isMoveFinished());

    // A landed bullet leaves its running effects on its tile for one more loop.
    auto bullet = map->bullets3DQueue[0];
    auto trail = effect(0, 0, 0, true), done = finished(false);
    bullet->addParticle(trail);
    bullet->addParticle(done);
    Map::preserveParticles(*bullet);
    auto left = effectsOfCell(*map, 20, 10);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], trail);
    EXPECT_EQ(std::make_tuple(trail->x, trail->y, trail->z, trail->isPermanent(), trail->getEmitter().getLoops()),
              std::make_tuple(20.5f, 5, 10.5f, false, 1));
    EXPECT_EQ(bullet->getParticles()->size(), 2u) << "the item's own list stays";
}

// How often the text occurs in the log.
size_t occurrences(const std::string& text, const std::string& part) {
    // Counts matches that do not overlap, resuming the search after each whole match.
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// What the server can make live is capped per cell, per map and per object:
// the extra is dropped, what is there stays, and each kind warns once.
TEST_F(MapLightsTest, EffectsAndLightsOfACellOrObjectStopAtTheirCaps) {
    // The warn-once memory is cleared, so each kind of warning can appear exactly once in this
    // log.
    zun::tools::CapWarning::resetForTests();
    testsupport::LogCapture log;
    auto first = effect(0, 0, 0);
    EXPECT_TRUE(Map::addTempParticle(2, 40, 3, 0, first));
    // Fills the cell holding tile (40, 3) up to MAX_CELL_PARTICLES, so the next add there returns
    // false.
    for (int32_t i = 1; i < Map::MAX_CELL_PARTICLES; ++i) EXPECT_TRUE(Map::addTempParticle(2, 40, 3, 0, effect(0, 0, 0)));
    EXPECT_FALSE(Map::addTempParticle(2, 40, 3, 0, effect(0, 0, 0)));
    // The counting cell spans more than one tile: (63, 31) is refused together with (40, 3), while
    // (31, 3) is accepted.
    EXPECT_FALSE(Map::addTempParticle(2, 63, 31, 0, effect(0, 0, 0))) << "the same cell";
    EXPECT_TRUE(Map::addTempParticle(2, 31, 3, 0, effect(0, 0, 0))) << "the cell beside it";
    const auto kept = effectsOfCell(*map, 40, 3);
    ASSERT_EQ(kept.size(), static_cast<size_t>(Map::MAX_CELL_PARTICLES));
    // Refused adds leave what is there, and the first effect is still first.
    EXPECT_EQ(kept.front(), first);
    // Effects an object leaves behind count as well.
    auto player = Player::createUntyped(8, "");
    // Tile (41, 4) lies in the same full cell, so neither what preserveParticles leaves nor what
    // copyParticlesToMap copies gets in.
    player->forcePos(2, 41, 4, 0);
    player->addParticle(effect(0, 0, 0, true));
    Map::preserveParticles(*player);
    Map::copyParticlesToMap(*player);
    EXPECT_EQ(effectsOfCell(*map, 40, 3).size(), static_cast<size_t>(Map::MAX_CELL_PARTICLES));

    // Two more lights than MAX_CELL_LIGHTS at tile (33, 2), and the two extra are dropped.
    for (int32_t i = 0; i < Map::MAX_CELL_LIGHTS + 2; ++i)
        Map::addLight(2, std::make_shared<Light>(33.5f, 0.0f, 2.5f, 0xFFFFFF, int16_t(10)));
    EXPECT_EQ(map->getArchive()->getEntry(33, 2)->getLights().size(), static_cast<size_t>(Map::MAX_CELL_LIGHTS));

    // An object's own effects: 32 at most, the first kept.
    const auto own = player->getParticles()->front();
    // The player already holds one effect; 33 more leave 32 with the first unchanged, so the extra
    // ones are dropped from the end.
    for (int32_t i = 0; i < 33; ++i) player->addParticle(effect(0, 0, 0));
    EXPECT_EQ(player->getParticles()->size(), 32u);
    EXPECT_EQ(player->getParticles()->front(), own);
    auto other = Player::createUntyped(9, "");
    // A second object has its own cap of 32 but shares the one warning.
    for (int32_t i = 0; i < 33; ++i) other->addParticle(effect(0, 0, 0));
    EXPECT_EQ(other->getParticles()->size(), 32u);

    // Each cap was passed more than once, yet each message appears once; the messages name caps of
    // 128, 128 and 32.
    const std::string out = log.out.text;
    EXPECT_EQ(occurrences(out, "WARNING: particle effects of one map cell: more than 128 at once"), 1u) << out;
    EXPECT_EQ(occurrences(out, "WARNING: lights of one map cell: more than 128 at once"), 1u) << out;
    EXPECT_EQ(occurrences(out, "WARNING: particle effects of one object: more than 32 at once"), 1u) << out;
}

TEST_F(MapLightsTest, BulletsInFlightStopAtTheMapsCap) {
    writeTypes(dir);
    auto shooter = zun::kestavel::ItemType::getInstance(7, 40);
    ASSERT_TRUE(shooter);
    shooter->forcePos(2, 10, 10, 0);
    zun::tools::CapWarning::resetForTests();
    testsupport::LogCapture log;
    // Targets cycle through x 11 to 30. The two extra bullets are refused, the oldest ones stay,
    // and the first still aims at x 11.
    for (int32_t i = 0; i < Map::MAX_BULLETS + 2; ++i) Map::addBullet(shooter, 40, static_cast<int16_t>(11 + i % 20), 10, 5);
    ASSERT_EQ(map->bullets3DQueue.size(), static_cast<size_t>(Map::MAX_BULLETS));
    EXPECT_EQ(map->bullets3DQueue.front()->getXIndex(), 11);
    EXPECT_EQ(occurrences(log.out.text, "WARNING: bullets in flight on one map: more than 256 at once"), 1u);
}

// copyParticlesToMap leaves copies of an item's running effects on the tile where it lies, at its
// footprint centre.
TEST_F(MapLightsTest, AnItemsEffectsAreCopiedToWhereItLiesOrWhoHoldsIt) {
    writeTypes(dir);
    auto torch = zun::kestavel::ItemType::getInstance(8, 41);
    ASSERT_TRUE(torch);
    // A 2 x 2 torch at tile (30, 40) and height 12 has its centre at (31, 41).
    torch->forcePos(2, 30, 40, 12);
    auto smoke = effect(0, 0, 0, true);
    torch->addParticle(smoke);
    torch->addParticle(finished(false));
    // The finished effect is not copied. The copy runs one loop and is not permanent, while the
    // torch's own smoke stays permanent.
    Map::copyParticlesToMap(*torch);
    auto left = effectsOfCell(*map, 30, 40);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0], smoke) << "a copy";
    EXPECT_EQ(std::make_tuple(left[0]->x, left[0]->y, left[0]->z, left[0]->isPermanent(),
                              left[0]->getEmitter().getLoops(), smoke->isPermanent()),
              std::make_tuple(31.0f, 12, 41.0f, false, 1, true));

    // Held (and so off the map itself), it leaves them at its holder's place;
    // so does preserveParticles.
    auto holder = Player::createUntyped(9, "holder");
    holder->forcePos(2, 50, 5, 30);
    ASSERT_TRUE(torch->setPos(holder, 0));
    ASSERT_FALSE(World::getWorld().isItemInsideWorld(torch.get()));
    Map::copyParticlesToMap(*torch);
    Map::preserveParticles(*torch);
    auto atHolder = effectsOfCell(*map, 50, 5);
    // Two entries: first the copy from copyParticlesToMap, then the smoke itself handed over by
    // preserveParticles.
    ASSERT_EQ(atHolder.size(), 2u);
    for (const auto& e : atHolder)
        EXPECT_EQ(std::make_tuple(e->x, e->y, e->z), std::make_tuple(50.0f + holder->getWidth() * 0.5f, 30,
                                                                     5.0f + holder->getDepth() * 0.5f));
    EXPECT_EQ(atHolder[1], smoke);

    // Nowhere to go: nothing happens.
    holder->forcePos(Item::OFF_MAP, Item::OFF_MAP, Item::OFF_MAP, 0);
    Map::copyParticlesToMap(*torch);
    Map::preserveParticles(*torch);
    EXPECT_EQ(effectsOfCell(*map, 50, 5).size(), 2u);
}

// The rule written out: a light goes to every cell whose centre lies within
// the reach, in queue order.
std::vector<std::vector<Light*>> expectedQueues(LightCells& cells, const std::vector<std::shared_ptr<Light>>& lights) {
    // Cell centres sit at 16c + 8, 16r + 8 on a grid of 16-pixel cells. The int64 maths lets a
    // light at x -2000000000 square without overflow. The plain range check comes first, so the
    // product with rScale is formed only once d2 is in range, and the shift by 5 divides it by 32.
    // Example: a light at (500, 300) and cell c = 31, r = 18 with centre (504, 296) give d2 = 16 +
    // 16 = 32.
    std::vector<std::vector<Light*>> out(cells.getCells().size());
    for (int32_t r = 0; r < cells.getHeight(); ++r)
        for (int32_t c = 0; c < cells.getWidth(); ++c)
            for (const auto& l : lights) {
                const int64_t dx = l->sx - (16 * c + 8), dy = l->sy - (16 * r + 8);
                const int64_t d2 = dx * dx + dy * dy;
                if (d2 <= Light::MAX_RANGE_SQUARED_CENTER() &&
                    ((d2 * l->rScale) >> 5) <= Light::MAX_RANGE_SQUARED_CENTER())
                    out[static_cast<size_t>(r * cells.getWidth() + c)].push_back(l.get());
            }
    return out;
}

TEST_F(MapLightsTest, LightsGoToTheCellsWithinTheirReachInQueueOrder) {
    // 1088 x 720 pixels give 68 x 45 cells of 16 pixels.
    FrameBuffer colour(1088, 720, 32, nullptr), depth(1088, 720, 32, nullptr), out(1088, 720, 32, nullptr);
    LightCells cells(&colour, &depth, &out);
    std::vector<std::shared_ptr<Light>> lights;
    struct Place {
        int32_t sx, sy;
        int16_t radius;
    };
    // Inside, on the edges, far outside and beyond the 32-bit range of a square.
    for (const Place& p : {Place{500, 300, 300}, Place{8, 8, 30}, Place{-200, 100, 300}, Place{1300, 900, 150},
                           Place{520, 310, 60}, Place{-2000000000, 5, 300}, Place{1087, 719, 300}}) {
        lights.push_back(std::make_shared<Light>(0.0f, 0.0f, 0.0f, 0xFFFFFF));
        lights.back()->setRadius(p.radius);
        // The screen place is set both before and after adding, so the listed sx, sy are what
        // fillLightCells sees.
        lights.back()->sx = p.sx, lights.back()->sy = p.sy;
        map->addLight(nullptr, lights.back());
        lights.back()->sx = p.sx, lights.back()->sy = p.sy;
    }
    // A stale entry in cell 0: the expected queues do not hold it, so the fill must start every
    // queue empty.
    cells.getCells()[0].addLightToQueue(lights[3].get());  // left over from a frame before
    map->fillLightCells(cells);
    auto expected = expectedQueues(cells, lights);
    size_t filled = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        auto& cell = cells.getCells()[i];
        std::vector<Light*> got;
        for (int32_t k = 0; k < cell.getLightQueueSize(); ++k) got.push_back(cell.getLight(k));
        ASSERT_EQ(got, expected[i]) << "cell " << i;
        filled += got.empty() ? 0 : 1;
    }
    // More than 100 filled cells show that the comparison does not pass on empty queues alone.
    EXPECT_GT(filled, 100u);
}

// The x-ray planes are a 512 x 288 window of the 1088 x 720 view, offset by (336, 160), so main
// pixel (352, 176) is x-ray pixel (16, 16).
TEST_F(MapLightsTest, WithTheXRayViewOnTheXRayPlanesAreRelitWhereTheViewChanged) {
    FrameBuffer colour(1088, 720, 32, nullptr), depth(1088, 720, 32, nullptr), out(1088, 720, 32, nullptr);
    FrameBuffer xColour(512, 288, 32, nullptr), xDepth(512, 288, 32, nullptr), xOut(512, 288, 32, nullptr);
    LightCells cells(&colour, &depth, &out), xCells(&xColour, &xDepth, &xOut);
    Map::viewPlanesForTests = Map::ViewPlanes{&colour, &depth, &cells, &xColour, &xDepth, &xCells};
    // xOut is left unfilled, so a zero there means no lighting reached it.
    for (auto* fb : {&colour, &depth, &xColour, &xDepth}) std::fill(fb->pixelBuffer.begin(), fb->pixelBuffer.end(), 0xFF808080u);
    auto light = std::make_shared<Light>(0.0f, 0.0f, 0.0f, 0xFFFFFF);
    map->addLight(nullptr, light);
    light->sx = 600, light->sy = 300;
    Map::isPlayerOccluded = false;
    map->renderWithLights(colour, out);  // the first lighting of every cell
    colour.clearDirtyRegions();
    xColour.clearDirtyRegions();
    colour.markDirtyRegion(352, 176, 16, 16);  // x-ray cell (16, 16)
    colour.markDirtyRegion(0, 0, 16, 16);      // outside the x-ray planes
    map->renderWithLights(colour, out);
    // With the x-ray view off, only the two marked cells of the main plane are relit, and the
    // light's screen place is left as it was.
    EXPECT_EQ(FrameBuffer::cellUpdates, 2);
    EXPECT_EQ(std::make_tuple(light->sx, light->sy), std::make_tuple(600, 300));
    EXPECT_EQ(xOut.pixelBuffer[0], 0u) << "the x-ray planes stay unlit while the view is off";

    // copyDirtyRegions maps the main plane's marks onto the x-ray grid. The mark at (352, 176)
    // becomes (16, 16), and the one at (0, 0), outside the window, is dropped.
    map->copyDirtyRegions(colour);
    EXPECT_TRUE(xColour.isRegionDirty(16, 16));
    EXPECT_FALSE(xColour.isRegionDirty(0, 0));
    xColour.clearDirtyRegions();
    // Random cells of the plane, the x-ray edges and the cells just outside them
    // among them: an x-ray cell is marked exactly when the plane's cell under it is.
    {
        // A fixed seed keeps the rounds repeatable while marks fall on random cells of the 68 x 45
        // grid.
        std::mt19937 rng(4);
        for (int32_t round = 0; round < 20; ++round) {
            colour.clearDirtyRegions();
            for (int32_t i = 0; i < 60; ++i)
                colour.markDirtyRegion(static_cast<int32_t>(rng() % 68) * 16, static_cast<int32_t>(rng() % 45) * 16,
                                       16, 16);
            // Cells just outside the window: (320, 160) left of x 336, (336, 144) above y 160,
            // (848, 160) right of 336 + 512, and (832, 448) and (336, 448) below 160 + 288. Each
            // is marked half the time.
            for (const auto& [x, y] : {std::pair{320, 160}, {336, 144}, {848, 160}, {832, 448}, {336, 448}})
                if (rng() % 2 != 0) colour.markDirtyRegion(x, y, 16, 16);
            map->copyDirtyRegions(colour);
            for (int32_t y = 0; y < 288; y += 16)
                for (int32_t x = 0; x < 512; x += 16)
                    ASSERT_EQ(xColour.isRegionDirty(x, y), colour.isRegionDirty(x + 336, y + 160)) << x << " " << y;
            for (int32_t y = 0; y < 288; y += 16)
                for (int32_t x = 512; x < xColour.dirtyRegionsWidth * 512; x += 16)
                    ASSERT_FALSE(xColour.isRegionDirty(x, y)) << "spare cell " << x << " " << y;
            xColour.clearDirtyRegions();
        }
        // Restores the two marks that the x-ray lighting below relies on.
        colour.clearDirtyRegions();
        colour.markDirtyRegion(352, 176, 16, 16);
        colour.markDirtyRegion(0, 0, 16, 16);
    }

    // With the x-ray view on, the light moves into x-ray space: (600 - 336, 300 - 160) = (264,
    // 140).
    Map::isPlayerOccluded = true;
    map->renderWithLights(colour, out);
    EXPECT_EQ(std::make_tuple(light->sx, light->sy), std::make_tuple(600 - 336, 300 - 160));
    EXPECT_EQ(xCells.cellAt(264, 140).getLightQueueSize(), 1);
    // Pixel (20, 20) lies in x-ray cell (16, 16), the cell the main mark at (352, 176) maps to.
    EXPECT_NE(xOut.pixelBuffer[static_cast<size_t>(20 * 512 + 20)], 0u) << "the dirty x-ray cell was lit";
    EXPECT_FALSE(xColour.isRegionDirty(16, 16)) << "the x-ray plane's dirty grid is cleared after lighting";
}

// A player character (the sample human) wearing a part on its head, on map 2.
class WornPartTest : public testsupport::ItemWorld {
protected:
    // Sets up the sample human models, type 30 as a character and type 31 as an item whose
    // left3DModel is the helmet model, then map 2.
    WornPartTest() {
        humanModels();
        itemType(30, "Character", "sprite = characters/human/human.mdl\n");
        itemType(31, "Item", "sprite = flat.mdl\nleft3DModel = items/helmet/helmet.mdl\n");
        dir.write("data/models/editor/empty.mdl",
                  "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n}\n");
        testsupport::LogCapture quiet;
        map = Map::readMap(2, dir.write("m.map", LIT_MAP_FILE));
        // Archive entry state is cleared after the map is read and again in the destructor.
        MapArchiveEntry::resetForTests();
    }
    ~WornPartTest() override { MapArchiveEntry::resetForTests(); }
    std::shared_ptr<Map> map;
};

// copyParticlesToMap on a worn part puts the copy at the bone carrying it, not at a footprint
// centre: the human at (20, 20, 40) and the bone at (17, 10, 34) give x 21, z 22 and height 45.
TEST_F(WornPartTest, APutOutPartLeavesItsEffectsAtTheBoneCarryingIt) {
    auto human = zun::kestavel::ItemType::getInstance(1, 30);
    auto part = zun::kestavel::ItemType::getInstance(2, 31);
    ASSERT_TRUE(human && part && human->isPlayer());
    human->setStartPos(2, 20, 20, 40);
    const int16_t head = quilmar::core::CharacterSlots::HEAD;
    // Puts the part in the head slot, where getSomeBone then finds a bone for it.
    ASSERT_TRUE(part->setPos(human, head));
    Bone* bone = part->getSomeBone(*human, head);
    ASSERT_NE(bone, nullptr);
    // The bone's place is set after the lookup, so the copy's position comes from these values.
    bone->loc.setData(17, 10, 34);
    auto smoke = effect(0, 0, 0, true);
    part->addParticle(smoke);
    Map::copyParticlesToMap(*part);
    auto left = map->getArchive()->getEntry(20, 20)->getParticles();
    ASSERT_EQ(left.size(), 1u);
    // One tile along x, two along z; the view's row 2 (-0.25, -1, 0.25) puts
    // the bone 5.75 units up, cut to 5.
    EXPECT_NEAR(left[0]->x, 21.0f, 1e-5);
    EXPECT_EQ(left[0]->y, 45);
    EXPECT_NEAR(left[0]->z, 22.0f, 1e-5);
    // The copy is not permanent, though the smoke it came from is.
    EXPECT_FALSE(left[0]->isPermanent());
}

}  // namespace
