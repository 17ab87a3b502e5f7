// Particle effect files: their conversions, failures and the cache by path and
// modification time; copies and groups; painting over a depth plane.
#include "kestavel/particles/ParticleEffect.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MapFrameState.h"
#include "core/math/FastMath.h"
#include "core/math/Matrix.h"
#include "core/math/MersenneTwisterFast.h"
#include "core/math/TileView.h"
#include "core/math/Vector3D.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/lighting/Sun.h"
#include "kestavel/particles/Particle.h"
#include "kestavel/particles/ParticleMap.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"

using quilmar::core::math::FastMath;
using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::particles::Emitter;
using zun::kestavel::particles::ParticleEffect;
using zun::kestavel::particles::ParticleMap;

namespace {

// Every block the loader reads, each with its keys. The paint tests load it with a sprite path put
// in place of SPRITE.
const char* FULL_EFFECT = R"(# a torch
Graphics
{
    bitmap = SPRITE
}
Emission
{
    rate = 20
    maxParticles = 30
    loops = 2
    origin = 1 -2 3
    noise = 4 0 5
    rotation = 0 0 180
}
Position
{
    direction = 0 50 0
    noise = 1 2 3
    speed = 60
    speedNoise = 10
    axel = 0 -200 0
}
Rotation
{
    velocity = 0 0 180
    axel = 0 0 1000
}
Alpha
{
    start = 100
    velocity = -50
    axel = 0
}
Size
{
    start = 50
    noise = 20
    velocity = 10
    axel = -1
}
Life
{
    time = 2000
    noise = 25
}
)";

// Replaces the first SPRITE, six characters, with the given path. find must succeed, so the text
// has to contain SPRITE.
std::string withSprite(std::string text, const std::string& sprite) {
    text.replace(text.find("SPRITE"), 6, sprite);
    return text;
}

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache and the frame state are static. Resetting them before and after each test
        // keeps one test's prototypes, clock or player place from reaching the next.
        ParticleEffect::resetForTests();
        testsupport::resetMapFrameState();
    }
    void TearDown() override {
        ParticleEffect::resetForTests();
        testsupport::resetMapFrameState();
    }
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(ParticleEffectTest, FileValuesAreConverted) {
    const std::string file = dir.write("torch.ptl", withSprite(FULL_EFFECT, "spark.png"));
    Map::now = 777;
    auto effect = ParticleEffect::loadParticle(file);
    ASSERT_TRUE(effect);
    Emitter& e = effect->getEmitter();
    // The rate is read per second and stored per millisecond: 20 becomes 0.02.
    EXPECT_FLOAT_EQ(e.getRate(), 0.02f);
    EXPECT_EQ(e.getMaxParticles(), 30);
    EXPECT_EQ(e.getLoops(), 2);
    EXPECT_EQ(e.getOrigin(), quilmar::core::math::Vector3D(1, -2, 3));
    EXPECT_EQ(e.getNoise(), quilmar::core::math::Vector3D(4, 0, 5));
    // Angles are read in degrees per second and stored in radians per millisecond: 180 becomes π /
    // 1000.
    EXPECT_FLOAT_EQ(e.getRotation().z, 3.1415926f / 1000);
    EXPECT_FLOAT_EQ(e.getParticlePositionVelocity().y, 50.0f);
    EXPECT_FLOAT_EQ(e.getParticlePositionVelNoise().z, 3.0f);
    // speed 60 becomes 0.06 per millisecond, and speedNoise 10, a percentage, becomes 0.1.
    EXPECT_FLOAT_EQ(e.getParticlePositionVelLength(), 0.06f);
    EXPECT_FLOAT_EQ(e.getParticlePositionVelLengthNoise(), 0.1f);
    // Accelerations are divided by 1000 squared: −200 becomes −0.0002.
    EXPECT_FLOAT_EQ(e.getParticlePositionAxel().y, -0.0002f);
    EXPECT_FLOAT_EQ(e.getParticleRotationVelocity().z, 3.1415926f / 1000);
    // 1000 degrees are about 17.453292 radians, and a further division by a million gives
    // 0.000017453292.
    EXPECT_FLOAT_EQ(e.getParticleRotationAxel().z, 0.000017453292f);
    EXPECT_FLOAT_EQ(e.getParticleAlphaStart(), 1.0f);
    // Alpha and size are percentages, and their speeds are per millisecond besides: −50 becomes
    // −0.0005, and a size speed of 10 becomes 0.0001.
    EXPECT_FLOAT_EQ(e.getParticleAlphaVelocity(), -0.0005f);
    EXPECT_FLOAT_EQ(e.getParticleAlphaAxel(), 0.0f);
    EXPECT_FLOAT_EQ(e.getParticleSizeStart(), 0.5f);
    EXPECT_FLOAT_EQ(e.getParticleSizeNoise(), 0.2f);
    EXPECT_FLOAT_EQ(e.getParticleSizeVelocity(), 0.0001f);
    // The size acceleration −1 is divided by 100 and by a million.
    EXPECT_FLOAT_EQ(e.getParticleSizeAxel(), -0.00000001f);
    EXPECT_EQ(e.getLifeTime(), 2000);
    EXPECT_FLOAT_EQ(e.getLifeNoise(), 0.25f);
    // The Position block has no forceOneOrigin key, and the loader then forces one origin.
    EXPECT_TRUE(effect->isOneOriginForced());
    EXPECT_EQ(effect->getBitmapName(), "spark.png");
    // The effect's type is whatever ParticleMap::getCrc gives for the file path.
    EXPECT_EQ(effect->getType(), ParticleMap::getCrc(file));
    EXPECT_TRUE(effect->isActive());
    EXPECT_TRUE(e.isActive());
    // The birth date is Map::now at load time, set to 777 above.
    EXPECT_EQ(e.getBirthDate(), 777);
    EXPECT_FALSE(effect->isPermanent());
}

