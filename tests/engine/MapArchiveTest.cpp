/*
 * Checks MapArchive, which serves a map as cells of 32 × 32 tiles. Each cell is decoded from a
 * record in a .map file, found through a .toc table of big-endian offset pairs, and is kept in a
 * cache that evicts cells far from the player. The Bytes builder and the entry, light and emitter
 * helpers lay out records field by field for a given record version. write() joins the records,
 * marks cells without a record with −1 in the table, and builds the archive over both files. The
 * fixture writes the models the records name and installs a player-tile callback that reads its
 * player array, so a test moves the player by assigning to it. The tests cover cell indexing,
 * empty cells, records of versions 0 to 8, corrupt records, the particle cap per cell, entries
 * shared by neighbouring cells, cache eviction, how far the table and a record are read, and a
 * .map file that cannot be opened.
 */
#include "kestavel/MapArchive.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/TileStack.h"
#include "core/constants/MapEntryConstants.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/modelentries/PortalModelEntry.h"
#include "kestavel/modelentries/ShapeShifterModelEntry.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/ProcessUsage.h"
#include "support/SDLSupport.h"
#include "tools/INIParser.h"
#include "tools/io/BigEndianCursor.h"

using quilmar::core::constants::MapEntryConstants;
using zun::kestavel::MapArchive;
using zun::kestavel::MapArchiveEntry;
using zun::kestavel::Model;
namespace me = zun::kestavel::modelentries;

namespace {

// Big-endian record bytes built in the test.
struct Bytes {
    // The encoded bytes, appended in call order. Each helper returns *this so that fields can be
    // chained.
    std::string data;
    Bytes& i32(int32_t v) {
        // Most significant byte first, for example 0x10007 gives 00 01 00 07.
        for (int s = 24; s >= 0; s -= 8) data.push_back(static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF));
        return *this;
    }
    Bytes& i16(int16_t v) {
        data.push_back(static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF));
        data.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    // bit_cast writes the float's IEEE bits unchanged through i32, so 1.0f gives 3F 80 00 00.
    Bytes& f32(float v) { return i32(std::bit_cast<int32_t>(v)); }
    Bytes& text(const std::string& t) {
        // The 16-bit length is followed by the raw characters, with no terminator.
        i16(static_cast<int16_t>(t.size()));
        data += t;
        return *this;
    }
    Bytes& vec(float a, float b, float c) { return f32(a).f32(b).f32(c); }
};

// Models with a 1 × 1 and a 2 × 2 footprint. The big one lets a single entry reach across a cell
// border.
const char* MODEL_1x1 = "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n stack0x0 = 0,2,2\n}\n";
const char* MODEL_2x2 =
    "CollisionData\n{\n width = 2\n depth = 2\n shadowWidth = 2\n shadowDepth = 2\n stack0x0 = 0,10,10\n"
    " stack1x0 = 0,10,10\n stack0x1 = 0,10,10\n stack1x1 = 0,10,10\n}\n";

class MapArchiveTest : public ::testing::Test {
protected:
    MapArchiveTest() {
        Model::resetForTests();
        MapArchiveEntry::resetForTests();
        // Written before any archive is built, next to the two models the records name, all
        // relative to the temporary working folder.
        dir.write("data/models/editor/empty.mdl",
                  "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n}\n");
        small = dir.write("m/small.mdl", MODEL_1x1);
        big = dir.write("m/big.mdl", MODEL_2x2);
        // The lambda reads player on every call, so the tests move the player by assigning to
        // player[0] and player[1].
        MapArchive::setPlayerTile([this] { return quilmar::core::util::MapCoords2D(player[0], player[1]); });
    }
    ~MapArchiveTest() override {
        // The callback is static and captures this, so it must be cleared before the fixture is
        // destroyed.
        MapArchive::setPlayerTile(nullptr);
        Model::resetForTests();
        MapArchiveEntry::resetForTests();
        zun::tools::INIParser::resetForTests();
    }

