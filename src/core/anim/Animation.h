#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/anim/BoneInfo.h"
#include "core/anim/Frame.h"
#include "core/math/Quaternion.h"

namespace quilmar::core::anim {

// An animation of a skeleton: the rest pose (base frame, six components per
// bone: tx, ty, tz, qx, qy, qz at 6 × bone index), the animated frames in
// playing order (each bone's flagged channels packed from its startIndex; a
// channel it does not store takes the base frame's value), one BoneInfo per
// bone, and the playing rate. Orientations keep only their imaginary part; the
// real part is rebuilt non-positive by Quaternion::computeR.
class Animation {
public:
    // Animation kinds: indexes into a skeleton's array of NUM_ANIMS animations.
    static constexpr int8_t IDLE = 0;
    static constexpr int8_t WALK = 1;
    static constexpr int8_t ATTACK_ONE_HANDED = 2;
    static constexpr int8_t ATTACK_TWO_HANDED = 3;
    static constexpr int8_t ATTACK_WITH_BOW = 4;
    static constexpr int8_t ATTACK_WITH_CROSSBOW = 5;
    static constexpr int8_t DODGE = 6;
    static constexpr int8_t HURT = 7;
    static constexpr int8_t BURN = 8;
    static constexpr int8_t DIE = 9;
    static constexpr int8_t SPELL = 10;
    static constexpr int32_t NUM_ANIMS = 11;

    // The file-name suffix of each kind: a sprite model names the animation file
    // of kind k under "3DModel" followed by ANIM_SUFFIXES[k].
    static constexpr std::array<std::string_view, NUM_ANIMS> ANIM_SUFFIXES{
        "_idle", "_walk", "_attack1h", "_attack2h", "_bow", "_crossbow", "_dodge", "_hurt", "_burn", "_die", "_spell"};
    // Display names of the kinds, for tools.
    static constexpr std::array<std::string_view, NUM_ANIMS> ANIM_NAMES{"Idle",
                                                                        "Walk",
                                                                        "One Handed Attack",
                                                                        "Two Handed Attack",
                                                                        "Attack with bow",
                                                                        "Attack with crossbow",
                                                                        "Dodge",
                                                                        "Hurt",
                                                                        "Burn",
                                                                        "Die",
                                                                        "Spell"};

    // Stores the four and computes the speed: fps × 0.001 / number of frames, or
    // 0 without frames (such an animation stands for a missing kind).
    Animation(std::vector<std::shared_ptr<BoneInfo>> boneInfos, std::optional<Frame> baseFrame,
              std::vector<Frame> frames, int16_t fps);

    // The suffix and display name of kind index; an empty text outside 0 .. 10.
    static std::string_view getSuffix(int32_t index);
    static std::string_view getAnimationName(int32_t index);

    // The rest pose, or null when the animation has none.
    const Frame* getBaseFrame() const { return baseFrame ? &*baseFrame : nullptr; }
    const std::vector<Frame>& getFrames() const { return frames; }
    // The frame at index, or null outside the frames.
    const Frame* getFrame(int32_t index) const;
    int32_t getNumberOfFrames() const { return static_cast<int32_t>(frames.size()); }
    // False for an animation without frames, which callers treat as missing.
    bool hasFrames() const { return !frames.empty(); }
    const std::vector<std::shared_ptr<BoneInfo>>& getBoneInfos() const { return boneInfos; }
    int16_t getFps() const { return fps; }
    // The fraction of the whole animation played per millisecond.
    float getSpeed() const { return speed; }

    // True when the base frame holds six components for every bone and every
    // frame holds every stored channel of every bone: then the posing may index
    // the components without further checks.
    bool isWellFormed() const;

    // Tool operations; each changes the base frame and every frame in place,
    // skipping (with one WARNING) channels whose position lies outside their frame.
    // Multiplies every bone's stored translation channels by x, y, z.
    void scale(float x, float y, float z);
    // Adds x, y, z to every root bone's stored translation channels.
    void translate(float x, float y, float z);
    // Turns every root bone by q: its translation is rotated and its orientation
    // becomes q · orientation (negated when the real part would be positive).
    void rotate(const math::Quaternion& q);

private:
    // Where channel ordinal (0 .. 5 for TX .. QZ) of bone is kept in frame: the
    // index into its components, or -1 when not stored there or out of range.
    int32_t componentIndex(const Frame& frame, bool isBase, size_t bone, int32_t ordinal) const;
    // The value of a channel in frame, from the base frame when frame does not store it.
    std::optional<float> channelValue(const Frame& frame, bool isBase, size_t bone, int32_t ordinal) const;
    // Applies change to every bone (root bones only when rootsOnly) of every
    // animated frame, then of the base frame; answers the number of skipped channels.
    template <typename Change>
    int32_t forEachBone(bool rootsOnly, Change change);
    // Sets each stored translation channel (ordinal 0 .. 2) of every bone, or of
    // the root bones only, to change(value, ordinal), warning once for operation
    // about the channels skipped.
    template <typename Change>
    void changeTranslations(const char* operation, bool rootsOnly, Change change);
    static void warnSkipped(const char* operation, int32_t skipped);

    std::optional<Frame> baseFrame;
    std::vector<Frame> frames;
    std::vector<std::shared_ptr<BoneInfo>> boneInfos;
    int16_t fps;
    float speed;
};

}  // namespace quilmar::core::anim