TEST_F(ParticleEffectTest, BadBlocksEndTheFileKeepingWhatCameBefore) {
    struct Case {
        const char* name;
        const char* text;
        float rate;
        int32_t lifeTime;
        bool oneOrigin;
    };
    // Without an Emission or Life block the emitter keeps rate 0.01 and life 5000. A block that
    // breaks off at a missing key or a bad value keeps the values read before the break, as rate
    // 50 → 0.05 shows, but no later block is applied. An unknown block is skipped, and a repeated
    // block overrides the earlier one.
    const Case cases[] = {
        {"no position block", "Life\n{\ntime = 300\nnoise = 0\n}\n", 0.01f, 300, false},
        {"position without forceOneOrigin",
         "Position\n{\ndirection = 0 1 0\nnoise = 0 0 0\nspeed = 10\naxel = 0 0 0\n}\n", 0.01f, 5000, true},
        {"forceOneOrigin FALSE",
         "Position\n{\ndirection = 0 1 0\nnoise = 0 0 0\nspeed = 10\naxel = 0 0 0\nforceOneOrigin = FALSE\n}\n",
         0.01f, 5000, false},
        {"missing key ends the file",
         "Emission\n{\nrate = 50\nmaxParticles = 5\nloops = 0\norigin = 0 0 0\nnoise = 0 0 0\n}\n"
         "Life\n{\ntime = 300\nnoise = 0\n}\n",
         0.05f, 5000, false},
        {"bad number ends the file", "Life\n{\ntime = 300\nnoise = 0\n}\nAlpha\n{\nstart = 1e3\n}\nLife\n{\ntime = 9\nnoise = 0\n}\n",
         0.01f, 300, false},
        {"short vector", "Emission\n{\nrate = 50\nmaxParticles = 5\nloops = 0\norigin = 0 0\nnoise = 0 0 0\nrotation = 0 0 0\n}\n",
         0.05f, 5000, false},
        {"unknown blocks are skipped, repeated ones applied again",
         "Smoke\n{\nx = y\n}\nLife\n{\ntime = 300\nnoise = 0\n}\nLife\n{\ntime = 400\nnoise = 0\n}\n", 0.01f, 400,
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a fresh log capture; its lines are not checked here.
        testsupport::LogCapture log;
        // Each case writes its own file name, so the path-keyed cache never returns an earlier
        // case's prototype.
        auto effect = ParticleEffect::loadParticle(dir.write("case" + std::to_string(n++) + ".ptl", c.text));
        ASSERT_TRUE(effect) << c.name;
        EXPECT_FLOAT_EQ(effect->getEmitter().getRate(), c.rate) << c.name;
        EXPECT_EQ(effect->getEmitter().getLifeTime(), c.lifeTime) << c.name;
        EXPECT_EQ(effect->isOneOriginForced(), c.oneOrigin) << c.name;
        // None of these files has a Graphics block, so no sprite is loaded.
        EXPECT_EQ(effect->getBitmap(), nullptr) << c.name;
    }
}

TEST_F(ParticleEffectTest, OversizedPoolIsClampedWithAWarning) {
    testsupport::LogCapture log;
    auto effect = ParticleEffect::loadParticle(dir.write(
        "big.ptl", "Emission\n{\nrate = 50\nmaxParticles = 2000000000\nloops = 2000000\norigin = 0 0 0\n"
                   "noise = 0 0 0\nrotation = 0 0 0\n}\n"));
    // 2000000000 exceeds Emitter::MAX_POOL_SIZE, so the pool is cut to that size and a warning is
    // logged.
    EXPECT_EQ(effect->getEmitter().getMaxParticles(), Emitter::MAX_POOL_SIZE);
    EXPECT_TRUE(log.contains("WARNING")) << log.lines();
    // An empty path yields nullptr rather than an effect.
    EXPECT_EQ(ParticleEffect::loadParticle(""), nullptr);
}

TEST_F(ParticleEffectTest, CacheIsKeptWhileTheFileIsUnchanged) {
    const std::string file = dir.write("puff.ptl", "Life\n{\ntime = 300\nnoise = 0\n}\n");
    auto a = ParticleEffect::loadParticle(file);
    // CACHE maps each path to a prototype, and a second load of the unchanged file must reuse it.
    auto prototype = ParticleEffect::CACHE().at(file);
    auto b = ParticleEffect::loadParticle(file);
    EXPECT_EQ(ParticleEffect::CACHE().at(file), prototype);
    // Each load hands out its own copy with its own emitter, so effects from one prototype share
    // no particle state.
    EXPECT_NE(a, b);
    EXPECT_NE(&a->getEmitter(), &b->getEmitter());

    dir.write("puff.ptl", "Life\n{\ntime = 900\nnoise = 0\n}\n");
    // A rewrite can keep the same timestamp within the file system's time resolution. Pushing the
    // time 5 seconds ahead makes the change visible to the cache check.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    auto c = ParticleEffect::loadParticle(file);
    EXPECT_NE(ParticleEffect::CACHE().at(file), prototype);
    EXPECT_EQ(c->getEmitter().getLifeTime(), 900);
    // The earlier copy keeps its 300 ms life; the reload replaced only the cached prototype.
    EXPECT_EQ(a->getEmitter().getLifeTime(), 300);
}

TEST_F(ParticleEffectTest, CopiesGroupsAndPlace) {
    ParticleEffect effect(3, 4, 10, Emitter::DEFAULT().copy(), "", false);
    EXPECT_TRUE(effect.isPermanent());
    EXPECT_FLOAT_EQ(effect.getU(), 3.0f);
    EXPECT_FLOAT_EQ(effect.getV(), 4.0f);
    EXPECT_EQ(effect.getY(), 10);
    EXPECT_EQ(effect.getGroupIDs(), nullptr);
    EXPECT_FALSE(effect.isPartOfGroup(2));
    {
        testsupport::LogCapture log;
        // The duplicate 5 triggers a warning. The stored list is sorted and holds each ID once:
        // {2, 5}.
        const std::vector<int16_t> ids{5, 2, 5};
        effect.setGroupIDs(&ids);
        EXPECT_TRUE(log.contains("WARNING"));
    }
    EXPECT_EQ(*effect.getGroupIDs(), (std::vector<int16_t>{2, 5}));
    EXPECT_TRUE(effect.isPartOfGroup(5));
    effect.setOrigin(1, 2, 3);
    // move takes u, y and v in that order. u becomes 3.5, the integer y becomes 12 from 10 + 2.7,
    // and v becomes 3, as the copy shows.
    effect.move(0.5f, 2.7f, -1);
    EXPECT_FLOAT_EQ(effect.getU(), 3.5f);
    EXPECT_EQ(effect.getY(), 12);
    // The copy keeps the place and the permanence, but starts without groups and with origin x 0.
    auto copy = effect.copy();
    EXPECT_EQ(copy->getGroupIDs(), nullptr);
    EXPECT_EQ(copy->getOriginX(), 0.0f);
    EXPECT_FLOAT_EQ(copy->getU(), 3.5f);
    EXPECT_FLOAT_EQ(copy->getV(), 3.0f);
    EXPECT_EQ(copy->getY(), 12);
    EXPECT_TRUE(copy->isPermanent());
    EXPECT_FALSE(copy->isOneOriginForced());
    effect.clearGroups();
    EXPECT_EQ(effect.getGroupIDs(), nullptr);
    EXPECT_TRUE(effect.isParticle());
}

class ParticlePaintTest : public ParticleEffectTest {
protected:
    // The display is started once for the suite, because sprites are read through it.
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::startDisplay()); }
    static TileView view() {
        // Every paint test uses this one projection, so images from different runs and forms are
        // comparable.
        return TileView(Matrix(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0), 80, 1);
    }
    std::string sprite() {
        std::vector<uint32_t> px(64);
        // An opaque 8 × 8 sprite whose red channel rises by 0x10 per column. A mirrored or shifted
        // draw therefore changes the pixels.
        for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | (0x10u * (i % 8) << 16) | 0xC0u << 8 | 0x40u;
        return dir.write("spark.png", testsupport::PngWriter::rgb(8, 8, px, true));
    }
};

