// The frame pipeline on the demo world: what a frame redraws, the scroll
// rule, the draw-order sort, and one golden frame.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "DemoScene.h"
#include "MapFrameState.h"
#include "core/MapEntryCore.h"
#include "core/World.h"
#include "core/doubles/StillMapEntry.h"
#include "engine/SampleTheme.h"
#include "gui/KWPointer.h"
#include "kestavel/Character.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/TileIndex.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/Material.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/SDLSupport.h"

namespace {

using quilmar::core::MapEntryCore;
using quilmar::render::DemoScene;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::TileIndex;

constexpr int32_t CELL = 16;

// What a run of the headless renderer gave.
struct RendererRun {
    int status;           // as pclose gives it
    std::string printed;  // the standard output
    std::string errors;   // the error stream
};

// Runs the headless renderer on the sample data (or the data root given) with
// the arguments after the data root. Without a display and without a driver
// named, the program takes SDL's dummy driver and prints its figures alone. It
// keeps its scene to the end, so a sanitizer build's leak report is left out.
RendererRun runRenderer(const std::string& args, const std::string& root = testsupport::sampleRoot().path()) {
    testsupport::TempDir scratch;
    const std::string errors = scratch.path() + "/errors";
    const std::string command = std::string("unset DISPLAY SDL_VIDEODRIVER; ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '") +
                                QUILMAR_RENDER + "' '" + root + "' " + args + " 2>'" + errors + "'";
    RendererRun run{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.printed.append(buffer, n);
    run.status = pclose(pipe);
    run.errors = testsupport::readFile(errors);
    return run;
}

// Folds every pixel of a plane into an FNV-1a style sum.
uint64_t mixPlane(uint64_t hash, const FrameBuffer& fb) {
    for (int32_t y = 0; y < fb.height; ++y)
        for (int32_t x = 0; x < fb.width; ++x) hash = (hash ^ fb.getPixel(x, y)) * 1099511628211ull;
    return hash;
}

class MapFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        reset();
        // The effects' editor model is fixed by its first use for the life of
        // the program; it is taken in an empty folder, as the other tests take
        // it, so that the sums hang neither on the order of the tests nor on
        // the folder they are started in.
        (void)testsupport::inEmptyFolder(zun::kestavel::particles::ParticleEffect::EDITOR_Y_OFFSET);
        here = std::make_unique<testsupport::InSampleRoot>();
    }
    void TearDown() override {
        scene.reset();
        here.reset();
        reset();
    }
    static void reset() {
        quilmar::core::World::getWorld().clear();
        zun::kestavel::MapArchiveEntry::resetForTests();
        zun::kestavel::particles::ParticleEffect::resetForTests();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
        // Objects and models other tests left behind would be drawn too.
        zun::kestavel::ItemType::resetForTests();
        zun::kestavel::Model::resetForTests();
        // The marker's model too, or it would draw on past the model cache, which no longer frees its maps.
        TileIndex::resetForTests();
        zun::kestavel::threedee::Material::resetTextureCacheForTests();
        zun::gui::KWPointer::resetForTests();
        // The frame's class-wide state as a program starts with it.
        testsupport::resetMapFrameState();
    }
    // The scene after a first full frame, with the clock standing still.
    void start(int32_t figures) {
        scene = std::make_unique<DemoScene>(figures, 7);
        ASSERT_TRUE(scene->ready());
        scene->frame();
        scene->setStep(0);
        scene->frame();
    }
    // Whether the cell at (cx, cy) was redrawn in the last frame.
    bool redrawn(int32_t cx, int32_t cy) const {
        const Map& map = scene->getMap();
        const FrameBuffer& fb = *scene->getEngine().getDiffuseBuffer();
        const uint32_t column = static_cast<uint32_t>(cx) / CELL;
        const size_t word = column / 32 + static_cast<size_t>(cy / CELL) * static_cast<size_t>(fb.dirtyRegionsWidth);
        return (map.frameDirtyRegions[word] & (0x80000000u >> (column & 31))) != 0;
    }
    // The plane rectangle of an entry as drawn this frame.
    static std::array<int32_t, 4> rectOf(const MapEntryCore& e) {
        return {e.getSx() + Map::restPlayerX, e.getSy() + Map::restPlayerY, e.getSw(), e.getSh()};
    }
    static bool touches(const std::array<int32_t, 4>& r, int32_t cx, int32_t cy) {
        return r[2] > 0 && r[3] > 0 && cx + CELL > r[0] && cx < r[0] + r[2] && cy + CELL > r[1] && cy < r[1] + r[3];
    }

    std::unique_ptr<testsupport::InSampleRoot> here;
    std::unique_ptr<DemoScene> scene;
};

// A crowd standing around the player, redrawn whole: each character shines
// through exactly when the scenery of the frame's queue hides it, as the
// occlusion test run on its own answers, and some of them do.
TEST_F(MapFrameTest, CharactersOfACrowdShineThroughWhereTheSceneryHidesThem) {
    start(0);
    scene->addStandingCharacters(169);
    scene->setStep(1000);
    for (int i = 0; i < 3; ++i) scene->frame();
    scene->setStep(0);
    scene->forceFullRedraw();
    scene->frame();
    ASSERT_FALSE(Map::isPlayerOccluded) << "the x-ray view would draw the crowd another way";
    int32_t shining = 0;
    for (const auto& item : scene->getStanding()) {
        auto* character = dynamic_cast<zun::kestavel::Character*>(item.get());
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->isOccluded(), scene->getMap().isOccluded(*character, nullptr))
            << item->getXIndex() << "/" << item->getZIndex();
        shining += character->isOccluded();
    }
    EXPECT_GT(shining, 0);
    EXPECT_LT(shining, 169);
}

