#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/anim/Animation.h"
#include "core/anim/BoneInfo.h"
#include "core/anim/Frame.h"

namespace zun::tools::io {
class TextReader;
}

namespace zun::kestavel::threedee {

// Reads one text animation file (frame rate, bones with their animated
// channels and rest values, frames) into an Animation. A bad file is logged
// with its trace and the animation keeps the sections completed before.
class AnimReader {
public:
    using Animation = quilmar::core::anim::Animation;

    static std::shared_ptr<Animation> read(const std::string& path, const std::string& fileName);

private:
    using BoneInfo = quilmar::core::anim::BoneInfo;
    using Frame = quilmar::core::anim::Frame;

    explicit AnimReader(uint64_t fileSize) : fileSize(fileSize) {}

    void readBones(zun::tools::io::TextReader& reader);
    void readFrame(zun::tools::io::TextReader& reader);

    uint64_t fileSize;
    int16_t fps = 24;
    std::vector<std::shared_ptr<BoneInfo>> boneInfos;
    std::optional<Frame> baseFrame;
    std::vector<Frame> frames;
    // Floats a frame holds: the channels of every bone read so far.
    int32_t channelCount = 0;
};

}  // namespace zun::kestavel::threedee
