// Lights and the sun: radius clamp and scale, kill date, colour words, the
// attenuation table and the marker model's absence.
#include "kestavel/lighting/Light.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kestavel/Map.h"
#include "kestavel/lighting/Sun.h"
#include "support/Capture.h"
#include "support/Files.h"

using zun::kestavel::Map;
using zun::kestavel::lighting::Light;
using zun::kestavel::lighting::Sun;

// Values under 30, negatives included, become 30 and values over 300 become 300. rScale times the
// clamped radius is 9600 in every case, e.g. 150 × 64.
TEST(LightTest, RadiusIsClampedAndScalesTheDistance) {
    struct Case {
        int16_t given, radius;
        int32_t rScale;
    };
    for (const Case& c : {Case{10, 30, 320}, Case{29, 30, 320}, Case{30, 30, 320}, Case{150, 150, 64},
                          Case{300, 300, 32}, Case{301, 300, 32}, Case{-5, 30, 320}}) {
        Light light(0, 0, 0, 1, 2, 3, c.given);
        EXPECT_EQ(light.getRadius(), c.radius) << c.given;
        EXPECT_EQ(light.rScale, c.rScale) << c.given;
    }
}

TEST(LightTest, DurationSetsAKillDateInclusiveOfItsLastMillisecond) {
    // Map::now is shared static state, put back to 0 at the end. A duration of 5 from 10000 gives
    // 15000, so the duration counts seconds.
    Map::now = 10000;
    Light light(1, 2, 3, 0x102030, int16_t{5});
    EXPECT_EQ(light.getKillDate(), 15000);
    Map::now = 15000;
    EXPECT_TRUE(light.isAlive());
    Map::now = 15001;
    EXPECT_FALSE(light.isAlive());
    // A copy has no duration.
    EXPECT_TRUE(light.copy()->isAlive());
    EXPECT_EQ(light.copy()->getKillDate(), Light::NO_KILL_DATE);
    Map::now = 0;
}

TEST(LightTest, ColourWordsAndEntryPosition) {
    // Only the low 24 bits are the colour, and this word gives radius 300. getY truncates y and
    // subtracts 20 (25.9 gives 5), saturating at the int32 limits; getU and getV take 0.5 off x
    // and z.
    Light light(3.0f, 25.9f, 4.0f, 0x7F12AB34);
    EXPECT_EQ(light.getColor(), 0x12AB34);
    EXPECT_EQ(light.getRadius(), 300);
    EXPECT_EQ(light.getY(), 5);
    EXPECT_EQ(Light(0, 1e12f, 0, 0).getY(), INT32_MAX - 20);
    EXPECT_EQ(Light(0, -1e12f, 0, 0).getY(), INT32_MIN);
    EXPECT_FLOAT_EQ(light.getU(), 2.5f);
    EXPECT_FLOAT_EQ(light.getV(), 3.5f);
    light.setDiffuse(0x00405060);
    EXPECT_EQ(light.dr, 0x40);
    EXPECT_EQ(light.dg, 0x50);
    EXPECT_EQ(light.db, 0x60);
    Light temporary(0, 120, 1, 0xFFFFFF, int16_t{100}, int16_t{2});
    EXPECT_EQ(temporary.getRadius(), 100);
    EXPECT_EQ(temporary.getKillDate(), 2000 + Map::now);
}

TEST(LightTest, AttenuationTableSpotValuesAndChecksum) {
    // NORMS is indexed by squared distance. Small indices match 32768 over the root, rounded:
    // index 100 gives 3276.8, so 3277. Index 40401 falls below that.
    const auto& norms = Light::NORMS();
    EXPECT_EQ(norms[0], 2147483647);
    EXPECT_EQ(norms[1], 32768);
    EXPECT_EQ(norms[4], 16384);
    EXPECT_EQ(norms[100], 3277);
    EXPECT_EQ(norms[40000], 164);
    EXPECT_EQ(norms[40401], 159);
    EXPECT_EQ(norms[62500], 33);
    EXPECT_EQ(norms[89999], 6);
    uint64_t sum = 0;
    // A base-31 sum wrapping in 64 bits pins every entry past index 0.
    for (size_t i = 1; i < norms.size(); ++i) sum = sum * 31 + static_cast<uint32_t>(norms[i]);
    EXPECT_EQ(sum, 1629343016234178390ull) << sum;
    EXPECT_EQ(Light::MAX_RANGE_SQUARED_CENTER(), 390 * 390);
}

TEST(LightTest, MissingMarkerModelGivesZeroDepths) {
    // light.mdl is absent from the fresh folder; resetting on both sides makes this test attempt
    // the load itself.
    testsupport::TempDir dir;
    testsupport::WorkingFolder folder(dir.path());
    Light::resetForTests();
    testsupport::LogCapture log;
    Light light(0, 0, 0, 0xFFFFFF);
    EXPECT_EQ(light.getDepth(), 0);
    EXPECT_EQ(light.getShadowDepth(), 0);
    EXPECT_EQ(light.getModel(), nullptr);
    const std::string lines = log.lines();
    size_t errors = 0;
    // One ERROR in all: three queries log the failed load once.
    for (size_t at = lines.find("ERROR"); at != std::string::npos; at = lines.find("ERROR", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << lines;
    EXPECT_NE(lines.find("light.mdl"), std::string::npos) << lines;
    Light::resetForTests();
}

TEST(LightTest, SunNormalisesItsDirectionAndReadsItsColours) {
    Sun sun(3, 0, 4, 10, 20, 30, 40, 50, 60, 128, 200);
    EXPECT_EQ(sun.getLocalFactor(), 200);
    EXPECT_EQ(sun.shadow, 128);
    // (3, 0, 4) has length 5, giving (0.6, 0.8); normalize(255) scales that to 153 and 204.
    sun.normalize();
    EXPECT_FLOAT_EQ(sun.x, 0.6f);
    EXPECT_FLOAT_EQ(sun.z, 0.8f);
    sun.normalize(255.0f);
    EXPECT_FLOAT_EQ(sun.x, 153.0f);
    EXPECT_FLOAT_EQ(sun.z, 204.0f);
    sun.setAmbient(0x010203);
    EXPECT_EQ(sun.ar, 1);
    EXPECT_EQ(sun.ag, 2);
    EXPECT_EQ(sun.ab, 3);
    EXPECT_TRUE(sun.isLight());
}
