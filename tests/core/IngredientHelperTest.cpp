/*
 * Tests IngredientHelper, a recipe ingredient that names acceptable item types, an amount, whether
 * the items are consumed, and a location: on the map around the player, in the inventory, or
 * either. The parsing tests read and refuse the colon-separated text form. The fixture tests place
 * TestItems on a TestMap and in the player's bag, then run check, which asks whether enough units
 * are present, and wasteItems or wasteItemsByMagic, which take units in a set order and add up
 * structure points per unit taken. A clicked item passed to check or wasteItems is counted, and
 * taken first, only once.
 */
#include "core/util/IngredientHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "doubles/WorldDoubles.h"
#include "support/Capture.h"
#include "tools/Exception.h"

namespace {

using quilmar::core::util::IngredientHelper;
using namespace testdoubles;

constexpr int8_t ON_MAP = IngredientHelper::LOCATION_ON_MAP;
constexpr int8_t IN_INVENTORY = IngredientHelper::LOCATION_IN_INVENTORY;
constexpr int8_t WHATEVER = IngredientHelper::LOCATION_WHATEVER;

TEST(IngredientHelperParseTest, ParsesTheFieldTable) {
    struct Case {
        std::string text;
        std::vector<int16_t> types;
        int16_t menge;
        bool wasted;
        int8_t location;
        bool magic;
    };
    // The fields are types:amount:wasted:location with an optional fifth magic flag, and any
    // further fields are ignored. A flag is true only for some casing of true, so yes, no and 1
    // read as false. Empty fields are skipped, blanks around types are trimmed, and any int8
    // location is accepted, including 9.
    const std::vector<Case> cases = {
        {"5|7:2:true:1", {5, 7}, 2, true, 1, false},
        {"5:2:TRUE:1:yes", {5}, 2, true, 1, false},
        {"5:2:false:0:True", {5}, 2, false, 0, true},
        {"5:2:no:2:true:junk", {5}, 2, false, 2, true},
        {" 5 | 7 :2:tRuE:1", {5, 7}, 2, true, 1, false},
        {"5||7::2:::true:1:", {5, 7}, 2, true, 1, false},
        {"|5|:-3:1:-128", {5}, -3, false, -128, false},
        {"-32768|32767:32767:true:127", {-32768, 32767}, 32767, true, 127, false},
        {"5:2:true:9", {5}, 2, true, 9, false},
    };
    for (const Case& c : cases) {
        std::shared_ptr<IngredientHelper> ingredient = IngredientHelper::parseIngredient(c.text);
        EXPECT_EQ(ingredient->getTypes(), c.types) << c.text;
        EXPECT_EQ(ingredient->getMenge(), c.menge) << c.text;
        EXPECT_EQ(ingredient->isWasted(), c.wasted) << c.text;
        EXPECT_EQ(ingredient->getLocation(), c.location) << c.text;
        EXPECT_EQ(ingredient->isMagic(), c.magic) << c.text;
        // Nothing has been consumed yet, so the structure points start at 0.
        EXPECT_EQ(ingredient->getAverageStructurePoints(), 0) << c.text;
    }
}

TEST(IngredientHelperParseTest, RefusesTooFewFieldsAndBadNumbers) {
    // Fewer than four non-empty fields is an argument error, even when the separators are present.
    for (const char* text : {"5:2:true", "", "5:2", "::::"}) {
        EXPECT_THROW(IngredientHelper::parseIngredient(text), zun::tools::IllegalArgumentException) << text;
    }
    // Out-of-range numbers (40000 and 70000 for int16, 128 for int8), letters, a blank-only type,
    // a blank before the amount and a leading plus are number errors. Unlike the types, the other
    // fields are not trimmed.
    for (const char* text : {"5:x:true:1", "5:40000:true:1", "5:2:true:128", "a|7:2:true:1", "5| |7:2:true:1",
                             "5: 2:true:1", "5:2:true:+1", "70000:2:true:1"}) {
        EXPECT_THROW(IngredientHelper::parseIngredient(text), zun::tools::NumberFormatException) << text;
    }
    // An ingredient naming no item type is read; it can never be met.
    EXPECT_TRUE(IngredientHelper::parseIngredient("|:2:true:1")->getTypes().empty());
}

TEST(IngredientHelperParseTest, TextsAndNames) {
    // Types are joined with |, and an empty list gives an empty string.
    EXPECT_EQ(IngredientHelper({5, -7, 12}, 1, true, 1).getTypesAsString(), "5|-7|12");
    EXPECT_EQ(IngredientHelper({}, 1, true, 1).getTypesAsString(), "");
    // The short form leaves out the magic flag.
    EXPECT_EQ(IngredientHelper({5, 7}, 2, true, 1, true).toShortString(), "5|7:2:true:1");
    EXPECT_EQ(IngredientHelper::getLocationName(0), "Must be on map");
    EXPECT_EQ(IngredientHelper::getLocationName(1), "Must be in inventory");
    EXPECT_EQ(IngredientHelper::getLocationName(2), "Can be anywhere");
    // Numbers other than 0, 1 and 2 have no location name.
    EXPECT_EQ(IngredientHelper::getLocationName(3), "");
    EXPECT_EQ(IngredientHelper::getLocationName(-1), "");
    IngredientHelper ingredient({5, 7}, 1, false, 0);
    EXPECT_TRUE(ingredient.checkTypes(7));
    EXPECT_FALSE(ingredient.checkTypes(6));
}

// A player standing on tile (5, 5) of a 20 × 20 map, with an empty four-slot bag.
class IngredientHelperTest : public ::testing::Test {
protected:
    IngredientHelperTest() {
        World::getWorld().add(map);
        player->w = 0;
        player->x = 5;
        player->z = 5;
        equip(*player, BAG_SLOT, bag);
    }

