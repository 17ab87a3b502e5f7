#pragma once

#include <cstdint>

namespace zun::kestavel {

// A world object named by an object id. So far only its map position.
class Item {
public:
    // The map index and tile of an object that is not on a map.
    static constexpr int16_t OFF_MAP = -32768;

    virtual ~Item() = default;

    virtual int16_t getWIndex() const { return wIndex; }
    virtual int16_t getXIndex() const { return xIndex; }
    virtual int16_t getZIndex() const { return zIndex; }
    // Height of the object's base.
    virtual int32_t getY() const { return y; }

protected:
    int16_t wIndex = OFF_MAP;
    int16_t xIndex = OFF_MAP;
    int16_t zIndex = OFF_MAP;
    int32_t y = 0;
};

}  // namespace zun::kestavel
