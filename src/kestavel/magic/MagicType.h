#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants/MagicConstants.h"
#include "core/lists/TypeSortedInterface.h"
#include "core/lists/TypeSortedList.h"
#include "core/util/SkillHelper.h"

namespace quilmar::core::util {
class IngredientHelper;
class TypeEntry;
}  // namespace quilmar::core::util

namespace zun::image {
class Bitmap;
}

namespace zun::tools::parser {
class BlockEntry;
}

namespace zun::kestavel {
class Item;
class Player;
}  // namespace zun::kestavel

namespace zun::kestavel::magic {

// One spell of the spell table, built from its magic type file: what it costs,
// what it needs, where it may be cast and its reload time. The checks answer
// SPELL_OK or the id of the player message that explains a refusal; the
// server decides the real outcome. Fight, Production, Bonus and MagicLight add
// what their kind of spell does.
class MagicType : public quilmar::core::constants::MagicConstants, public quilmar::core::lists::TypeSortedInterface {
public:
    using BitmapPtr = std::shared_ptr<zun::image::Bitmap>;
    using Skills = quilmar::core::lists::TypeSortedList<quilmar::core::util::SkillHelper>;
    using Ingredients = std::vector<std::shared_ptr<quilmar::core::util::IngredientHelper>>;

    // The element backgrounds, in element order, below the spell images folder.
    static constexpr std::array<std::string_view, FLAVORS> FLAVOR_FILES{
        "hintergrund-earth.png", "hintergrund-air.png",         "hintergrund-fire.png",
        "hintergrund-water.png", "hintergrund-light.png",       "hintergrund-magicdevice.png",
        "hintergrund-darkness.png", "hintergrund-nature.png",   "hintergrund-purity.png",
        "hintergrund-divine.png"};

    // The ten element backgrounds, loaded on first use; an image that cannot be
    // loaded stays null (the loader has logged it).
    static const std::array<BitmapPtr, FLAVORS>& MAGIC_FLAVORS_GFX();
    // The background of an element; null outside 0..9, since flavours come from the files.
    static BitmapPtr getFlavorGfx(int32_t flavor);
    // Frees the loaded backgrounds' surfaces; the next use loads them again (tests only).
    static void resetFlavorsForTests();

    virtual ~MagicType() = default;
    MagicType(const MagicType&) = delete;
    MagicType& operator=(const MagicType&) = delete;

    int16_t getMagicClass() const { return magicClass; }
    const std::string& getName() const { return name; }
    const std::string& getComment() const { return comment; }
    int16_t getType() const override { return type; }
    const BitmapPtr& getBitmap() const { return bitmap; }
    int32_t getMana() const { return mana; }
    int32_t getDelay() const { return delay; }
    int8_t getFlavor() const { return flavor; }
    int16_t getDistance() const { return distance; }
    bool isLocationPlayer() const { return locationPlayer; }
    bool isLocationItem() const { return locationItem; }
    bool isLocationMap() const { return locationMap; }
    int16_t getStatDexterity() const { return statDexterity; }
    int16_t getStatIntuition() const { return statIntuition; }
    int16_t getStatWillpower() const { return statWillpower; }
    const Skills& getSkills() const { return skills; }
    const Ingredients& getIngredients() const { return ingredients; }

    // Cast on the player only: neither on items nor on the map.
    bool targetOnlyPlayer() const { return locationPlayer && !locationItem && !locationMap; }
    // Cast on map tiles but not on items.
    bool targetMap() const { return locationMap && !locationItem; }

    // The player's spells have reloaded at now.
    bool getTimestamp(const Player& player, int64_t now) const;
    // Reload (at Map::now), mana, then every ingredient in list order; skills and
    // stat requirements are the server's to judge.
    int32_t checkBasics(const Player& player) const;

    // Cast on the player himself.
    virtual int32_t conjure(const Player& player) const;
    // Cast on an item or creature within distance.
    virtual int32_t conjure(const Player& player, const Item& item) const;
    // Cast on the map position (w, x, z, y) within distance.
    virtual int32_t conjure(const Player& player, int16_t w, int16_t x, int16_t z, int32_t y) const;

    // "class zun.kestavel.magic.<Class> <name>, <type>", for the log.
    std::string toString() const;
    // The qualified class name, e.g. "zun.kestavel.magic.Fight".
    virtual std::string getClassName() const = 0;
    // Frees the icon's surface; the holder of the table calls it when it drops the spell.
    void unload();

    // The entry of a key that must be present; throws IllegalArgumentException
    // naming the spell's file when it is missing.
    static const zun::tools::parser::BlockEntry& requiredEntry(const quilmar::core::util::TypeEntry& entry,
                                                              std::string_view key);
    // The value of "file" of the entry (the type number when it has none), for messages.
    static std::string fileOfEntry(const quilmar::core::util::TypeEntry& entry);

protected:
    // Reads the keys every spell has, in file-format order; throws when one is
    // missing or does not parse. The file is named in the message.
    explicit MagicType(const quilmar::core::util::TypeEntry& entry);

    // Required keys read by BlockEntry's typed getters; a value that does not
    // parse throws, naming the file and the key.
    static int8_t readByte(const quilmar::core::util::TypeEntry& entry, std::string_view key);
    static int16_t readShort(const quilmar::core::util::TypeEntry& entry, std::string_view key);
    static int32_t readInt(const quilmar::core::util::TypeEntry& entry, std::string_view key);
    static bool readBoolean(const quilmar::core::util::TypeEntry& entry, std::string_view key);
    static std::string readString(const quilmar::core::util::TypeEntry& entry, std::string_view key);

    // Runs the reads of a constructor; when one throws, the icon is freed first.
    template <typename Reads>
    void guard(Reads reads) {
        try {
            reads();
        } catch (...) {
            unload();
            throw;
        }
    }

    // Reads the required list key through parse; a piece that does not parse
    // throws, naming the file and the key.
    void parseList(const quilmar::core::util::TypeEntry& entry, std::string_view key,
                   void (MagicType::*parse)(std::string_view));
    // Requirements separated by ","; nothing for a blank text.
    void parseSkills(std::string_view text);
    void parseIngredients(std::string_view text);

    int16_t magicClass = PRODUCTION_MAGIC;
    std::string name;
    std::string comment;
    int16_t type = 0;
    BitmapPtr bitmap;
    int32_t mana = 0;
    int32_t delay = 0;
    int8_t flavor = 0;
    int16_t distance = 0;
    bool locationPlayer = false;
    bool locationItem = false;
    bool locationMap = false;
    int16_t statDexterity = 0;
    int16_t statIntuition = 0;
    int16_t statWillpower = 0;
    Skills skills;
    Ingredients ingredients;
};

}  // namespace zun::kestavel::magic