// A lone character, queued after the local player: it too is judged against
// this frame's scenery, hidden behind it at one place and clear at another.
TEST_F(MapFrameTest, ALoneCharacterQueuedLastShinesThroughWhereTheSceneryHidesIt) {
    start(0);
    scene->addStandingCharacters(1);
    auto* character = dynamic_cast<zun::kestavel::Character*>(scene->getStanding()[0].get());
    ASSERT_NE(character, nullptr);
    Map& map = scene->getMap();
    struct Case {
        int16_t x, z;
        bool hidden;
    };
    for (const Case c : {Case{57, 58, true}, Case{55, 56, false}, Case{59, 63, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + "/" + std::to_string(c.z));
        character->setPos(false, 0, c.x, c.z, 0);
        scene->forceFullRedraw();
        scene->frame();
        ASSERT_FALSE(Map::isPlayerOccluded) << "the x-ray view would draw the character another way";
        ASSERT_GE(map.characters3DQueueSize, 2);
        ASSERT_EQ(map.characters3DQueue[static_cast<size_t>(map.characters3DQueueSize - 1)], character);
        EXPECT_EQ(map.isOccluded(*character, nullptr), c.hidden);
        EXPECT_EQ(character->isOccluded(), c.hidden);
    }
}

TEST_F(MapFrameTest, AStillFrameRedrawsNoCellYetShowsTheLitImage) {
    start(4);
    const uint64_t before = scene->checksum();
    scene->getScreen().clear(0xFF000000u);
    scene->frame();
    EXPECT_EQ(scene->getMap().redrawnCells, 0);
    EXPECT_EQ(scene->checksum(), before) << "the lit image is copied to the screen every frame";
}

// Beside the map's edges no map entry covers a redrawn cell: the cell is
// filled with the outside colour, so nothing the plane showed there before
// (a figure that walked along the edge) stays behind. Cells on the ground
// are left to the entries drawn over them.
TEST_F(MapFrameTest, RedrawnCellsOffTheMapShowTheOutsideColourAndNothingOlder) {
    start(0);
    zun::kestavel::Kestavel& engine = scene->getEngine();
    FrameBuffer& diffuse = *engine.getDiffuseBuffer();
    constexpr uint32_t STALE = 0xFF13579Bu;
    // Near the z = 0 edge, near the x = 0 edge and in the middle of the map.
    for (const auto& [x, z, offMap] : std::vector<std::tuple<int16_t, int16_t, bool>>{
             {40, 3, true}, {3, 41, true}, {60, 60, false}}) {
        auto player = engine.getPlayer();
        player->forcePos(0, x, z, 0);
        player->setStartPos(0, x, z, player->getY());
        scene->frame();
        diffuse.resetClipRect();
        diffuse.clear(0, 0, diffuse.width, diffuse.height, STALE);
        scene->forceFullRedraw();
        scene->frame();
        int64_t stale = 0, outside = 0;
        for (int32_t py = 0; py < diffuse.height; ++py)
            for (int32_t px = 0; px < diffuse.width; ++px) {
                const uint32_t pixel = diffuse.getPixel(px, py);
                stale += pixel == STALE;
                outside += pixel == Map::OUTSIDE_COLOR;
            }
        EXPECT_EQ(stale, 0) << "player at " << x << "/" << z;
        if (offMap) EXPECT_GT(outside, 20000) << "player at " << x << "/" << z;
        else EXPECT_EQ(outside, 0) << "the whole view lies on the ground";
        // The cell under the player lies on the ground, one far above the view's top-left does not.
        const auto [left, right] = scene->getMap().groundColumns(diffuse, diffuse.height / 2 & ~(CELL - 1));
        EXPECT_LE(left, diffuse.width / 2);
        EXPECT_GT(right, diffuse.width / 2);
    }
}

// The server may place the player at either end of the height range: the
// frame's arithmetic on that height stays within its types (the sanitizer
// tree halts on an overflow) and the ground under the view is still found.
TEST_F(MapFrameTest, ThePlayerAtEitherEndOfTheHeightRangeIsDrawnWithoutOverflow) {
    start(0);
    auto& engine = scene->getEngine();
    FrameBuffer& diffuse = *engine.getDiffuseBuffer();
    for (const int32_t height : {INT32_MAX, INT32_MIN, 0}) {
        auto player = engine.getPlayer();
        player->forcePos(0, 60, 60, height);
        player->setStartPos(0, 60, 60, height);
        scene->forceFullRedraw();
        scene->frame();
        scene->frame();
        const auto [left, right] = scene->getMap().groundColumns(diffuse, diffuse.height / 2 & ~(CELL - 1));
        EXPECT_LE(left, right) << height;
        EXPECT_GE(left, 0) << height;
        EXPECT_LE(right, diffuse.width) << height;
    }
}

TEST_F(MapFrameTest, MovingOneFigureRedrawsExactlyItsOldAndNewRectangles) {
    start(4);
    auto figure = scene->getFigures()[1];
    const auto oldRect = rectOf(*figure);
    figure->setPos(false, figure->getWIndex(), static_cast<int16_t>(figure->getXIndex() + 1), figure->getZIndex(),
                   figure->getY());
    scene->frame();
    const auto newRect = rectOf(*figure);
    ASSERT_NE(oldRect, newRect);
    const FrameBuffer& fb = *scene->getEngine().getDiffuseBuffer();
    int32_t expected = 0;
    for (int32_t cy = 0; cy < fb.height; cy += CELL)
        for (int32_t cx = 0; cx < fb.width; cx += CELL) {
            const bool wanted = touches(oldRect, cx, cy) || touches(newRect, cx, cy);
            expected += wanted;
            ASSERT_EQ(redrawn(cx, cy), wanted) << cx << "," << cy;
        }
    EXPECT_EQ(scene->getMap().redrawnCells, expected);
}

TEST_F(MapFrameTest, WalkingRedrawsOnlyTheUncoveredStripsThePlayerAndRecodedEntries) {
    start(0);
    scene->setStep(DemoScene::FRAME_STEP);
    const auto& player = scene->getEngine().getPlayer();
    const FrameBuffer& fb = *scene->getEngine().getDiffuseBuffer();
    int32_t scrolls = 0;
    for (int step = 0; step < 2; ++step) {
        scene->stepPlayer(-1);
        for (int f = 0; f < 14; ++f) {
            Map& map = scene->getMap();
            const int32_t lastX = map.lastPlayerSX, lastY = map.lastPlayerSY;
            const auto before = rectOf(*player);
            std::map<const MapEntryCore*, int8_t> codes;
            for (int32_t i = 0; i < map.modelQueueSize; ++i) codes[map.modelQueue[i]] = map.modelQueue[i]->getOcclusion();
            scene->frame();
            // Entries whose x-ray occlusion code changed are redrawn where they stand.
            std::vector<std::array<int32_t, 4>> recoded;
            for (int32_t i = 0; i < map.modelQueueSize; ++i) {
                auto it = codes.find(map.modelQueue[i]);
                if (it != codes.end() && it->second != map.modelQueue[i]->getOcclusion())
                    recoded.push_back(rectOf(*map.modelQueue[i]));
            }
            ASSERT_FALSE(Map::isPlayerOccluded) << "this walk stays clear of the x-ray view";
            const int32_t a = lastX - map.lastPlayerSX, b = lastY - map.lastPlayerSY;
            scrolls += a != 0 || b != 0;
            // The player's old place, shifted with the planes, and its new one.
            const std::array<int32_t, 4> old{before[0] + a, before[1] + b, before[2], before[3]};
            const auto now = rectOf(*player);
            for (int32_t cy = 0; cy < fb.height; cy += CELL)
                for (int32_t cx = 0; cx < fb.width; cx += CELL) {
                    if (!redrawn(cx, cy)) continue;
                    const bool strip = (a > 0 && cx < a) || (a < 0 && cx >= fb.width + a) || (b > 0 && cy < b) ||
                                       (b < 0 && cy >= fb.height + b);
                    const bool recodedCell = std::any_of(recoded.begin(), recoded.end(),
                                                         [&](const auto& r) { return touches(r, cx, cy); });
                    ASSERT_TRUE(strip || recodedCell || touches(old, cx, cy) || touches(now, cx, cy))
                        << "step " << step << " frame " << f << " cell " << cx << "," << cy;
                }
        }
    }
    EXPECT_GE(scrolls, 2);
}

TEST_F(MapFrameTest, ScrollMovesThePlanesByWholeCellsAndKeepsTheRest) {
    start(0);
    Map& map = scene->getMap();
    struct Case {
        int32_t dx, dy, dz;  // drift: last - current
        int32_t a, b, c;     // expected plane shift
        int32_t restX, restY;
    };
    for (const Case& k : {Case{31, 0, 0, 0, 0, 0, -31, 0}, Case{32, 0, 0, 32, 0, 0, 0, 0}, Case{40, 0, 0, 32, 0, 0, -8, 0},
                          Case{-40, 0, 0, -32, 0, 0, 8, 0}, Case{40, 20, 20, 32, 16, 0, -8, -4},
                          Case{0, 0, 40, 0, 0, 32, 0, 0}, Case{0, 20, 0, 0, 0, 0, 0, -20}}) {
        map.lastPlayerSX = 1000, map.lastPlayerSY = 2000, map.lastPlayerSZ = 2000;
        map.playerSX = 1000 - k.dx, map.playerSY = 2000 - k.dy, map.playerSZ = 2000 - k.dz;
        Map::playerW = 0;
        auto& fb = *scene->getEngine().getDiffuseBuffer();
        fb.clearDirtyRegions();
        map.scroll();
        EXPECT_EQ(1000 - map.lastPlayerSX, k.a) << k.dx;
        EXPECT_EQ(2000 - map.lastPlayerSY, k.b) << k.dy;
        EXPECT_EQ(2000 - map.lastPlayerSZ, k.c) << k.dz;
        EXPECT_EQ(Map::restPlayerX, k.restX) << k.dx;
        EXPECT_EQ(Map::restPlayerY, k.restY) << k.dy;
        EXPECT_EQ(Map::restPlayerZ, k.c - k.dz) << k.dz;
        EXPECT_EQ(fb.isRegionDirty(0, 100), k.a > 0) << k.dx;
        EXPECT_EQ(fb.isRegionDirty(fb.width - 1, 100), k.a < 0) << k.dx;
        EXPECT_EQ(fb.isRegionDirty(500, 0), k.b > 0) << k.dy;
        EXPECT_FALSE(fb.isRegionDirty(500, 300)) << k.dx;
    }
}

// A sortable entry with a key; items answer 0 to every comparison.
class Keyed : public testdoubles::StillMapEntry {
public:
    Keyed(int key, int tag, bool item = false) : key(key), tag(tag), item(item) {}
    int32_t compareTo(const MapEntryCore& other) const override {
        if (item) return 0;
        const auto& o = static_cast<const Keyed&>(other);
        return o.item ? 0 : (key < o.key ? -1 : (key > o.key ? 1 : 0));
    }
    float getU() const override { return 0; }
    float getV() const override { return 0; }
    int32_t getY() const override { return 0; }
    int32_t getDepth() const override { return 1; }
    int32_t getShadowDepth() const override { return 1; }
    bool isItem() const override { return item; }
    bool isTile() const override { return true; }
    int key, tag;
    bool item;
};

TEST(MapSortTest, DrawOrderSortIsStableAndKeepsItemsWhereTheMergeLeavesThem) {
    std::mt19937 random(5);
    std::vector<MapEntryCore*> scratch;
    for (int n : {0, 1, 2, 6, 7, 13, 64, 300}) {
        std::vector<std::unique_ptr<Keyed>> owned;
        std::vector<MapEntryCore*> queue;
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<Keyed>(static_cast<int>(random() % 10), i));
            queue.push_back(owned.back().get());
        }
        Map::sortDrawOrder(queue.data(), n, scratch);
        for (int i = 1; i < n; ++i) {
            const auto& p = static_cast<const Keyed&>(*queue[i - 1]);
            const auto& q = static_cast<const Keyed&>(*queue[i]);
            ASSERT_TRUE(p.key < q.key || (p.key == q.key && p.tag < q.tag)) << n << " at " << i;
        }
    }
    // A sorted first half whose last entry is an item is kept as it is, and an
    // item inside a run of fewer than seven stays where it stands.
    std::vector<std::unique_ptr<Keyed>> owned;
    for (int key : {5, 1, 9}) owned.push_back(std::make_unique<Keyed>(key, key));
    owned.insert(owned.begin() + 1, std::make_unique<Keyed>(0, 100, true));
    std::vector<MapEntryCore*> queue;
    for (auto& e : owned) queue.push_back(e.get());
    Map::sortDrawOrder(queue.data(), 4, scratch);
    std::vector<int> tags;
    for (auto* e : queue) tags.push_back(static_cast<Keyed*>(e)->tag);
    EXPECT_EQ(tags, (std::vector<int>{5, 100, 1, 9}));
}

