/*
 * Builds one spell from its type entry. The base constructor reads the common keys, loads the icon
 * and then runs the remaining reads inside guard, so a throw frees the icon. Every required read
 * goes through requiredEntry, and parse failures are rethrown naming fileOfEntry and the key. The
 * element backgrounds are a shared lazy cache that resetFlavorsForTests can empty. The conjure
 * overloads check the target's location flag, then reach, then checkBasics, and return the first
 * refusal.
 */
#include "kestavel/magic/MagicType.h"

#include <any>
#include <exception>
#include <filesystem>

#include "core/Messages.h"
#include "core/constants/IOConstants.h"
#include "core/util/Fields.h"
#include "core/util/IngredientHelper.h"
#include "core/util/SkillHelper.h"
#include "core/util/TypeEntry.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "tools/Exception.h"
#include "tools/StringTools.h"
#include "tools/Utf8.h"

namespace zun::kestavel::magic {

using quilmar::core::Messages;
using quilmar::core::constants::IOConstants;
using quilmar::core::util::Fields;
using quilmar::core::util::IngredientHelper;
using quilmar::core::util::SkillHelper;
using quilmar::core::util::TypeEntry;
using zun::tools::StringTools;
using zun::tools::parser::BlockEntry;

namespace {

// A function-local cache. With load true it fills every slot once. With load false it only clears
// the flag, so the next loading call reads all the files again.
std::array<MagicType::BitmapPtr, MagicType::FLAVORS>& flavorImages(bool load) {
    static std::array<MagicType::BitmapPtr, MagicType::FLAVORS> images{};
    static bool loaded = false;
    if (load && !loaded) {
        loaded = true;
        for (size_t i = 0; i < images.size(); ++i)
            images[i] = IO::readImage(IOConstants::SPELL_IMAGES_PATH() + std::string(MagicType::FLAVOR_FILES[i]), true);
    }
    if (!load) loaded = false;
    return images;
}

// A typed read that names the spell file and the key when the value does not parse.
template <typename Get>
auto typed(const TypeEntry& entry, std::string_view key, Get get) {
    // This sits outside the try, so a missing key keeps its "is missing" message instead of being
    // wrapped as a parse failure.
    const BlockEntry& value = MagicType::requiredEntry(entry, key);
    try {
        return get(value);
    } catch (const std::exception& e) {
        throw zun::tools::IllegalArgumentException(
            "magic type '" + MagicType::fileOfEntry(entry) + "': \"" + std::string(key) + "\" = '" +
                value.getString() + "' does not parse",
            e);
    }
}

}  // namespace

const std::array<MagicType::BitmapPtr, MagicType::FLAVORS>& MagicType::MAGIC_FLAVORS_GFX() {
    return flavorImages(true);
}

MagicType::BitmapPtr MagicType::getFlavorGfx(int32_t flavor) {
    // This check comes before the cache is touched, so an out-of-range flavour never triggers
    // loading.
    if (flavor < 0 || flavor >= FLAVORS) return nullptr;
    return MAGIC_FLAVORS_GFX()[static_cast<size_t>(flavor)];
}

// flavorImages(false) clears the loaded flag without loading anything. Each slot is then unloaded
// and nulled.
void MagicType::resetFlavorsForTests() {
    auto& images = flavorImages(false);
    for (auto& image : images) {
        if (image) image->unload();
        image.reset();
    }
}

// "class" is matched ignoring case. Any other text leaves magicClass at PRODUCTION_MAGIC. For
// "fight", a missing distance throws here, before the icon is loaded.
MagicType::MagicType(const TypeEntry& entry) {
    const std::string cls = readString(entry, "class");
    if (zun::tools::Utf8::equalsIgnoreCase(cls, "fight")) {
        magicClass = FIGHT_MAGIC;
        distance = readShort(entry, "distance");
    } else if (zun::tools::Utf8::equalsIgnoreCase(cls, "production")) {
        magicClass = PRODUCTION_MAGIC;
    } else if (zun::tools::Utf8::equalsIgnoreCase(cls, "bonus")) {
        magicClass = BONUS_MAGIC;
    } else if (zun::tools::Utf8::equalsIgnoreCase(cls, "magiclight")) {
        magicClass = LIGHT_MAGIC;
    }
    name = readString(entry, "name");
    comment = readString(entry, "comment");
    type = entry.getType();
    // The icon loads after name, comment and type. Failures before this line have no surface to
    // free.
    bitmap = IO::readImage(IOConstants::SPELL_IMAGES_PATH() + readString(entry, "bitmap"), false);
    // From here on a failure frees the icon before it leaves.
    guard([&] {
        mana = readInt(entry, "mana");
        delay = readInt(entry, "delay");
        flavor = readByte(entry, "flavor");
        locationPlayer = readBoolean(entry, "locPlayer");
        locationItem = readBoolean(entry, "locItem");
        locationMap = readBoolean(entry, "locMap");
        distance = readShort(entry, "distance");
        statDexterity = readShort(entry, "dexterity");
        statIntuition = readShort(entry, "intuition");
        statWillpower = readShort(entry, "willpower");
        // The member pointer lets parseList wrap the skill and ingredient parsers with one error
        // message.
        parseList(entry, "skills", &MagicType::parseSkills);
        parseList(entry, "ingredients", &MagicType::parseIngredients);
    });
}

const BlockEntry& MagicType::requiredEntry(const TypeEntry& entry, std::string_view key) {
    const BlockEntry* value = entry.getEntry(key);
    if (value == nullptr) {
        throw zun::tools::IllegalArgumentException("magic type '" + fileOfEntry(entry) + "': \"" + std::string(key) +
                                                   "\" is missing");
    }
    return *value;
}

// Prefers a path value, then a non-empty string. For example, with no "file" key and type 12, it
// returns "12".
std::string MagicType::fileOfEntry(const TypeEntry& entry) {
    const BlockEntry* file = entry.getEntry("file");
    if (file != nullptr) {
        // The pointer form of any_cast yields null when the value holds another type, so the
        // string form is tried next.
        if (const auto* path = std::any_cast<std::filesystem::path>(&file->getValue())) return path->string();
        if (!file->getString().empty()) return file->getString();
    }
    return std::to_string(entry.getType());
}

int8_t MagicType::readByte(const TypeEntry& entry, std::string_view key) {
    return typed(entry, key, [](const BlockEntry& e) { return e.getByteValue(); });
}

int16_t MagicType::readShort(const TypeEntry& entry, std::string_view key) {
    return typed(entry, key, [](const BlockEntry& e) { return e.getShortValue(); });
}

int32_t MagicType::readInt(const TypeEntry& entry, std::string_view key) {
    return typed(entry, key, [](const BlockEntry& e) { return e.getIntValue(); });
}

bool MagicType::readBoolean(const TypeEntry& entry, std::string_view key) {
    return requiredEntry(entry, key).getBooleanValue();
}

std::string MagicType::readString(const TypeEntry& entry, std::string_view key) {
    return requiredEntry(entry, key).getString();
}

void MagicType::parseList(const TypeEntry& entry, std::string_view key, void (MagicType::*parse)(std::string_view)) {
    // The read happens outside the try, so a missing list key keeps requiredEntry's message.
    const std::string text = readString(entry, key);
    try {
        (this->*parse)(text);
    } catch (const std::exception& e) {
        throw zun::tools::IllegalArgumentException(
            "magic type '" + fileOfEntry(entry) + "': \"" + std::string(key) + "\" = '" + text + "' does not parse", e);
    }
}

// A blank text adds nothing. "a, b" becomes two trimmed pieces, each parsed and added to skills.
void MagicType::parseSkills(std::string_view text) {
    text = StringTools::trim(text);
    if (text.empty()) return;
    for (std::string_view piece : Fields::split(text, ','))
        skills.add(SkillHelper::parseSkill(StringTools::trim(piece)));
}

// Same splitting as parseSkills. Ingredients keep file order, which is the order checkBasics
// checks them in.
void MagicType::parseIngredients(std::string_view text) {
    text = StringTools::trim(text);
    if (text.empty()) return;
    for (std::string_view piece : Fields::split(text, ','))
        ingredients.push_back(IngredientHelper::parseIngredient(StringTools::trim(piece)));
}

// Resetting after unload leaves bitmap null, so a second call does nothing.
void MagicType::unload() {
    if (bitmap) bitmap->unload();
    bitmap.reset();
}

// The spell counts as reloaded when now equals the player's next-spell time.
bool MagicType::getTimestamp(const Player& player, int64_t now) const { return now >= player.getNextSpell(); }

// The first failing check decides the message. Each ingredient is checked against the player with
// a null second argument and 0.
int32_t MagicType::checkBasics(const Player& player) const {
    if (!getTimestamp(player, Map::now)) return Messages::SPELL_HAS_NOT_RELOADED;
    if (player.getMana() < mana) return Messages::NOT_ENOUGH_MANA;
    for (const auto& ingredient : ingredients)
        if (!ingredient->check(player, nullptr, 0)) return Messages::INGREDIENT_MISSING;
    return SPELL_OK;
}

// Only the locPlayer flag gates this; there is no reach check for the caster himself.
int32_t MagicType::conjure(const Player& player) const {
    if (!locationPlayer) return Messages::NO_SPELL_ON_PLAYER;
    return checkBasics(player);
}

int32_t MagicType::conjure(const Player& player, const Item& item) const {
    if (!locationItem) return Messages::NO_SPELL_ON_ITEM;
    // Reach uses the spell's distance and is checked before reload, mana and ingredients.
    if (!player.isReachable(item, distance)) return Messages::TARGET_OUT_OF_REACH;
    return checkBasics(player);
}

int32_t MagicType::conjure(const Player& player, int16_t w, int16_t x, int16_t z, int32_t y) const {
    if (!locationMap) return Messages::NO_SPELL_ON_MAP;
    // The map position is passed on as (w, x, z, y), in the same order it arrives.
    if (!player.isReachable(w, x, z, y, distance)) return Messages::TARGET_OUT_OF_REACH;
    return checkBasics(player);
}

std::string MagicType::toString() const {
    // For example, a Fight named "Firebolt" with type 7 gives "class zun.kestavel.magic.Fight
    // Firebolt, 7".
    return "class " + getClassName() + " " + name + ", " + std::to_string(type);
}

}  // namespace zun::kestavel::magic
