#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/anim/Animation.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3D.h"
#include "kestavel/threedee/Bone.h"

namespace zun::kestavel::threedee {

class Mesh;

// The bone hierarchy of a skinned mesh and its posing: forward kinematics from
// the root bones down, for one animation kind, frame and facing angle. Gives
// the stored box of each frame, the cached box of a mesh skinned in a pose, the
// fit factor of equipment and bone-relative positions. Animations are shared
// with every copy; the bones are the skeleton's own.
class Skeleton {
public:
    using Animation = quilmar::core::anim::Animation;
    using Frame = quilmar::core::anim::Frame;
    using Box = Frame::Box;
    using Vector3D = quilmar::core::math::Vector3D;
    using Quaternion = quilmar::core::math::Quaternion;
    using Bones = std::vector<std::shared_ptr<Bone>>;
    using Animations = std::vector<std::shared_ptr<const Animation>>;

    // Takes the next id, builds the hierarchy and stands in the rest pose at
    // angle 0. animations holds one entry per kind (null where missing), or is
    // empty for none. An animation that does not fit the bones (fewer bone
    // infos than bones, or components missing) is logged and left missing, so
    // posing never reads outside its frames.
    Skeleton(Bones bones, Animations animations, std::shared_ptr<const Animation> nullAnim);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const Bones& getBones() const { return bones; }
    const std::vector<Bone*>& getRootBones() const { return rootBones; }
    int32_t getID() const { return skeletonID; }
    // The first root bone's own loc, which follows every posing; ZERO without a root.
    const Vector3D& getOrigin() const;

    // A new skeleton over copies of the bones, sharing the animations; its own
    // id, in the rest pose.
    std::shared_ptr<Skeleton> copy() const;

    // Frames of the kind's animation; 1 when missing.
    int32_t getAnimLength(int32_t kind) const;
    // The kind's speed; 0 when missing.
    float getAnimSpeed(int32_t kind) const;
    bool hasIdleAnim() const { return getAnimation(Animation::IDLE) != nullptr; }
    // The animation of the kind; null when missing.
    std::shared_ptr<const Animation> getAnimation(int32_t kind) const;
    const std::shared_ptr<const Animation>& getNullAnim() const { return nullAnim; }

    // Poses the kind (the rest pose, frame 0, when missing); nothing without an
    // animation array.
    void setAnimation(int32_t kind, int32_t frame, float angle);
    // Poses the skeleton unless animation, frame and angle are the current ones;
    // null does nothing. A frame outside the animation poses its base frame.
    void setAnimation(const std::shared_ptr<const Animation>& animation, int32_t frame, float angle);
    void setCurrentState(std::shared_ptr<const Animation> animation, int32_t frame, float angle);
    const std::shared_ptr<const Animation>& getCurrentAnimation() const { return currentAnimation; }
    int16_t getCurrentFrame() const { return currentFrame; }
    float getCurrentAngle() const { return currentAngle; }

    // The stored box of the frame of the kind (frame 0 of the rest pose when the
    // kind is missing); none without an animation array or a box.
    std::optional<Box> getBoundingBox(int32_t kind, int32_t frame) const;
    // The box of mesh skinned by this skeleton in that pose without facing,
    // through the class-wide box cache. Leaves the skeleton in its current pose
    // and clears the mesh's skinning key.
    Box getBoundingBox(Mesh& mesh, int32_t kind, int32_t frame, float fitFactor);

    // The scale that fits a mesh of this skeleton to key: the longest non-root
    // rest offset of key over the same bone's offset here; 1.0 when none fits.
    float calcFitFactor(const Skeleton& key) const;

    // Poses every root bone and its subtree, leaving the current state alone.
    void arrangeBones(const Animation& anim, int32_t frame, const Quaternion& q, const Vector3D& v);
    // dst = src in the frame of bone boneIndex, posed in frame 0 of the idle
    // animation (or the rest pose); false, dst unchanged, for a bone index
    // outside the bones.
    bool calcRelativePosition(const Vector3D& src, Vector3D& dst, int32_t boneIndex);
    // The forward kinematics step of bone and its subtree; f is the animated
    // frame, or null to pose the base frame only.
    void buildBone(const Animation& anim, const Frame* f, Bone& bone, const Quaternion& q, const Vector3D& v);

    // Skeletons made so far (the next id).
    static int32_t getSkeletonIDCount();

private:
    // Rest-pose animation, or null when the kind is missing or no array exists.
    const Animation* animationOf(int32_t kind) const;
    // Whether anim can pose these bones without reading outside its data.
    bool fits(const Animation& anim) const;
    void buildHierarchy();
    // Poses the current state again (after a box or relative-position pose).
    void restoreCurrentPose();

    int32_t skeletonID;
    Bones bones;
    std::vector<Bone*> rootBones;
    Animations animations;
    std::shared_ptr<const Animation> nullAnim;
    std::shared_ptr<const Animation> currentAnimation;
    int16_t currentFrame = 0;
    float currentAngle = 0.0f;
    Quaternion yAxis = Quaternion::UNIT;
};

}  // namespace zun::kestavel::threedee