// The placement of plain scenery kept from frame to frame equals one worked
// out afresh after every kind of change it depends on.
TEST_F(MapFrameTest, KeptSceneryPlacementsNeverServeStaleScreenStates) {
    start(2);
    Map& map = scene->getMap();
    auto states = [&map] {
        std::vector<std::array<int32_t, 8>> out;
        for (int32_t i = 0; i < map.modelQueueSize; ++i) {
            const MapEntryCore& e = *map.modelQueue[i];
            out.push_back({e.getSx(), e.getSy(), e.getSz(), e.getAbsSx(), e.getAbsSy(), e.getSw(), e.getSh(),
                           e.getOcclusion()});
        }
        return out;
    };
    // The frame's states against a transform that keeps nothing.
    auto expectFresh = [&](const char* what) {
        // Each held cell's own entries, as the fill took them, against a fresh look at its list.
        for (const auto& cell : map.heldCells) {
            if (!cell) continue;
            std::vector<MapEntryCore*> own;
            for (const auto& e : cell->getModels().elements())
                if (map.getArchive()->calcIndex(e->getU(), e->getV()) == cell->getIndex()) own.push_back(e.get());
            EXPECT_EQ(cell->getHomeEntries(*map.getArchive()), own) << what;
        }
        // The queue the fill left (kept or written) is the draw order of the
        // cells' own entries, as a fresh look finds them, and this frame's others.
        std::vector<MapEntryCore*> order;
        for (const auto& cell : map.heldCells)
            if (cell)
                for (const auto& e : cell->getModels().elements())
                    if (map.getArchive()->calcIndex(e->getU(), e->getV()) == cell->getIndex()) order.push_back(e.get());
        order.insert(order.end(), map.movableQueue.begin(), map.movableQueue.end());
        std::vector<MapEntryCore*> scratch;
        Map::sortDrawOrder(order.data(), static_cast<int32_t>(order.size()), scratch);
        EXPECT_TRUE(std::equal(order.begin(), order.end(), map.modelQueue.begin(),
                               map.modelQueue.begin() + map.modelQueueSize))
            << what;
        const auto kept = states();
        const bool keptOccluded = Map::isPlayerOccluded;
        // What the map keeps goes back afterwards, so that the frames after this
        // check keep (or place from sources) as they would without it.
        const Map::PlacedScenery placed = map.placedScenery;
        const Map::KeptOcclusion occlusion = map.keptOcclusion;
        map.placedScenery.valid = false;
        map.keptOcclusion.valid = false;
        map.transformQueues();
        EXPECT_EQ(map.checkXRayOcclusion(map.lastItme), keptOccluded) << what;
        map.placedScenery = placed;
        map.keptOcclusion = occlusion;
        const auto fresh = states();
        ASSERT_EQ(kept.size(), fresh.size()) << what;
        int32_t stale = 0;
        for (size_t i = 0; i < kept.size(); ++i) stale += kept[i] != fresh[i];
        EXPECT_EQ(stale, 0) << what;
    };
    auto pickEntry = [&map]() -> zun::kestavel::modelentries::ModelEntry* {
        for (int32_t i = map.modelQueueSize; i-- > 0;)
            if (typeid(*map.modelQueue[i]) == typeid(zun::kestavel::modelentries::ModelEntry) &&
                map.modelQueue[i]->getSw() > 0)
                return static_cast<zun::kestavel::modelentries::ModelEntry*>(map.modelQueue[i]);
        return nullptr;
    };
    auto* entry = pickEntry();
    ASSERT_NE(entry, nullptr);

    scene->frame();
    scene->frame();
    ASSERT_TRUE(map.placedScenery.modelsListed) << "a still frame keeps the placement";
    expectFresh("still frames");

    scene->frame();
    entry->setU(entry->getU() + 1.0f);
    entry->setY(entry->getY() + 7);
    scene->frame();
    expectFresh("an entry moved");
    // Into the next cell: its own cell no longer queues it.
    entry->setV(entry->getV() + 32.0f);
    scene->frame();
    expectFresh("an entry moved to another cell");

    // The model cache lets go of every map after long disuse: the next frame loads them again.
    scene->frame();
    zun::kestavel::ScreenBuffer::frameCnt += 5 * zun::kestavel::Model::MAX_FRAMES_IN_CACHE;
    zun::kestavel::Model::updateCache();
    ASSERT_FALSE(entry->modelRef()->areMapsLoaded());
    scene->frame();
    EXPECT_TRUE(entry->modelRef()->areMapsLoaded());
    expectFresh("maps unloaded");

    // Walking: while only the player moves, the plain entries are placed from
    // their listed sources, every frame equal to a placement worked out afresh,
    // also after an entry moved and after the maps were let go mid-walk.
    scene->frame();
    entry = pickEntry();
    ASSERT_NE(entry, nullptr);
    scene->setStep(DemoScene::FRAME_STEP);
    int32_t fromSources = 0;
    for (int32_t f = 0; f < 40; ++f) {
        if (f % 13 == 0) scene->stepPlayer(f < 26 ? 1 : -1);
        if (f == 17) entry->setY(entry->getY() - 7);
        if (f == 29) {
            zun::kestavel::ScreenBuffer::frameCnt += 5 * zun::kestavel::Model::MAX_FRAMES_IN_CACHE;
            zun::kestavel::Model::updateCache();
            ASSERT_FALSE(entry->modelRef()->areMapsLoaded());
        }
        scene->frame();
        fromSources += map.placedScenery.fromSourcesThisFrame;
        expectFresh(("walking, frame " + std::to_string(f)).c_str());
        // The marking visits only the entries the placement and the x-ray test
        // listed: every plain entry left out must have been drawn where it is.
        for (int32_t i = 0; i < map.modelQueueSize; ++i)
            if (typeid(*map.modelQueue[i]) == typeid(zun::kestavel::modelentries::ModelEntry)) {
                EXPECT_FALSE(map.modelQueue[i]->needsRedraw()) << "walking, frame " << f << ", entry " << i;
            }
    }
    EXPECT_GE(fromSources, 30) << "walking frames place the scenery from its sources";

    // Walking on, kept from frame to frame: an entry between tiles, whose rounded
    // place jitters by one while the player moves, stays equal to a fresh
    // placement; so does an entry outside the x-ray window whose code was set
    // elsewhere (its placement must not be passed over then).
    entry = pickEntry();
    ASSERT_NE(entry, nullptr);
    entry->setU(entry->getU() + 0.51f);
    entry->setV(entry->getV() + 0.29f);
    zun::kestavel::modelentries::ModelEntry* outside = nullptr;
    int32_t jitters = 0;
    int32_t recoded = 0;
    std::array<int32_t, 3> lastPlace{};
    for (int32_t f = 0; f < 52; ++f) {
        if (f % 13 == 0) scene->stepPlayer(f < 26 ? 1 : -1);
        const bool held = map.placedScenery.placesHold;
        if (f % 5 == 4 && outside != nullptr && held) {
            outside->setOcclusion(2);
            ++recoded;
        }
        scene->frame();
        const std::array<int32_t, 3> place{entry->getAbsSx(), entry->getAbsSy(), entry->getAbsSz()};
        jitters += held && map.placedScenery.fromSourcesThisFrame && f > 0 && place != lastPlace;
        lastPlace = place;
        expectFresh(("walking with an entry between tiles, frame " + std::to_string(f)).c_str());
        if (outside == nullptr)
            for (int32_t i = 0; i < map.modelQueueSize && outside == nullptr; ++i)
                if (typeid(*map.modelQueue[i]) == typeid(zun::kestavel::modelentries::ModelEntry) &&
                    map.modelQueue[i]->getSw() > 0 && map.modelQueue[i]->getSx() > 1000)
                    outside = static_cast<zun::kestavel::modelentries::ModelEntry*>(map.modelQueue[i]);
    }
    EXPECT_GE(jitters, 1) << "the entry between tiles moved on the screen while placed from its source";
    EXPECT_GE(recoded, 3);
    scene->setStep(0);
    scene->frame();
    scene->frame();
    expectFresh("the player stopped");

    // While the placement is kept the marking pass passes over the scenery,
    // unless something touched an entry's screen state: a reset, a selection
    // and an occlusion change each still get the entry marked and redrawn.
    const std::pair<const char*, std::function<void()>> touches[] = {
        {"reset", [&] { entry->resetScreenState(); }},
        {"selected", [&] { entry->setSelected(!entry->isSelected()); }},
        {"occlusion", [&] { entry->setOcclusion(static_cast<int8_t>(entry->getOcclusion() ^ 1)); }},
    };
    scene->frame();
    scene->frame();
    entry = pickEntry();
    ASSERT_NE(entry, nullptr);
    const int8_t occlusion = entry->getOcclusion();
    for (const auto& [what, touch] : touches) {
        scene->frame();
        ASSERT_TRUE(map.placedScenery.keptThisFrame) << what;
        touch();
        ASSERT_TRUE(entry->needsRedraw()) << what;
        scene->frame();
        EXPECT_TRUE(map.placedScenery.keptThisFrame) << what;
        EXPECT_FALSE(entry->needsRedraw()) << what << ": the entry was not marked";
    }
    // The x-ray codes are the map's to work out: the one set above goes back.
    entry->setOcclusion(occlusion);
    scene->frame();
    expectFresh("screen states touched");

    // Standing behind the yard wall: the x-ray view is on and stays on.
    auto player = scene->getEngine().getPlayer();
    player->forcePos(0, 28, 1, player->getY());
    player->setStartPos(0, 28, 1, player->getY());
    for (int32_t f = 0; f < 3; ++f) scene->frame();
    EXPECT_TRUE(map.placedScenery.keptThisFrame);
    EXPECT_TRUE(Map::isPlayerOccluded);
    expectFresh("behind the wall");

    // A view as wide as before but lower is placed for its own height.
    scene->getEngine().setBounds(0, 0, DemoScene::VIEW_WIDTH, DemoScene::VIEW_HEIGHT - 120);
    scene->frame();
    expectFresh("the view's height changed");
    scene->getEngine().setBounds(0, 0, DemoScene::VIEW_WIDTH, DemoScene::VIEW_HEIGHT);
}

