/*
 * Tests the collision rules. It covers the result codes and their texts, the direction of a step,
 * and the three shared checkers with their fallback. A table of one-tile steps gives each case the
 * arrival height expected under the walking, hovering and flying checkers. stepAll builds a fresh
 * 5 × 5 world for every checker from element lists. It places a test item at (1, 1) and asks the
 * checker for the height at (2, 1).
 */
#include "core/collision/CollisionInterface.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/collision/DefaultCollisionChecker.h"
#include "core/collision/FlyCollisionChecker.h"
#include "core/collision/HoverCollisionChecker.h"
#include "doubles/WorldDoubles.h"
#include "support/Capture.h"

using namespace testdoubles;
using quilmar::core::collision::CollisionInterface;

TEST(CollisionInterfaceTest, ResultCodesAndTheirTexts) {
    struct Case {
        int32_t code;
        const char* text;
    };
    for (Case c : {Case{CollisionInterface::OUT_OF_REACH, "item is out of reach"},
                   Case{CollisionInterface::NOT_MOVABLE, "item not movable"},
                   Case{CollisionInterface::TOO_HEAVY, "item is too heavy"},
                   Case{CollisionInterface::NOT_TOP_OF_STACK, "item is not top of stack"},
                   Case{CollisionInterface::NO_PROPER_SKILL, "skill missing or too low"},
                   Case{CollisionInterface::WRONG_SLOT, "wrong slot"},
                   Case{CollisionInterface::SECOND_SLOT_FULL, "second slot full"},
                   Case{CollisionInterface::SLOT_FULL, "slot not free"},
                   Case{CollisionInterface::CONTAINER_CLOSED, "container is not open"},
                   Case{CollisionInterface::DEPOT_FULL, "depot is full"},
                   Case{CollisionInterface::WRONG_PLAYER, "wrong player"},
                   // No text: success, a failed height and codes that name nothing.
                   Case{CollisionInterface::OK, ""}, Case{COLLISION, ""}, Case{-12, ""}, Case{3, ""}}) {
        // Only the named failure codes have a text. OK, COLLISION and codes that name nothing give
        // "".
        EXPECT_EQ(CollisionInterface::getErrorText(c.code), c.text) << c.code;
    }
    // COLLISION is the smallest int32, so it can never be a real height.
    EXPECT_EQ(COLLISION, -2147483647 - 1);
    EXPECT_EQ(CollisionInterface::LIFTABLE + CollisionInterface::PUSHABLE, 3);
    EXPECT_EQ(CollisionInterface::PUTABLE, 4);
    EXPECT_EQ(CollisionInterface::DISTANCE_TOL, 20);
}

TEST(CollisionInterfaceTest, DirectionsOfSteps) {
    const CollisionInterface& rules = CollisionInterface::DEFAULT_COL();
    struct Case {
        int32_t oldX, oldZ, x, z;
        int8_t direction;
    };
    // Worked cases: (5,5) to (9,4) changes z by -1 and answers UP even though x changed by 4. No
    // movement answers DOWN.
    for (Case c : {Case{5, 5, 5, 6, CollisionInterface::DOWN}, Case{5, 5, 6, 5, CollisionInterface::RIGHT},
                   Case{5, 5, 5, 4, CollisionInterface::UP}, Case{5, 5, 4, 5, CollisionInterface::LEFT},
                   Case{5, 5, 5, 5, CollisionInterface::DOWN},  // no movement
                   Case{5, 5, 9, 4, CollisionInterface::UP},    // a change of z wins over x
                   Case{5, 5, 1, 6, CollisionInterface::DOWN}}) {
        EXPECT_EQ(rules.getDirection(c.oldX, c.oldZ, c.x, c.z), c.direction)
            << c.oldX << "," << c.oldZ << " -> " << c.x << "," << c.z;
    }
    EXPECT_EQ(CollisionInterface::getDirectionText(CollisionInterface::DOWN), "down");
    EXPECT_EQ(CollisionInterface::getDirectionText(CollisionInterface::RIGHT), "right");
    EXPECT_EQ(CollisionInterface::getDirectionText(CollisionInterface::UP), "up");
    EXPECT_EQ(CollisionInterface::getDirectionText(CollisionInterface::LEFT), "left");
    EXPECT_EQ(CollisionInterface::getDirectionText(4), "");
    EXPECT_EQ(CollisionInterface::getDirectionText(-1), "");
}

