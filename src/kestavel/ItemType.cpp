/*
 * Keeps process-wide item state in one function-local singleton: a lazily parsed table of item
 * type entries, the live items by id and a counter for editor ids, beside a table from qualified
 * class names to constructor functions. getInstance reads a type's "class" text, looks it up under
 * each prefix in PACKAGES, builds the item and records it in the live list. The shop, player and
 * loot factories build on getInstance or construct directly. The type table is parsed on the first
 * call that needs it, and resetForTests returns all of this state to its starting values.
 */
#include "kestavel/ItemType.h"

#include <exception>

#include "core/constants/ItemConstants.h"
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
#include "kestavel/Item.h"
#include "kestavel/LootContainer.h"
#include "kestavel/Money.h"
#include "kestavel/Monster.h"
#include "kestavel/Npc.h"
#include "kestavel/Player.h"
#include "kestavel/Potion.h"
#include "kestavel/Torch.h"
#include "kestavel/Weapon.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"

namespace zun::kestavel {

using quilmar::core::constants::ItemConstants;
using zun::tools::Logger;

namespace {

// types stays null until getTypes runs; items exists from the start; editorId is the next id
// getNextEditorId hands out.
struct ItemTypeState {
    std::shared_ptr<ItemType::TypeList> types;
    std::unique_ptr<ItemType::ItemList> items = std::make_unique<ItemType::ItemList>();
    int64_t editorId = ItemConstants::EDITOR_ID;
};

ItemTypeState& itemTypeState() {
    static ItemTypeState s;
    return s;
}

// Registers the item class C under its qualified name.
template <typename C>
void addClass(std::map<std::string, ItemType::Constructor>& table, const char* name) {
    // Registering a name again replaces the earlier constructor.
    table[std::string("zun.kestavel.") + name] = [](int64_t id, int16_t type) {
        return std::static_pointer_cast<Item>(std::make_shared<C>(id, type));
    };
}

}  // namespace

std::map<std::string, ItemType::Constructor>& ItemType::classes() {
    // Built once, on the first call; "Player" has no entry because getInstance maps it to
    // Character.
    static std::map<std::string, Constructor> table = [] {
        std::map<std::string, Constructor> t;
        t["zun.kestavel.Item"] = [](int64_t id, int16_t type) { return std::make_shared<Item>(id, type); };
        t["zun.kestavel.Character"] = [](int64_t id, int16_t type) {
            return std::static_pointer_cast<Item>(std::make_shared<Character>(id, type));
        };
        addClass<Weapon>(t, "Weapon");
        addClass<Ammo>(t, "Ammo");
        addClass<BonusWeapon>(t, "BonusWeapon");
        addClass<DistanceWeapon>(t, "DistanceWeapon");
        addClass<Torch>(t, "Torch");
        addClass<Armour>(t, "Armour");
        addClass<BonusArmour>(t, "BonusArmour");
        addClass<BonusItem>(t, "BonusItem");
        addClass<Book>(t, "Book");
        addClass<Potion>(t, "Potion");
        addClass<Food>(t, "Food");
        addClass<Money>(t, "Money");
        addClass<Container>(t, "Container");
        addClass<Depot>(t, "Depot");
        addClass<Npc>(t, "Npc");
        addClass<Animal>(t, "Animal");
        addClass<Monster>(t, "Monster");
        return t;
    }();
    return table;
}

void ItemType::registerClass(const std::string& qualifiedName, Constructor constructor) {
    // Replaces any constructor already under that name, built-in ones included.
    classes()[qualifiedName] = std::move(constructor);
}

ItemType::TypeList& ItemType::getTypes() {
    ItemTypeState& s = itemTypeState();
    // A null parse result becomes an empty list, so a failed parse is not retried until
    // resetForTests.
    if (!s.types) s.types = IO::parseTypeFiles(IO::ITEMTYPES_PATH(), IO::ITP_FILTER());
    if (!s.types) s.types = std::make_shared<TypeList>();
    return *s.types;
}

std::shared_ptr<quilmar::core::util::TypeEntry> ItemType::getTypeEntry(int16_t type) {
    return getTypes().getByType(type);
}

void ItemType::addType(std::shared_ptr<quilmar::core::util::TypeEntry> entry) { getTypes().add(std::move(entry)); }

std::any ItemType::getTypeValue(int16_t type, std::string_view key) {
    auto entry = getTypeEntry(type);
    // A missing type is logged and gives an empty std::any; a missing key gives one silently.
    if (!entry) {
        Logger::println(std::string("zun.kestavel.ItemType") +
                            ".getTypeValue():  Could not find type entry for type: " + std::to_string(type),
                        Logger::WARNING);
        return {};
    }
    const auto* value = entry->getEntry(key);
    return value ? value->getValue() : std::any();
}

std::optional<std::string> ItemType::getTypeText(int16_t type, std::string_view key) {
    std::any value = getTypeValue(type, key);
    // A value stored as any type other than std::string gives nullopt.
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return std::nullopt;
}

std::shared_ptr<Item> ItemType::getInstance(int64_t id, int16_t type) {
    Logger::println("itemType: " + std::to_string(type), Logger::INFO);
    std::optional<std::string> classText = getTypeText(type, "class");
    // Returns null without the error log below.
    if (!classText) return nullptr;
    std::string c = *classText == "Player" ? std::string("Character") : *classText;

    for (std::string_view prefix : PACKAGES) {
        std::string name = std::string(prefix) + c;
        auto found = classes().find(name);
        // A name missing under one prefix is logged and the next prefix is tried.
        if (found == classes().end()) {
            Logger::println("class not found: " + name, Logger::WARNING);
            continue;
        }
        try {
            std::shared_ptr<Item> item = found->second(id, type);
            // An item with a negative id is returned but not tracked in the live list.
            if (item && id >= 0) getItems().add(item);
            return item;
        } catch (const std::exception& e) {
            Logger::println(e);
        }
        // Reached only after a constructor threw: the remaining prefixes are skipped and null
        // follows the error log.
        break;
    }
    Logger::println("returning null, class not found: " + c, Logger::ERROR);
    Logger::dumpStack();
    return nullptr;
}

std::shared_ptr<Item> ItemType::createShopItem(int64_t id, int16_t type, int16_t menge) {
    std::shared_ptr<Item> item = getInstance(id, type);
    if (!item) return nullptr;
    // The amount is set on every item; only unique items go on to read structure points.
    item->setMenge(menge);
    if (!item->isUnique()) return item;
    std::optional<std::string> points = getTypeText(type, "structurepoints");
    try {
        if (points) {
            item->setStructurePoints(zun::tools::NumberParser::parseShort(*points));
            return item;
        }
    } catch (const std::exception& e) {
        Logger::println(e);
    }
    // Reached when structurepoints is absent or fails to parse; the item is still returned, its
    // structure points unset.
    Logger::println("ITP-File for \"" + item->getTypeName().value_or("null") + "[" +
                        item->getClassName().value_or("null") + "]\", typeID: " + std::to_string(type) +
                        " is corrupt: structurepoints are missing",
                    Logger::ERROR);
    return item;
}

std::shared_ptr<Player> ItemType::createDefaultPlayer(std::optional<std::string> name) {
    try {
        // Uses item type 1 and a fresh editor id, taken even if construction throws; the player is
        // not added to the live list.
        return std::make_shared<Player>(getNextEditorId(), 1, name.value_or("default"));
    } catch (const std::exception& e) {
        Logger::println(e);
        Logger::println("the local player cannot be built from item type 1", Logger::ERROR);
        return nullptr;
    }
}

std::shared_ptr<LootContainer> ItemType::createLootContainer(int64_t id, int16_t type, int64_t winnerId,
                                                             int32_t delay) {
    // An existing LootContainer under this id is reused with the new winner and delay; an item of
    // another class under the id doesn't count.
    if (auto existing = std::dynamic_pointer_cast<LootContainer>(getItem(id))) {
        Logger::println("createLootContainer: LootContainer already exists: " + std::to_string(id), Logger::WARNING);
        existing->setWinner(winnerId, delay);
        return existing;
    }
    try {
        auto made = std::make_shared<LootContainer>(id, type, winnerId, delay);
        getItems().add(made);
        return made;
    } catch (const std::exception& e) {
        Logger::println(e);
    }
    Logger::println("returning null, loot container of type " + std::to_string(type) + " cannot be built",
                    Logger::ERROR);
    return nullptr;
}

// The first call returns ItemConstants::EDITOR_ID, each later call one more.
int64_t ItemType::getNextEditorId() { return itemTypeState().editorId++; }

ItemType::ItemList& ItemType::getItems() { return *itemTypeState().items; }

std::shared_ptr<Item> ItemType::getItem(int64_t id) { return getItems().getByID(id); }

std::shared_ptr<Item> ItemType::removeItem(const std::shared_ptr<Item>& item) {
    if (!item) return nullptr;
    // reset() runs before removal, even for an item not in the list; the item is returned only if
    // the list removed it.
    item->reset();
    return getItems().remove(*item) ? item : nullptr;
}

// The next getTypes parses again and editor ids restart; references taken earlier from getTypes or
// getItems refer to the discarded state.
void ItemType::resetForTests() {
    ItemTypeState& s = itemTypeState();
    s.types.reset();
    s.items = std::make_unique<ItemList>();
    s.editorId = ItemConstants::EDITOR_ID;
}

}  // namespace zun::kestavel