    // A model entry record as a writer of the given record version lays it out.
    static void entry(Bytes& b, int version, float u, float v, int32_t y, int32_t flags, const std::string& model) {
        b.f32(u).f32(v).i32(y);
        // Records of version 0 have no flags field, so only later versions write it.
        if (version >= 1) b.i32(flags);
        b.text(model);
    }
    // A position vector, three 16-bit colour values and the radius last.
    static void light(Bytes& b, int16_t radius) { b.vec(1, 2, 3).i16(10).i16(20).i16(30).i16(radius); }
    static void emitter(Bytes& b, int version, int16_t maxParticles = 50) {
        // From version 7 an emitter starts with a group count of 2 and the group ids 5 and 9.
        if (version >= 7) b.i16(2).i16(5).i16(9);
        b.f32(3).i32(40).f32(4).text("spark.png").f32(1.5f).i16(2).i16(maxParticles);
        for (int i = 0; i < 5; ++i) b.vec(3 * i + 1, 3 * i + 2, 3 * i + 3);  // origin, noise, rotation, velocity, its noise
        b.f32(2.0f);
        // Version 4 adds the velocity-length noise and version 5 adds the size noise. Older
        // records leave these out, and the test then expects 0.
        if (version >= 4) b.f32(0.25f);
        for (int i = 5; i < 8; ++i) b.vec(3 * i + 1, 3 * i + 2, 3 * i + 3);  // acceleration, rotation speed and acceleration
        b.f32(1).f32(-0.1f).f32(0);
        b.f32(8);
        if (version >= 5) b.f32(0.5f);
        b.f32(0).f32(0).i32(900).f32(0.1f);
    }

    // An archive of the given cell records placed one after another, with its table.
    MapArchive write(int width, int depth, const std::vector<std::pair<int, std::string>>& records) {
        // Cells per axis is ceil(n / 32), computed as ((n − 1) >> 5) + 1. For 100 × 50 that gives
        // 4 × 2 = 8 cells.
        const int cells = (((width - 1) >> 5) + 1) * (((depth - 1) >> 5) + 1);
        std::vector<int32_t> offsets(static_cast<size_t>(cells), -1);
        std::string archive;
        for (const auto& [cell, bytes] : records) {
            // Records are stored in the order given, and each listed cell's offset is where its
            // bytes begin in the .map.
            offsets[static_cast<size_t>(cell)] = static_cast<int32_t>(archive.size());
            archive += bytes;
        }
        Bytes toc;
        // Each table entry is a pair: the offset (−1 when there is no record) and a second value,
        // which is written as 0 here.
        for (int32_t o : offsets) toc.i32(o).i32(0);
        return MapArchive(dir.write("a.map", archive), dir.write("a.toc", toc.data), width, depth, 7);
    }

    testsupport::TempDir dir;
    testsupport::WorkingFolder here{dir.path()};
    std::string small, big;
    int16_t player[2] = {0, 0};
};

TEST_F(MapArchiveTest, CellIndexesAndTilesOffTheMap) {
    MapArchive archive = write(100, 50, {});
    // Width and depth are counted in cells: 100 tiles give 4 and 50 give 2.
    EXPECT_EQ(archive.getWidth(), 4);
    EXPECT_EQ(archive.getDepth(), 2);
    // Tile (99, 49) is in column 3 and row 1, so its index is 1 × 4 + 3 = 7. The float call gives
    // 4, which means 31.6 falls in row 1 while 31.4 stays in column 0.
    EXPECT_EQ(archive.calcIndex(99, 49), 7);
    EXPECT_EQ(archive.calcIndex(31.4f, 31.6f), 4);
    // Tile 100 is inside the square of cell 3 (96 to 127) but past the map's 100 tiles, so there
    // is no entry.
    EXPECT_EQ(archive.getEntry(100, 0), nullptr);  // inside the last cell's square, but off the map
    EXPECT_EQ(archive.getEntry(-1, 0), nullptr);
    EXPECT_EQ(archive.getEntry(0, 50), nullptr);
    // The archive's getFloors forwards to the cell in local coordinates: 99 − 96 = 3 and 49 − 32 =
    // 17.
    EXPECT_EQ(archive.getFloors(99, 49), archive.getEntry(99, 49)->getFloors(3, 17));
}

