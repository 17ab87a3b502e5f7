#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "ItemWorld.h"
#include "IsometricView.h"
#include "core/CharacterSlots.h"
#include "core/World.h"
#include "core/anim/Animation.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/IOConstants.h"
#include "core/doubles/WorldDoubles.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/Character.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/ScrollValue.h"
#include "kestavel/SkillType.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/Skeleton.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "tools/CapWarning.h"

namespace {

using quilmar::core::World;
using quilmar::core::collision::CollisionInterface;
using testdoubles::TestMap;
using zun::kestavel::Character;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::SkillType;

class ItemTest : public testsupport::ItemWorld {
protected:
    static int count(quilmar::core::TileStack& column, const Item& item) {
        int n = 0;
        for (int32_t i = 0; i < column.size(); ++i) n += column.elementAt(i).get() == &item;
        return n;
    }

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
    auto idZero = ItemType::getInstance(0, 10);  // the server's ids start at 0
    ASSERT_NE(idZero, nullptr);
    EXPECT_EQ(ItemType::getItem(0), idZero);

    auto local = ItemType::getInstance(-60000, 10);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->isShopItem());
    EXPECT_EQ(ItemType::getItems().size(), 2);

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
    // Removing resets the object: a character drops its floating texts.
    auto figure = std::dynamic_pointer_cast<Character>(character);
    figure->addScrollValue(zun::kestavel::ScrollValue(0, "7", 0xFF0000u));
    EXPECT_EQ(ItemType::removeItem(character), character);
    EXPECT_TRUE(figure->getScrollValues().empty());
    EXPECT_EQ(ItemType::removeItem(idZero), idZero);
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

// Objects held inside one another stop at MAX_NESTING holders: a deeper place
// is refused with one warning for all, also where what an object holds would
// go deeper, so every walk along the holders stays short.
TEST_F(ItemTest, NestingStopsAtItsCapWithOneWarning) {
    zun::tools::CapWarning::resetForTests();
    constexpr int32_t CAP = Item::MAX_NESTING;
    std::vector<std::shared_ptr<Item>> chain{ItemType::getInstance(100, 10)};
    for (int32_t i = 1; i <= CAP; ++i) {
        chain.push_back(ItemType::getInstance(100 + i, 10));
        ASSERT_TRUE(chain[i]->setPos(chain[i - 1], 0)) << i;  // chain[i] sits i holders deep
    }
    testsupport::LogCapture log;
    auto extra = ItemType::getInstance(300, 10);
    EXPECT_FALSE(extra->setPos(chain[CAP], 0));
    EXPECT_EQ(extra->getOwner(), nullptr);
    EXPECT_EQ(extra->checkHolder(*chain[CAP]), Item::HolderCheck::TOO_DEEP);
    EXPECT_TRUE(extra->setPos(chain[CAP - 1], 1));
    // A pouch with a coin in it takes two levels.
    auto pouch = ItemType::getInstance(301, 10);
    auto coin = ItemType::getInstance(302, 10);
    ASSERT_TRUE(coin->setPos(pouch, 0));
    EXPECT_FALSE(pouch->setPos(chain[CAP - 1], 2));
    EXPECT_TRUE(pouch->setPos(chain[CAP - 2], 2));
    // A ring is told apart; what an object holds counts: the outermost holder of
    // the full chain can go into nothing, the one below it into a free holder.
    EXPECT_EQ(chain[0]->checkHolder(*extra), Item::HolderCheck::HOLDS_ITSELF);
    auto stand = ItemType::getInstance(303, 10);
    EXPECT_EQ(chain[0]->checkHolder(*stand), Item::HolderCheck::TOO_DEEP);
    EXPECT_EQ(chain[1]->checkHolder(*stand), Item::HolderCheck::ALLOWED);
    const std::string warning = "WARNING: holders nested around one object: more than 32 at once";
    const std::string lines = log.lines();
    EXPECT_NE(lines.find(warning), std::string::npos) << lines;
    EXPECT_EQ(lines.find(warning), lines.rfind(warning)) << "one warning for all";
    EXPECT_FALSE(log.contains("would hold itself"));
}

// The levels an object holds follow its contents down as well as up: a chain
// taken apart, by a link leaving or by links dropped, frees its holders to
// move again, exactly as deep as what they still hold allows.
TEST_F(ItemTest, NestingLevelsFallWhenAChainIsTakenApart) {
    constexpr int32_t CAP = Item::MAX_NESTING;
    // A tower of empty holders: tower[j] puts what it takes j + 1 holders deep.
    std::vector<std::shared_ptr<Item>> tower{ItemType::getInstance(500, 10)};
    for (int32_t j = 1; j < CAP; ++j) {
        tower.push_back(ItemType::getInstance(500 + j, 10));
        ASSERT_TRUE(tower[j]->setPos(tower[j - 1], 0)) << j;
    }
    // What an object holding `levels` levels may go into.
    auto fits = [&](const Item& item, int32_t levels) {
        EXPECT_EQ(item.checkHolder(*tower[CAP - levels - 1]), Item::HolderCheck::ALLOWED) << levels;
        EXPECT_EQ(item.checkHolder(*tower[CAP - levels]), Item::HolderCheck::TOO_DEEP) << levels;
    };
    // setOwner does not check, so this chain runs past the cap.
    std::vector<std::shared_ptr<Item>> chain{ItemType::getInstance(100, 10)};
    for (int32_t i = 1; i <= CAP + 5; ++i) {
        chain.push_back(ItemType::getInstance(100 + i, 10));
        chain[i]->setOwner(chain[i - 1]);
    }
    EXPECT_EQ(chain[0]->checkHolder(*tower[0]), Item::HolderCheck::TOO_DEEP);
    for (size_t i = CAP - 3; i < chain.size(); ++i) ItemType::removeItem(chain[i]);
    chain.resize(CAP - 3);  // the links past chain[CAP - 4] are gone
    fits(*chain[0], CAP - 4);
    chain[11]->setPos(false, 0, 6, 6, 0);  // a link leaves for the map, taking its own
    fits(*chain[0], 10);
    fits(*chain[11], CAP - 15);
    chain[4]->setOwner(chain[11]);  // and one moves to another holder
    fits(*chain[0], 3);
    fits(*chain[11], CAP - 15);
    fits(*chain[8], 2);
    EXPECT_TRUE(chain[0]->setPos(tower[CAP - 4], 0));
    EXPECT_EQ(chain[0]->getOwner(), tower[CAP - 4].get());
}

// Announcing a new object is the server's duty: in the client it changes
// neither the object, its holder nor the map, and says nothing.
TEST_F(ItemTest, SendNewItemLeavesEverythingAsItWas) {
    auto box = ItemType::getInstance(2, 10);
    auto stone = placed(3, 10, 5, 5);
    auto held = ItemType::getInstance(4, 10);
    held->setPos(box, 2);
    testsupport::LogCapture log;
    stone->sendNewItem(nullptr, nullptr, 0, true);
    held->sendNewItem(nullptr, nullptr, 2, false);
    EXPECT_EQ(log.lines(), "");
    EXPECT_EQ(count(*map->getFloors(5, 5), *stone), 1);
    EXPECT_EQ(stone->getXIndex(), 5);
    EXPECT_EQ(stone->getMenge(), 1);
    EXPECT_EQ(held->getOwnerItem(), box);
    EXPECT_EQ(held->getSlotIndex(), 2);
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

namespace {

using quilmar::core::CharacterSlots;
using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;
using quilmar::core::math::Vector3D;

constexpr float PI = 3.1415927f;
const Matrix& VIEW = testsupport::ISOMETRIC_VIEW;

// Items that carry light, particles and 3D parts: the sample character (type
// 30) and a helmet worn on the left or on a slot of neither side (type 31).
class CarriedItemTest : public testsupport::ItemWorld {
protected:
    CarriedItemTest() {
        humanModels();
        std::filesystem::copy(std::filesystem::path(testsupport::sampleRoot().path()) / "data/particles",
                              std::filesystem::path(dir.path()) / "data/particles",
                              std::filesystem::copy_options::recursive);
        dir.write("data/models/items/red.png",
                  testsupport::PngWriter::rgb(4, 4, std::vector<uint32_t>(16, 0xFFFF0000u), true));
        itemType(30, "Character", "sprite = characters/human/human.mdl\n");
        itemType(31, "Item",
                 "sprite = flat.mdl\nleft3DModel = items/helmet/helmet.mdl\nrightTexture = items/red.png\n"
                 "particles = 1, 2, 3 , 4,5,6, fire/torch.ptl\nlight = FF8010 120\n");
    }
};

TEST_F(CarriedItemTest, LightAndParticlesComeFromTheType) {
    ASSERT_TRUE(testsupport::startDisplay());
    auto helmet = ItemType::getInstance(1, 31);
    ASSERT_NE(helmet, nullptr);
    ASSERT_NE(helmet->getLight(), nullptr);
    EXPECT_EQ(helmet->getLight()->dr, 0xFF);
    EXPECT_EQ(helmet->getLight()->dg, 0x80);
    EXPECT_EQ(helmet->getLight()->db, 0x10);
    EXPECT_EQ(helmet->getLight()->getRadius(), 120);

    ASSERT_NE(helmet->getParticles(), nullptr);
    ASSERT_EQ(helmet->getParticles()->size(), 1u);
    EXPECT_TRUE(helmet->getParticles()->front()->isPermanent());
    ASSERT_TRUE(helmet->getParticlesPos().has_value());
    EXPECT_EQ(helmet->getParticlesPos()->x, 4.0f);
    EXPECT_EQ(helmet->getInitialParticlePosition(CharacterSlots::LEFTARM).z, 3.0f);
    EXPECT_EQ(helmet->getInitialParticlePosition(CharacterSlots::SHIELD).z, 6.0f);
    EXPECT_EQ(helmet->getInitialParticlePosition(CharacterSlots::HEAD).z, 0.0f);

    // A temporary effect goes at the clean-up, the permanent one stays.
    auto spark = helmet->getParticles()->front()->deepCopy();
    spark->setPermanent(false);
    helmet->addParticle(spark);
    helmet->cleanupParticles();
    EXPECT_EQ(helmet->getParticles()->size(), 1u);
    auto stone = ItemType::getInstance(2, 10);
    stone->cleanupParticles();
    EXPECT_EQ(stone->getParticles(), nullptr);
    EXPECT_FALSE(stone->getParticlesPos().has_value());
    EXPECT_EQ(stone->getLight(), nullptr);

    // Broken values build no object.
    struct Case {
        const char* body;
    };
    int type = 40;
    testsupport::LogCapture log;
    for (Case c : {Case{"particles = 1,2,3,4,5\n"}, Case{"particles = 1,2,3,4,5,x\n"}, Case{"light = FFG000 10\n"},
                   Case{"light = FF0000\n"}, Case{"light = FF0000 99999\n"}}) {
        itemType(type, "Item", std::string("sprite = flat.mdl\n") + c.body);
        EXPECT_EQ(ItemType::getInstance(-1, static_cast<int16_t>(type)), nullptr) << c.body;
        ++type;
    }
}

TEST_F(CarriedItemTest, MeshesTexturesAndBonesFollowTheSlotSide) {
    auto human = ItemType::getInstance(1, 30);
    auto helmet = ItemType::getInstance(2, 31);
    ASSERT_NE(human->getSkeleton(), nullptr);
    ASSERT_NE(helmet->getRealTimeModel(CharacterSlots::LEFTARM), nullptr);
    EXPECT_EQ(helmet->getRealTimeModel(CharacterSlots::RIGHTARM), nullptr);
    EXPECT_EQ(helmet->getRealTimeModel(CharacterSlots::HEAD), helmet->getRealTimeModel(CharacterSlots::LEFTARM));
    EXPECT_EQ(helmet->getTexture(CharacterSlots::LEFTARM), nullptr);
    auto red = helmet->getTexture(CharacterSlots::HEAD);  // neither side: the right one, as no left one is named
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(helmet->getTexture(CharacterSlots::SHIELD), red);  // read once, kept

    // The helmet hangs on one of the character's own bones; nothing without a mesh or skeleton.
    zun::kestavel::threedee::Bone* bone = helmet->getSomeBone(*human, CharacterSlots::HEAD);
    ASSERT_NE(bone, nullptr);
    bool owned = false;
    for (const auto& b : human->getSkeleton()->getBones()) owned |= b.get() == bone;
    EXPECT_TRUE(owned);
    EXPECT_EQ(helmet->getSomeBone(*human, CharacterSlots::RIGHTARM), nullptr);
    EXPECT_EQ(helmet->getSomeBone(*ItemType::getInstance(3, 10), CharacterSlots::HEAD), nullptr);

    // Worn by a player character, it is scaled to the wearer and its particles move to the bone.
    EXPECT_TRUE(helmet->setPos(human, CharacterSlots::HEAD));
    EXPECT_NEAR(helmet->getFitFactor(), 1.0f / 0.9f, 1e-5f);
    EXPECT_NE(helmet->getParticlesPos()->x, 4.0f);
    EXPECT_EQ(std::dynamic_pointer_cast<Character>(human)->getSlot(CharacterSlots::HEAD), helmet);
}

TEST_F(CarriedItemTest, HeldObjectsRedrawOnlyAsPartsOfAPlayer) {
    auto human = placed(1, 30, 2, 2);
    auto helmet = ItemType::getInstance(2, 31);
    auto stone = ItemType::getInstance(3, 10);
    helmet->setPos(human, CharacterSlots::HEAD);
    stone->setPos(human, CharacterSlots::BAG);
    for (auto* item : {helmet.get(), stone.get()}) {
        item->setAbsState(5, 5, 0, 10, 10);
        item->updateScreenState();
        item->forceRedraw();
    }
    EXPECT_EQ(helmet->getLastAbsSx(), INT32_MIN);  // a mesh in its slot: drawn anew
    EXPECT_EQ(stone->getLastAbsSx(), 5);           // no mesh: nothing to redraw
}

TEST_F(CarriedItemTest, DrawingBuffersAreMadeOnceAndResized) {
    auto stone = ItemType::getInstance(1, 10);
    EXPECT_EQ(stone->getBitmapBuffer(), nullptr);
    auto colour = stone->getBitmapBuffer(16, 8);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->width, 16);
    EXPECT_EQ(stone->getBitmapBuffer(32, 4), colour);
    EXPECT_EQ(colour->width, 32);
    EXPECT_EQ(stone->getBitmapBuffer(), colour);
    auto depth = stone->getDepthMapBuffer(16, 8);
    EXPECT_NE(depth, colour);
    EXPECT_EQ(stone->getDepthMapBuffer(2, 2), depth);
}

TEST_F(ItemTest, CalcAngleCoversEveryQuadrant) {
    auto item = placed(1, 10, 5, 5);
    struct Case {
        int dx, dz;
        float angle;
    };
    for (Case c : {Case{1, 1, PI / 4}, Case{1, -1, -PI / 4 + PI}, Case{1, 0, PI / 2}, Case{-1, 1, -PI / 4 + 2 * PI},
                   Case{-1, -1, PI / 4 + PI}, Case{-1, 0, 3 * PI / 2}, Case{0, 1, 0.0f}, Case{0, -1, PI},
                   Case{0, 0, 0.0f}, Case{2, 1, static_cast<float>(std::atan(2.0))}}) {
        EXPECT_NEAR(item->calcAngle(static_cast<int16_t>(5 + c.dx), static_cast<int16_t>(5 + c.dz)), c.angle, 1e-6f)
            << c.dx << "," << c.dz;
    }
}

TEST_F(CarriedItemTest, TurnsAndAnimationsStartAtTheEngineClock) {
    auto human = placed(1, 30, 5, 5);
    zun::kestavel::Map::now = 2000;
    human->forceAngle(0.0f);
    ASSERT_EQ(human->getAnim(), Item::IDLE);
    human->setAngle(PI / 8);  // a small turn stays idle
    EXPECT_EQ(human->getAnim(), Item::IDLE);
    EXPECT_EQ(human->getStartTime(), 2000);
    EXPECT_EQ(human->getWalkTime(), 2000);
    human->setAngle(PI / 8 + PI / 2);
    EXPECT_EQ(human->getAnim(), Item::WALK);
    EXPECT_FLOAT_EQ(human->getStartAngle(), PI / 8);
    zun::kestavel::Map::now = 2100;
    human->forceAngle(0.0f);
    human->setAngle(2 * PI);  // the same facing: only the start moves
    EXPECT_EQ(human->getStartAngle(), 2 * PI);
    EXPECT_EQ(human->getEndAngle(), 0.0f);
    EXPECT_EQ(human->getStartTime(), 2000);

    human->setCurrentAnimation(quilmar::core::anim::Animation::HURT, 300);
    EXPECT_EQ(human->getAnim(), quilmar::core::anim::Animation::HURT);
    EXPECT_EQ(human->getStartTime(), 2400);

    // Turning toward a held object changes nothing; an object drawn as a sprite
    // neither animates nor keeps a turn open.
    auto stone = ItemType::getInstance(2, 10);
    stone->setPos(human, CharacterSlots::BAG);
    human->setAngle(*stone);
    EXPECT_EQ(human->getEndAngle(), 0.0f);
    auto sprite = placed(3, 10, 2, 2);
    sprite->setCurrentAnimation(quilmar::core::anim::Animation::HURT);
    EXPECT_EQ(sprite->getAnim(), Item::IDLE);
    sprite->updateScreenState();
    sprite->setAngle(PI);
    EXPECT_FLOAT_EQ(sprite->getAngle(), PI);
    EXPECT_FALSE(sprite->needsRedraw());
}

TEST_F(CarriedItemTest, AWalkEndsAfterAQuarterMoreThanOneMove) {
    auto human = placed(1, 30, 5, 5);
    TileView view(VIEW, 17.0f, 3.0f);
    zun::kestavel::Map::now = 10000;
    human->forceAngle(0.0f);
    human->setPos(true, 0, 6, 5, 0);  // a step right
    ASSERT_EQ(human->getAnim(), Item::WALK);
    const int32_t walkLength = human->getSkeleton()->getAnimLength(Item::WALK);

    human->advanceFrame(10100, true, view);  // p = 0.2: half way through the turn
    EXPECT_EQ(human->getFrame(), static_cast<int16_t>(0.2f * walkLength));
    EXPECT_NEAR(human->getAngle(), PI / 4, 1e-5f);
    EXPECT_GT(human->getBoundingBox()->at(2), 0);
    EXPECT_GT(human->getBoundingBox()->at(3), 0);
    EXPECT_TRUE(human->needsRedraw());

    // The turn takes the first 40 % of the move.
    human->advanceFrame(10190, true, view);  // p = 0.38: 95 % of the turn
    EXPECT_NEAR(human->getAngle(), 0.95f * PI / 2, 1e-5f);
    human->advanceFrame(10225, true, view);  // p = 0.45: turned
    EXPECT_FLOAT_EQ(human->getAngle(), PI / 2);

    human->advanceFrame(10625, true, view);  // p = 1.25: still walking
    EXPECT_EQ(human->getAnim(), Item::WALK);
    EXPECT_FLOAT_EQ(human->getAngle(), PI / 2);
    EXPECT_NE(human->getWalkTime(), 0);

    human->advanceFrame(10626, true, view);  // over: idle later, at a random delay
    EXPECT_EQ(human->getWalkTime(), 0);
    EXPECT_EQ(human->getAnim(), Item::IDLE);
    EXPECT_GE(human->getStartTime(), 10000 + 5000);
    EXPECT_LT(human->getStartTime(), 10000 + 10000);
    human->advanceFrame(12000, true, view);  // the idle animation has not begun yet
    EXPECT_EQ(human->getFrame(), 0);
    EXPECT_FLOAT_EQ(human->getAngle(), PI / 2);

    human->advanceFrame(12010, false, view);  // not shown moving: at rest
    EXPECT_EQ(human->getAnim(), Item::IDLE);
    EXPECT_EQ(human->getFrame(), 0);
    EXPECT_EQ(human->getAngle(), 0.0f);
}

TEST_F(CarriedItemTest, AWalkCycleKeptRunningForHoursStaysWithinTheAnimation) {
    auto human = placed(1, 30, 5, 5);
    TileView view(VIEW, 17.0f, 3.0f);
    zun::kestavel::Map::now = 1000;
    human->setPos(true, 0, 5, 6, 0);
    zun::kestavel::Map::now = 1000 + 40000000;  // the cycle was never ended by a frame
    human->setPos(true, 0, 5, 7, 0);
    human->advanceFrame(zun::kestavel::Map::now + 100, true, view);
    EXPECT_GE(human->getFrame(), 0);
    EXPECT_LT(human->getFrame(), human->getSkeleton()->getAnimLength(Item::WALK));
}

TEST_F(CarriedItemTest, MoveFinishedAfterOneTileOfTheWalk) {
    auto human = placed(1, 30, 5, 5);
    zun::kestavel::Map::now = 1000;
    human->setPos(true, 0, 5, 6, 0);
    zun::kestavel::Map::now = 1499;
    EXPECT_FALSE(human->isMoveFinished());
    zun::kestavel::Map::now = 1500;
    EXPECT_TRUE(human->isMoveFinished());
}

TEST_F(ItemTest, BoundingBoxOfCornersAndOfNone) {
    auto item = placed(1, 10, 5, 5);
    TileView view(Matrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0), 17.0f, 2.0f);
    std::vector<int32_t> box(6);
    const Vector3D corners[] = {{-1.4f, 0, 0}, {2.2f, 3, 4}};
    // The identity view at zoom 2: sx = 2x, sy = 2y, no depth.
    item->calcBoundingBox(corners, view, Vector3D::ZERO, box);
    EXPECT_EQ(box, (std::vector<int32_t>{-2, 0, 7, 6, 0, 0}));
    item->forceAngle(PI);  // turned half round about the origin
    item->calcBoundingBox(corners, view, Vector3D::ZERO, box);
    EXPECT_EQ(box[0], -4);
    EXPECT_EQ(box[2], 3 - (-4));
    item->calcBoundingBox({}, view, Vector3D::ZERO, box);
    EXPECT_EQ(box[0], INT32_MAX);
    EXPECT_EQ(box[1], INT32_MAX);
}

}  // namespace