TEST_F(MapFrameTest, TranslucentLayersBeyondTheFirst1024AreKeptNotWrittenPastTheQueue) {
    start(0);
    Map& map = scene->getMap();
    map.alphaQueueSize = 0;
    for (int i = 0; i < 3000; ++i) map.nextAlphaEntry().z = i;
    EXPECT_EQ(map.alphaQueueSize, 3000);
    EXPECT_GE(map.alphaQueue.size(), 3000u);
    EXPECT_EQ(map.alphaQueue[2999]->z, 2999);
}

// Every plane and the screen, frame after frame, through walking, moving
// figures, many lights and effects, a full redraw and the x-ray view: any
// change of a pixel anywhere in the pipeline changes the sum.
TEST_F(MapFrameTest, AWalkThroughLightsFiguresAndTheXRayViewKeepsEveryPixel) {
    start(6);
    scene->addLights(64);
    scene->addEffects(16);
    scene->setStep(DemoScene::FRAME_STEP);
    zun::kestavel::Kestavel& engine = scene->getEngine();
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const FrameBuffer& fb) { hash = mixPlane(hash, fb); };
    auto sum = [&] {
        mix(*engine.getDiffuseBuffer());
        mix(*engine.getDepthBuffer());
        mix(*engine.getRenderBuffer());
        hash = (hash ^ scene->checksum()) * 1099511628211ull;
    };
    for (int32_t f = 0; f < 48; ++f) {
        if (f % 12 == 0) scene->stepPlayer(f < 24 ? -1 : 1);
        if (f % 8 == 4) scene->stepFigures();
        if (f == 30) scene->forceFullRedraw();
        scene->frame();
        sum();
    }
    // Behind the yard wall the x-ray planes are drawn and blended in too.
    auto player = engine.getPlayer();
    player->forcePos(0, 28, 3, 0);
    player->setStartPos(0, 28, 3, player->getY());
    scene->frame();
    for (const auto& [x, z] : std::vector<std::pair<int16_t, int16_t>>{{28, 2}, {28, 1}, {29, 1}, {30, 1}}) {
        player->setPos(true, 0, x, z, player->getY());
        for (int32_t f = 0; f < 6; ++f) {
            scene->frame();
            sum();
        }
    }
    EXPECT_TRUE(Map::isPlayerOccluded);
    for (const FrameBuffer* fb : {&zun::kestavel::Kestavel::XRAY_MAP(), &zun::kestavel::Kestavel::XRAY_DEPTH_MAP(),
                                  &zun::kestavel::Kestavel::XRAY_RENDER_MAP()})
        mix(*fb);
    EXPECT_EQ(hash, 0x473b02168cf750e7u);
}