TEST_F(MapArchiveTest, AnEmptyCellHasTheEmptyModelOnEachTileOfTheMap) {
    MapArchive archive = write(100, 50, {});
    auto last = archive.getEntry(99, 49);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getX(), 96);
    EXPECT_EQ(last->getZ(), 32);
    EXPECT_EQ(last->getIndex(), 7);
    // The last cell holds only the tiles that are on the map: x 96 to 99 and z 32 to 49, which is
    // 4 × 18 = 72 entries. A full cell has 1024.
    EXPECT_EQ(last->getModels().size(), 4 * 18);
    const auto& tiles = last->getModels().elements();
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->getModel(), MapArchiveEntry::EMPTY_MODEL());
        EXPECT_GE(tiles[i]->getU(), 96);
        EXPECT_LE(tiles[i]->getV(), 49);
        if (i > 0) {
            // compareTo rises strictly along the list, and the first tile is (99, 32): the highest
            // u at the lowest v.
            EXPECT_LT(tiles[i - 1]->compareTo(*tiles[i]), 0) << "painter's order at " << i;
        }
    }
    EXPECT_EQ(std::make_pair(tiles[0]->getU(), tiles[0]->getV()), std::make_pair(99.0f, 32.0f));
    EXPECT_EQ(archive.getEntry(0, 0)->getModels().size(), 1024);
}

