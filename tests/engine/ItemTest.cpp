#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/IOConstants.h"
#include "core/doubles/WorldDoubles.h"
#include "kestavel/Character.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/SkillType.h"
#include "support/Capture.h"
#include "support/Files.h"

namespace {

using quilmar::core::World;
using quilmar::core::collision::CollisionInterface;
using testdoubles::TestMap;
using zun::kestavel::Character;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::SkillType;

// Item and skill type files and sprite models below a scratch data folder,
// read from inside it; map 0 is a 10 × 10 field with ground at 0.
class ItemTest : public ::testing::Test {
protected:
    ItemTest() {
        reset();
        model("flat", 1, 1, 40, "");
        model("long", 2, 1, 40, "");
        model("long3d", 2, 1, 40, "Graphics\n{\n thumb = 'none.png'\n 3DModel = 'x.mesh'\n}\n");
        itemType(10, "Item", "sprite = flat.mdl\nname = Stone\nis_moveable = TRUE\nis_unique = yes\n");
        itemType(11, "Player", "sprite = flat.mdl\nweight = 7\n");
        itemType(12, "Item", "sprite = long.mdl\nis_unique = true\nstructurepoints = 30\n");
        itemType(13, "Item", "sprite = long3d.mdl\n");
        itemType(14, "Item", "sprite = flat.mdl\nis_unique = true\n");
        World::getWorld().add(map);
        map->fill(-10, 10);
    }
    ~ItemTest() override {
        World::getWorld().clear();
        reset();
    }
    static void reset() {
        ItemType::resetForTests();
        SkillType::resetForTests();
        zun::kestavel::Model::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        zun::kestavel::IO::resetForTests();
        zun::kestavel::Map::now = 0;
    }
    void model(const std::string& name, int w, int d, int height, const std::string& extra) {
        std::string stacks;
        for (int x = 0; x < w; ++x)
            for (int z = 0; z < d; ++z)
                stacks += " stack" + std::to_string(x) + "x" + std::to_string(z) + " = 0," + std::to_string(height) +
                          "," + std::to_string(height) + "\n";
        dir.write("data/models/" + name + ".mdl", "CollisionData\n{\n width = " + std::to_string(w) +
                                                      "\n depth = " + std::to_string(d) +
                                                      "\n shadowWidth = 1\n shadowDepth = 3\n" + stacks + "}\n" + extra);
    }
    // A type with the required keys unless body replaces them.
    void itemType(int type, const std::string& cls, const std::string& body, bool required = true) {
        std::string text = "type = " + std::to_string(type) + "\nclass = " + cls + "\n" + body;
        if (required && body.find("weight") == std::string::npos) text += "weight = 3\n";
        if (required) text += "lowerTol = 20\nupperTol = 5\n";
        dir.write("data/itemtypes/t" + std::to_string(type) + ".itp", text);
    }
    std::shared_ptr<Item> placed(int64_t id, int16_t type, int16_t x, int16_t z) {
        auto item = ItemType::getInstance(id, type);
        item->setPos(false, 0, x, z, 0);
        return item;
    }
    static int count(quilmar::core::TileStack& column, const Item& item) {
        int n = 0;
        for (int32_t i = 0; i < column.size(); ++i) n += column.elementAt(i).get() == &item;
        return n;
    }

    testsupport::TempDir dir;
    testsupport::WorkingFolder here{dir.path()};
    std::shared_ptr<TestMap> map = std::make_shared<TestMap>(0, 10, 10);
};

TEST_F(ItemTest, ConstructionReadsTheTypeKeys) {
    itemType(20, "Item",
             "sprite = flat.mdl\nweight = 9\nskill = 4\nminimum_skill = 12\nplayerslot = 3 4\ncollisionChecker = 1\n");
    auto item = ItemType::getInstance(-3, 20);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getMenge(), 1);
    EXPECT_EQ(item->getStructurePoints(), -1);
    EXPECT_FLOAT_EQ(item->getSpeed(), 0.002f);
    EXPECT_EQ(item->getWIndex(), Item::OFF_MAP);
    EXPECT_EQ(item->getXIndex(), Item::OFF_MAP);
    EXPECT_EQ(item->getZIndex(), Item::OFF_MAP);
    EXPECT_EQ(item->getLowerTol(), 20);
    EXPECT_EQ(item->getUpperTol(), 5);
    EXPECT_EQ(item->getSkillType(), 4);
    EXPECT_EQ(item->getMinimumSkill(), 12);
    ASSERT_NE(item->getPlayerSlots(), nullptr);
    EXPECT_EQ(*item->getPlayerSlots(), (std::vector<int8_t>{3, 4}));
    EXPECT_EQ(&item->getCollisionChecker(), CollisionInterface::COL_CHECKERS()[1]);
    EXPECT_EQ(item->getHeight(), 40);
    EXPECT_FALSE(item->isMovable());