TEST_F(ParticlePaintTest, SeededEffectPaintsAFixedImage) {
    const std::string effectFile = dir.write("torch.ptl", withSprite(FULL_EFFECT, sprite()));
    FrameBuffer screen(256, 192, 32);
    FrameBuffer depth(320, 256, 32);
    screen.clear(0xFF000000u);
    // The far depth fills the plane. The second clear puts a nearer value into the first 96
    // columns, where particles must fail the depth test.
    depth.clear(0x84000000u);
    // A wall nearer than any particle over the left quarter of the view.
    depth.clear(0, 0, 96, 256, 0x7FFE0000u);
    // Seeding the shared generator and fixing the clock and the player place makes the noise, and
    // so the image, repeat exactly.
    FastMath::RND().setSeed(20261214);
    Map::now = 50000;
    Map::playerU = Map::playerV = 0;
    Map::playerW = 0;
    auto effect = ParticleEffect::loadParticle(effectFile);
    ASSERT_TRUE(effect->getBitmap());
    // Every instance shares the one sprite read for its path.
    EXPECT_EQ(ParticleEffect::loadParticle(effectFile)->getBitmap(), effect->getBitmap());
    EXPECT_EQ(effect->copy()->getBitmap(), effect->getBitmap());
    effect->setOrigin(0, 40, 0);
    const TileView tv = view();
    int32_t most = 0;
    // 120 frames 16 ms apart. most records the peak number of active particles.
    for (int frame = 0; frame < 120; ++frame) {
        Map::now += 16;
        effect->paint(tv, screen, depth);
        most = std::max(most, effect->getActiveParticles());
    }
    EXPECT_GT(most, 20);
    std::vector<uint32_t> pixels;
    int drawn = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            pixels.push_back(screen.getPixel(x, y) & 0xFFFFFFu);
            if ((screen.getPixel(x, y) & 0xFFFFFFu) != 0) {
                ++drawn;
                // No drawn pixel may lie left of column 64, the 96 wall columns less 32, where the
                // near wall hides the particles.
                EXPECT_GE(x, 96 - 32) << y;
            }
        }
    EXPECT_GT(drawn, 50);
    // The CRC-32 over the low 24 bits of every pixel pins the whole image. Any change in
    // placement, blending or the random sequence alters it.
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(pixels.data()), static_cast<uInt>(pixels.size() * 4));
    EXPECT_EQ(sum, 1526440475u);
}