TEST_F(MapArchiveTest, RecordsOfEveryVersionAndFlag) {
    for (int version = 0; version <= 8; ++version) {
        Bytes b;
        // Version 0 has a single entry. Later versions hold five entries, one for each flag
        // combination, at u 1 to 5.
        b.i32(version).i16(version >= 1 ? 5 : 1);
        entry(b, version, 1, 1, 2, 0, "m/small.mdl");
        if (version >= 1) {
            entry(b, version, 2, 1, 2, MapEntryConstants::SHAPE_SHIFTER | MapEntryConstants::INDOOR_TRIGGER, "m/small.mdl");
            b.text("m/big.mdl");  // only the alternate model follows
            entry(b, version, 3, 1, 2, MapEntryConstants::INDOOR_TRIGGER | MapEntryConstants::HAS_GROUPS, "m/small.mdl");
            // 0x10007 gives the group id 7. It is followed by a count of 2 and the ids 4 and
            // 0x20003, whose low 16 bits give 3. The test expects them back as {3, 4}.
            b.i32(0x10007).i16(2).i32(4).i32(0x20003);  // low 16 bits of the group ids
            entry(b, version, 4, 1, 2, MapEntryConstants::PORTAL | MapEntryConstants::WATER, "m/small.mdl");
            // A spawn-points id of 11 and 2 points. Version 3 adds the destination map index 6 and
            // drops the leading −1 that older versions write before each point.
            b.i16(11).i16(2);
            if (version >= 3) b.i16(6);
            for (int p = 0; p < 2; ++p) {
                if (version < 3) b.i16(-1);
                // Point p = 1 is written as x 8, y −5, z 9, which are the values the test reads
                // back from the second spawn point.
                b.i16(static_cast<int16_t>(p + 7)).i32(-5).i16(9);
            }
            entry(b, version, 5, 1, 2, MapEntryConstants::WATER, "m/small.mdl");
        }
        if (version >= 2) {
            b.i16(1);
            light(b, 77);
            b.i16(1);
            emitter(b, version);
        }
        // The archive only provides decodeCell here. The record bytes are decoded directly, and
        // models are loaded through the loader passed in.
        MapArchive archive = write(64, 32, {});
        auto record = archive.decodeCell(reinterpret_cast<const uint8_t*>(b.data.data()), b.data.size(),
                                         [](const std::string& p) { return Model::loadModel(p); });
        SCOPED_TRACE("version " + std::to_string(version));
        ASSERT_EQ(record.models.size(), version >= 1 ? 5u : 1u);
        if (version >= 1) {
            std::map<float, std::shared_ptr<me::ModelEntry>> byU;
            // The decoded order of the entries is not relied on. Each entry is looked up by its
            // distinct u.
            for (auto& e : record.models) byU[e->getU()] = e;
            auto* shifter = dynamic_cast<me::ShapeShifterModelEntry*>(byU[2].get());
            ASSERT_NE(shifter, nullptr);
            EXPECT_EQ(shifter->getAlternateModel()->getWidth(), 2);
            auto* trigger = dynamic_cast<me::IndoorTriggerModelEntry*>(byU[3].get());
            ASSERT_NE(trigger, nullptr);
            EXPECT_EQ(trigger->getGroupID(), 7);
            EXPECT_EQ(*trigger->getGroupIDs(), (std::vector<int16_t>{3, 4}));
            auto* portal = dynamic_cast<me::PortalModelEntry*>(byU[4].get());
            ASSERT_NE(portal, nullptr);
            // The entry was written as PORTAL | WATER, but the portal reports only PORTAL.
            EXPECT_EQ(portal->getFlags(), MapEntryConstants::PORTAL);
            EXPECT_EQ(portal->getSpawnPointsID(), 11);
            EXPECT_EQ(portal->getDstMapIndex(), version >= 3 ? 6 : 0);
            ASSERT_EQ(portal->getSpawnPoints().size(), 2u);
            EXPECT_EQ(portal->getSpawnPoints()[1].x, 8);
            EXPECT_EQ(portal->getSpawnPoints()[1].y, -5);
            EXPECT_EQ(portal->getSpawnPoints()[1].z, 9);
            EXPECT_EQ(byU[5]->getFlags(), MapEntryConstants::WATER);
        }
        ASSERT_EQ(record.lights.size(), version >= 2 ? 1u : 0u);
        ASSERT_EQ(record.particles.size(), version >= 2 ? 1u : 0u);
        if (version >= 2) {
            const auto& l = *record.lights[0];
            EXPECT_EQ(std::make_tuple(l.x, l.y, l.z, l.dr, l.dg, l.db), std::make_tuple(1.0f, 2.0f, 3.0f, 10, 20, 30));
            // The radius comes from the record only from version 6 on. Before that, the radius is
            // 300 and rScale is 32 instead of 125.
            EXPECT_EQ(l.getRadius(), version >= 6 ? 77 : 300);
            EXPECT_EQ(l.rScale, version >= 6 ? 125 : 32);
            auto& p = *record.particles[0];
            EXPECT_FLOAT_EQ(p.getU(), 3.0f);
            EXPECT_FLOAT_EQ(p.getV(), 4.0f);
            EXPECT_EQ(p.getY(), 40);
            EXPECT_EQ(p.getBitmapName(), "spark.png");
            EXPECT_TRUE(p.isOneOriginForced());
            EXPECT_TRUE(p.isPermanent());
            EXPECT_TRUE(p.isActive());
            if (version >= 7) {
                ASSERT_NE(p.getGroupIDs(), nullptr);
                EXPECT_EQ(*p.getGroupIDs(), (std::vector<int16_t>{5, 9}));
            } else {
                EXPECT_EQ(p.getGroupIDs(), nullptr);
            }
            auto& e = p.getEmitter();
            auto vec = [](quilmar::core::math::Vector3D& v) { return std::make_tuple(v.x, v.y, v.z); };
            EXPECT_EQ(e.getRate(), 1.5f);
            EXPECT_EQ(e.getLoops(), 2);
            EXPECT_EQ(e.getMaxParticles(), 50);
            // The particle pool is allocated at the record's maximum of 50.
            EXPECT_EQ(e.getParticles().size(), 50u);
            EXPECT_EQ(vec(e.getOrigin()), std::make_tuple(1.0f, 2.0f, 3.0f));
            EXPECT_EQ(vec(e.getNoise()), std::make_tuple(4.0f, 5.0f, 6.0f));
            EXPECT_EQ(vec(e.getRotation()), std::make_tuple(7.0f, 8.0f, 9.0f));
            EXPECT_EQ(vec(e.getParticlePositionVelocity()), std::make_tuple(10.0f, 11.0f, 12.0f));
            EXPECT_EQ(vec(e.getParticlePositionVelNoise()), std::make_tuple(13.0f, 14.0f, 15.0f));
            EXPECT_EQ(e.getParticlePositionVelLength(), 2.0f);
            EXPECT_EQ(e.getParticlePositionVelLengthNoise(), version >= 4 ? 0.25f : 0.0f);
            EXPECT_EQ(vec(e.getParticlePositionAxel()), std::make_tuple(16.0f, 17.0f, 18.0f));
            EXPECT_EQ(vec(e.getParticleRotationVelocity()), std::make_tuple(19.0f, 20.0f, 21.0f));
            EXPECT_EQ(vec(e.getParticleRotationAxel()), std::make_tuple(22.0f, 23.0f, 24.0f));
            EXPECT_EQ(std::make_tuple(e.getParticleAlphaStart(), e.getParticleAlphaVelocity(), e.getParticleAlphaAxel()),
                      std::make_tuple(1.0f, -0.1f, 0.0f));
            EXPECT_EQ(e.getParticleSizeStart(), 8.0f);
            EXPECT_EQ(e.getParticleSizeNoise(), version >= 5 ? 0.5f : 0.0f);
            EXPECT_EQ(e.getLifeTime(), 900);
            EXPECT_EQ(e.getLifeNoise(), 0.1f);
        }
    }
}

