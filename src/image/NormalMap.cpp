/*
 * Encodes unit normals as RGB colours, packs them into 16-bit sign-and-octahedral codes, and
 * derives new normal maps by filtering, matrix transforms and tile blending. encodeChannel maps
 * each component from -1..1 onto 0..255. unpackVector depends on the mUVAdjustment table to
 * rescale a decoded code to unit length. DECODED_NORMALS builds on unpackVector by caching it for
 * every 16-bit code. blendTiled reseeds the shared rnd at the start of each call, so the same
 * arguments give the same noise every time.
 */
#include "image/NormalMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/Convert.h"

namespace zun::image {

using zun::tools::Convert;

namespace {

struct Vec {
    float x = 0, y = 0, z = 0;
};

Vec decode(uint32_t n) {
    return {NormalMap::decodeChannel((n >> 16) & 0xFF), NormalMap::decodeChannel((n >> 8) & 0xFF),
            NormalMap::decodeChannel(n & 0xFF)};
}

float dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Only RGB is produced, so alpha is 0 unless the caller ORs it in.
uint32_t encode(Vec v) {
    return NormalMap::encodeChannel(v.x) << 16 | NormalMap::encodeChannel(v.y) << 8 | NormalMap::encodeChannel(v.z);
}

}  // namespace

NormalMap::NormalMap(std::string name, int32_t width, int32_t height, Pixels pixels)
    : Bitmap(std::move(name), width, height, std::move(pixels), TRANS_OPAQUE) {}

// The absolute components are scaled so that they sum to 126, and the signs go into separate mask
// bits. For example, (1, 0, 0) gives k = 126, a = 126 and b = 0. Since a is above 63, it folds to
// a = 1 and b = 127, which fits the 6-bit a field.
int32_t NormalMap::packVector(float x, float y, float z) {
    int32_t signs = 0;
    if (x < 0) {
        signs |= XSIGN_MASK;
        x = -x;
    }
    if (y < 0) {
        signs |= YSIGN_MASK;
        y = -y;
    }
    if (z < 0) signs |= ZSIGN_MASK;
    double k = 126.0 / (static_cast<double>(x) + static_cast<double>(y) + std::fabs(static_cast<double>(z)));
    int32_t a = tools::Convert::toInt(static_cast<double>(x) * k);
    int32_t b = tools::Convert::toInt(static_cast<double>(y) * k);
    if (a > 63) {
        a = 127 - a;
        b = 127 - b;
    }
    return signs | (a & 0x3F) << 7 | (b & 0x7F);
}

// The low 13 bits hold a (bits 7 to 12) and b (bits 0 to 6). When a + b exceeds 126, the fold is
// undone: a = 1, b = 127 becomes a = 126, b = 0, with z = 0.
uint32_t NormalMap::unpackVector(int32_t mVec) {
    int32_t a = (mVec >> 7) & 0x3F;
    int32_t b = mVec & 0x7F;
    if (a + b > 126) {
        a = 127 - a;
        b = 127 - b;
    }
    // The table entry for the same 13 bits is 1 / |(a, b, 126 - a - b)|, which makes the result
    // unit length.
    float k = mUVAdjustment()[static_cast<size_t>(mVec & 0x1FFF)];
    float nx = k * static_cast<float>(a);
    float ny = k * static_cast<float>(b);
    float nz = k * static_cast<float>(126 - a - b);
    if (mVec & XSIGN_MASK) nx = -nx;
    if (mVec & YSIGN_MASK) ny = -ny;
    if (mVec & ZSIGN_MASK) nz = -nz;
    return encode({nx, ny, nz});
}

uint32_t NormalMap::encodeChannel(float n) {
    // A component of -1 gives 0 and 1 gives 255. Values outside -1..1 are clamped rather than
    // allowed to wrap into other channels.
    float v = (n + 1.0f) * 127.5f;
    return static_cast<uint32_t>(std::clamp(Convert::roundHalfUpToInt(v), 0, 255));
}

// Built once, on the first call. It applies the same fold as unpackVector, so every 13-bit code
// maps to a non-zero vector.
const std::array<float, 8192>& NormalMap::mUVAdjustment() {
    static const std::array<float, 8192> table = [] {
        std::array<float, 8192> made{};
        for (int32_t i = 0; i < 8192; ++i) {
            int32_t a = i >> 7;
            int32_t b = i & 0x7F;
            if (a + b > 126) {
                a = 127 - a;
                b = 127 - b;
            }
            int32_t z = 126 - a - b;
            float root = static_cast<float>(std::sqrt(static_cast<double>(a * a + b * b + z * z)));
            made[static_cast<size_t>(i)] = 1.0f / root;
        }
        return made;
    }();
    return table;
}

const std::array<uint32_t, 65536>& NormalMap::DECODED_NORMALS() {
    // The table of all 65536 decoded codes is heap-allocated and built on the first call.
    static const std::unique_ptr<const std::array<uint32_t, 65536>> table = [] {
        auto made = std::make_unique<std::array<uint32_t, 65536>>();
        for (int32_t j = 0; j < 65536; ++j) (*made)[static_cast<size_t>(j)] = unpackVector(j);
        return made;
    }();
    return *table;
}

uint32_t NormalMap::calcAverageNormal(uint32_t n1, uint32_t n2, uint32_t n3, uint32_t n4) {
    std::vector<Vec> normals;
    for (uint32_t n : {n1, n2, n3, n4})
        if ((n & 0xFFFFFF) != 0x7F7F7F) normals.push_back(decode(n));
    // For each normal in turn, a group is grown greedily with the normals whose dot product with
    // every current member exceeds NORMAL_LIMIT. The largest group wins, and the earliest one wins
    // a tie.
    std::vector<size_t> best;
    for (size_t i = 0; i < normals.size(); ++i) {
        std::vector<size_t> group{i};
        for (size_t j = 0; j < normals.size(); ++j) {
            if (j == i) continue;
            bool close = std::all_of(group.begin(), group.end(),
                                     [&](size_t m) { return dot(normals[j], normals[m]) > NORMAL_LIMIT; });
            if (close) group.push_back(j);
        }
        if (group.size() > best.size()) best = group;
    }
    if (best.empty()) return 0x7F7F7F;
    Vec sum;
    for (size_t m : best) {
        sum.x += normals[m].x;
        sum.y += normals[m].y;
        sum.z += normals[m].z;
    }
    float length = std::sqrt(dot(sum, sum));
    // A zero sum is left as it is and encodes to mid-grey channels.
    if (length > 0) sum = {sum.x / length, sum.y / length, sum.z / length};
    return encode(sum);
}

uint32_t NormalMap::getFilteredPixel(float x, float y) const {
    if (width <= 0 || height <= 0) return 0;
    // Rounds to the nearest pixel and wraps once by the map size. Coordinates still outside after
    // that are clamped to the edge.
    int32_t px = Convert::roundHalfUpToInt(x);
    int32_t py = Convert::roundHalfUpToInt(y);
    if (px >= width) px -= width;
    if (px < 0) px += width;
    if (py >= height) py -= height;
    if (py < 0) py += height;
    return getPixel(std::clamp(px, 0, width - 1), std::clamp(py, 0, height - 1), 0);
}

std::shared_ptr<NormalMap> NormalMap::transform(float m11, float m12, float m13, float m21, float m22, float m23,
                                                float m31, float m32, float m33) {
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(source->size());
    for (size_t i = 0; i < source->size(); ++i) {
        uint32_t p = (*source)[i];
        // Fully transparent pixels stay 0. The others are multiplied by the matrix rows and
        // re-encoded with alpha 0xFF, without renormalising; encodeChannel clamps any overflow.
        if ((p >> 24) == 0) {
            (*out)[i] = 0;
            continue;
        }
        Vec n = decode(p);
        Vec t{m11 * n.x + m12 * n.y + m13 * n.z, m21 * n.x + m22 * n.y + m23 * n.z, m31 * n.x + m32 * n.y + m33 * n.z};
        (*out)[i] = 0xFF000000u | encode(t);
    }
    return std::make_shared<NormalMap>(name, width, height, out);
}

std::shared_ptr<NormalMap> NormalMap::blendTiledX(const Bitmap& bitmap, int32_t ux, int32_t uy, int32_t vx,
                                                  int32_t vy, int32_t noiseRangeI, int32_t blendRangeI) {
    return blendTiled(bitmap, ux, uy, vx, vy, noiseRangeI, blendRangeI, true);
}

std::shared_ptr<NormalMap> NormalMap::blendTiledY(const Bitmap& bitmap, int32_t ux, int32_t uy, int32_t vx,
                                                  int32_t vy, int32_t noiseRangeI, int32_t blendRangeI) {
    return blendTiled(bitmap, ux, uy, vx, vy, noiseRangeI, blendRangeI, false);
}

std::shared_ptr<NormalMap> NormalMap::blendTiled(const Bitmap& bitmap, int32_t ux, int32_t uy, int32_t vx,
                                                 int32_t vy, int32_t noiseRangeI, int32_t blendRangeI, bool alongU) {
    // Reseeding the shared rnd on every call makes the noise repeat exactly for equal arguments.
    rnd.setSeed(INIT_SEED);
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(source->size());
    float noise = static_cast<float>(noiseRangeI) / 100.0f;
    float ramp = static_cast<float>(blendRangeI) / 100.0f;
    // The tile's corner at (0, -uy) and its axes u and v, as in the tile grid.
    float det = static_cast<float>(ux) * static_cast<float>(vy) - static_cast<float>(vx) * static_cast<float>(uy);
    size_t i = 0;
    for (int32_t py = 0; py < height; ++py) {
        for (int32_t px = 0; px < width; ++px, ++i) {
            float fx = static_cast<float>(px);
            float fy = static_cast<float>(py) + static_cast<float>(uy);
            float place;
            if (det != 0) {
                // This solves (fx, fy) = s·u + t·v by Cramer's rule; alongU takes s and otherwise
                // t. When det is 0 the axes are parallel, so the fraction across width or height
                // is used instead.
                place = alongU ? (static_cast<float>(vy) * fx - static_cast<float>(vx) * fy) / det
                               : (static_cast<float>(ux) * fy - static_cast<float>(uy) * fx) / det;
            } else {
                place = alongU ? fx / static_cast<float>(width) : static_cast<float>(py) / static_cast<float>(height);
            }
            place += (rnd.nextFloat() - 0.5f) * noise;
            float share;  // of this map
            if (ramp <= 0) {
                share = place < 0.5f ? 1.0f : 0.0f;
            } else {
                // The share ramps linearly around 0.5. With ramp 0.2, place 0.4 gives 1 and place
                // 0.6 gives 0.
                share = std::clamp((0.5f + ramp / 2 - place) / ramp, 0.0f, 1.0f);
            }
            uint32_t w = static_cast<uint32_t>(std::clamp(tools::Convert::toInt(share * 255.0f), 0, 255));
            uint32_t p = (*source)[i];
            // The other bitmap repeats by modulo when it is smaller. If it is empty, q is 0.
            uint32_t q = bitmap.width > 0 && bitmap.height > 0
                             ? bitmap.getPixel(px % bitmap.width, py % bitmap.height, 0)
                             : 0;
            uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8)
                mixed |= ((w * ((p >> shift) & 0xFF) + (255 - w) * ((q >> shift) & 0xFF)) >> 8) << shift;
            (*out)[i] = mixed;
        }
    }
    // The result's name combines both names, the direction letter, and both ranges, so different
    // settings give different names.
    std::string newName = bitmap.getName() + (alongU ? "X" : "Y") + getName() + "_" + std::to_string(noiseRangeI) +
                          "_" + std::to_string(blendRangeI);
    return std::make_shared<NormalMap>(newName, width, height, out);
}

}  // namespace zun::image
