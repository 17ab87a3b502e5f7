// Parses arbitrary bytes as a particle effect file, then runs the effect for a
// few frames the way the renderer does: nothing may crash, hang or leak
// whatever the file holds.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/math/FastMath.h"
#include "core/math/Matrix.h"
#include "core/math/MersenneTwisterFast.h"
#include "core/math/TileView.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/particles/ParticleEffect.h"
#include "tools/Logger.h"

using zun::kestavel::Map;
using zun::kestavel::particles::ParticleEffect;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
        return true;
    }();
    (void)started;
    static const fuzzsupport::ScratchFile scratch("particle-fuzz");
    static zun::kestavel::FrameBuffer screen(64, 48, 32, nullptr);
    static zun::kestavel::FrameBuffer depth(128, 112, 32, nullptr);
    static const quilmar::core::math::TileView view(
        quilmar::core::math::Matrix(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0), 80, 1);
    const std::string& file = scratch.write(data, size);
    ParticleEffect::resetForTests();
    quilmar::core::math::FastMath::RND().setSeed(1);
    Map::now = 1000000;
    auto effect = ParticleEffect::loadParticle(file);
    if (!effect) __builtin_trap();
    effect->setOrigin(1.5f, 20, -2.5f);
    // Large pools only cost time per input; the clamp itself has its own test.
    if (effect->getEmitter().getMaxParticles() > 32) effect->getEmitter().setMaxParticles(32);
    // Frames of a steady clock, then a gap and a step back.
    for (int frame = 0; frame < 6; ++frame) {
        Map::now += frame == 3 ? 1500 : (frame == 4 ? -40 : 33);
        effect->paint(view, screen, depth);
    }
    auto deep = effect->deepCopy();
    deep->getEmitter().setLoops(1);
    deep->paint(view, screen, depth);
    ParticleEffect::resetForTests();
    return 0;
}
