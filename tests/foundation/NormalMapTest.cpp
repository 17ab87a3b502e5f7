/*
 * Checks the NormalMap codec and map helpers: packing a direction into a small integer code,
 * decoding that code to an RGB triple directly or through lookup tables, averaging four
 * neighbouring normals, sampling pixels on a repeating tile, turning every pixel by a 3x3 matrix,
 * and cross-fading two maps along a tile axis. The local helpers build colours and small maps so
 * that each test reads its results only through NormalMap's public statics and members.
 */
#include "image/NormalMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using zun::image::Bitmap;
using zun::image::NormalMap;

namespace {

// Places three 0..255 channels as 0xRRGGBB with a zero top byte; a channel above 255 would spill
// into its neighbour's byte, so every caller stays in range.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Every helper map has the name "tile.png", which TransformTurnsEveryNormal expects transform to
// carry over.
std::shared_ptr<NormalMap> map(int w, int h, std::vector<uint32_t> pixels) {
    return std::make_shared<NormalMap>("tile.png", w, h, std::make_shared<std::vector<uint32_t>>(std::move(pixels)));
}

// Each case pairs a direction with its expected code and colour. For example (1, 0, 0) packs to
// 0x00FF and decodes to (255, 128, 128), and (2, 0, 0) gives the same code, so length plays no
// part. The zero vector and (0, 0, -0) both fall to code 0, which is straight up.
TEST(NormalMapTest, WorkedValues) {
    struct Case {
        float x, y, z;
        int32_t packed;
        uint32_t decoded;
    };
    const Case cases[] = {
        {0, 0, 1, 0x0000, rgb(128, 128, 255)},  {0, 0, -1, 0x2000, rgb(128, 128, 0)},
        {1, 0, 0, 0x00FF, rgb(255, 128, 128)},  {0, 1, 0, 0x007E, rgb(128, 255, 128)},
        {-1, 0, 0, 0x80FF, rgb(0, 128, 128)},   {1, 1, 0, 0x1FBF, rgb(218, 218, 128)},
        {0, -1, 0, 0x407E, rgb(128, 0, 128)},   {2, 0, 0, 0x00FF, rgb(255, 128, 128)},
        {0, 0, 0, 0x0000, rgb(128, 128, 255)},  {0, 0, -0.0f, 0x0000, rgb(128, 128, 255)},
    };
    for (const Case& c : cases) {
        int32_t packed = NormalMap::packVector(c.x, c.y, c.z);
        EXPECT_EQ(packed, c.packed) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(NormalMap::unpackVector(packed), c.decoded) << c.x << "," << c.y << "," << c.z;
        // The code is used directly as a table index, so this line needs it to be non-negative and
        // in range, and the table must agree with unpackVector for every case.
        EXPECT_EQ(NormalMap::DECODED_NORMALS()[static_cast<size_t>(packed)], c.decoded);
    }
    // A folded code: a = 1, b = 127 decodes as a = 126, b = 0.
    EXPECT_EQ(NormalMap::packVector(1, 0, 0) >> 7, 1);
    EXPECT_EQ(NormalMap::packVector(1, 0, 0) & 0x7F, 127);
    // A NaN component packs to 0, the straight-up code, so the table lookup still lands on a valid
    // entry.
    EXPECT_EQ(NormalMap::packVector(NAN, 0, 1), 0);
}

// Entry 0 must be straight up, and no decoded entry may set the top byte. The adjustment table
// holds reciprocal lengths of (a, b): for code 63 << 7 | 63 the expected value is 1 / sqrt(63² +
// 63²), about 1 / 89.1.
TEST(NormalMapTest, DecodeTables) {
    const auto& table = NormalMap::DECODED_NORMALS();
    EXPECT_EQ(table[0], rgb(128, 128, 255));
    for (uint32_t entry : table) ASSERT_EQ(entry >> 24, 0u);
    const auto& adjust = NormalMap::mUVAdjustment();
    EXPECT_EQ(adjust[0], 1.0f / 126.0f);
    EXPECT_EQ(adjust[63 << 7 | 63], 1.0f / static_cast<float>(std::sqrt(63.0 * 63 + 63 * 63)));
    EXPECT_EQ(adjust[0xFF], adjust[126 << 0]);  // folded (1, 127) is (126, 0)
}

// The fixed seed makes the 20000 directions repeat from run to run; normalising three Gaussian
// samples spreads them evenly over the sphere. Each code must fit in the low 16 bits, decode to
// within a cosine of 0.998 (about 3.6 degrees) of its input, and stay the same when the vector is
// doubled.
TEST(NormalMapTest, RandomUnitVectorsRoundTrip) {
    std::mt19937 rng(99);
    std::normal_distribution<float> gauss;
    for (int i = 0; i < 20000; ++i) {
        float x = gauss(rng), y = gauss(rng), z = gauss(rng);
        float length = std::sqrt(x * x + y * y + z * z);
        x /= length, y /= length, z /= length;
        int32_t packed = NormalMap::packVector(x, y, z);
        ASSERT_EQ(packed & ~0xFFFF, 0);
        uint32_t coded = NormalMap::DECODED_NORMALS()[static_cast<size_t>(packed)];
        float dx = NormalMap::decodeChannel(coded >> 16), dy = NormalMap::decodeChannel((coded >> 8) & 0xFF),
              dz = NormalMap::decodeChannel(coded & 0xFF);
        // The input is already unit length, so dividing by the decoded length alone gives the
        // cosine between the two directions.
        float dot = (x * dx + y * dy + z * dz) / std::sqrt(dx * dx + dy * dy + dz * dz);
        ASSERT_GT(dot, 0.998f) << x << "," << y << "," << z;
        EXPECT_EQ(NormalMap::packVector(2 * x, 2 * y, 2 * z), packed);
    }
}

// 0x7F7F7F stands for no normal, and four of them stay 0x7F7F7F. A lone normal is returned
// unchanged, and two ups outvote one down exactly. For up and upish against down, red must lie
// strictly between 128 and 150 and blue above 250, so down takes no part in the average.
TEST(NormalMapTest, AverageOfTheLargestGroup) {
    uint32_t up = rgb(128, 128, 255), upish = rgb(150, 128, 250), down = rgb(128, 128, 0), none = 0x7F7F7F;
    EXPECT_EQ(NormalMap::calcAverageNormal(none, none, none, none), 0x7F7F7Fu);
    EXPECT_EQ(NormalMap::calcAverageNormal(up, none, none, none), up);
    EXPECT_EQ(NormalMap::calcAverageNormal(down, up, up, none), up);
    uint32_t average = NormalMap::calcAverageNormal(up, upish, down, none);
    EXPECT_GT(average >> 16, 128u);
    EXPECT_LT(average >> 16, 150u);
    EXPECT_GT(average & 0xFF, 250u);
}

// The 2 x 2 map is 1 2 / 3 4. (0.6, 0.2) rounds to (1, 0) and gives 2. (-0.6, 1.0) rounds to (-1,
// 1), which wraps to (1, 1) and gives 4. (2.4, 2.4) rounds to (2, 2), which wraps to (0, 0) and
// gives 1.
TEST(NormalMapTest, FilteredPixelsRoundAndTile) {
    auto m = map(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(m->getFilteredPixel(0.6f, 0.2f), 2u);
    EXPECT_EQ(m->getFilteredPixel(-0.6f, 1.0f), 4u);
    EXPECT_EQ(m->getFilteredPixel(2.4f, 2.4f), 1u);
}

// The identity matrix keeps the first pixel, alpha byte included, while the zero-alpha second
// pixel comes out as 0. Swapping x and y moves the +x normal (255, 128, 128) to +y (128, 255,
// 128).
TEST(NormalMapTest, TransformTurnsEveryNormal) {
    auto m = map(2, 1, {0xFF000000u | rgb(255, 128, 128), 0x00FFFFFF});
    auto same = m->transform(1, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(*same->pixels, (std::vector<uint32_t>{0xFF000000u | rgb(255, 128, 128), 0}));
    auto turned = m->transform(0, 1, 0, 1, 0, 0, 0, 0, 1);  // x and y swapped
    EXPECT_EQ((*turned->pixels)[0], 0xFF000000u | rgb(128, 255, 128));
    EXPECT_EQ(turned->name, "tile.png");
}

// With no softness, columns 0 and 1 keep a and columns 2 and 3 take b, and a's 0xFFFFFFFF comes
// out as 0xFEFEFEFE. The name is b's file stem without folder or extension, then the axis letter,
// "tile", and the last two arguments.
TEST(NormalMapTest, TiledBlendsCrossFadeAlongTheTileAxis) {
    auto a = map(4, 1, std::vector<uint32_t>(4, 0xFFFFFFFF));
    auto b = map(4, 1, std::vector<uint32_t>(4, 0x00000000));
    b->name = "other/rock.png";
    // u = (4, 0), v = (0, 4): the place along u is x / 4.
    auto hard = a->blendTiledX(*b, 4, 0, 0, 4, 0, 0);
    EXPECT_EQ(hard->name, "rockXtile_0_0");
    EXPECT_EQ(*hard->pixels, (std::vector<uint32_t>{0xFEFEFEFE, 0xFEFEFEFE, 0, 0}));
    auto soft = a->blendTiledY(*b, 4, 0, 0, 4, 0, 100);
    EXPECT_EQ(soft->name, "rockYtile_0_100");
    auto noisy1 = a->blendTiledX(*b, 4, 0, 0, 4, 50, 20);
    auto noisy2 = a->blendTiledX(*b, 4, 0, 0, 4, 50, 20);
    EXPECT_EQ(*noisy1->pixels, *noisy2->pixels);  // the noise is reseeded every time
}

}  // namespace