// Sprites across the edges of a screen, or wholly beside it, draw on it just
// what they draw on that corner of a larger screen.
TEST_F(ParticlePaintTest, ASmallScreenShowsTheCornerOfALargerOne) {
    const std::string effectFile = dir.write("torch.ptl", withSprite(FULL_EFFECT, sprite()));
    // The small screen's size. The large run's pixels inside this corner must equal the small
    // screen's pixels exactly.
    constexpr int32_t W = 150, H = 60;
    auto paintOn = [&](int32_t w, int32_t h, int32_t& outside) {
        FrameBuffer screen(w, h, 32);
        FrameBuffer depth(320, 256, 32);
        screen.clear(0xFF000000u);
        depth.clear(0x84000000u);
        // Each run reseeds and resets the clock and the player, so both screen sizes get the same
        // particles.
        FastMath::RND().setSeed(77);
        Map::now = 50000;
        Map::playerU = Map::playerV = 0;
        Map::playerW = 0;
        auto effect = ParticleEffect::loadParticle(effectFile);
        effect->setOrigin(0, 40, 0);
        const TileView tv = view();
        for (int frame = 0; frame < 90; ++frame) {
            Map::now += 16;
            effect->paint(tv, screen, depth);
        }
        std::vector<uint32_t> corner;
        outside = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = screen.getPixel(x, y) & 0xFFFFFFu;
                // Pixels beyond the corner count only toward outside; they show whether the cloud
                // reaches past the small screen.
                if (x < W && y < H) corner.push_back(p);
                else if (p != 0) ++outside;
            }
        return corner;
    };
    int32_t outside = 0, none = 0;
    const std::vector<uint32_t> large = paintOn(256, 192, outside);
    // Without pixels past the corner, clipping at the small screen's edges would go untested.
    EXPECT_GT(outside, 50);  // the cloud crosses the small screen's right and bottom edges
    EXPECT_GT(std::count_if(large.begin(), large.end(), [](uint32_t p) { return p != 0; }), 50);
    EXPECT_EQ(paintOn(W, H, none), large);
}