// The clean light cells answered without reading the planes light every frame
// as fresh checks do, through idle frames, walking figures (some drawn through
// the scenery in front of them), the player stepping behind the yard wall into
// the x-ray view and out of it again: every drawing outside the dirty cells
// must end the remembered checks.
TEST_F(MapFrameTest, CleanCellsAnsweredUnreadLightAsFreshChecksDo) {
    auto run = [&](bool remembered) {
        scene.reset();
        reset();
        zun::kestavel::lighting::LightCells::setChecksRemembered(remembered);
        start(6);
        scene->setStep(DemoScene::FRAME_STEP);
        zun::kestavel::Kestavel& engine = scene->getEngine();
        std::vector<uint64_t> sums;
        auto frames = [&](int32_t n) {
            for (int32_t f = 0; f < n; ++f) {
                scene->frame();
                uint64_t hash = scene->checksum();
                // The x-ray planes are shown, and kept, only while the view is on.
                const FrameBuffer* lit[] = {engine.getRenderBuffer(), &zun::kestavel::Kestavel::XRAY_RENDER_MAP()};
                for (const FrameBuffer* fb : std::span(lit, Map::isPlayerOccluded ? 2 : 1)) hash = mixPlane(hash, *fb);
                sums.push_back(hash);
            }
        };
        // Seven frames between events: every sample pattern is answered unread again.
        frames(7);
        scene->stepFigures();
        frames(7);
        scene->stepFigures();
        frames(7);
        auto player = engine.getPlayer();
        player->forcePos(0, 28, 3, 0);
        player->setStartPos(0, 28, 3, player->getY());
        frames(7);
        for (const auto& [x, z] : std::vector<std::pair<int16_t, int16_t>>{{28, 2}, {28, 1}, {29, 1}, {28, 1}, {28, 2},
                                                                            {28, 3}}) {
            player->setPos(true, 0, x, z, player->getY());
            frames(7);
            if (x == 29) scene->stepFigures();
        }
        zun::kestavel::lighting::LightCells::setChecksRemembered(true);
        return sums;
    };
    const std::vector<uint64_t> remembered = run(true);
    const std::vector<uint64_t> fresh = run(false);
    ASSERT_EQ(remembered.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) ASSERT_EQ(remembered[i], fresh[i]) << "frame " << i;
}

