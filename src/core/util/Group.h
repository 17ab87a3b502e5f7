#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/util/MapCoords4D.h"

namespace quilmar::core::util {

// A named group of spawn points. A type of the shared game core that the
// client itself never creates.
class Group {
public:
    Group(int16_t type, std::string name) : type(type), name(std::move(name)) {}

    int16_t getType() const { return type; }
    const std::string& getName() const { return name; }
    void setSpawnPoints(std::optional<std::vector<MapCoords4D>> points) { spawnPoints = std::move(points); }
    const std::optional<std::vector<MapCoords4D>>& getSpawnPoints() const { return spawnPoints; }

    // The points of text in order, or nothing when it has none. Points are
    // separated by ";", fields by ","; runs of separators count as one. Each
    // point is map index w, tile x, height y, tile z (signed decimals, trimmed;
    // further fields ignored). A point of fewer than four fields throws
    // IllegalArgumentException, a field that is not a number of its width
    // NumberFormatException.
    static std::optional<std::vector<MapCoords4D>> parseSpawnPoints(std::string_view text);

    // Another group of the same type (names are not compared); false for none.
    bool equals(const Group* other) const { return other != nullptr && other->type == type; }
    bool operator==(const Group& other) const { return equals(&other); }
    // The type padded by IOTools::getDigits(type, 10000), ": " and the name.
    std::string toString() const;

private:
    int16_t type;
    std::string name;
    std::optional<std::vector<MapCoords4D>> spawnPoints;
};

}  // namespace quilmar::core::util
