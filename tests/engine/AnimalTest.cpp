/*
 * Checks creatures built from item types: per-region hit point maxima and labels, attackability,
 * the type checks, refused definitions, the 16-bit total, and what copy() carries over. The
 * ItemTypeFolder fixture's itemType registers a type id with a class name and property text, and
 * make<T> builds an instance of that type with the given instance id.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ItemTypeFolder.h"
#include "kestavel/Animal.h"
#include "kestavel/Monster.h"
#include "kestavel/Npc.h"

namespace {

using zun::kestavel::Animal;
using zun::kestavel::ItemType;
using zun::kestavel::Monster;
using zun::kestavel::Npc;

// Regions are indexed in this order, 0 head to 5 right leg, which is why getMaxHitpoints(5) is 8.
// The six maxima sum to 66.
const std::string HIT_POINTS =
    "hitpointshead = 10\nhitpointsbody = 30\nhitpointsarmleft = 5\nhitpointsarmright = 6\n"
    "hitpointslegleft = 7\nhitpointslegright = 8\n";

class AnimalTest : public testsupport::ItemTypeFolder {};

TEST_F(AnimalTest, RegionsLabelsAndAttackability) {
    itemType(50, "Animal", HIT_POINTS + "labelhead = Snout\nlabellegright = Hind leg\nisAttackable = TRUE\n");
    itemType(51, "Monster", HIT_POINTS + "isAttackable = yes\n");
    // Type 52 drops the head line and puts a 40000 head in front, and the test expects that
    // instance to be refused.
    itemType(52, "Animal", "hitpointshead = 40000\n" + HIT_POINTS.substr(HIT_POINTS.find('\n') + 1));
    itemType(53, "Monster", "hitpointshead = 10\n");
    auto wolf = make<Animal>(1, 50);
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->getMaxHitpoints(0), 10);
    EXPECT_EQ(wolf->getMaxHitpoints(5), 8);
    // Index 6 is past the last region and gives 0; labels exist only where one was set, and -1
    // gives none.
    EXPECT_EQ(wolf->getMaxHitpoints(6), 0);
    EXPECT_EQ(wolf->getMaxHitpoints(), 66);
    EXPECT_EQ(wolf->getLabel(0), "Snout");
    EXPECT_EQ(wolf->getLabel(5), "Hind leg");
    EXPECT_EQ(wolf->getLabel(1), std::nullopt);
    EXPECT_EQ(wolf->getLabel(-1), std::nullopt);
    EXPECT_TRUE(wolf->isAttackable());
    EXPECT_EQ(wolf->getSpawnGroupId(), Animal::NO_SPAWN_GROUP);
    EXPECT_TRUE(wolf->isAnimal());
    EXPECT_FALSE(wolf->isPlayer());
    EXPECT_FALSE(wolf->isMonster());

    auto troll = make<Monster>(2, 51);
    ASSERT_NE(troll, nullptr);
    EXPECT_TRUE(troll->isMonster());
    EXPECT_TRUE(troll->isAnimal());
    // "yes" does not make a Monster attackable, while "TRUE" did for the Animal.
    EXPECT_FALSE(troll->isAttackable());

    testsupport::LogCapture log;
    EXPECT_EQ(ItemType::getInstance(3, 52), nullptr);
    EXPECT_EQ(ItemType::getInstance(4, 53), nullptr);
    // Type 53 lacks every key but the head, and the refusal is logged naming the missing body key.
    EXPECT_TRUE(log.contains("\"hitpointsbody\" is missing"));
}

TEST_F(AnimalTest, TheSumOfTheMaximaIsA16BitValue) {
    std::string big = "hitpointshead = 30000\nhitpointsbody = 30000\nhitpointsarmleft = 0\nhitpointsarmright = 0\n"
                      "hitpointslegleft = 0\nhitpointslegright = 0\n";
    itemType(54, "Animal", big);
    // 30000 + 30000 = 60000 wraps as int16_t to 60000 - 65536 = -5536.
    EXPECT_EQ(make<Animal>(1, 54)->getMaxHitpoints(), static_cast<int16_t>(60000 - 65536));
}

TEST_F(AnimalTest, CopiesTakeTheirOwnStateAlong) {
    itemType(50, "Animal", HIT_POINTS);
    itemType(60, "Npc", "");
    auto wolf = make<Animal>(1, 50);
    wolf->setSpawnGroupId(4);
    wolf->setSpeed(0.004f);
    wolf->setMenge(3);
    auto wolfCopy = std::dynamic_pointer_cast<Animal>(wolf->copy());
    ASSERT_NE(wolfCopy, nullptr);
    EXPECT_EQ(wolfCopy->getSpawnGroupId(), 4);
    EXPECT_EQ(wolfCopy->getSpeed(), 0.004f);
    EXPECT_EQ(wolfCopy->getMenge(), 3);
    // The copy gets an ID of its own, above zero.
    EXPECT_GT(wolfCopy->getID(), 0);

    auto trader = make<Npc>(2, 60);
    ASSERT_NE(trader, nullptr);
    EXPECT_TRUE(trader->isNPC());
    EXPECT_FALSE(trader->isPlayer());
    trader->setBuyCatalog("weapons");
    trader->setSellCatalog("junk");
    trader->setRepairCatalog("smith");
    trader->setIdentifyCatalog("lore");
    trader->setDialog("greeting.txt");
    trader->setHasDialogs(true);
    trader->setHasCatalogs(true);
    trader->setSpeed(0.001f);
    trader->setName("Gunnar");
    auto traderCopy = std::dynamic_pointer_cast<Npc>(trader->copy());
    ASSERT_NE(traderCopy, nullptr);
    EXPECT_EQ(traderCopy->getBuyCatalog(), "weapons");
    EXPECT_EQ(traderCopy->getSellCatalog(), "junk");
    EXPECT_EQ(traderCopy->getRepairCatalog(), "smith");
    EXPECT_EQ(traderCopy->getIdentifyCatalog(), "lore");
    EXPECT_EQ(traderCopy->getDialog(), "greeting.txt");
    EXPECT_EQ(traderCopy->getSpeed(), 0.001f);
    EXPECT_EQ(traderCopy->getName(), "Gunnar");
    // The catalogs, dialog, speed and name carry over, but hasDialogs and hasCatalogs come back
    // false in the copy.
    EXPECT_FALSE(traderCopy->hasDialogs());
    EXPECT_FALSE(traderCopy->hasCatalogs());
}

}  // namespace
