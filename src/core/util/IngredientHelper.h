#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar::core {
class TileStack;
}

namespace quilmar::core::interfaces {
class ContainerInterface;
class ItemInterface;
class PlayerInterface;
}  // namespace quilmar::core::interfaces

namespace quilmar::core::util {

class VisitedContainers;

// One ingredient of a recipe or spell: an amount of any of some item types,
// needed in a place (the map around the player, the inventory, or either), and
// whether making the recipe uses it up. Decides whether a player has it and
// consumes it.
//
// The item a recipe is used on (the clicked item) is counted once: the bag and
// the surroundings skip it when it was already counted on its own.
class IngredientHelper {
public:
    static constexpr int32_t IS_MAGIC_MASK = 1;
    static constexpr int32_t IS_TARGET_MASK = 2;

    static constexpr int8_t LOCATION_ON_MAP = 0;
    static constexpr int8_t LOCATION_IN_INVENTORY = 1;
    static constexpr int8_t LOCATION_WHATEVER = 2;
    // Indexed by location.
    static constexpr std::array<std::string_view, 3> LOCATION_NAMES{"Must be on map", "Must be in inventory",
                                                                    "Can be anywhere"};
    // The tile offsets (dx, dz) searched around the player, in search order; the
    // player's own tile is not among them.
    static constexpr std::array<std::array<int8_t, 2>, 8> NEIGHBORS{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

    IngredientHelper(std::vector<int16_t> types, int16_t menge, bool wasted, int8_t location, bool magic = false);

    // "types:amount:wasted:location[:magic]", fields after the fifth ignored:
    // types as parseTypes, amount a 16-bit and location an 8-bit decimal, wasted
    // and magic true for "true" in any letter case. Throws
    // IllegalArgumentException for fewer than four fields and
    // NumberFormatException for a number that does not parse; a types field
    // naming no item type ("|") gives an ingredient that accepts no item.
    static std::shared_ptr<IngredientHelper> parseIngredient(std::string_view text);
    // Item types separated by "|", each trimmed and a 16-bit decimal.
    static std::vector<int16_t> parseTypes(std::string_view text);
    // The name of a location, or an empty text for a number without one.
    static std::string_view getLocationName(int32_t location);

    const std::vector<int16_t>& getTypes() const { return types; }
    int16_t getMenge() const { return menge; }
    bool isWasted() const { return wasted; }
    int8_t getLocation() const { return location; }
    bool isMagic() const { return magic; }
    // The structure points of what the last consumption took, summed per unit taken.
    int32_t getAverageStructurePoints() const { return avStructurePoints; }
    // The types as decimal numbers joined by "|".
    std::string getTypesAsString() const;
    // "types:amount:wasted:location", the form the recipe files are written in.
    std::string toShortString() const;

    // type is one of the accepted types.
    bool checkTypes(int16_t type) const;

    // The player has at least getMenge() of the ingredient where the location
    // demands it. item is the item the recipe is used on (may be null); distance
    // is the recipe's reach for it.
    bool check(const interfaces::PlayerInterface& player, const interfaces::ItemInterface* item,
               int32_t distance) const;

    // Uses up getMenge() of a wasted ingredient, starting with item (may be null),
    // then by location; avStructurePoints restarts at 0.
    void wasteItems(const interfaces::PlayerInterface& player, interfaces::ItemInterface* item, int32_t distance);
    // The same without an item, adding to avStructurePoints.
    void wasteItemsByMagic(const interfaces::PlayerInterface& player);

    // Each takes up to rest from its place and returns what is still to take;
    // nothing is taken when rest is 0 or less. skip is an item not to touch.
    int32_t wasteBag(const interfaces::PlayerInterface& player, int32_t rest,
                     const interfaces::ItemInterface* skip = nullptr);
    int32_t wasteSurrounding(const interfaces::PlayerInterface& player, int32_t rest,
                             const interfaces::ItemInterface* skip = nullptr);
    int32_t wasteTile(const interfaces::PlayerInterface& player, const TileStack& column, int32_t rest,
                      const interfaces::ItemInterface* skip = nullptr);
    // Takes at most what the item holds: a part lowers its amount and announces
    // it, the whole (or an empty stack) removes the item.
    int32_t wasteItem(interfaces::ItemInterface& item, int32_t rest);

private:
    // The clicked item is present, of an accepted type and where the location demands.
    bool countsItem(const interfaces::PlayerInterface& player, const interfaces::ItemInterface* item,
                    int32_t distance) const;
    bool matches(const interfaces::ItemInterface* item, const interfaces::ItemInterface* skip) const;
    int64_t countBag(const interfaces::PlayerInterface& player, const interfaces::ItemInterface* skip) const;
    int64_t countContainer(const interfaces::ContainerInterface& container, int64_t c, VisitedContainers& visited,
                           int32_t depth, const interfaces::ItemInterface* skip) const;
    int64_t countSurrounding(const interfaces::PlayerInterface& player, const interfaces::ItemInterface* skip) const;
    int64_t countTile(const interfaces::PlayerInterface& player, const TileStack& column,
                      const interfaces::ItemInterface* skip) const;
    int32_t wasteContainer(const interfaces::ContainerInterface& container, int32_t rest, VisitedContainers& visited,
                           int32_t depth, const interfaces::ItemInterface* skip);
    int32_t wasteByLocation(const interfaces::PlayerInterface& player, int32_t rest,
                            const interfaces::ItemInterface* skip);

    std::vector<int16_t> types;
    int16_t menge;
    bool wasted;
    int8_t location;
    bool magic;
    int32_t avStructurePoints = 0;
};

}  // namespace quilmar::core::util