    // Each call takes the next id, so the items made in one test are distinct. Structure points
    // default to 1 per unit.
    std::shared_ptr<TestItem> item(int16_t type, int16_t menge, int16_t structurePoints = 1) {
        auto made = std::make_shared<TestItem>(nextId++, type);
        made->menge = menge;
        made->structurePoints = structurePoints;
        return made;
    }
    std::shared_ptr<TestContainer> container(int32_t slots) {
        return std::make_shared<TestContainer>(nextId++, 50, slots);
    }
    std::shared_ptr<TestItem> onTile(int16_t x, int16_t z, int16_t type, int16_t menge, int16_t points = 1) {
        auto made = item(type, menge, points);
        placeOnMap(made, *map, x, z, 0);
        return made;
    }

    // The amount the player is found to have: the largest amount that passes.
    int32_t have(int8_t location, const ItemInterface* clicked = nullptr, int32_t distance = 0,
                 std::vector<int16_t> types = {5}) {
        // Tries amounts 0 to 200 in turn and returns one less than the first that fails, which
        // relies on check passing for every amount up to what is present. If none fails, it
        // returns 200.
        for (int16_t menge = 0; menge <= 200; ++menge) {
            if (!IngredientHelper(types, menge, false, location).check(*player, clicked, distance)) return menge - 1;
        }
        return 200;
    }