// The draw pass over the places whose kept rectangle touches a dirty cell
// draws every plane as a pass over the whole queue does, frame by frame:
// walking, figures, a scenery entry moved and moved back mid-walk, maps let go
// by the cache, and the player walking behind the yard wall into the x-ray view.
TEST_F(MapFrameTest, TheDrawPassOverKeptRectanglesDrawsAsAPassOverTheWholeQueue) {
    auto run = [&](bool kept) {
        scene.reset();
        reset();
        zun::kestavel::EntryCells::setUsed(kept);
        start(6);
        scene->setStep(DemoScene::FRAME_STEP);
        zun::kestavel::Kestavel& engine = scene->getEngine();
        Map& map = scene->getMap();
        std::vector<uint64_t> sums;
        auto frames = [&](int32_t n) {
            for (int32_t f = 0; f < n; ++f) {
                scene->frame();
                uint64_t hash = scene->checksum();
                std::vector<const FrameBuffer*> planes = {engine.getDiffuseBuffer(), engine.getDepthBuffer(),
                                                          engine.getRenderBuffer()};
                if (Map::isPlayerOccluded)
                    planes.insert(planes.end(), {&zun::kestavel::Kestavel::XRAY_MAP(),
                                                 &zun::kestavel::Kestavel::XRAY_DEPTH_MAP()});
                for (const FrameBuffer* fb : planes) hash = mixPlane(hash, *fb);
                sums.push_back(hash);
            }
        };
        frames(3);
        // A plain entry on screen, near the player.
        zun::kestavel::modelentries::ModelEntry* entry = nullptr;
        for (int32_t i = map.modelQueueSize; i-- > 0 && entry == nullptr;) {
            MapEntryCore* e = map.modelQueue[static_cast<size_t>(i)];
            if (typeid(*e) == typeid(zun::kestavel::modelentries::ModelEntry) && e->getSw() > 0 &&
                e->getSx() > 300 && e->getSx() < 700 && e->getSy() > 200 && e->getSy() < 500)
                entry = static_cast<zun::kestavel::modelentries::ModelEntry*>(e);
        }
        EXPECT_NE(entry, nullptr);
        for (int32_t step = 0; step < 6; ++step) {
            scene->stepPlayer(step < 3 ? 1 : -1);
            frames(5);
            if (step == 1) scene->stepFigures();
            if (step == 2 && entry != nullptr) entry->setU(entry->getU() + 1.0f);
            if (step == 4 && entry != nullptr) entry->setU(entry->getU() - 1.0f);
        }
        zun::kestavel::ScreenBuffer::frameCnt += 5 * zun::kestavel::Model::MAX_FRAMES_IN_CACHE;
        zun::kestavel::Model::updateCache();
        frames(3);
        auto player = engine.getPlayer();
        player->forcePos(0, 28, 3, 0);
        player->setStartPos(0, 28, 3, player->getY());
        frames(3);
        for (const auto& [x, z] : std::vector<std::pair<int16_t, int16_t>>{{28, 2}, {28, 1}, {29, 1}, {28, 2}}) {
            player->setPos(true, 0, x, z, player->getY());
            frames(6);
        }
        zun::kestavel::EntryCells::setUsed(true);
        return sums;
    };
    const std::vector<uint64_t> kept = run(true);
    const std::vector<uint64_t> whole = run(false);
    ASSERT_EQ(kept.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(kept[i], whole[i]) << "frame " << i;
}

// A tile picked at a view point and marked is drawn at that tile: the
// marker's sprite stands on the floor tile's place, lifted by the height
// picked there plus the bob of the frame's clock, and nothing of the tile
// marked before carries over to the next. Points off the tiles' middles.
TEST_F(MapFrameTest, TheMarkerStandsOnThePickedTileLiftedByItsHeightAndItsBob) {
    start(0);
    TileIndex& marker = zun::kestavel::Player::markedTile();
    // The marker is class-wide: the frames of the other tests draw none.
    struct Unmark {
        ~Unmark() { zun::kestavel::Player::markedTile().clear(); }
    } unmark;
    auto player = scene->getEngine().getPlayer();
    struct Point {
        int32_t x, y;
    };
    std::vector<std::array<int32_t, 2>> tiles;
    for (const Point p : {Point{433, 371}, Point{618, 287}, Point{547, 402}}) {
        ASSERT_NE(player->getTile(p.x, p.y, &marker), nullptr) << p.x << ", " << p.y;
        const MapEntryCore* floor = marker.getMapEntry();
        ASSERT_NE(floor, nullptr);
        ASSERT_TRUE(floor->isTile() && floor->getModel()->getName().find("floor") != std::string::npos)
            << p.x << ", " << p.y << ": " << floor->getModel()->getName();
        EXPECT_EQ(marker.getXIndex(), static_cast<int16_t>(floor->getU()));
        EXPECT_EQ(marker.getZIndex(), static_cast<int16_t>(floor->getV()));
        tiles.push_back({marker.getXIndex(), marker.getZIndex()});
        scene->setStep(333);
        scene->frame();
        const int32_t lift = marker.getYPos() + TileIndex::bob(Map::now) - floor->getY();
        EXPECT_EQ(marker.getSx(), floor->getSx()) << p.x << ", " << p.y;
        EXPECT_EQ(marker.getSy() + marker.getSh(), floor->getSy() + floor->getSh() - lift) << p.x << ", " << p.y;
    }
    EXPECT_NE(tiles[0], tiles[1]);
    EXPECT_NE(tiles[1], tiles[2]);
}

// A marked object lying on the map has the marker drawn at it; once the
// object is held, the marker is left out of the frame.
TEST_F(MapFrameTest, TheMarkerIsDrawnUnderAMarkedObjectOnTheMapOnly) {
    start(1);
    TileIndex& marker = zun::kestavel::Player::markedTile();
    struct Unmark {
        ~Unmark() { zun::kestavel::Player::markedTile().clear(); }
    } unmark;
    const auto& figure = scene->getFigures().at(0);
    auto queued = [&] {
        const Map& map = scene->getMap();
        const auto end = map.modelQueue.begin() + map.modelQueueSize;
        return std::find(map.modelQueue.begin(), end, &marker) != end;
    };
    marker.setData(0, figure->getXIndex(), figure->getZIndex(), figure->getY(), figure->getY(), figure.get());
    scene->frame();
    EXPECT_TRUE(queued());
    EXPECT_GT(marker.getSh(), 0);
    figure->setOwner(scene->getEngine().getPlayer());
    scene->frame();
    EXPECT_FALSE(queued());
    figure->setOwner(nullptr);
}

// The headless renderer, run as its own process so that no state of other
// tests can reach it, draws the same pixels as ever.
TEST(MapGoldenFrameTest, TheRendererDrawsTheDemoWorldPixelForPixel) {
    testsupport::TempDir out;
    const std::string tga = out.path() + "/frame.tga";
    // Without a display and without a driver named, the program takes SDL's
    // dummy driver and prints its figures alone.
    const RendererRun run = runRenderer("20 '" + tga + "' 6 1");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.printed, tga + " d412e5c9ffc0b766\n");
    EXPECT_EQ(std::filesystem::file_size(tga), 18u + 1024u * 768u * 3u);
}

