#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "image/Bitmap.h"

namespace zun::image {

// Packed surface normals and images of RGB-coded normals. A packed normal is
// 16 bits: three sign bits and the magnitudes of x and y on the octahedron
// |x| + |y| + |z| = 126 (folded when |x| >= 64). An RGB-coded normal holds
// x, y, z in red, green, blue as round((n + 1) * 127.5).
class NormalMap : public Bitmap {
public:
    static constexpr uint32_t XSIGN_MASK = 0x8000;
    static constexpr uint32_t YSIGN_MASK = 0x4000;
    static constexpr uint32_t ZSIGN_MASK = 0x2000;
    static constexpr uint32_t SIGN_MASK = 0xE000;
    static constexpr uint32_t TOP_MASK = 0x1F80;
    static constexpr uint32_t BOTTOM_MASK = 0x7F;
    static constexpr float NORMAL_LIMIT = 0.7f;

    // An image of RGB-coded normals, transparency TRANS_OPAQUE.
    NormalMap(std::string name, int32_t width, int32_t height, Pixels pixels);

    // The 16-bit code of a direction of any length (bits 31..16 zero).
    static int32_t packVector(float x, float y, float z);
    // The RGB-coded unit normal of a packed normal (no alpha).
    static uint32_t unpackVector(int32_t mVec);
    // The coded average of the largest group of the four RGB-coded normals
    // whose pairwise dot products exceed NORMAL_LIMIT; 0x7F7F7F counts as
    // none and is the answer when there is none.
    static uint32_t calcAverageNormal(uint32_t n1, uint32_t n2, uint32_t n3, uint32_t n4);

    // 1 / length of the octahedral (a, b, 126 - a - b), by the low 13 bits of a
    // packed normal; built on first use.
    static const std::array<float, 8192>& mUVAdjustment();
    // unpackVector of every 16-bit value; built on first use.
    static const std::array<uint32_t, 65536>& DECODED_NORMALS();

    // The pixel at (x, y) rounded to the nearest integers, wrapped once (tiling).
    uint32_t getFilteredPixel(float x, float y) const override;
    // Every normal multiplied by the 3 x 3 matrix given row by row.
    virtual std::shared_ptr<NormalMap> transform(float m11, float m12, float m13, float m21, float m22, float m23,
                                                 float m31, float m32, float m33);
    // Cross-fades this map into bitmap across the tile's u axis (X) or v axis
    // (Y): a ramp of blendRangeI per cent of the tile around its middle, each
    // pixel's place on it shifted by a noise of up to noiseRangeI per cent.
    virtual std::shared_ptr<NormalMap> blendTiledX(const Bitmap& bitmap, int32_t ux, int32_t uy, int32_t vx,
                                                   int32_t vy, int32_t noiseRangeI, int32_t blendRangeI);
    virtual std::shared_ptr<NormalMap> blendTiledY(const Bitmap& bitmap, int32_t ux, int32_t uy, int32_t vx,
                                                   int32_t vy, int32_t noiseRangeI, int32_t blendRangeI);

    // The value -1 to 1 of a colour channel.
    static float decodeChannel(uint32_t c) { return static_cast<float>(c) * 0.007843138f - 1.0f; }
    // round((n + 1) * 127.5) in single precision, clamped to 0..255.
    static uint32_t encodeChannel(float n);

protected:
    const char* className() const override { return "zun::image::NormalMap"; }

private:
    std::shared_ptr<NormalMap> blendTiled(const Bitmap& bitmap, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                                          int32_t noiseRangeI, int32_t blendRangeI, bool alongU);
};

}  // namespace zun::image
