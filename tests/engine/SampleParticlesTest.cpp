// The sample effects written by the sample-data generator: the catalogue
// files them under their ids, and each loads with its sprite and runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SampleTheme.h"
#include "core/math/Matrix.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/particles/ParticleMap.h"
#include "support/SDLSupport.h"

using zun::kestavel::Map;
using zun::kestavel::particles::ParticleEffect;
using zun::kestavel::particles::ParticleMap;

TEST(SampleParticlesTest, CatalogueAndEffectsLoadAndRun) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    ParticleMap::resetForTests();
    ParticleEffect::resetForTests();
    ParticleMap::parseParticles();
    EXPECT_EQ(ParticleMap::getFile(ParticleMap::COLLISION_EFFECT()), "data/particles/collision.ptl");
    EXPECT_EQ(ParticleMap::getFile(ParticleMap::PLAYER_SPAWN_EFFECT()), "data/particles/playerLogin.ptl");
    EXPECT_EQ(ParticleMap::getFile(ParticleMap::ANIMAL_SPAWN_EFFECT()), "data/particles/animalSpawn.ptl");
    const std::string torch = "data/particles/fire/torch.ptl";
    ASSERT_EQ(ParticleMap::getFile(ParticleMap::getCrc(torch)), torch);

    const quilmar::core::math::TileView view(
        quilmar::core::math::Matrix(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0), 80, 1);
    zun::kestavel::FrameBuffer screen(256, 192, 32);
    zun::kestavel::FrameBuffer depth(320, 256, 32);
    depth.clear(0x84000000u);
    // The level-up effect is found under the name the player class gives it.
    for (const std::string& file :
         {std::string("data/particles/fire/torch.ptl"), std::string("data/particles/playerLogin.ptl"),
          std::string("data/particles/animalSpawn.ptl"), std::string("data/particles/collision.ptl"),
          zun::kestavel::Player::LEVEL_UPGRADE_EFFECT()}) {
        Map::now = 10000;
        auto effect = ParticleEffect::loadParticle(file);
        ASSERT_TRUE(effect) << file;
        ASSERT_TRUE(effect->getBitmap()) << file;
        EXPECT_GT(effect->getEmitter().getMaxParticles(), 0) << file;
        int most = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Map::now += 20;
            effect->paint(view, screen, depth);
            most = std::max(most, effect->getActiveParticles());
        }
        EXPECT_GT(most, 0) << file;
    }
    // A torch's flames are born at the top of its 40 units high pole, not at its foot.
    auto flames = ParticleEffect::loadParticle(torch);
    ASSERT_TRUE(flames);
    for (int frame = 0; frame < 30; ++frame) {
        Map::now += 20;
        flames->paint(view, screen, depth);
    }
    int born = 0;
    for (const auto& particle : flames->getEmitter().getParticles())
        if (particle.birth > 0) {
            EXPECT_GE(particle.pos.y, 40.0f);
            ++born;
        }
    EXPECT_GT(born, 0);
    // The bursts play one loop and end.
    auto burst = ParticleEffect::loadParticle("data/particles/collision.ptl");
    for (int frame = 0; frame < 100 && burst->isActive(); ++frame) {
        Map::now += 20;
        burst->paint(view, screen, depth);
    }
    EXPECT_FALSE(burst->isActive());
    ParticleEffect::resetForTests();
    ParticleMap::resetForTests();
    Map::now = 0;
    // The marker model lives for the process; its thumbnails' surfaces are freed here.
    if (auto marker = ParticleEffect::PARTICLE_MODEL())
        for (int32_t i = 0; i < zun::kestavel::Model::THUMBNAILS; ++i)
            if (auto thumb = marker->getThumbNail(i)) thumb->unload();
}