    auto stone = ItemType::getInstance(-4, 10);
    EXPECT_TRUE(stone->isMovable());  // "TRUE"
    EXPECT_FALSE(stone->isUnique());  // "yes"
    EXPECT_EQ(stone->getSkillType(), -1);
    EXPECT_EQ(stone->getPlayerSlots(), nullptr);
    EXPECT_EQ(stone->getTypeName(), "Stone");
    EXPECT_EQ(stone->getClassName(), "Item");
    EXPECT_EQ(stone->getComment(), std::nullopt);
    stone->setMenge(4);
    EXPECT_EQ(stone->getWeight(), 12);
}

TEST_F(ItemTest, BrokenTypesBuildNoObject) {
    struct Case {
        int type;
        std::string body;
        bool required;
    };
    for (const Case& c : {Case{30, "sprite = flat.mdl\nweight = 1\nupperTol = 1\n", false},  // no lowerTol
                          Case{31, "sprite = flat.mdl\nskill = 2\n", true},                  // no minimum_skill
                          Case{32, "sprite = flat.mdl\ncollisionChecker = 3\n", true},
                          Case{33, "sprite = flat.mdl\nweight = heavy\n", true},
                          Case{34, "sprite = flat.mdl\nplayerslot = 3 x\n", true}}) {
        itemType(c.type, "Item", c.body, c.required);
    }
    for (int type = 30; type <= 34; ++type) {
        testsupport::LogCapture log;
        EXPECT_EQ(ItemType::getInstance(7, static_cast<int16_t>(type)), nullptr) << type;
        EXPECT_TRUE(log.contains("returning null, class not found: Item")) << type;
        EXPECT_EQ(ItemType::getItem(7), nullptr);
    }
}

TEST_F(ItemTest, FactoryRegistersByIdAndReportsUnknownClasses) {
    itemType(40, "Dragon", "sprite = flat.mdl\n");
    testsupport::LogCapture log;
    auto character = ItemType::getInstance(5, 11);
    ASSERT_NE(character, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Character>(character), nullptr);
    EXPECT_EQ(ItemType::getItem(5), character);

    auto local = ItemType::getInstance(-60000, 10);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->isShopItem());
    EXPECT_EQ(ItemType::getItems().size(), 1);

    EXPECT_EQ(ItemType::getInstance(6, 40), nullptr);
    std::string lines = log.lines();
    size_t first = lines.find("WARNING: class not found: zun.kestavel.Dragon");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(lines.find("WARNING: class not found: zun.kestavel.Dragon", first + 1), std::string::npos);
    EXPECT_NE(lines.find("ERROR: returning null, class not found: Dragon"), std::string::npos);

    EXPECT_EQ(ItemType::getInstance(6, 999), nullptr);
    EXPECT_TRUE(log.contains("Could not find type entry for type: 999"));

    log.out.clear();
    EXPECT_FALSE(ItemType::getTypeValue(10, "nothing").has_value());
    EXPECT_EQ(log.lines(), "");
    EXPECT_FALSE(ItemType::getTypeValue(998, "name").has_value());
    EXPECT_TRUE(log.contains("WARNING: zun.kestavel.ItemType.getTypeValue():  Could not find type entry for type: 998"));

    EXPECT_EQ(ItemType::removeItem(local), nullptr);
    EXPECT_EQ(ItemType::removeItem(character), character);
    EXPECT_EQ(ItemType::getItems().size(), 0);
}