TEST_F(MapArchiveTest, CorruptRecordsLeaveTheCellEmptyAndTheMapUsable) {
    testsupport::LogCapture log;
    Bytes hugeCount;
    // The header claims 30000 entries, but no entry bytes follow.
    hugeCount.i32(7).i16(30000);
    Bytes missingModel;
    missingModel.i32(1).i16(1);
    entry(missingModel, 1, 0, 0, 0, 0, "m/none.mdl");
    Bytes nan;
    nan.i32(1).i16(1);
    // 0x7FC00000 is a quiet NaN, given as the u of an otherwise valid entry.
    entry(nan, 1, std::bit_cast<float>(0x7FC00000), 0, 0, 0, "m/small.mdl");
    Bytes truncated;
    // Version 7 with no models, then one light. The emitter after it stops after its group count
    // and one float.
    truncated.i32(7).i16(0).i16(1);
    light(truncated, 3);
    truncated.i16(1).i16(0).f32(1);
    // Cells 0 to 3 lie side by side at x 0, 32, 64 and 96 in a 128 × 32 map.
    MapArchive archive = write(128, 32, {{0, hugeCount.data}, {1, missingModel.data}, {2, nan.data}, {3, truncated.data}});
    for (int16_t x : {0, 32, 64, 96}) {
        auto cell = archive.getEntry(x, 0);
        ASSERT_NE(cell, nullptr) << x;
        // Each corrupt record falls back to the plain empty cell: 1024 tiles, no lights, and
        // nothing on the floor at (0, 0).
        EXPECT_EQ(cell->getModels().size(), 1024) << x;  // the empty cell
        EXPECT_TRUE(cell->getLights().empty()) << x;
        EXPECT_EQ(cell->getFloors(0, 0)->size(), 0);
    }
    EXPECT_TRUE(log.contains("is corrupt; the cell stays empty"));
}

TEST_F(MapArchiveTest, TheEmittersOfACellShareOneCapOfParticleSlots) {
    // Pools in record order take what is left; requests count after the emitter's own cap of 10,000.
    const std::vector<std::pair<std::vector<int16_t>, std::vector<size_t>>> cases{
        {{64, 64}, {64, 64}},
        {{4000, 6000}, {4000, 6000}},
        {{-5, 10000}, {0, 10000}},
        {{6000, 32767, 500, 7}, {6000, 4000, 0, 0}},
    };
    std::vector<std::pair<int, std::string>> records;
    for (size_t c = 0; c < cases.size(); ++c) {
        Bytes b;
        // A version 7 record with no models and no lights, then the number of emitters in the
        // case.
        b.i32(7).i16(0).i16(0).i16(static_cast<int16_t>(cases[c].first.size()));
        for (int16_t n : cases[c].first) emitter(b, 7, n);
        records.emplace_back(static_cast<int>(c), b.data);
    }
    // Case c becomes cell c, all in one row that is 32 tiles per case wide.
    MapArchive archive = write(32 * static_cast<int>(cases.size()), 32, records);
    testsupport::LogCapture log;
    for (size_t c = 0; c < cases.size(); ++c) {
        auto cell = archive.getEntry(static_cast<int16_t>(32 * c), 0);
        std::vector<size_t> pools;
        // The pool sizes are collected in the cell's emitter order. In the last case 32767 is
        // first cut to 10000, so the cell asks for 6000 + 10000 + 500 + 7 = 16507. The pools then
        // get 6000, the 4000 that remain, and 0 and 0.
        for (const auto& p : cell->getParticles()) pools.push_back(p->getEmitter().getParticles().size());
        EXPECT_EQ(pools, cases[c].second) << "cell " << c;
    }
    // One warning, for the one cell over the cap.
    std::vector<std::string> warnings;
    // Only the last case goes past 10000 in total, so exactly one line may contain the warning
    // text.
    std::istringstream lines(log.lines());
    for (std::string line; std::getline(lines, line);)
        if (line.find("particles; they get") != std::string::npos) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 1u) << log.lines();
    EXPECT_EQ(warnings[0].rfind("WARNING: ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("the emitters of cell 3 at 96/0 ask for 16507 particles; they get 10000 together"),
              std::string::npos)
        << warnings[0];
}

