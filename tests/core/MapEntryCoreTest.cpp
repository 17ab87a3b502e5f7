#include "core/MapEntryCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "doubles/StillMapEntry.h"

using quilmar::core::MapEntryCore;

namespace {

// A drawable entry with a fixed place; name tells entries apart in sort results.
class Drawn : public testdoubles::StillMapEntry {
public:
    Drawn(std::string name, float u, float v, int32_t y, int32_t depth = 1)
        : name(std::move(name)), u(u), v(v), y(y), depth(depth) {}

    float getU() const override { return u; }
    float getV() const override { return v; }
    int32_t getY() const override { return y; }
    int32_t getDepth() const override { return depth; }
    int32_t getShadowDepth() const override { return depth; }
    bool isItem() const override { return false; }
    bool isTile() const override { return true; }

    std::string name;
    float u, v;
    int32_t y, depth;
};

// Like a world object: answers 0 to every comparison.
class Indifferent : public Drawn {
public:
    using Drawn::Drawn;
    int32_t compareTo(const MapEntryCore&) const override { return 0; }
};

std::string names(const std::vector<Drawn*>& queue) {
    std::string out;
    for (const Drawn* e : queue) out += e->name;
    return out;
}

}  // namespace

TEST(MapEntryCoreTest, PaintersOrderTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Drawn a, b;
        int32_t expected;
    };
    Case cases[] = {
        // Height first, whatever the rows.
        {Drawn("a", 0, 9, 0), Drawn("b", 0, 0, 10), -1},
        {Drawn("a", 0, 0, 10), Drawn("b", 0, 9, 0), 1},
        // Same height: the last covered row (v + depth - 1) ascending.
        {Drawn("a", 5, 1, 0), Drawn("b", 0, 2, 0), -1},
        {Drawn("a", 0, 3, 0, 3), Drawn("b", 0, 4, 0, 1), 1},
        // Tie on the row (3 + 2 - 1 = 4 + 1 - 1): the larger u first.
        {Drawn("a", 6, 3, 0, 2), Drawn("b", 2, 4, 0, 1), -1},
        {Drawn("a", 2, 3, 0, 2), Drawn("b", 6, 4, 0, 1), 1},
        // Same height, key and u.
        {Drawn("a", 2, 3, 0, 2), Drawn("b", 2, 4, 0, 1), 0},
        // NaN keys compare as neither greater nor smaller.
        {Drawn("a", 2, nan, 0), Drawn("b", 1, 4, 0), -1},
        {Drawn("a", nan, nan, 0), Drawn("b", 1, 4, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.compareTo(c.b), c.expected) << c.a.u << "/" << c.a.v << "/" << c.a.y << " vs " << c.b.u << "/"
                                                  << c.b.v << "/" << c.b.y;
    }
}

TEST(MapEntryCoreTest, RowKeyIsComputedInSinglePrecision) {
    // In float both keys become 16777220 (exactly they are 16777218 and 16777219),
    // so the rows tie and the column decides.
    Drawn a("a", 0, 16777216.0f, 0, 3);
    Drawn b("b", 1, 16777220.0f, 0, 1);
    EXPECT_EQ(a.compareTo(b), 1);
}

TEST(MapEntryCoreTest, SortIsStableAscending) {
    Drawn e1("1", 0, 5, 10), e2("2", 3, 0, 0), e3("3", 1, 0, 0), e4("4", 3, 0, 0), e5("5", 0, 1, 0);
    std::vector<Drawn*> queue{&e1, &e2, &e3, &e4, &e5};
    MapEntryCore::sortByDrawOrder(queue);
    // Height 0 first; row 0 before row 1; within row 0 larger u first, equal ones in input order.
    EXPECT_EQ(names(queue), "24351");

    // Long queues go through the merge steps; equal entries keep their input order.
    std::vector<std::unique_ptr<Drawn>> owned;
    std::vector<Drawn*> many;
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        owned.push_back(std::make_unique<Drawn>(std::to_string(i), static_cast<float>(random() % 3),
                                                static_cast<float>(random() % 4), static_cast<int32_t>(random() % 3)));
        many.push_back(owned.back().get());
    }
    std::vector<Drawn*> expected = many;
    std::stable_sort(expected.begin(), expected.end(), [](Drawn* a, Drawn* b) { return a->compareTo(*b) < 0; });
    MapEntryCore::sortByDrawOrder(many);
    EXPECT_EQ(many, expected);
}

TEST(MapEntryCoreTest, SortToleratesEntriesThatAnswerZero) {
    // World objects answer 0 to everything, so the answers are not a strict weak
    // order: the sort must still finish with every entry exactly once.
    std::vector<std::unique_ptr<Drawn>> owned;
    std::vector<std::shared_ptr<Drawn>> queue;
    for (int i = 0; i < 100; ++i) {
        float u = static_cast<float>((i * 7) % 5);
        if (i % 3 == 0) {
            queue.push_back(std::make_shared<Indifferent>("w" + std::to_string(i), u, 0, 0));
        } else {
            queue.push_back(std::make_shared<Drawn>("m" + std::to_string(i), u, static_cast<float>(i % 4), i % 2));
        }
    }
    std::vector<std::shared_ptr<Drawn>> before = queue;
    MapEntryCore::sortByDrawOrder(queue);
    std::vector<std::shared_ptr<Drawn>> sortedCopy = queue;
    auto byAddress = [](const auto& a, const auto& b) { return a.get() < b.get(); };
    std::sort(before.begin(), before.end(), byAddress);
    std::sort(sortedCopy.begin(), sortedCopy.end(), byAddress);
    EXPECT_EQ(before, sortedCopy);

    // Only indifferent entries: the order stays as it was.
    Indifferent a("a", 0, 9, 9), b("b", 5, 0, 0), c("c", 1, 1, 1);
    std::vector<Drawn*> still{&a, &b, &c};
    MapEntryCore::sortByDrawOrder(still);
    EXPECT_EQ(names(still), "abc");
}

