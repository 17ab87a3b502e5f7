// The demo world's type, recipe and quest files written by the sample-data
// generator, read back through the client's tables and built into objects.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SampleTheme.h"
#include "core/World.h"
#include "core/doubles/WorldDoubles.h"
#include "core/quests/Quest.h"
#include "kestavel/Ammo.h"
#include "kestavel/Animal.h"
#include "kestavel/Armour.h"
#include "kestavel/BonusArmour.h"
#include "kestavel/BonusItem.h"
#include "kestavel/BonusWeapon.h"
#include "kestavel/Book.h"
#include "kestavel/Character.h"
#include "kestavel/Container.h"
#include "kestavel/Depot.h"
#include "kestavel/DistanceWeapon.h"
#include "kestavel/Food.h"
#include "kestavel/IO.h"
#include "kestavel/IdentifyEntries.h"
#include "kestavel/ItemType.h"
#include "kestavel/LootContainer.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/Money.h"
#include "kestavel/Monster.h"
#include "kestavel/Npc.h"
#include "kestavel/Potion.h"
#include "kestavel/SkillType.h"
#include "kestavel/Torch.h"
#include "kestavel/UseEntries.h"
#include "kestavel/Weapon.h"
#include "kestavel/particles/ParticleEffect.h"
#include "support/Files.h"
#include "support/Capture.h"

namespace {

using namespace zun::kestavel;

// Clears every static table and cache these tests fill, both when a test starts and when it ends,
// so the type, skill, recipe, quest, effect and model data read in one test cannot carry over to
// the next, even after a failed assertion.
class DemoTypesTest : public ::testing::Test {
protected:
    DemoTypesTest() { reset(); }
    ~DemoTypesTest() override { reset(); }
    // Map::now is a shared static clock; it goes back to 0 here so that a time set by one test
    // does not reach another.
    static void reset() {
        quilmar::core::World::getWorld().clear();
        ItemType::resetForTests();
        SkillType::resetForTests();
        UseEntries::resetForTests();
        IdentifyEntries::resetForTests();
        Depot::resetForTests();
        quilmar::core::quests::Quest::resetForTests(std::nullopt);
        particles::ParticleEffect::resetForTests();
        Model::resetForTests();
        IO::resetForTests();
        Map::now = 0;
    }