TEST_F(MapArchiveTest, ColumnsFromModelsAndSharedEntriesOfNeighbouringCells) {
    // A 2 x 2 model at (31, 0) reaches into cell 1; both records describe it.
    Bytes left, right;
    // The left record holds the big model and a water tile. The right record lists the same big
    // model again.
    left.i32(1).i16(2);
    entry(left, 1, 31, 0, 5, 0, "m/big.mdl");
    entry(left, 1, 3, 4, 2, MapEntryConstants::WATER, "m/small.mdl");
    right.i32(1).i16(1);
    entry(right, 1, 31, 0, 5, 0, "m/big.mdl");
    MapArchive archive = write(64, 32, {{0, left.data}, {1, right.data}});
    auto a = archive.getEntry(0, 0);
    auto b = archive.getEntry(32, 0);
    ASSERT_EQ(a->getModels().size(), 2);
    ASSERT_EQ(b->getModels().size(), 1);
    const auto& shared = b->getModels().get(0);
    // Both records describe the model at (31, 0), and the right cell holds the same shared entry
    // object as the left one.
    EXPECT_TRUE(shared == a->getModels().get(0) || shared == a->getModels().get(1));
    // Each cell takes only its own tiles of the footprint.
    EXPECT_EQ(a->getFloors(31, 1)->size(), 1);
    EXPECT_EQ(a->getFloors(31, 1)->elementAt(0)->getY(), 5);
    EXPECT_EQ(a->getFloors(31, 2)->size(), 0);
    // Local (0, 0) of cell 1 is global (32, 0), which is inside the footprint. Local (1, 0), which
    // is x 33, is not.
    EXPECT_EQ(b->getFloors(0, 0)->size(), 1);
    EXPECT_EQ(b->getFloors(1, 0)->size(), 0);
    auto water = a->getFloors(3, 4)->elementAt(0);
    EXPECT_TRUE(water->isWater());
    EXPECT_EQ(water->getY(), 2);
    // The shared big model is counted once, together with the water entry.
    EXPECT_EQ(archive.getLoadedModelEntries().size(), 2);
}

TEST_F(MapArchiveTest, TheCacheEvictsByDistanceAroundAMovingPlayer) {
    // A cache of four cells. The map is 256 × 256, which is eight cells per row, and the only
    // record is in cell 18 (tiles 64 to 95) with an entry at (70, 70).
    zun::tools::INIParser::setValue("cache.maparchive", "4");
    Bytes one;
    one.i32(1).i16(1);
    entry(one, 1, 70, 70, 2, 0, "m/small.mdl");
    MapArchive archive = write(256, 256, {{2 + 2 * 8, one.data}});
    // Loads the diagonal cells 0, 9, 18 and 27, which fills the cache.
    for (int16_t c : {0, 32, 64, 96}) archive.getEntry(c, c);
    EXPECT_EQ(archive.getCache().size(), 4u);
    EXPECT_EQ(archive.getLoadedModelEntries().size(), 1);
    player[0] = 100, player[1] = 100;
    // The distance is measured per axis from the cell's first tile. For cell 18 that is 100 − 64 =
    // 36, so it goes, while cell 27 at 96 and the new cell 36 stay.
    archive.getEntry(128, 128);  // full: cells more than 32 tiles from (100, 100) go
    std::vector<int32_t> kept;
    for (const auto& [index, cell] : archive.getCache()) kept.push_back(index);
    // The lists are compared in order, so the expected indexes are ascending, as getCache iterates
    // them.
    EXPECT_EQ(kept, (std::vector<int32_t>{3 + 3 * 8, 4 + 4 * 8}));
    EXPECT_EQ(archive.getLoadedModelEntries().size(), 0);  // its cell left
    // An empty cell loaded again is empty again; a record read again makes a new entry.
    player[0] = 0, player[1] = 0;
    // Reading cell 18's record again builds a new entry, and the empty cell at (0, 0) is rebuilt
    // with all 1024 tiles.
    EXPECT_EQ(archive.getEntry(64, 64)->getModels().size(), 1);
    EXPECT_EQ(archive.getEntry(0, 0)->getModels().size(), 1024);
}

