// Reads arbitrary bytes as an animation file, builds a skeleton over its bones
// and poses every frame at two facings: an animation that the skeleton takes
// must never make the posing read outside its frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kestavel/threedee/AnimReader.h"
#include "kestavel/threedee/Skeleton.h"
#include "tools/Logger.h"

namespace {

using quilmar::core::anim::Animation;
using zun::kestavel::threedee::AnimReader;
using zun::kestavel::threedee::Bone;
using zun::kestavel::threedee::Skeleton;

float sink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("anim-fuzz");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    std::shared_ptr<const Animation> anim = AnimReader::read("", scratch.write(data, size));
    // One bone per bone info, its father the index of the father's info.
    const auto& infos = anim->getBoneInfos();
    Skeleton::Bones bones;
    for (size_t i = 0; i < infos.size(); ++i) {
        int16_t father = -1;
        for (size_t f = 0; f < i; ++f) {
            if (infos[i]->father == infos[f]) father = static_cast<int16_t>(f);
        }
        bones.push_back(std::make_shared<Bone>(static_cast<int16_t>(i), father));
    }
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    anims[Animation::WALK] = anim;
    Skeleton skeleton(bones, anims, anim);
    const int32_t frames = skeleton.getAnimLength(Animation::WALK);
    for (int32_t frame = -1; frame <= frames && frame < 64; ++frame) {
        skeleton.setAnimation(Animation::WALK, frame, 0.0f);
        skeleton.setAnimation(Animation::WALK, frame, 1.5f);
        if (auto box = skeleton.getBoundingBox(Animation::WALK, frame)) sink += (*box)[0].x;
    }
    sink += skeleton.getOrigin().y + skeleton.calcFitFactor(skeleton) + skeleton.getAnimSpeed(Animation::WALK);
    return 0;
}
