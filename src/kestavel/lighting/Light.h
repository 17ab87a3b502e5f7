#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/MapEntryCore.h"

namespace zun::kestavel::lighting {

// A coloured point light of the world: placed in map cells, carried by items or
// made for a while by the server. The game draws nothing for it; the deferred
// lighting pass reads its colour, radius and, each frame, its screen position
// and scaled colour. Owns the attenuation table NORMS.
class Light : public quilmar::core::MapEntryCore {
public:
    static constexpr int32_t FIXED_MATH_SHIFT = 5;
    static constexpr float FIXED_MATH_FACTOR = 32.0f;
    static constexpr int16_t MIN_RADIUS = 30;
    static constexpr int16_t MAX_RANGE = 300;
    static constexpr int32_t MAX_RANGE_SQUARED = 90000;
    static constexpr int32_t MIN_RANGE = 200;
    static constexpr double ATTENUATION_EXP_SLOPE = 0.005;
    static constexpr int32_t NORMS_SHIFT = 15;
    static constexpr float NORMS_FACTOR = 32768.0f;
    static constexpr float EDITOR_X_OFFSET = 0.5f;
    static constexpr float EDITOR_Z_OFFSET = 0.5f;
    static constexpr int32_t EDITOR_Y_OFFSET = 20;
    static constexpr int64_t NO_KILL_DATE = std::numeric_limits<int64_t>::max();

    // The squared screen distance from a light cell's centre within which a
    // light is queued into the cell: 390 squared.
    static int32_t MAX_RANGE_SQUARED_CENTER();
    // 1 / distance in 17.15 fixed point by squared distance, MAX_RANGE_SQUARED entries.
    static const std::array<int32_t, MAX_RANGE_SQUARED>& NORMS();
    // The editor's marker model "light.mdl"; null (after its ERROR line) when missing.
    static std::shared_ptr<zun::kestavel::Model> LIGHT_MODEL();
    // Forgets the marker model; its next use reads it from the working folder then (tests only).
    static void resetForTests();

    Light(float x, float y, float z, int16_t dr, int16_t dg, int16_t db, int16_t radius);
    // duration in seconds from Map::now.
    Light(float x, float y, float z, int16_t dr, int16_t dg, int16_t db, int16_t radius, int16_t duration);
    // Colour from a 0xRRGGBB word, radius 300.
    Light(float x, float y, float z, int32_t rgb);
    Light(float x, float y, float z, int32_t rgb, int16_t duration);
    Light(float x, float y, float z, int32_t rgb, int16_t radius, int16_t duration);
    ~Light() override = default;

    // ---- Map-entry operations ----------------------------------------------
    float getU() const override { return x - EDITOR_X_OFFSET; }
    float getV() const override { return z - EDITOR_Z_OFFSET; }
    int32_t getY() const override;
    int32_t getDepth() const override;
    int32_t getShadowDepth() const override;
    // Resets the screen state so that the renderer draws the entry again.
    void forceRedraw() override;
    const std::vector<int32_t>* getBoundingBox() const override { return nullptr; }
    void advanceFrame(int64_t, bool, const quilmar::core::math::TileView&) override {}
    int32_t getFlags() const override { return 0; }
    const std::vector<int16_t>* getGroupIDs() const override { return nullptr; }
    bool isPartOfGroup(int16_t) const override { return false; }
    std::shared_ptr<zun::kestavel::Model> getModel() const override { return LIGHT_MODEL(); }
    bool isItem() const override { return false; }
    bool isLight() const override { return true; }
    bool isTile() const override { return false; }
    bool isParticle() const override { return false; }
    bool isPointer() const override { return false; }

    // ---- Light operations ---------------------------------------------------
    // Same position, colour and radius; no duration, no anchor.
    virtual std::shared_ptr<Light> copy() const;
    // Clamps to 30..300 and derives rScale = round(9600 / radius).
    virtual void setRadius(int16_t radius);
    virtual void move(float dx, float dy, float dz);
    virtual void setDiffuse(int32_t diffuse);
    virtual void setOrigin(float u, float v, int32_t y);
    // True while killDate >= Map::now.
    virtual bool isAlive() const;
    virtual int32_t getColor() const;

    int16_t getRadius() const { return radius; }
    int64_t getKillDate() const { return killDate; }

    // ---- Data, read by the lighting pass and the world engine --------------
    int16_t dr = 0, dg = 0, db = 0;
    int16_t r = 0, g = 0, b = 0;
    float ou = 0, ov = 0;
    int32_t oy = 0;
    float x = 0, y = 0, z = 0;
    int16_t radius = MAX_RANGE;
    int32_t rScale = 32;
    int32_t sx = 0, sy = 0, sz = 0;
    int64_t killDate = NO_KILL_DATE;
    int32_t idleCosts = 0;
};

}  // namespace zun::kestavel::lighting