    testsupport::LogCapture log;
    WorldReset reset;
    std::shared_ptr<TestMap> map = std::make_shared<TestMap>(0, 20, 20);
    std::shared_ptr<TestPlayer> player = std::make_shared<TestPlayer>();
    std::shared_ptr<TestContainer> bag = std::make_shared<TestContainer>(500, 50, 4);
    int64_t nextId = 1;
};

TEST_F(IngredientHelperTest, TheClickedItemCountsWhereTheLocationDemands) {
    putInto(*bag, 0, item(5, 1));
    auto clicked = item(5, 2);

    // Lying on the map, out of the eight neighbours, reached from 3 tiles.
    player->reach = [&](const ItemInterface& it, int32_t range) { return &it != clicked.get() || range >= 3; };
    placeOnMap(clicked, *map, 12, 12, 0);
    // The clicked item lies far from (5, 5) but on the map. With reach 3 it counts for locations 0
    // and 2, giving 2 and 1 + 2. With reach 2 it does not count, giving 0 and 1. Location 1 sees
    // only the bag's 1.
    EXPECT_EQ(have(IN_INVENTORY, clicked.get(), 3), 1);
    EXPECT_EQ(have(ON_MAP, clicked.get(), 3), 2);
    EXPECT_EQ(have(WHATEVER, clicked.get(), 3), 3);
    EXPECT_EQ(have(ON_MAP, clicked.get(), 2), 0);
    EXPECT_EQ(have(WHATEVER, clicked.get(), 2), 1);

    // Held in the player's hand.
    removeFromMap(clicked, *map);
    equip(*player, 0, clicked);
    // In the hand, the clicked item counts for the inventory and not for the map, giving 2 + 1 =
    // 3.
    EXPECT_EQ(have(IN_INVENTORY, clicked.get(), 3), 3);
    EXPECT_EQ(have(ON_MAP, clicked.get(), 3), 0);
    EXPECT_EQ(have(WHATEVER, clicked.get(), 3), 3);
    // Location 1, amount 3: the clicked item of 2 and one in the bag pass.
    EXPECT_TRUE(IngredientHelper({5}, 3, true, IN_INVENTORY).check(*player, clicked.get(), 0));
    EXPECT_FALSE(IngredientHelper({5}, 4, true, IN_INVENTORY).check(*player, clicked.get(), 0));
    // An item of another type is no ingredient.
    EXPECT_EQ(have(IN_INVENTORY, clicked.get(), 3, {6}), 0);
}

TEST_F(IngredientHelperTest, NestedBagsCountDepthFirst) {
    // Two matching items and an empty sub-bag.
    putInto(*bag, 0, item(5, 1));
    putInto(*bag, 1, container(2));
    putInto(*bag, 2, item(5, 1));
    putInto(*bag, 3, item(6, 9));
    // The empty sub-bag and the type 6 item add nothing, leaving 1 + 1.
    EXPECT_EQ(have(IN_INVENTORY), 2);

    // One matching item and a sub-bag with two, whose own sub-bag holds four more.
    auto sub = container(3);
    auto subSub = container(1);
    putInto(*subSub, 0, item(5, 4));
    putInto(*sub, 0, item(5, 1));
    putInto(*sub, 1, subSub);
    putInto(*sub, 2, item(5, 1));
    bag->slots.assign(4, nullptr);
    putInto(*bag, 0, item(5, 1));
    putInto(*bag, 1, sub);
    // 1 in the bag plus 1 + 4 + 1 through the sub-bag and its own sub-bag gives 7. Any listed type
    // matches.
    EXPECT_EQ(have(IN_INVENTORY), 7);
    EXPECT_EQ(have(IN_INVENTORY, nullptr, 0, {7, 5}), 7);

    player->slots[BAG_SLOT] = nullptr;
    // With no bag in BAG_SLOT and an empty hand, the inventory holds nothing.
    EXPECT_EQ(have(IN_INVENTORY), 0);
}

TEST_F(IngredientHelperTest, TheSurroundingsAreTheEightNeighboursThePlayerReaches) {
    std::vector<std::shared_ptr<TestItem>> around;
    // Each neighbour gets one unit of type 5 and fifty of type 6. The player's own tile and a tile
    // two away get ten units each, which must not count.
    for (const auto& [dx, dz] : IngredientHelper::NEIGHBORS) {
        around.push_back(onTile(static_cast<int16_t>(5 + dx), static_cast<int16_t>(5 + dz), 5, 1));
        onTile(static_cast<int16_t>(5 + dx), static_cast<int16_t>(5 + dz), 6, 50);
    }
    onTile(5, 5, 5, 10);
    onTile(7, 5, 5, 10);
    map->addElement(4, 4, floorAt(0, 10));
    // Only the eight neighbour units count, and the extra element added at (4, 4) does not change
    // that.
    EXPECT_EQ(have(ON_MAP), 8);
    EXPECT_EQ(have(WHATEVER), 8);
    EXPECT_EQ(have(IN_INVENTORY), 0);

    // One unreachable neighbour item drops out, leaving 7.
    player->reach = [&](const ItemInterface& it, int32_t) { return &it != around[3].get(); };
    EXPECT_EQ(have(ON_MAP), 7);
}

TEST_F(IngredientHelperTest, MapEdgesAndPlayersOffTheMap) {
    player->x = 0;
    player->z = 0;
    onTile(1, 0, 5, 1);
    onTile(0, 1, 5, 2);
    onTile(1, 1, 5, 3);
    // At the corner, neighbours outside the map are skipped, and the three on it give 1 + 2 + 3.
    EXPECT_EQ(have(ON_MAP), 6);

    putInto(*bag, 0, item(5, 1));
    player->w = player->x = player->z = OFF_MAP;
    // With the player off the map, nothing on the map counts, but location 2 still finds the bag's
    // 1.
    EXPECT_EQ(have(ON_MAP), 0);
    EXPECT_EQ(have(WHATEVER), 1);

    player->w = 3;  // no map registered there
    player->x = player->z = 1;
    EXPECT_EQ(have(ON_MAP), 0);
}

TEST_F(IngredientHelperTest, AnUnknownLocationPassesOnlyForNothing) {
    putInto(*bag, 0, item(5, 9));
    onTile(4, 4, 5, 9);
    for (int8_t location : {int8_t{5}, int8_t{-1}, int8_t{127}}) {
        for (int16_t menge : {-1, 0, 1}) {
            // Locations 5, -1 and 127 name no place, so only an amount of 0 or less passes.
            EXPECT_EQ(IngredientHelper({5}, menge, false, location).check(*player, nullptr, 0), menge <= 0)
                << "location " << int{location} << " amount " << menge;
        }
    }
}

TEST_F(IngredientHelperTest, TheClickedItemIsCountedOnce) {
    auto clicked = item(5, 2);
    putInto(*bag, 0, clicked);
    // Found both as the clicked item and in the bag, the item still counts 2, not 4.
    EXPECT_EQ(have(IN_INVENTORY, clicked.get()), 2);
    EXPECT_EQ(have(WHATEVER, clicked.get()), 2);

    bag->slots.assign(4, nullptr);
    placeOnMap(clicked, *map, 4, 5, 0);
    // The same holds for a clicked item lying next to the player at (4, 5).
    EXPECT_EQ(have(ON_MAP, clicked.get()), 2);
    EXPECT_EQ(have(WHATEVER, clicked.get()), 2);
}

TEST_F(IngredientHelperTest, ABagInsideItselfIsSearchedOnce) {
    putInto(*bag, 0, item(5, 1));
    bag->slots[1] = bag;
    // The bag holding itself is searched once, giving 1, and the second visit is logged as a
    // warning with the bag's id 500.
    EXPECT_EQ(have(IN_INVENTORY), 1);
    EXPECT_TRUE(log.contains("WARNING: IngredientHelper: container 500 met twice"));
    // Consuming through the same loop must also come to an end.
    IngredientHelper({5}, 5, true, IN_INVENTORY).wasteItemsByMagic(*player);
    bag->slots[1] = nullptr;  // break the ownership loop
}

TEST_F(IngredientHelperTest, CheckLogsWhatItLooksFor) {
    IngredientHelper({5, 7}, 2, true, IN_INVENTORY).check(*player, nullptr, 0);
    // The log line lists the types, amount, wasted flag and location.
    EXPECT_TRUE(log.contains("INFO: suche (types, menge, verbrauch ,ort): 5|7, 2, true, 1")) << log.lines();
}

TEST_F(IngredientHelperTest, ConsumesFromTheNeighboursInOrder) {
    auto first = onTile(4, 4, 5, 2, 10);
    auto other = onTile(4, 4, 9, 3);
    auto second = onTile(5, 4, 5, 5, 20);
    auto third = onTile(6, 4, 5, 5);
    IngredientHelper ingredient({5}, 3, true, ON_MAP);
    // 3 units are needed. The 2 at (4, 4) are removed and the type 9 item there is skipped. One
    // unit comes from (5, 4), whose change of amount is announced once, and (6, 4) is not touched.
    ingredient.wasteItems(*player, nullptr, 0);

    EXPECT_TRUE(first->removed);
    EXPECT_FALSE(second->removed);
    EXPECT_EQ(second->menge, 4);
    EXPECT_EQ(second->mengeAnnouncements, 1);
    EXPECT_FALSE(other->removed);
    EXPECT_EQ(other->menge, 3);
    EXPECT_FALSE(third->removed);
    EXPECT_EQ(third->menge, 5);
    // 2 units of 10 points and 1 unit of 20.
    EXPECT_EQ(ingredient.getAverageStructurePoints(), 40);
    // The first logged value is false because no clicked item was passed.
    EXPECT_TRUE(log.contains("INFO: wasteItems (types, menge, verbrauch ,ort): false, 3, true, 0")) << log.lines();
}

TEST_F(IngredientHelperTest, WasteItemTakesAtMostWhatTheItemHolds) {
    struct Case {
        int16_t amount;
        int32_t rest;
        int16_t amountAfter;
        bool removed;
        int32_t restAfter;
        int32_t points;
    };
    // Each item has 7 points per unit. 3 units against a rest of 5 remove the item and return 2
    // with 21 points, while against a rest of 2 they leave 1 and add 14. An item of 0 or fewer
    // units is removed without adding points, and a rest of 0 or less changes nothing.
    const std::vector<Case> cases = {
        {3, 5, 3, true, 2, 21}, {3, 2, 1, false, 0, 14}, {3, 3, 3, true, 0, 21}, {0, 4, 0, true, 4, 0},
        {-2, 4, -2, true, 4, 0}, {3, 0, 3, false, 0, 0},  {3, -1, 3, false, -1, 0},
    };
    for (const Case& c : cases) {
        // A fresh ingredient per case stops the points adding up across cases.
        IngredientHelper ingredient({5}, 1, true, IN_INVENTORY);
        auto it = item(5, c.amount, 7);
        EXPECT_EQ(ingredient.wasteItem(*it, c.rest), c.restAfter) << c.amount << " " << c.rest;
        EXPECT_EQ(it->menge, c.amountAfter) << c.amount << " " << c.rest;
        EXPECT_EQ(it->removed, c.removed) << c.amount << " " << c.rest;
        // An announcement is made once, and only when the amount changed.
        EXPECT_EQ(it->mengeAnnouncements, c.amountAfter != c.amount ? 1 : 0) << c.amount << " " << c.rest;
        EXPECT_EQ(ingredient.getAverageStructurePoints(), c.points) << c.amount << " " << c.rest;
    }
}

TEST_F(IngredientHelperTest, TheBagIsConsumedOwnItemsFirstThenSubBags) {
    auto sub = container(1);
    auto deep = item(5, 3);
    putInto(*sub, 0, deep);
    putInto(*bag, 0, sub);
    auto own = item(5, 1);
    putInto(*bag, 1, own);
    auto foreign = item(9, 4);
    putInto(*bag, 2, foreign);

    // The bag's own item is taken before the sub-bag in slot 0 is entered, then one unit comes
    // from the deep item. The type 9 item is left alone.
    IngredientHelper({5}, 2, true, IN_INVENTORY).wasteItemsByMagic(*player);
    EXPECT_TRUE(own->removed);
    EXPECT_EQ(deep->menge, 2);
    EXPECT_FALSE(deep->removed);
    EXPECT_EQ(foreign->menge, 4);
}

TEST_F(IngredientHelperTest, AnywhereTakesTheBagFirstThenTheSurroundings) {
    auto inBag = item(5, 1);
    putInto(*bag, 0, inBag);
    auto near = onTile(6, 6, 5, 5);
    // Location 2 takes the bag's 1 first and the remaining 2 from (6, 6).
    IngredientHelper({5}, 3, true, WHATEVER).wasteItemsByMagic(*player);
    EXPECT_TRUE(inBag->removed);
    EXPECT_EQ(near->menge, 3);

    // Enough in the bag leaves the surroundings alone.
    bag->slots[0] = nullptr;
    auto full = item(5, 9);
    putInto(*bag, 1, full);
    IngredientHelper({5}, 3, true, WHATEVER).wasteItemsByMagic(*player);
    // The bag alone covers 3, so the neighbour keeps its 3.
    EXPECT_EQ(full->menge, 6);
    EXPECT_EQ(near->menge, 3);
}

TEST_F(IngredientHelperTest, TheClickedItemIsTakenFirstAndOnlyOnce) {
    auto clicked = item(5, 2, 4);
    auto other = item(5, 2, 1);
    putInto(*bag, 0, clicked);
    putInto(*bag, 1, other);
    IngredientHelper ingredient({5}, 3, true, IN_INVENTORY);
    // The clicked item's 2 units at 4 points go first, then 1 unit of the other item at 1 point,
    // giving 9.
    ingredient.wasteItems(*player, clicked.get(), 0);
    EXPECT_TRUE(clicked->removed);
    EXPECT_EQ(other->menge, 1);
    EXPECT_EQ(ingredient.getAverageStructurePoints(), 2 * 4 + 1);
    EXPECT_TRUE(log.contains("wasteItems (types, menge, verbrauch ,ort): true, 3, true, 1"));

    // A second run starts the points afresh; consuming by magic adds to them.
    bag->slots.assign(4, nullptr);
    auto stack = item(5, 5, 1);
    putInto(*bag, 0, stack);
    // wasteItems starts the points afresh: 3 units at 1 point give 3.
    ingredient.wasteItems(*player, nullptr, 0);
    EXPECT_EQ(stack->menge, 2);
    EXPECT_EQ(ingredient.getAverageStructurePoints(), 3);
    // Magic takes up to 3 more but finds only the 2 left, so it removes the stack and adds 2,
    // giving 5.
    ingredient.wasteItemsByMagic(*player);
    EXPECT_TRUE(stack->removed);
    EXPECT_EQ(ingredient.getAverageStructurePoints(), 5);
}

TEST_F(IngredientHelperTest, NothingIsTakenWhenNotWastedOrNothingIsNeeded) {
    auto inBag = item(5, 4);
    putInto(*bag, 0, inBag);
    auto near = onTile(4, 4, 5, 4);
    auto clicked = item(5, 4);
    equip(*player, 0, clicked);

    // Not wasted, an amount of 0 or less, and the unknown location 7 each leave every item at 4
    // units, including the clicked one in the hand.
    IngredientHelper({5}, 3, false, WHATEVER).wasteItems(*player, clicked.get(), 0);
    IngredientHelper({5}, 3, false, WHATEVER).wasteItemsByMagic(*player);
    IngredientHelper({5}, -2, true, WHATEVER).wasteItems(*player, clicked.get(), 0);
    IngredientHelper({5}, 0, true, WHATEVER).wasteItemsByMagic(*player);
    IngredientHelper({5}, 3, true, 7).wasteItems(*player, nullptr, 0);
    IngredientHelper({5}, 3, true, 7).wasteItemsByMagic(*player);
    for (const auto& it : {inBag, near, clicked}) {
        EXPECT_EQ(it->menge, 4);
        EXPECT_FALSE(it->removed);
    }
}

}  // namespace