// The screen origin goes back to what it was when a test ends.
struct OriginGuard {
    MapEntryCore::ScreenOrigin saved = MapEntryCore::screenOrigin;
    ~OriginGuard() { MapEntryCore::screenOrigin = saved; }
};

TEST(MapEntryCoreTest, RedrawFollowsPositionAndSelection) {
    OriginGuard guard;
    MapEntryCore::screenOrigin = {39, 48, -7};
    Drawn e("e", 0, 0, 0);
    EXPECT_FALSE(e.needsRedraw());  // all zero
    e.setState(1, 2, 3, 60, 70);
    EXPECT_EQ(e.getAbsSx(), 40);
    EXPECT_EQ(e.getAbsSy(), 50);
    EXPECT_EQ(e.getAbsSz(), -4);
    EXPECT_EQ(e.getSx(), 1);
    EXPECT_EQ(e.getSy(), 2);
    EXPECT_EQ(e.getSz(), 3);
    EXPECT_EQ(e.getSw(), 60);
    EXPECT_EQ(e.getSh(), 70);
    EXPECT_EQ(e.getLastAbsSx(), 0);  // last values stay until drawn
    EXPECT_TRUE(e.needsRedraw());

    e.updateScreenState();
    EXPECT_FALSE(e.needsRedraw());
    EXPECT_EQ(e.getLastAbsSx(), 40);
    EXPECT_EQ(e.getLastAbsSy(), 50);
    EXPECT_EQ(e.getLastSw(), 60);
    EXPECT_EQ(e.getLastSh(), 70);

    e.resetScreenState();
    EXPECT_EQ(e.getLastAbsSx(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(e.getLastAbsSy(), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(e.needsRedraw());
    e.updateScreenState();

    e.setState(1, 2, 3, 99, 99);  // only the size changed
    EXPECT_FALSE(e.needsRedraw());
    e.setOcclusion(2);
    EXPECT_FALSE(e.needsRedraw());

    e.setSelected(true);
    EXPECT_TRUE(e.isSelected());
    EXPECT_FALSE(e.wasSelected());
    EXPECT_TRUE(e.needsRedraw());
    e.updateScreenState();
    EXPECT_TRUE(e.wasSelected());
    EXPECT_EQ(e.getScreenCoords().lastOcclusion, 2);
}

// An entry keeps its absolute place: its relative one follows the origin, and
// both wrap as 32-bit sums do, so that every relative place reads back as set.
TEST(MapEntryCoreTest, RelativePlacesAreTheAbsoluteOnesMinusTheOrigin) {
    OriginGuard guard;
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min(), MAX = std::numeric_limits<int32_t>::max();
    struct Case {
        MapEntryCore::ScreenOrigin origin;
        int32_t sx, sy, sz;
        int32_t absSx, absSy, absSz;
    };
    for (const Case& c : {Case{{0, 0, 0}, 5, -6, 7, 5, -6, 7}, Case{{100, -200, 300}, 5, -6, 7, 105, -206, 307},
                          Case{{MAX, 1, MIN}, 1, MAX, -1, MIN, MIN, MAX}, Case{{MIN, -1, 1}, -1, MIN, MAX, MAX, MAX, MIN}}) {
        MapEntryCore::screenOrigin = c.origin;
        Drawn e("e", 0, 0, 0);
        e.setState(c.sx, c.sy, c.sz, 8, 9);
        EXPECT_EQ(e.getAbsSx(), c.absSx) << c.sx;
        EXPECT_EQ(e.getAbsSy(), c.absSy) << c.sy;
        EXPECT_EQ(e.getAbsSz(), c.absSz) << c.sz;
        EXPECT_EQ(e.getSx(), c.sx);
        EXPECT_EQ(e.getSy(), c.sy);
        EXPECT_EQ(e.getSz(), c.sz);
        // The player moved by (3, -4, 5): the still entry's relative place moves the other way.
        MapEntryCore::screenOrigin = {MapEntryCore::wrapAdd(c.origin.x, 3), MapEntryCore::wrapSub(c.origin.y, 4),
                                        MapEntryCore::wrapAdd(c.origin.z, 5)};
        EXPECT_EQ(e.getSx(), MapEntryCore::wrapSub(c.sx, 3));
        EXPECT_EQ(e.getSy(), MapEntryCore::wrapAdd(c.sy, 4));
        EXPECT_EQ(e.getSz(), MapEntryCore::wrapSub(c.sz, 5));
        EXPECT_EQ(e.getAbsSx(), c.absSx);
    }
}

TEST(MapEntryCoreTest, OcclusionBits) {
    Drawn e("e", 0, 0, 0);
    struct Case {
        int8_t code;
        bool occluder, occludee;
    };
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        e.setOcclusion(c.code);
        EXPECT_EQ(e.getOcclusion(), c.code);
        EXPECT_EQ(e.isOccluder(), c.occluder);
        EXPECT_EQ(e.isOccludee(), c.occludee);
    }
}
