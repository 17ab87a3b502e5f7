/*
 * Holds the frames of a skeletal animation and reshapes them in place for tools. componentIndex
 * finds where a bone's channel lives in a frame: at 6 × bone + ordinal in the base frame, or at
 * the bone's packed position in an animated frame. channelValue falls back to the base frame for
 * channels a frame does not store. forEachBone walks every frame and then the base frame, and
 * scale, translate and rotate build on it, each reporting its skipped channels in one warning.
 */
#include "core/anim/Animation.h"

#include <string>
#include <utility>

#include "core/constants/Tables.h"
#include "tools/Logger.h"

namespace quilmar::core::anim {

namespace {

// componentIndex answers for a channel the frame does not store, and for one
// whose position lies outside the frame.
constexpr int32_t NOT_STORED = -1;
// The two answers differ on purpose: channelValue falls back to the base frame only for
// NOT_STORED, while OUT_OF_RANGE counts as a skipped channel.
constexpr int32_t OUT_OF_RANGE = -2;
constexpr int32_t BASE_COMPONENTS = 6;

// Turns an ordinal into BoneInfo's channel flag: 0 gives TX (1), 3 gives QX (8), 5 gives QZ (32).
int8_t channelOf(int32_t ordinal) { return static_cast<int8_t>(1 << ordinal); }

}  // namespace

Animation::Animation(std::vector<std::shared_ptr<BoneInfo>> boneInfos, std::optional<Frame> baseFrame,
                     std::vector<Frame> frames, int16_t fps)
    : baseFrame(std::move(baseFrame)), frames(std::move(frames)), boneInfos(std::move(boneInfos)), fps(fps) {
    // At 25 fps with 10 frames the speed is 25 × 0.001 / 10 = 0.0025, so the whole animation plays
    // in 400 ms.
    speed = this->frames.empty() ? 0.0f
                                 : static_cast<float>(fps) * 0.001f / static_cast<float>(this->frames.size());
}

std::string_view Animation::getSuffix(int32_t index) { return constants::Tables::at(ANIM_SUFFIXES, index); }

std::string_view Animation::getAnimationName(int32_t index) { return constants::Tables::at(ANIM_NAMES, index); }

const Frame* Animation::getFrame(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= frames.size()) return nullptr;
    return &frames[static_cast<size_t>(index)];
}

bool Animation::isWellFormed() const {
    if (boneInfos.empty()) return true;
    // The base frame must hold all six components of every bone, because every unstored channel is
    // read from it.
    if (!baseFrame || baseFrame->animatedComponents.size() < BASE_COMPONENTS * boneInfos.size()) return false;
    for (const auto& info : boneInfos) {
        if (!info || info->startIndex < 0) return false;
        // A bone with startIndex 12 and flags TX | QY stores 2 channels, so end is 14 and every
        // animated frame needs at least 14 components.
        const size_t end = static_cast<size_t>(info->startIndex) + static_cast<size_t>(info->getChannelCount());
        for (const Frame& frame : frames) {
            if (end > frame.animatedComponents.size()) return false;
        }
    }
    return true;
}

int32_t Animation::componentIndex(const Frame& frame, bool isBase, size_t bone, int32_t ordinal) const {
    const size_t size = frame.animatedComponents.size();
    if (isBase) {
        // Bone 2, ordinal 4 (QY) sits at 6 × 2 + 4 = 16, whatever the bone's flags say.
        const size_t index = BASE_COMPONENTS * bone + static_cast<size_t>(ordinal);
        return index < size ? static_cast<int32_t>(index) : OUT_OF_RANGE;
    }
    const BoneInfo* info = boneInfos[bone].get();
    // A bone without info counts as storing nothing, so its values come from the base frame.
    if (info == nullptr || !info->stores(channelOf(ordinal))) return NOT_STORED;
    const int32_t index = info->getChannelIndex(channelOf(ordinal));
    // A negative startIndex can give a negative position, which counts as out of range like one
    // past the end.
    return index >= 0 && static_cast<size_t>(index) < size ? index : OUT_OF_RANGE;
}

std::optional<float> Animation::channelValue(const Frame& frame, bool isBase, size_t bone, int32_t ordinal) const {
    int32_t index = componentIndex(frame, isBase, bone, ordinal);
    if (index >= 0) return frame.animatedComponents[static_cast<size_t>(index)];
    if (index == NOT_STORED && baseFrame) {
        // The base frame is read with isBase true, so the fallback never answers NOT_STORED again.
        index = componentIndex(*baseFrame, true, bone, ordinal);
        if (index >= 0) return baseFrame->animatedComponents[static_cast<size_t>(index)];
    }
    return std::nullopt;
}