TEST_F(ItemTest, EditorIdsCopiesAndShopItems) {
    EXPECT_EQ(ItemType::getNextEditorId(), 1);
    auto stone = ItemType::getInstance(9, 10);
    stone->setMenge(3);
    auto copied = stone->copy();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getID(), 2);
    EXPECT_EQ(copied->getMenge(), 3);
    EXPECT_EQ(ItemType::getItem(2), copied);

    testsupport::LogCapture log;
    auto shop = ItemType::createShopItem(-50001, 12, 2);
    EXPECT_EQ(shop->getMenge(), 2);
    EXPECT_EQ(shop->getStructurePoints(), 30);
    auto broken = ItemType::createShopItem(-50002, 14, 1);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getStructurePoints(), -1);
    EXPECT_TRUE(log.contains("ERROR: ITP-File for \"null[Item]\", typeID: 14 is corrupt: structurepoints are missing"));
    EXPECT_EQ(ItemType::createShopItem(-50003, 999, 1), nullptr);
}

TEST_F(ItemTest, SetPosFillsAndClearsTileColumns) {
    auto item = ItemType::getInstance(1, 12);  // 2 × 1 sprite
    zun::kestavel::Map::now = 1000;
    item->setPos(true, 0, 3, 4, 0);  // from off the map: no move
    EXPECT_EQ(item->getStartX(), 3);
    EXPECT_EQ(item->getStartZ(), 4);
    EXPECT_EQ(item->getStartTime(), 0);
    EXPECT_EQ(item->getY(), 0);
    EXPECT_EQ(count(*map->getFloors(3, 4), *item), 1);
    EXPECT_EQ(count(*map->getFloors(4, 4), *item), 1);
    EXPECT_EQ(item->getSlotIndex(), Item::NOT_IN_SLOT);

    item->setPos(true, 0, 3, 5, 0);  // a step down
    EXPECT_EQ(item->getDirection(), CollisionInterface::DOWN);
    EXPECT_EQ(item->getStartZ(), 4);
    EXPECT_EQ(item->getWalkTime(), 1000);
    EXPECT_EQ(item->getAnim(), Item::WALK);
    EXPECT_EQ(count(*map->getFloors(3, 4), *item), 0);
    EXPECT_EQ(count(*map->getFloors(4, 5), *item), 1);
    EXPECT_EQ(item->getWidth(), 2);  // a sprite keeps its footprint when facing changes

    zun::kestavel::Map::now = 1200;
    item->setPos(true, 0, 4, 5, 0);  // a step right keeps the running walk
    EXPECT_EQ(item->getWalkTime(), 1000);
    EXPECT_EQ(item->getStartTime(), 1200);
    EXPECT_FLOAT_EQ(item->getAngle(), static_cast<float>(std::numbers::pi / 2));

    // A stale object of the same id in a column is replaced, never doubled.
    item->addToMap(0, 4, 5, 0);
    EXPECT_EQ(map->getFloors(4, 5)->getItemIndex(*item), map->getFloors(4, 5)->size() - 1);
    EXPECT_EQ(count(*map->getFloors(4, 5), *item), 1);

    testsupport::LogCapture log;
    item->setPos(true, 0, 40, 5, 0);  // outside the map: refused
    item->setPos(true, 3, 1, 1, 0);   // no such map
    EXPECT_EQ(item->getXIndex(), 4);
    EXPECT_TRUE(log.contains("is outside the world"));

    // Near the edge only the tiles that exist are used.
    item->setPos(false, 0, 9, 9, 0);
    EXPECT_EQ(count(*map->getFloors(9, 9), *item), 1);
    item->removeFromMap();
    EXPECT_EQ(count(*map->getFloors(9, 9), *item), 0);
}

TEST_F(ItemTest, ThreeDeeFootprintTurnsWithTheFacing) {
    auto item = placed(1, 13, 2, 2);
    EXPECT_EQ(item->getWidth(), 2);
    item->setPos(true, 0, 3, 2, 0);  // right
    EXPECT_EQ(item->getWidth(), 1);
    EXPECT_EQ(item->getDepth(), 2);
    EXPECT_EQ(item->getShadowDepth(), 2);
    EXPECT_EQ(count(*map->getFloors(3, 3), *item), 1);
}

