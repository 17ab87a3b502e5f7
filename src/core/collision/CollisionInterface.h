#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace quilmar::core {
class World;
}

namespace quilmar::core::interfaces {
class CharacterInterface;
class ContainerInterface;
class ItemInterface;
class MapInterface;
class PlayerInterface;
}  // namespace quilmar::core::interfaces

namespace quilmar::core::collision {

// The movement, reach, take and put rules of one kind of world object. The
// rule sets hold no state; each is one shared instance in COL_CHECKERS.
class CollisionInterface {
public:
    // Result codes of the take and put checks; the text of a negative code c is ERRORS[-c - 1].
    static constexpr int32_t OK = 0;
    static constexpr int32_t OUT_OF_REACH = -1;
    static constexpr int32_t NOT_MOVABLE = -2;
    static constexpr int32_t TOO_HEAVY = -3;
    static constexpr int32_t NOT_TOP_OF_STACK = -4;
    static constexpr int32_t NO_PROPER_SKILL = -5;
    static constexpr int32_t WRONG_SLOT = -6;
    static constexpr int32_t SECOND_SLOT_FULL = -7;
    static constexpr int32_t SLOT_FULL = -8;
    static constexpr int32_t CONTAINER_CLOSED = -9;
    static constexpr int32_t DEPOT_FULL = -10;
    static constexpr int32_t WRONG_PLAYER = -11;
    // The answer of a height check that fails; never a real height.
    static constexpr int32_t COLLISION = std::numeric_limits<int32_t>::min();

    static constexpr std::array<std::string_view, 11> ERRORS{
        "item is out of reach",     "item not movable", "item is too heavy", "item is not top of stack",
        "skill missing or too low", "wrong slot",       "second slot full",  "slot not free",
        "container is not open",    "depot is full",    "wrong player"};

    // Take flags.
    static constexpr int32_t LIFTABLE = 1;
    static constexpr int32_t PUSHABLE = 2;
    static constexpr int32_t PUTABLE = 4;

    // Direction codes of a step: DOWN towards larger z, RIGHT larger x, UP smaller z, LEFT smaller x.
    static constexpr int8_t DOWN = 0;
    static constexpr int8_t RIGHT = 1;
    static constexpr int8_t UP = 2;
    static constexpr int8_t LEFT = 3;
    static constexpr std::array<std::string_view, 4> DIRECTIONS{"down", "right", "up", "left"};

    // The height slack of every reach test.
    static constexpr int32_t DISTANCE_TOL = 20;

    // Values of the item type key "collisionChecker".
    static constexpr int32_t WALKING = 0;
    static constexpr int32_t HOVERING = 1;
    static constexpr int32_t FLYING = 2;

    virtual ~CollisionInterface() = default;

    // The three rule sets, indexed by the "collisionChecker" value: walking, hovering, flying.
    static const std::array<const CollisionInterface*, 3>& COL_CHECKERS();
    // The walking rules, for every object whose type names no rule set.
    static const CollisionInterface& DEFAULT_COL();
    // The rule set a "collisionChecker" value from an item type names; a value
    // that names none logs a WARNING and gives the walking rules.
    static const CollisionInterface& getChecker(int64_t value);

    // The status text of a negative result code; empty for OK, COLLISION and unknown codes.
    static std::string_view getErrorText(int32_t code);
    // The text of a direction code; empty for an unknown code.
    static std::string_view getDirectionText(int32_t direction);

    // May item step from its tile to (x, z) of its own map: the height it
    // arrives at, or COLLISION.
    virtual int32_t check(const World& world, const interfaces::ItemInterface& item, int32_t x, int32_t z) const = 0;
    // One tile of a step, from (xIndex, zIndex) at height y to the neighbouring
    // tile (x, z): the height it arrives at, or COLLISION. No rule set consults ignoreItems.
    virtual int32_t check(interfaces::MapInterface& map, const interfaces::ItemInterface& item, int32_t xIndex,
                          int32_t zIndex, int32_t y, int32_t x, int32_t z, bool ignoreItems) const = 0;
    // The direction code of a step; a change of z wins over a change of x.
    virtual int8_t getDirection(int32_t oldX, int32_t oldZ, int32_t x, int32_t z) const = 0;
    // item, or the outermost holder of a held item, is within distance tiles of ch.
    virtual bool isReachable(const World& world, const interfaces::CharacterInterface& ch,
                             const interfaces::ItemInterface& item, int32_t distance) const = 0;
    // The point (m, x, z, y) is within distance tiles of ch's own tile.
    virtual bool isReachable(const interfaces::CharacterInterface& ch, int32_t m, int32_t x, int32_t z, int32_t y,
                             int32_t distance) const = 0;
    // The take flags (LIFTABLE, PUSHABLE) for player, or a negative result code.
    virtual int32_t isTakable(const World& world, const interfaces::PlayerInterface& player,
                              const interfaces::ItemInterface& item) const = 0;
    // OK or a negative result code: item into the player's character slot slotIndex.
    virtual int32_t isPutable(const interfaces::PlayerInterface& player, const interfaces::ItemInterface& item,
                              int32_t slotIndex) const = 0;
    // The height at which item, with its whole footprint, can be placed on map
    // wIndex at (xIndex, zIndex), or COLLISION.
    virtual int32_t isPutable(const World& world, const interfaces::ItemInterface& item, int32_t wIndex,
                              int32_t xIndex, int32_t zIndex, int32_t y) const = 0;
    // The height at which item can be placed on the one tile (xIndex, zIndex), or COLLISION.
    virtual int32_t isPutable(interfaces::MapInterface& map, const interfaces::ItemInterface& item, int32_t xIndex,
                              int32_t zIndex, int32_t y) const = 0;
    // The height at which player can put item on the map at (xIndex, zIndex) next to itself, or COLLISION.
    virtual int32_t isPutable(const World& world, const interfaces::PlayerInterface& player,
                              const interfaces::ItemInterface& item, int32_t xIndex, int32_t zIndex,
                              int32_t y) const = 0;
    // OK or a negative result code: item into slot slotIndex of container.
    virtual int32_t isPutable(const World& world, const interfaces::PlayerInterface& player,
                              const interfaces::ItemInterface& item, const interfaces::ContainerInterface& container,
                              int32_t slotIndex) const = 0;
    // The object may change its height during a step without touching the ground.
    virtual bool isYVariable() const = 0;

    // The class name in dotted form.
    virtual std::string toString() const = 0;
};

}  // namespace quilmar::core::collision
