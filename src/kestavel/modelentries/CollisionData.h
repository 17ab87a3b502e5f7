#pragma once

#include <cstdint>
#include <string>

#include "core/collision/CollisionDataInterface.h"

namespace zun::kestavel::modelentries {

// A static floor element of a tile column: bottom height y, the walking
// surface avgHeight above it and the top height above it. Made by sprite
// models for their footprint columns and by map cells for their tiles.
class CollisionData : public quilmar::core::collision::CollisionDataInterface {
public:
    CollisionData(int32_t y, int32_t avgHeight, int32_t height);

    int32_t getY() const override { return y; }
    int32_t getHeight() const override { return height; }
    int32_t getAvgHeight() const override { return avgHeight; }
    bool isItem() const override { return false; }
    bool isWater() const override { return false; }
    quilmar::core::MapEntryCore* getModelEntry() const override { return nullptr; }
    // Adds 1, the largest 32-bit value staying as it is.
    void increaseFlavour() override;
    // Shifts the counter right by (now - last call's now) & 31 bits, keeps and returns it.
    int32_t getFlavour(int32_t now) override;
    void setFlavour(int32_t value) override { flavour = value; }

    // "y: " + y + ", avgHeight: " + avgHeight + ", height: " + height.
    std::string toString() const override;

protected:
    int32_t y;
    int32_t avgHeight;
    int32_t height;
    int32_t flavour = 0;
    int32_t zaehler = 0;
};

}  // namespace zun::kestavel::modelentries
