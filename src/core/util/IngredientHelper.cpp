/*
 * Describes one recipe ingredient: the accepted item types, the amount, whether the ingredient is
 * used up, and where it may lie. It both checks and consumes the ingredient for a player. check
 * and wasteItems follow the same order: the handed-over item first, then the bag searched
 * recursively, then the tiles around the player, or only the bag or only the tiles, depending on
 * location. The item counted or taken first is passed down as skip, so it is not counted or taken
 * twice. wasteItems also sums avStructurePoints over the items it takes.
 */
#include "core/util/IngredientHelper.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/TileStack.h"
#include "core/World.h"
#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/ItemInterface.h"
#include "core/interfaces/MapInterface.h"
#include "core/interfaces/PlayerInterface.h"
#include "core/util/Fields.h"
#include "core/util/VisitedContainers.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"
#include "tools/Utf8.h"

namespace quilmar::core::util {

using interfaces::ContainerInterface;
using interfaces::ItemInterface;
using interfaces::PlayerInterface;
using zun::tools::Logger;
using zun::tools::NumberParser;

namespace {

// Text of a flag, used in the log lines and in toShortString.
const char* text(bool value) { return value ? "true" : "false"; }

// The items of a column in column order, taken before any of them is changed.
std::vector<std::shared_ptr<ItemInterface>> itemsOf(const TileStack& column) {
    std::vector<std::shared_ptr<ItemInterface>> items;
    for (int32_t i = 0; i < column.size(); ++i) {
        TileStack::Element element = column.elementAt(i);
        // Null elements and elements that are not items are skipped.
        if (!element || !element->isItem()) continue;
        if (auto item = std::dynamic_pointer_cast<ItemInterface>(element)) items.push_back(std::move(item));
    }
    return items;
}

// The map the player stands on, or null when the player is on none.
std::shared_ptr<interfaces::MapInterface> mapOf(const PlayerInterface& player) {
    // The map is looked up in the world by the player's map index.
    return World::getWorld().getMap(player.getWIndex());
}

}  // namespace

IngredientHelper::IngredientHelper(std::vector<int16_t> types, int16_t menge, bool wasted, int8_t location, bool magic)
    : types(std::move(types)), menge(menge), wasted(wasted), location(location), magic(magic) {}

// The format is "types:menge:wasted:location[:magic]"; "12|13:3:true:0" gives types 12 and 13,
// amount 3, used up, location 0 and not magic.
std::shared_ptr<IngredientHelper> IngredientHelper::parseIngredient(std::string_view text) {
    std::vector<std::string_view> fields = Fields::split(text, ':');
    // Fields::split drops empty fields, so "12::true:0" has only three fields and throws.
    if (fields.size() < 4) {
        throw zun::tools::IllegalArgumentException("ingredient needs at least 4 fields: " + std::string(text));
    }
    std::vector<int16_t> types = parseTypes(fields[0]);
    int16_t menge = NumberParser::parseShort(fields[1]);
    // Any text other than a case-insensitive "true" gives false, so a misspelt flag does not
    // throw.
    bool wasted = zun::tools::Utf8::equalsIgnoreCase(fields[2], "true");
    // location is not range-checked here; the default branches of check, countsItem and
    // wasteByLocation handle unknown values.
    int8_t location = NumberParser::parseByte(fields[3]);
    // The fifth field is optional and defaults to false.
    bool magic = fields.size() >= 5 && zun::tools::Utf8::equalsIgnoreCase(fields[4], "true");
    return std::make_shared<IngredientHelper>(std::move(types), menge, wasted, location, magic);
}

std::vector<int16_t> IngredientHelper::parseTypes(std::string_view text) {
    std::vector<int16_t> result;
    // Each "|" field is trimmed and parsed; an empty text gives no types, and then checkTypes
    // accepts no item.
    for (std::string_view field : Fields::split(text, '|')) {
        result.push_back(NumberParser::parseShort(zun::tools::StringTools::trim(field)));
    }
    return result;
}

std::string_view IngredientHelper::getLocationName(int32_t location) {
    // An out-of-range value gives an empty view instead of throwing.
    if (location < 0 || location >= static_cast<int32_t>(LOCATION_NAMES.size())) return {};
    return LOCATION_NAMES[static_cast<size_t>(location)];
}

std::string IngredientHelper::getTypesAsString() const {
    std::string result;
    for (size_t i = 0; i < types.size(); ++i) {
        if (i > 0) result += "|";
        result += std::to_string(types[i]);
    }
    return result;
}

// magic is not part of this form.
std::string IngredientHelper::toShortString() const {
    return getTypesAsString() + ":" + std::to_string(menge) + ":" + text(wasted) + ":" + std::to_string(location);
}

bool IngredientHelper::checkTypes(int16_t type) const {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The count runs in stages and returns as soon as it reaches menge. The 64-bit count leaves room
// for summed item amounts. Example: menge 5 with an in-inventory location and a handed-over bag
// item of 2 gives count 2, and then countBag adds the other matching items, skipping that one.
bool IngredientHelper::check(const PlayerInterface& player, const ItemInterface* item, int32_t distance) const {
    Logger::println("suche (types, menge, verbrauch ,ort): " + getTypesAsString() + ", " + std::to_string(menge) +
                    ", " + text(wasted) + ", " + std::to_string(location));
    int64_t count = 0;
    const ItemInterface* counted = nullptr;
    if (countsItem(player, item, distance)) {
        counted = item;
        count = item->getMenge();
        if (count >= menge) return true;
    }
    switch (location) {
        case LOCATION_IN_INVENTORY:
            count += countBag(player, counted);
            return count >= menge;
        case LOCATION_ON_MAP:
            count += countSurrounding(player, counted);
            return count >= menge;
        case LOCATION_WHATEVER:
            count += countBag(player, counted);
            if (count >= menge) return true;
            count += countSurrounding(player, counted);
            return count >= menge;
        default:
            // An unknown location finds nothing, so it passes only when menge is 0 or less.
            return 0 >= menge;
    }
}

// The handed-over item counts only if its type is accepted and it lies where location allows: in
// the inventory its root owner must be this player, on the map it must have no owner and be within
// distance, and for either place it only needs to be within distance.
bool IngredientHelper::countsItem(const PlayerInterface& player, const ItemInterface* item, int32_t distance) const {
    if (item == nullptr || !checkTypes(item->getType())) return false;
    switch (location) {
        case LOCATION_IN_INVENTORY:
            return item->getRootOwner() == static_cast<const ItemInterface*>(&player);
        case LOCATION_ON_MAP:
            return item->getRootOwner() == nullptr && player.isReachable(*item, distance);
        case LOCATION_WHATEVER:
            return player.isReachable(*item, distance);
        default:
            return false;
    }
}

// skip excludes the item that check already counted or that wasteItems already took.
bool IngredientHelper::matches(const ItemInterface* item, const ItemInterface* skip) const {
    return item != nullptr && item != skip && checkTypes(item->getType());
}

int64_t IngredientHelper::countBag(const PlayerInterface& player, const ItemInterface* skip) const {
    std::shared_ptr<ContainerInterface> bag = player.getBag();
    if (!bag) return 0;
    // A new visit record is made for each bag walk; when enter refuses a container, the walk
    // returns the count so far unchanged.
    VisitedContainers visited("IngredientHelper");
    return countContainer(*bag, 0, visited, 0, skip);
}

// c carries the running total through the recursion, so the early stop at menge also cuts off
// deeper containers.
int64_t IngredientHelper::countContainer(const ContainerInterface& container, int64_t c, VisitedContainers& visited,
                                         int32_t depth, const ItemInterface* skip) const {
    if (!visited.enter(container, depth)) return c;
    int32_t slots = container.getMaxSlots();
    for (int32_t i = 0; i < slots; ++i) {
        std::shared_ptr<ItemInterface> item = container.get(i);
        if (!matches(item.get(), skip)) continue;
        c += item->getMenge();
        if (c >= menge) return c;
    }
    // Nested containers are entered only after every direct slot has been counted.
    for (int32_t i = 0; i < slots; ++i) {
        std::shared_ptr<ItemInterface> item = container.get(i);
        if (!item || !item->isContainer()) continue;
        auto inner = std::dynamic_pointer_cast<ContainerInterface>(item);
        if (!inner) continue;
        c = countContainer(*inner, c, visited, depth + 1, skip);
        if (c >= menge) return c;
    }
    return c;
}

int64_t IngredientHelper::countSurrounding(const PlayerInterface& player, const ItemInterface* skip) const {
    std::shared_ptr<interfaces::MapInterface> map = mapOf(player);
    if (!map) return 0;
    int64_t sum = 0;
    // NEIGHBORS holds tile offsets from the player; the coordinates are narrowed to 16 bits before
    // the map bounds test.
    for (const auto& [dx, dz] : NEIGHBORS) {
        auto x = static_cast<int16_t>(player.getXIndex() + dx);
        auto z = static_cast<int16_t>(player.getZIndex() + dz);
        if (!map->isPointInsideMap(x, z)) continue;
        std::shared_ptr<TileStack> column = map->getFloors(x, z);
        // A tile without a column is skipped.
        if (!column) continue;
        sum += countTile(player, *column, skip);
        if (sum >= menge) return sum;
    }
    return sum;
}

int64_t IngredientHelper::countTile(const PlayerInterface& player, const TileStack& column,
                                    const ItemInterface* skip) const {
    int64_t sum = 0;
    for (const auto& item : itemsOf(column)) {
        // Here isReachable is called without the distance that applies to the handed-over item.
        if (!matches(item.get(), skip) || !player.isReachable(*item)) continue;
        sum += item->getMenge();
        // Once the tile alone covers the amount it returns menge rather than the larger sum, which
        // still keeps the caller's total at or above menge.
        if (sum >= menge) return menge;
    }
    return sum;
}

// Consumes the ingredient after a passing check, in the same order: the handed-over item first,
// then whatever remains from the allowed locations. An ingredient that is not used up returns at
// once and leaves avStructurePoints untouched.
void IngredientHelper::wasteItems(const PlayerInterface& player, ItemInterface* item, int32_t distance) {
    if (!wasted) return;
    // Reset before anything is taken, so the value covers only the items taken by this call.
    avStructurePoints = 0;
    // accepted is used only in the log line.
    bool accepted = item != nullptr && checkTypes(item->getType());
    Logger::println("wasteItems (types, menge, verbrauch ,ort): " + std::string(text(accepted)) + ", " +
                    std::to_string(menge) + ", " + text(wasted) + ", " + std::to_string(location));
    int32_t rest = menge;
    const ItemInterface* taken = nullptr;
    if (countsItem(player, item, distance)) {
        taken = item;
        rest = wasteItem(*item, rest);
    }
    // If rest is already 0, wasteByLocation returns at once.
    wasteByLocation(player, rest, taken);
}

void IngredientHelper::wasteItemsByMagic(const PlayerInterface& player) {
    if (!wasted) return;
    // No handed-over item here, so the whole amount is taken from the allowed locations.
    wasteByLocation(player, menge, nullptr);
}

int32_t IngredientHelper::wasteByLocation(const PlayerInterface& player, int32_t rest, const ItemInterface* skip) {
    if (rest <= 0) return rest;
    switch (location) {
        case LOCATION_IN_INVENTORY:
            return wasteBag(player, rest, skip);
        case LOCATION_ON_MAP:
            return wasteSurrounding(player, rest, skip);
        case LOCATION_WHATEVER:
            rest = wasteBag(player, rest, skip);
            // The surroundings are searched only when the bag did not cover the whole amount.
            if (rest >= 1) rest = wasteSurrounding(player, rest, skip);
            return rest;
        default:
            return rest;
    }
}

int32_t IngredientHelper::wasteBag(const PlayerInterface& player, int32_t rest, const ItemInterface* skip) {
    std::shared_ptr<ContainerInterface> bag = player.getBag();
    if (!bag || rest <= 0) return rest;
    VisitedContainers visited("IngredientHelper");
    return wasteContainer(*bag, rest, visited, 0, skip);
}

// Same walk as countContainer: loose items in the direct slots are taken before anything inside
// nested containers.
int32_t IngredientHelper::wasteContainer(const ContainerInterface& container, int32_t rest, VisitedContainers& visited,
                                         int32_t depth, const ItemInterface* skip) {
    if (!visited.enter(container, depth)) return rest;
    int32_t slots = container.getMaxSlots();
    for (int32_t i = 0; i < slots && rest > 0; ++i) {
        std::shared_ptr<ItemInterface> item = container.get(i);
        if (matches(item.get(), skip)) rest = wasteItem(*item, rest);
    }
    for (int32_t i = 0; i < slots && rest > 0; ++i) {
        std::shared_ptr<ItemInterface> item = container.get(i);
        if (!item || !item->isContainer()) continue;
        if (auto inner = std::dynamic_pointer_cast<ContainerInterface>(item)) {
            rest = wasteContainer(*inner, rest, visited, depth + 1, skip);
        }
    }
    return rest;
}

int32_t IngredientHelper::wasteSurrounding(const PlayerInterface& player, int32_t rest, const ItemInterface* skip) {
    std::shared_ptr<interfaces::MapInterface> map = mapOf(player);
    if (!map) return rest;
    for (const auto& [dx, dz] : NEIGHBORS) {
        if (rest <= 0) break;
        auto x = static_cast<int16_t>(player.getXIndex() + dx);
        auto z = static_cast<int16_t>(player.getZIndex() + dz);
        if (!map->isPointInsideMap(x, z)) continue;
        std::shared_ptr<TileStack> column = map->getFloors(x, z);
        // Tiles outside the map or without a column are passed over without changing rest.
        if (column) rest = wasteTile(player, *column, rest, skip);
    }
    return rest;
}

int32_t IngredientHelper::wasteTile(const PlayerInterface& player, const TileStack& column, int32_t rest,
                                    const ItemInterface* skip) {
    for (const auto& item : itemsOf(column)) {
        if (rest <= 0) break;
        if (matches(item.get(), skip) && player.isReachable(*item)) rest = wasteItem(*item, rest);
    }
    return rest;
}

// Takes up to rest from one item and returns what is still missing. With rest 3 and an item of 5,
// 3 are taken, the item is set to 2 and its new amount is sent to viewers, and 0 is returned; with
// rest 5 and an item of 3, the item is removed and 2 is returned.
int32_t IngredientHelper::wasteItem(ItemInterface& item, int32_t rest) {
    if (rest <= 0) return rest;
    int32_t amount = item.getMenge();
    // A negative amount counts as 0 taken.
    int32_t taken = std::min(rest, std::max(amount, 0));
    int64_t points = int64_t{avStructurePoints} + int64_t{taken} * item.getStructurePoints();
    // avStructurePoints grows by taken times the item's structure points; the sum is computed in
    // 64 bits and clamped to the 32-bit range.
    avStructurePoints = static_cast<int32_t>(std::clamp<int64_t>(points, std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max()));
    // When rest equals amount, control falls through to removal rather than leaving an item with
    // amount 0.
    if (rest < amount) {
        item.setMenge(static_cast<int16_t>(amount - rest));
        item.sendMengeToPlayersInView();
        return 0;
    }
    item.removeItem();
    return rest - taken;
}

}  // namespace quilmar::core::util