// Live particles placed four at a time land, size and blend exactly as each
// placed alone: still and turning particles, one origin and moving ones, a
// pool that is no multiple of four, and slots forced to NaN, infinite, huge
// and negative values mid-run.
TEST_F(ParticlePaintTest, FourAtOnceDrawsWhatEachAloneDraws) {
    using quilmar::core::math::Vector3D;
    const std::string spriteFile = sprite();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float INF = std::numeric_limits<float>::infinity();
    // Overwrites one field of some slots, the same way in both runs.
    Matrix turned;
    turned.deriveEulerMatrix(0.3f, -0.2f, 0.1f);
    auto force = [&](std::vector<zun::kestavel::particles::Particle>& pool, float far) {
        for (size_t i = 0; i < pool.size(); ++i) {
            auto& p = pool[i];
            // Slots 40 to 47 form two whole groups of four, so both paths see groups whose members
            // share one rotation.
            if (i >= 40 && i < 48) {  // two groups of four turned alike (a refill keeps the turn)
                p.rot.setData(0.3f, -0.2f, 0.1f);
                // Turned to where the others are emitted.
                p.pos.setData(turned.x1 * far, turned.y1 * far, turned.z1 * far);
                continue;
            }
            // The other slots cycle through eleven cases by index, forcing NaN, infinite, huge or
            // negative fields. Indices 0 and 10 of each cycle stay as emitted.
            switch (i % 11) {
                case 1: p.pos.x = NaN; break;
                case 2:  // covers the screen, faintly
                    // Size 3e9 with no growth and alpha 0.3 that stays constant.
                    p.size = 3e9f, p.sizeVelocity = 0, p.alpha = 0.3f, p.alphaVelocity = 0;
                    break;
                case 3: p.size = -3e9f; break;
                case 4: p.pos.y = 1e10f; break;
                case 5: p.pos.z = -1e10f; break;
                case 6: p.rot.z = 0.7f; break;  // a matrix of its own among still neighbours
                case 7: p.posVelocity.x = INF; break;
                case 8: p.size = NaN; break;
                case 9: p.sizeVelocity = -0.25f; break;
                default: break;
            }
        }
    };
    struct Case {
        const char* name;
        bool oneOrigin;
        float turn;  // the particles' own turning speed
        float far;   // emitted this far along x from the origin, which stands as far back:
                     // the screen place is a small difference of large terms, and any
                     // change in their rounding shows
    };
    for (const Case& c : {Case{"still, one origin", true, 0.0f, 0.0f}, Case{"still, moving origins", false, 0.0f, 0.0f},
                          Case{"turning", true, 0.002f, 0.0f},
                          Case{"far from the origin", true, 0.0f, 1048576.0f}}) {
        // Paints the same seeded scene with four-at-once placement on or off. Returns the active
        // count after each frame and every pixel.
        auto run = [&](bool fourAtOnce) {
            ParticleEffect::setFourAtOnce(fourAtOnce);
            FastMath::RND().setSeed(31);
            Map::now = 80000;
            Map::playerU = Map::playerV = 0;
            Map::playerW = 0;
            FrameBuffer screen(256, 192, 32);
            FrameBuffer depth(320, 256, 32);
            screen.clear(0xFF000000u);
            depth.clear(0x84000000u);
            depth.clear(0, 0, 96, 256, 0x7FFE0000u);
            auto emitter =
                std::make_unique<Emitter>(Vector3D(c.far, 0, 0), Vector3D(40, 5, 40), Vector3D(0, 0, 0), 0.4f, 61, 0);
            emitter->setParticlePositionVelocity(0, 1, 0, 0.05f, 0.5f);
            emitter->setParticlePositionVelNoise(1, 0, 1);
            emitter->setParticlePositionAxel(0.00001f, -0.00002f, 0.00001f);
            emitter->setParticleRotationVelocity(0, 0, c.turn);
            emitter->setParticleAlphaVelocity(-0.0005f);
            emitter->setParticleSizeStart(1.5f);
            emitter->setParticleSizeNoise(0.5f);
            emitter->setParticleSizeVelocity(0.0004f);
            emitter->setLifeTime(1500);
            emitter->setLifeNoise(0.3f);
            ParticleEffect effect(0, 0, 0, std::move(emitter), spriteFile, c.oneOrigin, false);
            std::vector<int32_t> active;
            for (int frame = 0; frame < 90; ++frame) {
                // The origin moves by up to 3 in u and 2 in v from frame to frame. Subtracting far
                // / getNormU sets it back by as much as the particles are emitted forward.
                effect.setOrigin(static_cast<float>(frame % 7) * 0.5f - c.far / view().getNormU(), 40,
                                 static_cast<float>(frame % 5) * -0.5f);
                // The pool is overwritten once, after 60 frames of normal emission, so the forced
                // values live through the last 30 frames.
                if (frame == 60) force(effect.getEmitter().getParticles(), c.far);
                Map::now += 16;
                effect.paint(view(), screen, depth);
                active.push_back(effect.getActiveParticles());
            }
            std::vector<uint32_t> pixels;
            for (int32_t y = 0; y < 192; ++y)
                for (int32_t x = 0; x < 256; ++x) pixels.push_back(screen.getPixel(x, y));
            return std::make_pair(active, pixels);
        };
        const auto alone = run(false);
        const auto four = run(true);
        EXPECT_GT(*std::max_element(alone.first.begin(), alone.first.end()), 40) << c.name;
        EXPECT_GT(std::count_if(alone.second.begin(), alone.second.end(),
                                [](uint32_t p) { return (p & 0xFFFFFFu) != 0; }),
                  500)
            << c.name;
        // Both the counts per frame and every pixel must match exactly. EXPECT_TRUE on == reports
        // a mismatch without printing two vectors of 49152 pixels.
        EXPECT_EQ(four.first, alone.first) << c.name;
        EXPECT_TRUE(four.second == alone.second) << c.name;
    }
    // Four-at-once is a static setting, so it is left on for later tests.
    ParticleEffect::setFourAtOnce(true);
}

