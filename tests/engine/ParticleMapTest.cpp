// Effect ids and the catalogue scan of the particles folder.
#include "kestavel/particles/ParticleMap.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "core/constants/IOConstants.h"
#include "support/Capture.h"
#include "support/Files.h"

using quilmar::core::constants::IOConstants;
using zun::kestavel::particles::ParticleMap;

namespace {

// Standard zlib CRC-32 started from the library's initial value, reinterpreted as signed 32-bit so
// that sums at or above 2^31 compare equal to the negative ids getCrc returns.
int32_t zlibCrc(const std::string& text) {
    return static_cast<int32_t>(static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()))));
}

}  // namespace

// An id hashes the path with the particles folder prefix cut off and each slash turned into an
// underscore, so data/particles/fire/torch.ptl is hashed as fire_torch.ptl.
TEST(ParticleMapTest, EffectIdsAreTheCrcOfThePathBelowTheParticlesFolder) {
    const std::string base = IOConstants::PARTICLES_PATH();
    EXPECT_EQ(base, "data/particles/");
    EXPECT_EQ(ParticleMap::getCrc(base + "collision.ptl"), 2135170735);
    EXPECT_EQ(ParticleMap::getCrc(base + "collision.ptl"), zlibCrc("collision.ptl"));
    EXPECT_EQ(ParticleMap::getCrc(base + "fire/torch.ptl"), 1848972370);
    EXPECT_EQ(ParticleMap::getCrc(base + "fire/torch.ptl"), zlibCrc("fire_torch.ptl"));
    EXPECT_EQ(ParticleMap::COLLISION_EFFECT(), 2135170735);
    // Outside the particles folder the whole path is hashed; a negative CRC stays signed.
    EXPECT_EQ(ParticleMap::getCrc("other/x.ptl"), zlibCrc("other_x.ptl"));
    // The two-byte sequence in the path is hashed as the single byte on the right, so the name is
    // converted before hashing, not hashed byte for byte.
    EXPECT_EQ(ParticleMap::getCrc(base + "\xC3\xA9.ptl"), zlibCrc("\xE9.ptl"));
    EXPECT_LT(ParticleMap::getCrc(base + "d.ptl"), 0);
}

// Only files ending in .ptl, in any letter case, are filed, and nothing below .svn; resetForTests
// runs before and after because the map is static and would carry entries into other tests.
TEST(ParticleMapTest, ScanFilesEveryEffectBelowTheFolder) {
    testsupport::TempDir dir;
    testsupport::WorkingFolder folder(dir.path());
    dir.write("data/particles/collision.ptl", "");
    dir.write("data/particles/fire/torch.PTL", "");
    dir.write("data/particles/fire/readme.txt", "");
    dir.write("data/particles/.svn/hidden.ptl", "");
    ParticleMap::resetForTests();
    ParticleMap::parseParticles();
    EXPECT_EQ(ParticleMap::MAP().size(), 2);
    EXPECT_EQ(ParticleMap::getFile(zlibCrc("collision.ptl")), "data/particles/collision.ptl");
    EXPECT_EQ(ParticleMap::getFile(zlibCrc("fire_torch.PTL")), "data/particles/fire/torch.PTL");
    EXPECT_FALSE(ParticleMap::getFile(zlibCrc("_svn_hidden.ptl")));
    EXPECT_FALSE(ParticleMap::getFile(12345));
    ParticleMap::resetForTests();
}
