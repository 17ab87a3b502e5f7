/*
 * Builds the demo world's item type, skill type, recipe and quest files as text, and writes them
 * below root/data. files() assembles each text from small helpers: itemType() gives the path and
 * header lines, while base(), fightVector(), hitPoints() and the EQUIPMENT keys supply the body.
 * As a result every item type shares the same header and base key order. Item numbers come from
 * the DemoTypes constants, while skill numbers 1 to 5 are literals that the recipe and quest texts
 * repeat. write() creates each file's folders and stops at the first file that fails.
 */
#include "DemoTypes.h"

#include <array>
#include <fstream>
#include <system_error>

namespace quilmar::sampledata {

namespace {

// An item type file: the type number, the class and the further "key = value" lines.
DemoTypes::File itemType(const std::string& file, int type, const std::string& cls, const std::string& name,
                         const std::string& body) {
    // For example, itemType("misc/book", 30, "Book", "Old book", body) gives
    // itemtypes/misc/book.itp, whose text starts "# Old book\ntype = 30\nclass = Book\nname = Old
    // book\n" followed by the body unchanged. The body therefore carries its own line ends.
    return {"itemtypes/" + file + ".itp", "# " + name + "\ntype = " + std::to_string(type) + "\nclass = " + cls +
                                              "\nname = " + name + "\n" + body};
}

// Every skill gets the same level, tiredness and fighter_grad; only the number, name and isMagic
// word differ.
DemoTypes::File skillType(const std::string& file, int type, const std::string& name, bool magic) {
    return {"skilltypes/" + file + ".stp", "type = " + std::to_string(type) + "\nname = " + name +
                                               "\nisMagic = " + (magic ? "true" : "false") +
                                               "\nlevel = 1\ntiredness = 5\nfighter_grad = 2\n"};
}

// The eight damage kinds under the prefix ("offence_" or "defense_").
std::string fightVector(const std::string& prefix, const std::array<int, 8>& values) {
    // values[k] is written under KINDS[k]. So "offence_" with {8, 2, 12, 0, ...} gives
    // offence_puncture = 8, offence_crash = 2, offence_slash = 12 and zeros for the rest, the same
    // key order the spell files use.
    static constexpr std::array<const char*, 8> KINDS{"puncture", "crash", "slash", "fire",
                                                      "ice",      "shock", "acid",  "poison"};
    std::string text;
    for (size_t k = 0; k < KINDS.size(); ++k) text += prefix + KINDS[k] + " = " + std::to_string(values[k]) + "\n";
    return text;
}

// Left and right arms share one value, as do both legs; the wolf's (20, 60, 15, 20) becomes six
// lines.
std::string hitPoints(int head, int body, int arms, int legs) {
    return "hitpointshead = " + std::to_string(head) + "\nhitpointsbody = " + std::to_string(body) +
           "\nhitpointsarmleft = " + std::to_string(arms) + "\nhitpointsarmright = " + std::to_string(arms) +
           "\nhitpointslegleft = " + std::to_string(legs) + "\nhitpointslegright = " + std::to_string(legs) + "\n";
}

// Base keys: model, heights the collision rules use, weight, and whether it may be moved.
std::string base(const std::string& sprite, int weight, bool movable) {
    // Every item type gets the same lowerTol and upperTol; only the model, weight and is_moveable
    // word vary.
    return "sprite = " + sprite + "\nlowerTol = 20\nupperTol = 5\nweight = " + std::to_string(weight) +
           "\nis_moveable = " + (movable ? "true" : "false") + "\n";
}

// Shared by the equippable types. The amulet writes these two keys itself, with 20 structure
// points instead of 100.
const std::string EQUIPMENT = "is_unique = true\nstructurepoints = 100\n";

}  // namespace

std::vector<DemoTypes::File> DemoTypes::files() {
    using std::to_string;
    // Order is item types, skill types, then recipe, identify and quest files; write() keeps it.
    std::vector<File> out;
    // The player's type and the beings of the demo world.
    out.push_back(itemType("characters/player", PLAYER, "Player", "Player",
                           base("characters/human/human.mdl", 7000, false)));
    // Same model and weight as the player; only the class, name and comment line differ.
    out.push_back(itemType("characters/trader", TRADER, "Npc", "Trader", base("characters/human/human.mdl", 7000, false) +
                                                                             "comment = Buys and sells at fair prices\n"));
    out.push_back(itemType("creatures/wolf", WOLF, "Animal", "Wolf",
                           base("creatures/wolf.mdl", 3000, false) + hitPoints(20, 60, 15, 20) +
                               "labelhead = Snout\nlabelbody = Flank\nlabelarmleft = Left foreleg\n"
                               "labelarmright = Right foreleg\nlabellegleft = Left hind leg\n"
                               "labellegright = Right hind leg\nisAttackable = true\n"));
    out.push_back(itemType("creatures/troll", TROLL, "Monster", "Cave troll",
                           base("creatures/troll.mdl", 20000, false) + hitPoints(60, 200, 60, 70) +
                               "isAttackable = true\ncollisionChecker = 0\n"));
    // Weapons.
    out.push_back(itemType("weapons/sword", SWORD, "Weapon", "Short sword",
                           base("items/sword.mdl", 1500, true) + EQUIPMENT + "playerslot = 3\nskill = 1\n"
                               "minimum_skill = 1\n" + fightVector("offence_", {8, 2, 12, 0, 0, 0, 0, 0})));
    // Same model, slot and skill as the short sword, but with minimum_skill 5 and a fire value in
    // the fourth place of the vector.
    out.push_back(itemType("weapons/flamesword", FLAME_SWORD, "BonusWeapon", "Flame sword",
                           base("items/sword.mdl", 1600, true) + EQUIPMENT + "playerslot = 3\nskill = 1\n"
                               "minimum_skill = 5\n" + fightVector("offence_", {8, 2, 14, 10, 0, 0, 0, 0})));
    // The ammo key names the arrows by number, so changing ARROWS also changes the bow's file.
    out.push_back(itemType("weapons/bow", BOW, "DistanceWeapon", "Hunting bow",
                           base("items/bow.mdl", 900, true) + EQUIPMENT + "playerslot = 3\nsecondplayerslot = 4\n"
                               "skill = 2\nminimum_skill = 1\nreloadtime = 1500\ndistance = 8\nammo = " +
                               to_string(ARROWS) + "\n" + fightVector("offence_", {10, 0, 0, 0, 0, 0, 0, 0})));
    out.push_back(itemType("weapons/arrows", ARROWS, "Ammo", "Arrows",
                           base("items/arrows.mdl", 20, true) + "playerslot = 9\n" +
                               fightVector("offence_", {4, 0, 0, 0, 0, 0, 0, 0})));
    // Two slots go on one playerslot line separated by a space, as the amulet lists three.
    out.push_back(itemType("weapons/torch", TORCH, "Torch", "Torch",
                           base("items/torch.mdl", 500, true) + EQUIPMENT + "playerslot = 3 4\n"
                               "light = FFB040 5\nparticles = 0, 40, 0, 0, 40, 0, fire/torch.ptl\n"
                               "burningTime = 600\n" + fightVector("offence_", {0, 3, 0, 4, 0, 0, 0, 0})));
    // Armour and bonus objects.
    out.push_back(itemType("armour/leather", LEATHER_ARMOUR, "Armour", "Leather armour",
                           base("items/armour.mdl", 4000, true) + EQUIPMENT + "playerslot = 5\n" +
                               fightVector("defense_", {3, 4, 3, 1, 2, 0, 1, 0})));
    out.push_back(itemType("armour/shield", BLESSED_SHIELD, "BonusArmour", "Blessed shield",
                           base("items/shield.mdl", 3000, true) + EQUIPMENT + "playerslot = 4\n" +
                               fightVector("defense_", {6, 6, 6, 2, 2, 2, 2, 2})));
    out.push_back(itemType("misc/amulet", AMULET, "BonusItem", "Amulet",
                           base("items/amulet.mdl", 50, true) + "is_unique = true\nstructurepoints = 20\n"
                               "playerslot = 10 11 12\ncomment = It hums faintly\n"));
    // Simple kinds.
    out.push_back(itemType("misc/book", BOOK, "Book", "Old book", base("items/book.mdl", 300, true)));
    out.push_back(itemType("misc/potion", POTION, "Potion", "Healing potion", base("items/potion.mdl", 200, true)));
    out.push_back(itemType("food/bread", BREAD, "Food", "Bread",
                           base("items/bread.mdl", 250, true) + "nutrientValue = 300\n"));
    out.push_back(itemType("misc/grain", GRAIN, "Item", "Grain", base("items/grain.mdl", 100, true)));
    out.push_back(itemType("misc/coins", COINS, "Money", "Gold coins", base("items/coins.mdl", 1, true) + "value = 1\n"));
    // Containers; the corpse is the type of the loot a dead creature leaves.
    out.push_back(itemType("containers/backpack", BACKPACK, "Container", "Backpack",
                           base("items/bag.mdl", 800, true) + "maxSlots = 30\nplayerslot = 8\n"));
    out.push_back(itemType("containers/chest", CHEST, "Container", "Chest",
                           base("items/chest.mdl", 20000, false) + "maxSlots = 12\n"));
    out.push_back(itemType("containers/depot", DEPOT, "Depot", "Depot",
                           base("items/chest.mdl", 20000, false) + "maxSlots = 20\nmaxItems = 100\n"));
    // Not movable, unlike the backpack, which uses the same model.
    out.push_back(itemType("containers/corpse", CORPSE, "Container", "Remains",
                           base("items/bag.mdl", 1000, false) + "maxSlots = 8\n"));

    // Skill types: fighting, crafting and magic.
    out.push_back(skillType("swords", 1, "Swords", false));
    out.push_back(skillType("archery", 2, "Archery", false));
    // Skill numbers are literals. The recipes, the quest and DemoSpells' skill fields refer to 3
    // (baking) and 5 (fire magic) by these numbers, so renumbering one means editing them all.
    out.push_back(skillType("baking", 3, "Baking", false));
    out.push_back(skillType("lore", 4, "Lore", false));
    out.push_back(skillType("fire", 5, "Fire magic", true));

    // Recipes: bread from grain in the inventory, a potion from bread and
    // coins; the amulet is identified with lore.
    auto use = [](int product, int bad, const std::string& skills, const std::string& ingredients,
                  const std::string& comment) {
        // Every recipe gets success 60 and exp 5; product and badType are written from the first
        // two arguments as numbers.
        return "# " + comment + "\nUse\n{\n\tproduct = " + std::to_string(product) + "\n\tbadType = " +
               std::to_string(bad) + "\n\tsuccess = 60\n\texp = 5\n\tingredients = " + ingredients +
               "\n\tskills = " + skills + "\n\tcomment = " + comment + "\n}\n";
    };
    // Once GRAIN is filled in, the bread recipe's ingredient reads "33:2:true:1", the same text
    // the Bake bread spell carries literally.
    out.push_back({"serverinit/useentries.ini",
                   use(BREAD, GRAIN, "3:1", std::to_string(GRAIN) + ":2:true:1", "bread from grain") +
                       use(POTION, BREAD, "3:4,5:2",
                           std::to_string(BREAD) + ":1:true:2," + std::to_string(COINS) + ":5:true:1",
                           "a potion from bread and coins")});
    // Source and result are both the amulet's number, with skill 4 (lore) in the skills key.
    out.push_back({"serverinit/identifyentries.ini",
                   "# the amulet\nIdentify\n{\n\tsource = " + std::to_string(AMULET) + "\n\tresult = " +
                       std::to_string(AMULET) + "\n\tsuccess = 50\n\texp = 5\n\tskills = 4:3\n"
                       "\tcomment = the amulet\n}\n"});

    // A quest: bring the trader three loaves of bread, baked with some skill.
    out.push_back({"serverinit/quests/bread.txt",
                   "Quest\n{\n\tname = Bread_for_the_trader\n\tid = 1\n}\n"
                   "ItemCondition\n{\n\tid = 101\n\ttype = " + std::to_string(BREAD) +
                       "\n\tmenge = 3\n\tdescription = Bake three loaves of bread\n\tdoDisplay = true\n}\n"
                       "MinSkillCondition\n{\n\tid = 102\n\tskilltype = 3\n\tminskill = 2\n"
                       "\tdescription = Learn baking to level 2\n\tdoDisplay = true\n}\n"
                       "Present\n{\n\tid = 103\n\ttype = " + std::to_string(BREAD) +
                       "\n\tmenge = 3\n\tdescription = The bread\n}\n"
                       "Reward\n{\n\trewardtype = 0\n\tdescription = A purse of coins\n\ttyp = " +
                       std::to_string(COINS) + "\n\tvalue = 50\n}\n"
                       "Reward\n{\n\trewardtype = 4\n\tdescription = A hint\n"
                       "\tinfotext = The troll in the cave fears fire\n}\n"});
    return out;
}

// Follows the same steps for each file as DemoSpells' writeText: make the folders, replace the
// file, then check the stream after close. A failure returns at once, so earlier files stay and
// later ones are not written.
bool DemoTypes::write(const std::filesystem::path& root, std::string& error) {
    for (const File& file : files()) {
        const std::filesystem::path path = root / "data" / file.path;
        std::error_code code;
        std::filesystem::create_directories(path.parent_path(), code);
        if (code) {
            error = "cannot make " + path.parent_path().string() + ": " + code.message();
            return false;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.text;
        out.close();
        if (!out) {
            error = path.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

}  // namespace quilmar::sampledata