TEST_F(ParticlePaintTest, EffectEndsWithItsLastParticle) {
    Emitter* raw = nullptr;
    auto emitter = std::make_unique<Emitter>(quilmar::core::math::Vector3D(0, 0, 0),
                                             quilmar::core::math::Vector3D(0, 0, 0),
                                             quilmar::core::math::Vector3D(0, 0, 0), 1.0f, 2, 1);
    raw = emitter.get();
    raw->setLifeNoise(0);
    raw->setLifeTime(100);
    Map::now = 1000;
    ParticleEffect effect(0, 0, 0, std::move(emitter), "", true, false);
    FrameBuffer screen(64, 64, 32);
    FrameBuffer depth(128, 128, 32);
    const TileView tv = view();
    // At rate 1, 2 ms make two particles due, and both slots get birth 1002. getActiveParticles
    // still reads 0 after this paint.
    Map::now = 1002;  // two due, two slots filled in pool order
    effect.paint(tv, screen, depth);
    EXPECT_EQ(effect.getActiveParticles(), 0);
    EXPECT_EQ(raw->getParticles()[0].birth, 1002);
    EXPECT_EQ(raw->getParticles()[1].birth, 1002);
    // Age 100 equals the life of 100 set above, with no life noise.
    Map::now = 1102;  // age equals life: still alive, nothing refilled
    effect.paint(tv, screen, depth);
    EXPECT_EQ(effect.getActiveParticles(), 2);
    EXPECT_TRUE(effect.isActive());
    Map::now = 1103;  // dead; the next emission attempt ends the single loop
    effect.paint(tv, screen, depth);
    EXPECT_EQ(effect.getActiveParticles(), 0);
    EXPECT_FALSE(raw->isActive());
    EXPECT_FALSE(effect.isActive());
    // Nothing is emitted any more, so slot 0 keeps birth 1002.
    Map::now = 1200;
    effect.paint(tv, screen, depth);
    EXPECT_EQ(raw->getParticles()[0].birth, 1002);
}