// The table holds what the file gives up to the last cell with a record; the
// file is read no further than the map's cells; a short file is logged by name.
TEST_F(MapArchiveTest, TheTableOfContentsHoldsOnlyWhatTheFileGivesForTheMapsCells) {
    // A 32767 x 32767 map without a table file has no table at all.
    MapArchive bare(dir.path() + "/none.map", dir.path() + "/none.toc", 32767, 32767, 7);
    // A 32767-tile axis has ((32766 >> 5) + 1) = 1024 cells. Without a table file nothing is
    // reserved for these 1024 × 1024 cells, and every offset is EMPTY_ENTRY.
    EXPECT_EQ(bare.getTOC().capacity(), 0u);
    EXPECT_EQ(bare.getOffset(1024 * 1024 - 1), MapArchive::EMPTY_ENTRY);

    // A 100 x 50 map (8 cells): cell 5 has a record, the rest are empty; 4 MB follow the table.
    Bytes toc;
    // Cell 5 points to offset 40 with the second value 7. The 4 MB of 0x7F after the table must
    // not be read, so less than 1 MB of reads is allowed.
    for (int cell = 0; cell < 8; ++cell) toc.i32(cell == 5 ? 40 : -1).i32(cell == 5 ? 7 : 0);
    const std::string tocPath = dir.write("long.toc", toc.data + std::string(4 << 20, '\x7F'));
    // The before counter must be non-negative, or the difference would say nothing about the bytes
    // read.
    const int64_t before = testsupport::bytesReadSoFar();
    testsupport::LogCapture quiet;
    MapArchive archive(dir.path() + "/none.map", tocPath, 100, 50, 7);
    const int64_t read = testsupport::bytesReadSoFar() - before;
    EXPECT_FALSE(quiet.contains("ERROR")) << quiet.lines();
    ASSERT_GE(before, 0);
    EXPECT_LT(read, 1 << 20);
    // The flat table stops at cell 5's pair, the last cell with a record. The empty cells 6 and 7
    // after it are left out and read as EMPTY_ENTRY.
    EXPECT_EQ(archive.getTOC(), (std::vector<int32_t>{-1, 0, -1, 0, -1, 0, -1, 0, -1, 0, 40, 7}));
    EXPECT_EQ(archive.getOffset(5), 40);
    EXPECT_EQ(archive.getOffset(7), MapArchive::EMPTY_ENTRY);

    // A table that ends after three of the eight cells.
    testsupport::LogCapture log;
    Bytes shortToc;
    for (int cell = 0; cell < 3; ++cell) shortToc.i32(cell * 100).i32(0);
    // The three trailing bytes are too few for a fourth 8-byte pair, so the file ends after 3 of
    // the 8 cells, and cells 0 to 2 keep the offsets 0, 100 and 200.
    MapArchive cut(dir.path() + "/none.map", dir.write("short.toc", shortToc.data + "abc"), 100, 50, 7);
    EXPECT_TRUE(log.contains("'" + dir.path() + "/short.toc' ends after 3 of 8 cells")) << log.lines();
    EXPECT_EQ(cut.getOffset(2), 200);
    EXPECT_EQ(cut.getOffset(3), MapArchive::EMPTY_ENTRY);
}

