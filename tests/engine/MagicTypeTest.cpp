/*
 * Writes spell type files of key = value lines into a scratch world, reads each back with
 * IO::readTypeFile and builds a Fight, Production, Bonus or MagicLight from the entry. The tests
 * check that each key reaches its getter and that the class text picks the spell class in any
 * letter case. They check that a missing or malformed key makes construction throw with the key
 * and file name in the message, and the order in which conjure rejects a cast. Before each test
 * the fixture registers item types, places the local player at (4, 5) on map 0 and sets Map::now
 * to NOW.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ItemWorld.h"
#include "core/Messages.h"
#include "core/util/IngredientHelper.h"
#include "core/util/SkillHelper.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/magic/Bonus.h"
#include "kestavel/magic/Fight.h"
#include "kestavel/magic/MagicLight.h"
#include "kestavel/magic/MagicType.h"
#include "kestavel/magic/Production.h"
#include "support/SDLSupport.h"

namespace {

using quilmar::core::Messages;
using quilmar::core::util::TypeEntry;
using zun::kestavel::IO;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Map;
using zun::kestavel::Player;
using zun::kestavel::magic::Bonus;
using zun::kestavel::magic::Fight;
using zun::kestavel::magic::MagicLight;
using zun::kestavel::magic::MagicType;
using zun::kestavel::magic::Production;

using Keys = std::map<std::string, std::string>;
// entry() writes no line for a key whose value is this marker, so a case can delete a key through
// the same changes map that sets values.
constexpr const char* DROP = "\x01";  // a key left out of the file

// Every key a spell file needs, at harmless values.
Keys baseKeys(const std::string& cls) {
    // The three location flags are spelled true, TRUE and True so that each spelling must parse;
    // empty skills and ingredients mean none.
    return {{"class", cls},        {"name", "Spark"},     {"comment", "A test spell"}, {"bitmap", "none.png"},
            {"mana", "10"},        {"delay", "1500"},     {"flavor", "2"},             {"locPlayer", "true"},
            {"locItem", "TRUE"},   {"locMap", "True"},    {"distance", "1"},           {"dexterity", "3"},
            {"intuition", "4"},    {"willpower", "5"},    {"skills", ""},              {"ingredients", ""}};
}

// The keys of a class on top of the base keys.
Keys classKeys(const std::string& cls) {
    Keys keys = baseKeys(cls);
    if (cls == "Fight") {
        keys["radius"] = "2";
        const char* kinds[] = {"puncture", "crash", "slash", "fire", "ice", "shock", "acid", "poison"};
        // Offence values run 0, 3, 6 up to 21 in this kind order, matching the OffenceValues the
        // first test expects.
        for (int k = 0; k < 8; ++k) keys[std::string("offence_") + kinds[k]] = std::to_string(k * 3);
    } else if (cls == "Production") {
        keys["product"] = "33";
    } else if (cls == "Bonus") {
        keys["duration"] = "-1";
    } else if (cls == "MagicLight") {
        keys["duration"] = "300";
        // A hex colour, whitespace, then a radius: this reads back as colour 0xFFE8A0 and radius
        // 6.
        keys["light"] = "FFE8A0  6";
    }
    return keys;
}

// A scratch world with the local player at (4, 5) on map 0, spell files
// written below data/magictypes/ and read back as type entries.
class MagicTypeTest : public testsupport::ItemWorld {
protected:
    static constexpr int64_t NOW = 100000;

    MagicTypeTest() {
        // Spells load their icons through SDL; the wrapper starts once per process, over the display.
        EXPECT_TRUE(testsupport::startDisplay());
        // Type 33 is the grain the spells take as an ingredient; 60 and 61 both have hit points
        // but differ in isAttackable, spelled false and TRUE.
        itemType(1, "Player", "sprite = flat.mdl\nweight = 7\n");
        itemType(33, "Item", "sprite = flat.mdl\nname = Grain\nis_moveable = true\n");
        itemType(50, "Npc", "sprite = flat.mdl\n");
        const std::string hitPoints =
            "hitpointshead = 5\nhitpointsbody = 9\nhitpointsarmleft = 3\nhitpointsarmright = 3\n"
            "hitpointslegleft = 4\nhitpointslegright = 4\n";
        itemType(60, "Animal", "sprite = flat.mdl\n" + hitPoints + "isAttackable = false\n");
        itemType(61, "Monster", "sprite = flat.mdl\n" + hitPoints + "isAttackable = TRUE\n");
        player = ItemType::createDefaultPlayer();
        player->setPos(false, 0, 4, 5, 0);
        Map::now = NOW;
    }

    // Changes replace or add keys. The file is then written as a type line followed by the keys in
    // std::map order, to data/magictypes/s<type>.mtp, so failure messages can be matched against
    // the file name. Writing the same type number again rewrites that file.
    std::shared_ptr<TypeEntry> entry(int type, const Keys& keys, const Keys& changes = {}) {
        Keys all = keys;
        for (const auto& [key, value] : changes) all[key] = value;
        std::string text = "type = " + std::to_string(type) + "\n";
        for (const auto& [key, value] : all)
            if (value != DROP) text += key + " = " + value + "\n";
        const std::string path = dir.write("data/magictypes/s" + std::to_string(type) + ".mtp", text);
        return IO::readTypeFile(path);
    }
    template <typename T>
    std::shared_ptr<T> spell(int type, const std::string& cls, const Keys& changes = {}) {
        // The constructor reads its fields from the entry and throws on a missing or bad key, as
        // the third test shows.
        return std::make_shared<T>(*entry(type, classKeys(cls), changes));
    }

    std::shared_ptr<Player> player;
};

TEST_F(MagicTypeTest, EveryKeyLandsInItsField) {
    testsupport::LogCapture log;  // the missing icon is logged
    // The skills text carries spaces around its items, and the first ingredient lists two types
    // joined by |.
    auto fight =
        spell<Fight>(7, "Fight", {{"skills", " 5:2 , 3:1"}, {"ingredients", "33|34:2:true:1, 35:1:false:0:true"}});
    EXPECT_EQ(fight->getMagicClass(), MagicType::FIGHT_MAGIC);
    EXPECT_EQ(fight->getName(), "Spark");
    EXPECT_EQ(fight->getComment(), "A test spell");
    EXPECT_EQ(fight->getType(), 7);
    // No none.png is written, so the bitmap is null and the failure is logged, which is why the
    // log is captured above.
    EXPECT_EQ(fight->getBitmap(), nullptr);
    EXPECT_EQ(fight->getMana(), 10);
    EXPECT_EQ(fight->getDelay(), 1500);
    EXPECT_EQ(fight->getFlavor(), 2);
    EXPECT_EQ(fight->getDistance(), 1);
    EXPECT_TRUE(fight->isLocationPlayer() && fight->isLocationItem() && fight->isLocationMap());
    EXPECT_EQ(fight->getStatDexterity(), 3);
    EXPECT_EQ(fight->getStatIntuition(), 4);
    EXPECT_EQ(fight->getStatWillpower(), 5);
    // So entry 0 comes from 3:1 and entry 1 from 5:2, read back as type 3 and minimum skill 2.
    ASSERT_EQ(fight->getSkills().size(), 2);  // sorted by skill type
    EXPECT_EQ(fight->getSkills().get(0)->getType(), 3);
    EXPECT_EQ(fight->getSkills().get(1)->getMinSkill(), 2);
    ASSERT_EQ(fight->getIngredients().size(), 2u);  // in file order
    EXPECT_EQ(fight->getIngredients()[0]->getTypes(), (std::vector<int16_t>{33, 34}));
    // The second ingredient ends with a fifth field of true and reports isMagic.
    EXPECT_TRUE(fight->getIngredients()[1]->isMagic());
    // Without a bullet key the type is NO_BULLET; the spell built below with bullet = 14 reads
    // back 14.
    EXPECT_EQ(fight->getBulletType(), Fight::NO_BULLET);
    EXPECT_EQ(fight->getRadius(), 2);
    EXPECT_EQ(fight->getOffenceValues(), (Fight::OffenceValues{0, 3, 6, 9, 12, 15, 18, 21}));
    EXPECT_EQ(fight->toString(), "class zun.kestavel.magic.Fight Spark, 7");
    EXPECT_EQ(spell<Fight>(8, "Fight", {{"bullet", "14"}})->getBulletType(), 14);

    auto light = spell<MagicLight>(9, "MagicLight");
    EXPECT_EQ(light->getColor(), 0xFFE8A0u);
    EXPECT_EQ(light->getRadius(), 6);
    EXPECT_EQ(light->getDuration(), 300);
    EXPECT_EQ(spell<Production>(10, "Production")->getProduct(), 33);
    EXPECT_EQ(spell<Bonus>(11, "Bonus")->getDuration(), -1);
    EXPECT_EQ(spell<Bonus>(11, "Bonus")->toString(), "class zun.kestavel.magic.Bonus Spark, 11");

    // Blank requirement lists give none.
    auto plain = spell<Bonus>(12, "Bonus", {{"skills", "   "}, {"ingredients", " "}});
    EXPECT_EQ(plain->getSkills().size(), 0);
    EXPECT_TRUE(plain->getIngredients().empty());
}

// Only the class text decides getMagicClass, even though every spell here is built as Bonus: fight
// gives 1, bonus 2, magiclight 3, while Production and the unknown curse both give 0.
TEST_F(MagicTypeTest, TheClassTextDecidesTheSpellClassInAnyLetterCase) {
    const std::pair<const char*, int16_t> cases[] = {
        {"fight", 1},      {"FIGHT", 1},      {"Production", 0}, {"bOnUs", 2},
        {"magiclight", 3}, {"MagicLight", 3}, {"curse", 0}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(spell<Bonus>(20, "Bonus", {{"class", text}})->getMagicClass(), expected) << text;
}

// Each case sets or drops one key on an otherwise valid file of that class and expects
// construction to throw with both the key name and s30.mtp in the message. Bad values include text
// where a number belongs, 1.5 for delay, 128 for flavor, 40000 for distance, a skill without its
// minimum, an ingredient with too few fields, and a light with no radius, a non-hex colour or a
// radius of 1e3.
TEST_F(MagicTypeTest, AMissingKeyOrABadValueFailsTheConstruction) {
    struct Case {
        const char* cls;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Bonus", "class", DROP},         {"Bonus", "name", DROP},           {"Bonus", "comment", DROP},
        {"Bonus", "bitmap", DROP},        {"Bonus", "mana", DROP},           {"Bonus", "mana", "ten"},
        {"Bonus", "delay", DROP},         {"Bonus", "delay", "1.5"},         {"Bonus", "flavor", DROP},
        {"Bonus", "flavor", "128"},       {"Bonus", "locPlayer", DROP},      {"Bonus", "locItem", DROP},
        {"Bonus", "locMap", DROP},        {"Bonus", "distance", DROP},       {"Bonus", "distance", "40000"},
        {"Bonus", "dexterity", DROP},     {"Bonus", "intuition", DROP},      {"Bonus", "willpower", "-"},
        {"Bonus", "skills", DROP},        {"Bonus", "skills", "5"},          {"Bonus", "skills", "5:x"},
        {"Bonus", "ingredients", DROP},   {"Bonus", "ingredients", "33:1"},  {"Bonus", "duration", DROP},
        {"Fight", "radius", DROP},        {"Fight", "offence_ice", DROP},    {"Fight", "offence_crash", "hard"},
        {"Fight", "bullet", "arrow"},     {"Production", "product", DROP},   {"MagicLight", "duration", DROP},
        {"MagicLight", "light", DROP},    {"MagicLight", "light", "FFE8A0"}, {"MagicLight", "light", "GG00FF 3"},
        {"MagicLight", "light", "FF 1e3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.key + " = " + (c.value == std::string(DROP) ? "(missing)" : c.value));
        // All cases share type 30, so each one rewrites s30.mtp before it is read.
        auto e = entry(30, classKeys(c.cls), {{c.key, c.value}});
        try {
            std::string cls = c.cls;
            // Only the constructor named by the case runs; building a temporary is enough, since
            // the test only wants the throw.
            if (cls == "Fight") Fight{*e};
            if (cls == "Production") Production{*e};
            if (cls == "Bonus") Bonus{*e};
            if (cls == "MagicLight") MagicLight{*e};
            ADD_FAILURE() << "built";
        } catch (const std::exception& failure) {
            const std::string message = failure.what();
            EXPECT_NE(message.find(c.key), std::string::npos) << message;
            EXPECT_NE(message.find("s30.mtp"), std::string::npos) << message;
        }
    }
}

// Which spell, which target and what the player has.
enum class Kind { ALL, SELF_ONLY, ITEM_ONLY, MAP_ONLY, FIGHT, PRODUCTION, BONUS };
enum class Target { SELF, NEAR_ITEM, FAR_ITEM, NEAR_TILE, FAR_TILE, NPC, TAME_ANIMAL, MONSTER };

struct CheckCase {
    const char* what;
    Kind kind;
    Target target;
    int32_t mana;          // the spell costs 10
    int64_t reloadedAt;    // nextSpell relative to now
    bool grainNearby;      // the spells need one grain on a tile next to the player
    int32_t expected;
};

// Each case sets mana, reload time and an optional grain, then casts one spell on one target, and
// conjure answers with the first check that fails. The cases pin the order: target kind and
// location, then reach, then reload, then mana, then ingredients. For example, a far item with no
// mana and no reload still answers TARGET_OUT_OF_REACH.
TEST_F(MagicTypeTest, TheChecksAnswerInTheirOrder) {
    const Keys need = {{"ingredients", "33:1:false:0"}};
    // Sets the three location flags on a copy of the given changes.
    auto with = [&](Keys changes, const std::string& player, const std::string& item, const std::string& map) {
        changes["locPlayer"] = player, changes["locItem"] = item, changes["locMap"] = map;
        return changes;
    };
    // Every spell needs one grain of type 33, so the ingredient check passes only when a grain
    // lies next to the player.
    std::map<Kind, std::shared_ptr<MagicType>> spells{
        {Kind::ALL, spell<MagicLight>(40, "MagicLight", with(need, "true", "true", "true"))},
        {Kind::SELF_ONLY, spell<MagicLight>(41, "MagicLight", with(need, "true", "false", "false"))},
        {Kind::ITEM_ONLY, spell<MagicLight>(42, "MagicLight", with(need, "false", "true", "false"))},
        {Kind::MAP_ONLY, spell<MagicLight>(43, "MagicLight", with(need, "false", "false", "true"))},
        {Kind::FIGHT, spell<Fight>(44, "Fight", need)},
        {Kind::PRODUCTION, spell<Production>(45, "Production", need)},
        {Kind::BONUS, spell<Bonus>(46, "Bonus", need)},
    };
    // targetOnlyPlayer holds for the self-only spell and targetMap for the map-only one; the spell
    // allowed everywhere answers false to both.
    EXPECT_TRUE(spells[Kind::SELF_ONLY]->targetOnlyPlayer());
    EXPECT_FALSE(spells[Kind::ALL]->targetOnlyPlayer());
    EXPECT_TRUE(spells[Kind::MAP_ONLY]->targetMap());
    EXPECT_FALSE(spells[Kind::ALL]->targetMap());

    // With the player at (4, 5) and distance 1, the items at (5, 5), (4, 4), (3, 4) and (5, 4) are
    // one step away, while (9, 9) is out of reach.
    auto nearItem = placed(2, 10, 5, 5);
    auto farItem = placed(3, 10, 9, 9);
    auto npc = placed(4, 50, 4, 4);
    auto tame = placed(5, 60, 3, 4);
    auto monster = placed(6, 61, 5, 4);
    ASSERT_TRUE(npc->isNPC() && tame->isAnimal() && monster->isMonster());

    const int32_t OK = MagicType::SPELL_OK;
    // The near tile (5, 6) is diagonal to the player and the cases expect it in reach; the far
    // tile (8, 5) is four steps away.
    const CheckCase cases[] = {
        {"everything met", Kind::ALL, Target::SELF, 10, 0, true, OK},
        {"reloads a millisecond later", Kind::ALL, Target::SELF, 10, 1, true, Messages::SPELL_HAS_NOT_RELOADED},
        {"reloaded exactly now: mana is next", Kind::ALL, Target::SELF, 9, 0, true, Messages::NOT_ENOUGH_MANA},
        {"not reloaded before mana", Kind::ALL, Target::SELF, 0, 1, false, Messages::SPELL_HAS_NOT_RELOADED},
        {"mana one short", Kind::ALL, Target::SELF, 9, -5, true, Messages::NOT_ENOUGH_MANA},
        {"mana before ingredients", Kind::ALL, Target::SELF, 9, 0, false, Messages::NOT_ENOUGH_MANA},
        {"ingredient missing", Kind::ALL, Target::SELF, 50, 0, false, Messages::INGREDIENT_MISSING},
        {"item in reach", Kind::ALL, Target::NEAR_ITEM, 10, 0, true, OK},
        {"item out of reach", Kind::ALL, Target::FAR_ITEM, 10, 0, true, Messages::TARGET_OUT_OF_REACH},
        {"reach before reload", Kind::ALL, Target::FAR_ITEM, 0, 1, false, Messages::TARGET_OUT_OF_REACH},
        {"tile in reach", Kind::ALL, Target::NEAR_TILE, 10, 0, true, OK},
        {"tile out of reach", Kind::ALL, Target::FAR_TILE, 10, 1, true, Messages::TARGET_OUT_OF_REACH},
        {"tile in reach, not reloaded", Kind::ALL, Target::NEAR_TILE, 10, 1, true, Messages::SPELL_HAS_NOT_RELOADED},
        {"self only: not on items", Kind::SELF_ONLY, Target::NEAR_ITEM, 10, 0, true, Messages::NO_SPELL_ON_ITEM},
        {"self only: not on tiles", Kind::SELF_ONLY, Target::NEAR_TILE, 10, 0, true, Messages::NO_SPELL_ON_MAP},
        {"not on the player", Kind::ITEM_ONLY, Target::SELF, 10, 0, true, Messages::NO_SPELL_ON_PLAYER},
        {"map only: not on items", Kind::MAP_ONLY, Target::FAR_ITEM, 0, 1, false, Messages::NO_SPELL_ON_ITEM},
        {"fight on an item", Kind::FIGHT, Target::NEAR_ITEM, 10, 0, true, OK},
        {"fight on an NPC, even without mana", Kind::FIGHT, Target::NPC, 0, 1, false, Messages::NO_FIGHT_ON_NPC},
        {"fight on a creature that may not be attacked", Kind::FIGHT, Target::TAME_ANIMAL, 10, 0, true,
         Messages::ANIMAL_NOT_ATTACKABLE},
        {"not attackable before mana", Kind::FIGHT, Target::TAME_ANIMAL, 0, 0, true, Messages::ANIMAL_NOT_ATTACKABLE},
        {"fight on an attackable monster", Kind::FIGHT, Target::MONSTER, 10, 0, true, OK},
        {"other spells on that creature", Kind::ALL, Target::TAME_ANIMAL, 10, 0, true, OK},
        {"fight out of reach", Kind::FIGHT, Target::FAR_ITEM, 10, 0, true, Messages::TARGET_OUT_OF_REACH},
        {"production never on items", Kind::PRODUCTION, Target::NEAR_ITEM, 10, 0, true, Messages::NO_SPELL_ON_ITEM},
        {"production on the player", Kind::PRODUCTION, Target::SELF, 10, 0, true, OK},
        {"production on a tile", Kind::PRODUCTION, Target::NEAR_TILE, 9, 0, true, Messages::NOT_ENOUGH_MANA},
        {"bonus never on items", Kind::BONUS, Target::NEAR_ITEM, 10, 0, true, Messages::NO_SPELL_ON_ITEM},
        {"bonus never on tiles", Kind::BONUS, Target::NEAR_TILE, 10, 0, true, Messages::NO_SPELL_ON_MAP},
        {"bonus on the player", Kind::BONUS, Target::SELF, 10, 0, true, OK},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        player->setMana(c.mana);
        // The cases treat the spell as ready at nextSpell plus RELOAD_TIME, which puts readiness
        // at NOW + reloadedAt: 0 counts as reloaded, 1 does not, and -5 was ready earlier.
        player->setNextSpell(NOW + c.reloadedAt - Player::RELOAD_TIME);
        // The grain at (3, 5) sits next to the player and is removed after the case, so no later
        // case finds it.
        std::shared_ptr<Item> grain = c.grainNearby ? placed(9, 33, 3, 5) : nullptr;
        const MagicType& s = *spells[c.kind];
        int32_t result = -1;
        switch (c.target) {
            case Target::SELF: result = s.conjure(*player); break;
            case Target::NEAR_ITEM: result = s.conjure(*player, *nearItem); break;
            case Target::FAR_ITEM: result = s.conjure(*player, *farItem); break;
            case Target::NEAR_TILE: result = s.conjure(*player, 0, 5, 6, 0); break;
            case Target::FAR_TILE: result = s.conjure(*player, 0, 8, 5, 0); break;
            case Target::NPC: result = s.conjure(*player, *npc); break;
            case Target::TAME_ANIMAL: result = s.conjure(*player, *tame); break;
            case Target::MONSTER: result = s.conjure(*player, *monster); break;
        }
        EXPECT_EQ(result, c.expected);
        if (grain) grain->removeFromMap();
    }
}

}  // namespace
