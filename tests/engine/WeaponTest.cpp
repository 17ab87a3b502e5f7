/*
 * Builds item objects from text type definitions and checks what each class reads from them:
 * weapons, armour, distance weapons, torches, food and money. Each test registers definitions with
 * itemType(typeId, class, text), then builds objects with make<T>(objectId, typeId) or
 * ItemType::getInstance. In these tests the ids -50001 and -50002 are shop items, which read their
 * values from the type and must have every required key. Positive ids are objects in the world,
 * which start at zero and take values through setters. A failed build returns null and logs a
 * line, which LogCapture collects for the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ItemTypeFolder.h"
#include "kestavel/Ammo.h"
#include "kestavel/Armour.h"
#include "kestavel/BonusArmour.h"
#include "kestavel/DistanceWeapon.h"
#include "kestavel/Food.h"
#include "kestavel/Money.h"
#include "kestavel/Torch.h"
#include "kestavel/Weapon.h"
#include "kestavel/lighting/Light.h"

namespace {

using zun::kestavel::Ammo;
using zun::kestavel::Armour;
using zun::kestavel::DistanceWeapon;
using zun::kestavel::Food;
using zun::kestavel::ItemType;
using zun::kestavel::Money;
using zun::kestavel::Torch;
using zun::kestavel::Weapon;

const std::string OFFENCES =
    "offence_puncture = 1\noffence_crash = 2\noffence_slash = 3\noffence_fire = 10\n"
    "offence_ice = 5\noffence_shock = 6\noffence_acid = 7\noffence_poison = 8\n";

class WeaponTest : public testsupport::ItemTypeFolder {};

TEST_F(WeaponTest, OffencesComeFromTheTypeOnlyForShopItems) {
    // "secondplayerslot = 4 2" is what makes the weapon two-handed, with second slots {4, 2}.
    itemType(10, "Weapon", OFFENCES + "secondplayerslot = 4 2\n");
    auto world = make<Weapon>(3, 10);
    ASSERT_NE(world, nullptr);
    // An object in the world leaves all eight offences at zero, even though its type defines them.
    for (int kind = 0; kind < 8; ++kind) EXPECT_EQ(world->getOffense(kind), 0.0f) << kind;

    auto shop = make<Weapon>(-50001, 10);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getOffense(), (Weapon::Offense{1, 2, 3, 10, 5, 6, 7, 8}));
    EXPECT_TRUE(shop->isTwoHanded());
    EXPECT_EQ(*shop->getSecondSlots(), (std::vector<int8_t>{4, 2}));
    // requiresSlot answers from the second slots: 2 is listed, 3 is not.
    EXPECT_TRUE(shop->requiresSlot(2));
    EXPECT_FALSE(shop->requiresSlot(3));

    // A damage kind from the server outside the eight changes nothing.
    testsupport::LogCapture log;
    world->setOffense(3, 12.5f);
    // Kinds 8 and -1 are both outside 0 to 7, and neither changes anything; the log check only
    // looks for the warning about kind 8.
    world->setOffense(8, 1.0f);
    world->setOffense(-1, 1.0f);
    EXPECT_EQ(world->getOffense(3), 12.5f);
    EXPECT_EQ(world->getOffense(8), 0.0f);
    EXPECT_TRUE(log.contains("WARNING: Weapon.setOffense: object 3 has no damage kind 8"));
}

TEST_F(WeaponTest, ShopItemsNeedEveryOffenceAndDefence) {
    // The types name one key each, so shop builds fail while world builds, which read no offences
    // or defences, still succeed.
    itemType(11, "Weapon", "offence_puncture = 1\n");
    itemType(12, "Armour", "defense_puncture = 1\n");
    testsupport::LogCapture log;
    EXPECT_NE(make<Weapon>(4, 11), nullptr) << "objects in the world read no offences";
    EXPECT_EQ(ItemType::getInstance(-50001, 11), nullptr);
    EXPECT_NE(make<Armour>(5, 12), nullptr);
    EXPECT_EQ(ItemType::getInstance(-50002, 12), nullptr);
    // The weapon failure names the first missing key in OFFENCES order, offence_crash.
    EXPECT_TRUE(log.contains("\"offence_crash\" is missing"));
    EXPECT_TRUE(log.contains("ERROR: returning null, class not found: Armour"));
}

TEST_F(WeaponTest, ArmourDefences) {
    // The type's class is BonusArmour, but it is built and read through make<Armour>.
    itemType(13, "BonusArmour",
             "defense_puncture = 1\ndefense_crash = 2\ndefense_slash = 3\ndefense_fire = 4\n"
             "defense_ice = 5\ndefense_shock = 6\ndefense_acid = 7\ndefense_poison = -8\n");
    auto shop = make<Armour>(-50001, 13);
    ASSERT_NE(shop, nullptr);
    // Index 7 is poison, and its negative value is kept as it is.
    EXPECT_EQ(shop->getDefense(7), -8.0f);
    // Index 9 is past the eight kinds and reads as 0.
    EXPECT_EQ(shop->getDefense(9), 0.0f);
    auto worn = make<Armour>(6, 13);
    EXPECT_EQ(worn->getDefense(1), 0.0f);
    worn->setDefense(1, 4.0f);
    // An index out of range passes to setDefense without effect on index 1.
    worn->setDefense(8, 4.0f);
    EXPECT_EQ(worn->getDefense(1), 4.0f);
}

TEST_F(WeaponTest, DistanceWeaponsAndTheirAmmunition) {
    itemType(20, "DistanceWeapon", "reloadtime = 1500\ndistance = 12\nammo =  7,8 \n");
    itemType(21, "DistanceWeapon", "reloadtime = 900\ndistance = 6\n");
    itemType(22, "DistanceWeapon", "reloadtime = 900\ndistance = 6\nammo = 7, 8\n");
    itemType(23, "DistanceWeapon", "distance = 6\n");
    // Ammo builds from an empty definition.
    itemType(24, "Ammo", "");

    auto bow = make<DistanceWeapon>(1, 20);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->getReloadTime(), 1500);
    EXPECT_EQ(bow->getDistance(), 12);
    EXPECT_TRUE(bow->needsAmmo());
    EXPECT_TRUE(bow->checkAmmo(7));
    EXPECT_TRUE(bow->checkAmmo(8));
    EXPECT_FALSE(bow->checkAmmo(9));

    auto sling = make<DistanceWeapon>(2, 21);
    ASSERT_NE(sling, nullptr);
    EXPECT_FALSE(sling->needsAmmo());
    // With no ammo list, checkAmmo is false for any id and getAmmo is null.
    EXPECT_FALSE(sling->checkAmmo(7));
    EXPECT_EQ(sling->getAmmo(), nullptr);

    testsupport::LogCapture log;
    EXPECT_EQ(ItemType::getInstance(3, 22), nullptr) << "blanks after a comma do not parse";
    EXPECT_EQ(ItemType::getInstance(4, 23), nullptr) << "reloadtime is required";
    EXPECT_NE(make<Ammo>(5, 24), nullptr);
}

TEST_F(WeaponTest, TorchesBurnOnlyWhileLitAndTimed) {
    // Type 40 has a light and a burning time of 600; type 41 has only the offences.
    itemType(40, "Torch", OFFENCES + "light = FF8000 5\nburningTime = 600\n");
    itemType(41, "Torch", OFFENCES);
    auto torch = make<Torch>(-50001, 40);
    ASSERT_NE(torch, nullptr);
    EXPECT_TRUE(torch->isTorch());
    EXPECT_FALSE(torch->isWeapon());
    EXPECT_EQ(torch->getLight(), nullptr) << "a torch starts unlit";
    EXPECT_EQ(torch->getBurningTime(), 600);
    // getRefLight is the light template, which exists even while the torch is unlit; lighting
    // takes a copy of it.
    const auto& flame = torch->getRefLight();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->x, 0.0f);
    EXPECT_EQ(flame->y, 120.0f);
    EXPECT_EQ(flame->z, 1.0f);

    EXPECT_FALSE(torch->isBurning());
    // Fire (kind 3) is zero while unlit; crash (kind 2) keeps its 3 either way.
    EXPECT_EQ(torch->getOffense(3), 0.0f) << "no fire while unlit";
    EXPECT_EQ(torch->getOffense(2), 3.0f);
    torch->setLight(flame->copy());
    EXPECT_TRUE(torch->isBurning());
    EXPECT_EQ(torch->getOffense(3), 10.0f);
    // extinguish drops the light and sets the remaining burning time to its argument.
    torch->extinguish(120);
    EXPECT_FALSE(torch->isBurning());
    EXPECT_EQ(torch->getLight(), nullptr);
    EXPECT_EQ(torch->getBurningTime(), 120);
    torch->setLight(flame->copy());
    // A burning time of 0 counts as burnt down even with a light set.
    torch->setBurningTime(0);
    EXPECT_FALSE(torch->isBurning()) << "burnt down";

    // Under 60 seconds the text reads "N sec", otherwise "M:SS min" with two-digit seconds: 65
    // becomes 1 minute and 05 seconds.
    for (auto [seconds, text] : {std::pair{59, "59 sec"}, {60, "1:00 min"}, {65, "1:05 min"}, {75, "1:15 min"},
                                 {125, "2:05 min"}, {0, "0 sec"}}) {
        torch->setBurningTime(seconds);
        EXPECT_EQ(torch->getBurningTimeAsString(), text) << seconds;
    }

    auto plain = make<Torch>(5, 41);
    ASSERT_NE(plain, nullptr) << "objects in the world need no burning time";
    EXPECT_EQ(plain->getRefLight(), nullptr);
    EXPECT_EQ(plain->getBurningTime(), 0);
    testsupport::LogCapture log;
    EXPECT_EQ(ItemType::getInstance(-50002, 41), nullptr) << "a shop torch needs its burning time";
}

TEST_F(WeaponTest, FoodAndMoneyNeedTheirValues) {
    itemType(30, "Food", "nutrientValue = 70000\n");
    itemType(31, "Money", "value = 5\n");
    itemType(32, "Food", "");
    itemType(33, "Money", "value = 40000\n");
    EXPECT_EQ(make<Food>(1, 30)->getNutrientValue(), 70000);
    EXPECT_EQ(make<Money>(2, 31)->getValue(), 5);
    testsupport::LogCapture log;
    EXPECT_EQ(ItemType::getInstance(3, 32), nullptr);
    EXPECT_EQ(ItemType::getInstance(4, 33), nullptr) << "beyond 16 bits";
}

}  // namespace