// A record runs to the next record or the file's end: what follows the last
// record, or a gap before the next one (64 MiB of a sparse file here), is read
// no further than the chosen bound and logged with the file's name; the record
// itself still loads.
TEST_F(MapArchiveTest, ARecordIsReadNoFurtherThanTheChosenBound) {
    // A 128 × 128 map has 16 cells. The gap of 64 MiB is four times the 16777216 bytes that are
    // read for one cell.
    const int32_t gap = 64 << 20;
    // A record of one model entry at tile (x, z).
    auto record = [](int16_t x, int16_t z) {
        Bytes b;
        b.i32(7).i16(1);
        entry(b, 7, x, z, 4, 0, "m/small.mdl");
        // After the entry come a light count and an emitter count, both zero.
        b.i16(0).i16(0);
        return b.data;
    };
    struct Case {
        const char* what;
        int32_t cell;  // of 16, four a row; its record is at offset 0
        int16_t x, z;
        bool nextRecord;  // cell 15's record follows the gap
    };
    const Case cases[] = {{"after the last record", 15, 109, 105, false}, {"before the next record", 14, 77, 105, true}};
    for (const Case& c : cases) {
        Bytes toc;
        for (int32_t cell = 0; cell < 16; ++cell)
            toc.i32(cell == c.cell ? 0 : cell == 15 && c.nextRecord ? gap : -1).i32(0);
        const std::string path = dir.write("far.map", record(c.x, c.z));
        // Extending the file to the gap leaves zeros after the record, so the record seems to run
        // to the file's end, or to cell 15's record that is appended at exactly offset gap.
        std::filesystem::resize_file(path, static_cast<uintmax_t>(gap));
        if (c.nextRecord) std::ofstream(path, std::ios::binary | std::ios::app) << record(109, 105);
        MapArchive archive(path, dir.write("far.toc", toc.data), 128, 128, 7);

        testsupport::LogCapture log;
        const int64_t before = testsupport::bytesReadSoFar();
        auto cell = archive.getEntry(c.x, c.z);
        const int64_t read = testsupport::bytesReadSoFar() - before;
        ASSERT_GE(before, 0);
        // The 1 MiB over MAX_CELL_RECORD allows for other reads, while a read of the whole gap
        // would be far beyond it.
        EXPECT_LT(read, MapArchive::MAX_CELL_RECORD + (1 << 20)) << c.what;
        ASSERT_NE(cell, nullptr) << c.what;
        EXPECT_EQ(cell->getIndex(), c.cell) << c.what;
        EXPECT_EQ(cell->getModels().size(), 1) << c.what;
        EXPECT_TRUE(log.contains("ERROR: MapArchive '" + path + "': the record of cell " + std::to_string(c.cell) +
                                 " at offset 0 runs " + std::to_string(gap) +
                                 " bytes, more than the 16777216 read for one cell (a chosen bound, not what a"
                                 " cell can hold); it is read no further"))
            << c.what << "\n" << log.lines();
        if (c.nextRecord) {
            EXPECT_EQ(archive.getEntry(109, 105)->getModels().size(), 1);
        }
    }
}

// A cell exactly 32 tiles from the player on either axis and side stays; 33 tiles away it goes.
TEST_F(MapArchiveTest, EvictionKeepsCellsExactly32TilesAway) {
    // The cache takes five cells. The five cells loaded first are the one at (32, 32) and its four
    // neighbours, then the player moves and cell 15 at (96, 96) is loaded, which evicts.
    zun::tools::INIParser::setValue("cache.maparchive", "5");
    struct Case {
        int16_t px, pz;
        std::vector<int32_t> kept;  // cell indexes, 4 cells a row
    };
    const Case cases[] = {
        {32, 32, {1, 4, 5, 6, 9, 15}},
        {33, 33, {5, 6, 9, 15}},  // the cells at x 0 and at z 0 are 33 tiles before the player
        {31, 31, {1, 4, 5, 15}},  // the cells at x 64 and at z 64 are 33 tiles beyond
    };
    for (const Case& c : cases) {
        // A new archive for each case, so no cells from an earlier case are in the cache.
        MapArchive archive = write(128, 128, {});
        player[0] = 0, player[1] = 0;
        for (const auto& [x, z] : std::vector<std::pair<int16_t, int16_t>>{{32, 32}, {0, 32}, {64, 32}, {32, 0}, {32, 64}})
            archive.getEntry(x, z);
        player[0] = c.px, player[1] = c.pz;
        archive.getEntry(96, 96);
        std::vector<int32_t> kept;
        for (const auto& [index, cell] : archive.getCache()) kept.push_back(index);
        // With the player at (32, 32) every cell is at most 32 tiles away on each axis, so all
        // stay. At (33, 33) the cells at x 0 and z 0 are 33 away, and at (31, 31) the cells at 64
        // are 33 away.
        EXPECT_EQ(kept, c.kept) << c.px << "/" << c.pz;
    }
}

TEST_F(MapArchiveTest, AnArchiveThatCannotBeReadEndsTheProcess) {
    Bytes toc;
    toc.i32(0).i32(0);
    // Building the archive succeeds without the .map file, because only the table is read then.
    // The first getEntry that needs cell 0's record ends the process.
    MapArchive archive(dir.path() + "/missing.map", dir.write("m.toc", toc.data), 32, 32, 7);
    EXPECT_EXIT((testsupport::errorsToStandardError(), archive.getEntry(0, 0)), ::testing::ExitedWithCode(255),
                "IOException: cannot open '.*missing.map'");
}

}  // namespace