TEST_F(ItemTest, SetPosWithCollisionCheckUsesTheRules) {
    auto item = placed(1, 10, 2, 2);
    map->addElement(3, 2, testdoubles::floorAt(0, 300));  // a wall to the right
    EXPECT_EQ(item->checkCollision(2, 3), 0);
    EXPECT_EQ(item->checkCollision(3, 2), CollisionInterface::COLLISION);
    EXPECT_FALSE(item->setPos(0, 3, 2, true));
    EXPECT_EQ(item->getXIndex(), 2);
    EXPECT_TRUE(item->setPos(0, 2, 3, true));
    EXPECT_EQ(item->getZIndex(), 3);

    // An object 40 high is more than the step tolerance of 20.
    auto block = placed(2, 10, 1, 3);
    EXPECT_EQ(item->checkCollision(1, 3), CollisionInterface::COLLISION);
    block->removeFromMap();
    EXPECT_EQ(item->checkCollision(1, 3), 0);
}

TEST_F(ItemTest, OwnershipLeavesTheMapAndRefusesLoops) {
    auto bag = placed(1, 10, 1, 1);
    auto box = ItemType::getInstance(2, 10);
    auto stone = placed(3, 10, 5, 5);
    EXPECT_TRUE(stone->setPos(box, 4));
    EXPECT_EQ(count(*map->getFloors(5, 5), *stone), 0);
    EXPECT_EQ(stone->getWIndex(), Item::OFF_MAP);
    EXPECT_EQ(stone->getSlotIndex(), 4);
    EXPECT_FALSE(stone->setPos(box, 4));
    EXPECT_TRUE(box->setPos(bag, 0));
    EXPECT_EQ(stone->getRootOwner(), static_cast<quilmar::core::interfaces::ItemInterface*>(bag.get()));
    EXPECT_EQ(bag->getRootOwner(), nullptr);
    EXPECT_EQ(count(*map->getFloors(1, 1), *bag), 1);

    testsupport::LogCapture log;
    EXPECT_FALSE(bag->setPos(stone, 0));  // bag holds box holds stone
    EXPECT_FALSE(bag->setPos(bag, 0));
    EXPECT_EQ(bag->getOwner(), nullptr);
    EXPECT_TRUE(log.contains("it would hold itself"));

    // Placing on a map drops the holder.
    stone->setPos(false, 0, 6, 6, 0);
    EXPECT_EQ(stone->getOwner(), nullptr);
    EXPECT_EQ(stone->getSlotIndex(), Item::NOT_IN_SLOT);
    EXPECT_FLOAT_EQ(bag->calcDistance(*box), 0.0f);
}

TEST_F(ItemTest, DistancesAndVisibility) {
    auto a = placed(1, 10, 2, 2);
    auto b = placed(2, 10, 3, 2);
    EXPECT_FLOAT_EQ(a->calcDistance(*b), 0.0f);
    b->setPos(false, 0, 4, 2, 0);
    EXPECT_FLOAT_EQ(a->calcDistance(*b), 1.0f);
    EXPECT_FLOAT_EQ(b->calcDistance(*a), 1.0f);
    // 120 height units above a's top with tile size 80.
    EXPECT_FLOAT_EQ(a->calcDistance(*b, 2, 2, 160), 1.5f);

    struct Case {
        int16_t x, z;
        bool visible;
    };
    for (Case c : {Case{12, 16, true}, Case{20, 1, false}, Case{-20, 0, true}}) {
        b->forcePos(0, static_cast<int16_t>(2 + c.x), static_cast<int16_t>(2 + c.z), 0);
        EXPECT_EQ(a->isVisible(*b), c.visible) << c.x << "," << c.z;
    }
}

TEST_F(ItemTest, SkillTypesAnswerWithoutLogging) {
    dir.write("data/skilltypes/s.stp", "type = 3\nname = Swords\n");
    SkillType::getTypes();  // the first use reads the folder
    testsupport::LogCapture log;
    EXPECT_EQ(std::any_cast<std::string>(SkillType::getTypeValue(3, SkillType::NAME)), "Swords");
    EXPECT_FALSE(SkillType::getTypeValue(3, SkillType::LEVEL).has_value());
    EXPECT_FALSE(SkillType::getTypeValue(4, SkillType::NAME).has_value());
    EXPECT_EQ(log.lines(), "");
}

}  // namespace