TEST(CollisionInterfaceTest, TheThreeSharedRuleSets) {
    const auto& checkers = CollisionInterface::COL_CHECKERS();
    // The set is one shared object, so a second call returns the same address.
    EXPECT_EQ(&checkers, &CollisionInterface::COL_CHECKERS());
    EXPECT_EQ(checkers[0]->toString(), "quilmar.core.collision.DefaultCollisionChecker");
    EXPECT_EQ(checkers[1]->toString(), "quilmar.core.collision.HoverCollisionChecker");
    EXPECT_EQ(checkers[2]->toString(), "quilmar.core.collision.FlyCollisionChecker");
    EXPECT_EQ(&CollisionInterface::DEFAULT_COL(), checkers[0]);
    EXPECT_FALSE(checkers[0]->isYVariable());
    EXPECT_FALSE(checkers[1]->isYVariable());
    EXPECT_TRUE(checkers[2]->isYVariable());

    testsupport::LogCapture log;
    // Values 0 to 2 choose their checker without logging anything.
    for (int64_t value : {0, 1, 2}) EXPECT_EQ(&CollisionInterface::getChecker(value), checkers[value]);
    EXPECT_TRUE(log.lines().empty());
    // A value from an item type that names no rule set walks, and says so.
    EXPECT_EQ(&CollisionInterface::getChecker(3), checkers[0]);
    EXPECT_EQ(&CollisionInterface::getChecker(-1), checkers[0]);
    EXPECT_TRUE(log.contains("WARNING: CollisionInterface.getChecker: no collision checker 3, walking rules used"));
    EXPECT_TRUE(log.contains("no collision checker -1"));
}

namespace {

// One element of the column a step goes to.
struct Element {
    // FLOOR and WATER become collision data in the map; CHARACTER and OBJECT become test items.
    enum Kind { FLOOR, WATER, CHARACTER, OBJECT } kind;
    // The surface of a floor is y + avgHeight and its full top is y + height.
    int32_t y, height, avgHeight;
};

// Worked numbers: surface 5 gives y -5 and height 10, so both the surface and the full top are at
// 5.
Element floorWithSurface(int32_t surface) { return {Element::FLOOR, surface - 10, 10, 10}; }

// A one-tile object at (1, 1), standing at y on the element with surface
// `source` (none when empty), steps right onto (2, 1) whose column holds `target`.
struct StepCase {
    const char* name;
    int32_t y;
    // The stepping item's lower and upper tolerances.
    int16_t lowerTol, upperTol;
    int32_t height;
    std::vector<Element> source;
    std::vector<Element> target;
    int32_t walk, hover, fly;
};

// The arrival heights of one step under the walking, hovering and flying rules.
std::array<int32_t, 3> stepAll(const StepCase& c) {
    std::array<int32_t, 3> answers{};
    for (size_t rules = 0; rules < 3; ++rules) {
        WorldReset reset;
        auto map = std::make_shared<TestMap>(0, 5, 5);
        World::getWorld().add(map);
        // Other items get ids from 101 up, never 1, which is the stepping item.
        int64_t id = 100;
        auto addAll = [&](int16_t x, const std::vector<Element>& elements) {
            for (const Element& e : elements) {
                if (e.kind == Element::FLOOR || e.kind == Element::WATER) {
                    map->addElement(x, 1,
                                    std::make_shared<TestCollisionData>(e.y, e.height, e.avgHeight,
                                                                        e.kind == Element::WATER));
                } else {
                    auto other = std::make_shared<TestItem>(++id);
                    other->y = e.y;
                    other->height = e.height;
                    other->character = e.kind == Element::CHARACTER;
                    map->addElement(x, 1, other);
                }
            }
        };
        addAll(1, c.source);
        addAll(2, c.target);
        auto item = std::make_shared<TestItem>(1);
        item->lowerTol = c.lowerTol;
        item->upperTol = c.upperTol;
        item->height = c.height;
        placeOnMap(item, *map, 1, 1, c.y);
        // Returns the arrival height at (2, 1), or COLLISION when the step is refused.
        answers[rules] = CollisionInterface::COL_CHECKERS()[rules]->check(World::getWorld(), *item, 2, 1);
    }
    return answers;
}

}  // namespace