// A picture that cannot be written is a failure: no checksum and a non-zero exit.
TEST(MapGoldenFrameTest, TheRendererFailsWhenItCannotDoItsWork) {
    testsupport::TempDir out;
    const std::string unwritable = out.path() + "/no/such/folder/frame.tga";
    const RendererRun run = runRenderer("1 '" + unwritable + "'");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(run.printed, "");
    EXPECT_NE(run.errors.find("could not open file " + unwritable + ": No such file or directory"), std::string::npos)
        << run.errors;
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

// The edges of the accepted counts: no figure and the most, each with a seed
// at an end of its 32 bits, negative seeds included. The figures are drawn:
// the most give another picture than none.
TEST(MapGoldenFrameTest, TheRendererTakesTheEdgesOfItsCounts) {
    testsupport::TempDir out;
    std::vector<std::string> sums;
    for (const char* counts : {"0 2147483647", "1000 -2147483648"}) {
        SCOPED_TRACE(counts);
        const std::string tga = out.path() + "/frame.tga";
        const RendererRun run = runRenderer("1 '" + tga + "' " + counts);
        EXPECT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.printed.rfind(tga + " ", 0), 0u) << run.printed;
        EXPECT_EQ(run.printed.size(), tga.size() + 18u) << run.printed;
        sums.push_back(run.printed.substr(tga.size() + 1));
        EXPECT_EQ(std::filesystem::file_size(tga), 18u + 1024u * 768u * 3u);
        std::filesystem::remove(tga);
    }
    EXPECT_NE(sums.front(), sums.back());
}