// The map form paints in the map's projection what the view form paints; a
// map without a projection paints nothing.
TEST_F(ParticlePaintTest, PaintingInAMapsProjection) {
    const std::string effectFile = dir.write("torch.ptl", withSprite(FULL_EFFECT, sprite()));
    auto sun = std::make_shared<zun::kestavel::lighting::Sun>(1, 2, 3, 10, 20, 30, 40, 50, 60, 70, 255);
    // The map carries the projection view() returns, so painting through it must give the same
    // pixels.
    const Map map("m.map", 64, 64, view(), sun);
    auto paintThrough = [&](bool throughMap) {
        FrameBuffer screen(256, 192, 32);
        FrameBuffer depth(320, 256, 32);
        screen.clear(0xFF000000u);
        depth.clear(0x84000000u);
        // Both forms use the same seed and clock, so their particles match.
        FastMath::RND().setSeed(77);
        Map::now = 60000;
        auto effect = ParticleEffect::loadParticle(effectFile)->copy();
        effect->setOrigin(0, 40, 0);
        for (int frame = 0; frame < 40; ++frame) {
            Map::now += 16;
            if (throughMap)
                effect->paint(map, screen, depth);
            else
                effect->paint(view(), screen, depth);
        }
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 256; ++x) pixels.push_back(screen.getPixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> byView = paintThrough(false);
    // The sprite is read through the display; where it could be read, something was drawn.
    if (ParticleEffect::loadParticle(effectFile)->getBitmap()) {
        EXPECT_NE(std::count(byView.begin(), byView.end(), 0xFF000000u), static_cast<std::ptrdiff_t>(byView.size()));
    }
    EXPECT_EQ(paintThrough(true), byView);

    // A default Map has no projection. Painting through it must leave the cleared screen untouched
    // even while particles are alive.
    const Map noView;
    FrameBuffer screen(256, 192, 32), depth(320, 256, 32);
    screen.clear(0xFF000000u);
    depth.clear(0x84000000u);
    auto effect = ParticleEffect::loadParticle(effectFile)->copy();
    effect->setOrigin(0, 40, 0);
    for (int frame = 0; frame < 40; ++frame) {
        Map::now += 16;
        effect->paint(view(), screen, depth);
    }
    // Live particles are required here, so a blank screen afterwards comes from the map and not
    // from an empty effect.
    ASSERT_GT(effect->getActiveParticles(), 0);
    screen.clear(0xFF000000u);
    Map::now += 16;
    effect->paint(noView, screen, depth);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(screen.getPixel(x, y), 0xFF000000u) << x << "," << y;
}