TEST(CollisionInterfaceTest, OneTileStepsUnderTheThreeRuleSets) {
    const Element ground = floorWithSurface(0);
    // -10 + 10 gives surface 0, and -10 + 30 gives full top 20.
    const Element slope{Element::FLOOR, -10, 30, 10};        // surface 0, full top 20
    // -20 + 9 gives surface -11, and -20 + 20 gives full top 0.
    const Element steepDown{Element::FLOOR, -20, 20, 9};     // surface -11, full top 0
    const Element platform{Element::FLOOR, 50, 10, 10};      // bottom 50, surface 60
    const Element water{Element::WATER, -10, 10, 10};        // surface 0
    const Element lowCharacter{Element::CHARACTER, 0, 5, 5};  // an animal lying on the ground
    const Element lowObject{Element::OBJECT, 0, 5, 5};
    // With height 50 and upper tolerance 5, an element starting at 45 leaves room and one at 44
    // does not.
    const Element ceiling45{Element::FLOOR, 45, 20, 20};
    const Element ceiling44{Element::FLOOR, 44, 20, 20};
    // Lower tolerance 10, height 50, upper tolerance 5 unless a case says otherwise.
    const std::vector<StepCase> cases = {
        {"flat", 0, 10, 5, 50, {ground}, {ground}, 0, 0, 0},
        {"up by L", 0, 10, 5, 50, {ground}, {floorWithSurface(10)}, 10, COLLISION, 10},
        {"up by L + 1", 0, 10, 5, 50, {ground}, {floorWithSurface(11)}, COLLISION, COLLISION, COLLISION},
        // Hovering keeps the height and the floor 5 above reaches into the object;
        // flying rises by its whole lower tolerance.
        {"up by 5", 0, 10, 5, 50, {ground}, {floorWithSurface(5)}, 5, COLLISION, 10},
        {"down by L", 10, 10, 5, 50, {floorWithSurface(10)}, {ground}, 0, 10, 10},
        {"down by L + 1", 11, 10, 5, 50, {floorWithSurface(11)}, {ground}, COLLISION, 11, 11},
        {"no element beneath, up by L", 0, 10, 5, 50, {}, {floorWithSurface(10)}, 10, COLLISION, 10},
        {"no element beneath, up by L + 1", 0, 10, 5, 50, {}, {floorWithSurface(11)}, COLLISION, COLLISION,
         COLLISION},
        {"up from a slope whose full top is more than L above the feet", 0, 10, 5, 50, {slope},
         {floorWithSurface(5)}, COLLISION, COLLISION, 10},
        {"down onto a slope steeper than L", 0, 10, 5, 50, {ground}, {steepDown}, COLLISION, 0, 0},
        {"water", 0, 10, 5, 50, {ground}, {water}, COLLISION, 0, 0},
        {"a character blocks", 0, 10, 5, 50, {ground}, {ground, lowCharacter}, COLLISION, COLLISION, 10},
        {"an object within L is climbed", 0, 10, 5, 50, {ground}, {ground, lowObject}, 5, COLLISION, 10},
        {"head room: an element starting at 45", 0, 10, 5, 50, {ground}, {ground, ceiling45}, 0, 0, 0},
        {"head room: an element starting at 44", 0, 10, 5, 50, {ground}, {ground, ceiling44}, COLLISION,
         COLLISION, COLLISION},
        {"at height 30 over flat ground", 30, 10, 5, 50, {ground}, {ground}, COLLISION, 30, 30},
        // The first element in column order that passes wins, not the highest.
        {"platform first", 0, 100, 0, 10, {ground}, {platform, ground}, 60, 0, 100},
        {"ground first", 0, 100, 0, 10, {ground}, {ground, platform}, 0, 0, 0},
        {"empty target column", 0, 10, 5, 50, {ground}, {}, COLLISION, COLLISION, COLLISION},
    };
    // The three checkers are compared separately, so a failure names which rules disagree.
    for (const StepCase& c : cases) {
        std::array<int32_t, 3> answers = stepAll(c);
        EXPECT_EQ(answers[0], c.walk) << "walking: " << c.name;
        EXPECT_EQ(answers[1], c.hover) << "hovering: " << c.name;
        EXPECT_EQ(answers[2], c.fly) << "flying: " << c.name;
    }
}