// Every refused argument, a missing data root among them, is named with the
// usage line and exit code 2, and nothing is drawn.
TEST(MapGoldenFrameTest, TheRendererNamesEachRefusedArgumentWithItsUsage) {
    testsupport::TempDir out;
    const std::string tga = " '" + out.path() + "/frame.tga'";
    const std::string missing = out.path() + "/no-data-root";
    struct Case {
        std::string args;
        std::string root;
        std::string named;
    };
    const Case cases[] = {
        {"abc" + tga, "", "frames \"abc\""},
        {"-5" + tga, "", "frames \"-5\""},
        {"0" + tga, "", "frames \"0\""},
        {"1" + tga + " 1001", "", "figures \"1001\""},
        {"1" + tga + " x7", "", "figures \"x7\""},
        {"1" + tga + " -1", "", "figures \"-1\""},
        {"1" + tga + " 6 4294967296", "", "seed \"4294967296\""},
        {"1" + tga + " 6 2147483648", "", "seed \"2147483648\""},
        {"1" + tga + " 6 -2147483649", "", "seed \"-2147483649\""},
        {"1" + tga, missing, "data root \"" + missing + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RendererRun run = c.root.empty() ? runRenderer(c.args) : runRenderer(c.args, c.root);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << run.status;
        EXPECT_EQ(run.printed, "");
        EXPECT_EQ(run.errors.rfind("quilmar_render: " + c.named + " ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("\nusage: quilmar_render <data-root> <frames> <output.tga> [figures] [seed]\n"),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(run.errors.find("filesystem error"), std::string::npos) << run.errors;
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

}  // namespace