template <typename Change>
int32_t Animation::forEachBone(bool rootsOnly, Change change) {
    int32_t skipped = 0;
    auto visit = [&](Frame& frame, bool isBase) {
        for (size_t bone = 0; bone < boneInfos.size(); ++bone) {
            const BoneInfo* info = boneInfos[bone].get();
            // Bones without info are never changed, not even in the base frame.
            if (info == nullptr || (rootsOnly && !info->isRoot())) continue;
            change(frame, isBase, bone, skipped);
        }
    };
    // The animated frames first: the channels they do not store are read from
    // the base frame, which must still hold its old values then.
    for (Frame& frame : frames) visit(frame, false);
    if (baseFrame) visit(*baseFrame, true);
    return skipped;
}

void Animation::warnSkipped(const char* operation, int32_t skipped) {
    if (skipped == 0) return;
    zun::tools::Logger::println(std::string("Animation.") + operation + ": " + std::to_string(skipped) +
                                    " channels outside their frames skipped",
                                zun::tools::Logger::WARNING);
}

template <typename Change>
void Animation::changeTranslations(const char* operation, bool rootsOnly, Change change) {
    // Only stored channels change; an unstored one keeps reading the base frame, which is itself
    // changed last. In the base frame every channel counts as stored, so each selected bone's
    // translation there is always changed.
    int32_t skipped = forEachBone(rootsOnly, [&](Frame& frame, bool isBase, size_t bone, int32_t& bad) {
        for (int32_t ordinal = 0; ordinal < 3; ++ordinal) {
            int32_t index = componentIndex(frame, isBase, bone, ordinal);
            if (index >= 0) {
                float& value = frame.animatedComponents[static_cast<size_t>(index)];
                value = change(value, ordinal);
            } else if (index == OUT_OF_RANGE) {
                ++bad;
            }
        }
    });
    warnSkipped(operation, skipped);
}

void Animation::scale(float x, float y, float z) {
    const float factors[3] = {x, y, z};
    changeTranslations("scale", false, [&](float value, int32_t ordinal) { return value * factors[ordinal]; });
}

void Animation::translate(float x, float y, float z) {
    const float offsets[3] = {x, y, z};
    changeTranslations("translate", true, [&](float value, int32_t ordinal) { return value + offsets[ordinal]; });
}

void Animation::rotate(const math::Quaternion& q) {
    // A rotation mixes the three components of a vector, so all three are read, taking unstored
    // ones from the base frame, but only the channels the frame stores are written back.
    int32_t skipped = forEachBone(true, [&](Frame& frame, bool isBase, size_t bone, int32_t& bad) {
        // Reads three channels from first on (stored or from the base frame) and
        // writes back the stored ones; false when one cannot be read.
        auto read = [&](int32_t first, float (&values)[3]) {
            for (int32_t i = 0; i < 3; ++i) {
                std::optional<float> value = channelValue(frame, isBase, bone, first + i);
                if (!value) return false;
                values[i] = *value;
            }
            return true;
        };
        auto write = [&](int32_t first, const float (&values)[3]) {
            for (int32_t i = 0; i < 3; ++i) {
                int32_t index = componentIndex(frame, isBase, bone, first + i);
                if (index >= 0) frame.animatedComponents[static_cast<size_t>(index)] = values[i];
            }
        };
        float t[3];
        if (read(0, t)) {
            math::Vector3D turned = q.rotate(t[0], t[1], t[2]);
            write(0, {turned.x, turned.y, turned.z});
        } else {
            // A translation or orientation that cannot be read counts as one skipped channel, not
            // as three.
            ++bad;
        }
        float o[3];
        if (read(3, o)) {
            // The real part is rebuilt from the three stored parts, since frames keep only the
            // imaginary ones.
            math::Quaternion orientation(0.0f, o[0], o[1], o[2]);
            orientation.computeR();
            math::Quaternion product = q.mult(orientation);
            // q and -q stand for the same rotation; negating keeps the real part non-positive, the
            // sign computeR gives when the stored parts are read back.
            if (product.r > 0.0f) product = math::Quaternion(-product.r, -product.x, -product.y, -product.z);
            write(3, {product.x, product.y, product.z});
        } else {
            ++bad;
        }
    });
    warnSkipped("rotate", skipped);
}

}  // namespace quilmar::core::anim
