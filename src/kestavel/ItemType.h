#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/lists/IDSortedList.h"
#include "core/lists/TypeSortedList.h"
#include "core/util/TypeEntry.h"

namespace zun::kestavel {

class Item;
class Player;
class LootContainer;

// The item type table, the factory that builds the object class a type names,
// and the item registry of every world object known by id. Class-wide only;
// the table is read from the item type files on first use.
class ItemType {
public:
    using TypeList = quilmar::core::lists::TypeSortedList<quilmar::core::util::TypeEntry>;
    using ItemList = quilmar::core::lists::IDSortedList<Item>;
    using Constructor = std::function<std::shared_ptr<Item>(int64_t id, int16_t type)>;

    // Namespace prefixes under which the factory looks up a "class" value.
    static constexpr std::array<std::string_view, 2> PACKAGES{"zun.kestavel.", "zun.kestavel."};

    ItemType() = delete;

    // --- type table
    static TypeList& getTypes();
    static std::shared_ptr<quilmar::core::util::TypeEntry> getTypeEntry(int16_t type);
    static void addType(std::shared_ptr<quilmar::core::util::TypeEntry> entry);
    // The value of key: a std::string, or the loaded Model for "sprite"; empty
    // when the key is missing. An unknown type logs a WARNING.
    static std::any getTypeValue(int16_t type, std::string_view key);
    // The value of key as text; absent when missing or not text.
    static std::optional<std::string> getTypeText(int16_t type, std::string_view key);

    // --- factory
    // The object the type's "class" names, registered when id >= 0; null
    // (logged) for an unknown type or class, or when construction fails.
    static std::shared_ptr<Item> getInstance(int64_t id, int16_t type);
    // A shop item (never registered) with its quantity and, when unique, its structure points.
    static std::shared_ptr<Item> createShopItem(int64_t id, int16_t type, int16_t menge);
    // The local player: item type 1, the next editor id, named "default" when
    // no name is given; not registered. Null (logged) when type 1 cannot build it.
    static std::shared_ptr<Player> createDefaultPlayer(std::optional<std::string> name = std::nullopt);
    // The registered loot container of that id with the new winner and delay,
    // or a new one, registered whatever the sign of its id; null (logged) when
    // the type cannot build a container.
    static std::shared_ptr<LootContainer> createLootContainer(int64_t id, int16_t type, int64_t winnerId,
                                                              int32_t delay);
    // Answers editorId and counts it up.
    static int64_t getNextEditorId();
    // Registers a constructor under a qualified class name ("zun.kestavel.Item").
    static void registerClass(const std::string& qualifiedName, Constructor constructor);

    // --- registry
    static ItemList& getItems();
    // The registered object with that id, or null.
    static std::shared_ptr<Item> getItem(int64_t id);
    // reset() then unlisted; the item, or null when it was not listed.
    static std::shared_ptr<Item> removeItem(const std::shared_ptr<Item>& item);

    // Forgets table, registry and editor ids (tests only).
    static void resetForTests();

private:
    static std::map<std::string, Constructor>& classes();
};

}  // namespace zun::kestavel