    // The effects' editor model is fixed by its first use, for the life of the
    // program; it is taken here, in an empty folder, as the other tests take
    // it, so that the torch's flames below leave no trace in later tests.
    int32_t effectOffset = testsupport::inEmptyFolder(particles::ParticleEffect::EDITOR_Y_OFFSET);
    // Must stay declared after effectOffset: members are built in declaration order, so the offset
    // is read inside the empty folder before the fixture moves into the sample root, and the root
    // is left first when the fixture is destroyed.
    testsupport::InSampleRoot inRoot;
};

// dynamic_cast also accepts subclasses, so this shows only that an item is at least a T; the case
// for type 33 compares typeid instead to demand a plain Item.
template <typename T>
bool is(const Item& item) {
    return dynamic_cast<const T*>(&item) != nullptr;
}

TEST_F(DemoTypesTest, EveryTypeBuildsItsClassWithItsKindAnswers) {
    // kinds joins the true answers in the order of the add calls below, separated by single
    // spaces, so an expected string must follow that order.
    struct Case {
        int16_t type;
        std::function<bool(const Item&)> isClass;
        std::string kinds;  // the kind questions answered true
    };
    const Case cases[] = {
        {1, is<Character>, "character player"},
        {10, is<Weapon>, "weapon"},
        {11, is<BonusWeapon>, "weapon"},
        {12, is<DistanceWeapon>, "distance"},
        {13, is<Ammo>, "ammo"},
        {14, is<Torch>, "torch"},
        {20, is<Armour>, "armour"},
        {21, is<BonusArmour>, "armour"},
        {22, is<BonusItem>, ""},
        {30, is<Book>, "book"},
        {31, is<Potion>, "potion"},
        {32, is<Food>, "food"},
        {33, [](const Item& i) { return typeid(i) == typeid(Item); }, ""},
        {34, is<Money>, "money"},
        {40, is<Container>, "container"},
        {41, is<Container>, "container"},
        {42, is<Depot>, "container"},
        {43, is<Container>, "container"},
        {50, is<Npc>, "character npc"},
        {60, is<Animal>, "character animal"},
        {61, is<Monster>, "character animal monster"},
    };
    testsupport::LogCapture log;
    int64_t id = 100;
    for (const Case& c : cases) {
        // The braced list is evaluated left to right, so each case takes two fresh ids: the first
        // case gets 100, then -50000 - 101 = -50101, which leaves id at 102; the second id is the
        // shop one.
        for (int64_t objectId : {id++, int64_t{-50000} - id++}) {  // in the world and in a shop
            auto item = ItemType::getInstance(objectId, c.type);
            ASSERT_NE(item, nullptr) << c.type << " " << objectId;
            EXPECT_TRUE(c.isClass(*item)) << c.type;
            std::string kinds;
            // A monster, for example, gives "character animal monster"; because the whole string
            // is compared, a missing answer and an extra true one both fail.
            auto add = [&](bool answer, const char* name) {
                if (answer) kinds += kinds.empty() ? name : std::string(" ") + name;
            };
            add(item->isCharacter(), "character");
            add(item->isPlayer(), "player");
            add(item->isNPC(), "npc");
            add(item->isAnimal(), "animal");
            add(item->isMonster(), "monster");
            add(item->isWeapon(), "weapon");
            add(item->isDistanceWeapon(), "distance");
            add(item->isAmmo(), "ammo");
            add(item->isTorch(), "torch");
            add(item->isArmour(), "armour");
            add(item->isBook(), "book");
            add(item->isPotion(), "potion");
            add(item->isFood(), "food");
            add(item->isMoney(), "money");
            add(item->isContainer(), "container");
            add(item->isBonusItem(), "bonus");
            add(item->isLootContainer(), "loot");
            EXPECT_EQ(kinds, c.kinds) << c.type;
            // Every type, whether in the world or in a shop, must also find its model and a type
            // name.
            EXPECT_NE(item->getModel(), nullptr) << c.type;
            EXPECT_TRUE(item->getTypeName().has_value()) << c.type;
        }
    }
    // Checked once after all cases because the capture spans the whole loop; messages from the
    // loot container built below come later and are not checked.
    EXPECT_EQ(log.lines().find("ERROR"), std::string::npos) << log.lines();
    EXPECT_EQ(log.lines().find("WARNING"), std::string::npos) << log.lines();
    // Loot comes from its own factory, built on type 43, which the table above answers only as a
    // container; it must still have eight slots and a very small thumbnail.
    auto loot = ItemType::createLootContainer(500, 43, 100, 3000);
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->getMaxSlots(), 8);
    EXPECT_NE(loot->getThumbnailVerySmall(), nullptr);
}

TEST_F(DemoTypesTest, TheBowTakesTheArrowsAndTheShopShowsTheTypeValues) {
    // dynamic_pointer_cast gives null if the type builds another class, and the assertion catches
    // that before any member is called.
    auto bow = std::dynamic_pointer_cast<DistanceWeapon>(ItemType::createShopItem(-50001, 12, 1));
    ASSERT_NE(bow, nullptr);
    // 13 is the ammo type in the table of the previous test.
    EXPECT_TRUE(bow->checkAmmo(13));
    EXPECT_TRUE(bow->isTwoHanded());
    EXPECT_EQ(bow->getStructurePoints(), 100);
    EXPECT_EQ(bow->getOffense(0), 10.0f);
    auto shield = std::dynamic_pointer_cast<Armour>(ItemType::createShopItem(-50002, 21, 1));
    EXPECT_EQ(shield->getDefense(0), 6.0f);

    // The torch's flames show only while it burns.
    auto torch = std::dynamic_pointer_cast<Torch>(ItemType::getInstance(7, 14));
    ASSERT_NE(torch, nullptr);
    // A torch that has not burnt yet carries no particles; it holds exactly one only after both a
    // burning time and a light are set.
    EXPECT_EQ(torch->getParticles(), nullptr);
    torch->setBurningTime(600);
    torch->setLight(torch->getRefLight()->copy());
    ASSERT_NE(torch->getParticles(), nullptr);
    EXPECT_EQ(torch->getParticles()->size(), 1u);
    // Put out on the demo map, it leaves its flames to die out on the map cell.
    IO::loadWorld();
    auto map = std::dynamic_pointer_cast<Map>(quilmar::core::World::getWorld().getMap(0));
    ASSERT_NE(map, nullptr);
    // Places the torch on map 0 at cell 30, 40, the archive entry read below.
    torch->forcePos(0, 30, 40, 0);
    // Counted first, so the check below is relative to whatever particles the demo map already
    // keeps at that cell.
    const size_t before = map->getArchive()->getEntry(30, 40)->getParticles().size();
    // Putting the torch out records 590 as its burning time, drops its own particles and adds
    // exactly one effect to the cell.
    torch->extinguish(590);
    EXPECT_EQ(torch->getParticles(), nullptr);
    EXPECT_EQ(torch->getBurningTime(), 590);
    EXPECT_EQ(map->getArchive()->getEntry(30, 40)->getParticles().size(), before + 1);
}

TEST_F(DemoTypesTest, SkillsRecipesAndTheQuestReadBack) {
    // std::any_cast throws if the stored value is not a std::string, which also fails the test;
    // skill 3 is the baking skill the quest below asks for.
    EXPECT_EQ(std::any_cast<std::string>(SkillType::getTypeValue(3, "name")), "Baking");
    EXPECT_EQ(std::any_cast<std::string>(SkillType::getTypeValue(5, SkillType::IS_MAGIC)), "true");
    EXPECT_EQ(SkillType::getTypes().size(), 5);

    // 33 is the grain type and 32 the food type of the first test's table, so the one recipe using
    // grain makes bread.
    auto fromGrain = UseEntries::getProductByIngredient(33);
    ASSERT_EQ(fromGrain->size(), 1);
    EXPECT_EQ(fromGrain->get(0)->getProductType(), 32);
    EXPECT_EQ(UseEntries::getEntries().size(), 2);
    EXPECT_TRUE(IdentifyEntries::contains(22));

    // The quest is finished for a player with three loaves in a pouch of the
    // backpack and baking at level 2.
    auto quest = quilmar::core::quests::Quest::getQuest(1);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->getName(), "Bread_for_the_trader");
    EXPECT_EQ(quest->getConditions().size(), 2u);
    EXPECT_EQ(quest->getPresents().size(), 1u);
    EXPECT_EQ(quest->getReward().size(), 2u);

    // The bread sits two containers deep: the backpack is in the bag slot, the pouch in its slot
    // 5, and three loaves in the pouch's slot 0, so the quest's count must reach into nested
    // containers.
    testdoubles::TestPlayer player;
    auto backpack = std::dynamic_pointer_cast<Container>(ItemType::getInstance(1, 40));
    player.slots[testdoubles::BAG_SLOT] = backpack;
    auto pouch = ItemType::getInstance(2, 40);
    pouch->setPos(backpack, 5);
    auto bread = ItemType::getInstance(3, 32);
    bread->setMenge(3);
    bread->setPos(pouch, 0);
    testsupport::LogCapture log;
    // Three checks on one player: without skill 3 the quest fails, with baking at level 2 it
    // finishes, and with only two loaves it fails again.
    EXPECT_FALSE(quest->isFinished(player)) << "baking is missing";
    player.skills.add(std::make_shared<testdoubles::TestSkill>(3, 2));
    EXPECT_TRUE(quest->isFinished(player));
    bread->setMenge(2);
    EXPECT_FALSE(quest->isFinished(player));

    // The bread recipe wants two grain in the inventory.
    auto grain = ItemType::getInstance(4, 33);
    grain->setMenge(2);
    grain->setPos(backpack, 0);
    player.skills.add(std::make_shared<testdoubles::TestSkill>(3, 1));
    auto recipe = fromGrain->get(0);
    for (const auto& ingredient : recipe->getIngredients()) EXPECT_TRUE(ingredient->check(player, nullptr, 0));
}

}  // namespace
