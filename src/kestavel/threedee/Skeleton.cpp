/*
 * Poses a bone hierarchy from animation frames and answers queries that need a particular pose.
 * The constructor drops animations whose frames cannot supply every bone, links fathers to
 * children and poses the rest pose. setAnimation records the current animation, frame and angle,
 * then walks the hierarchy from the roots, composing each bone with its father's posed orientation
 * and location. Methods that need another pose arrange the bones temporarily and then call
 * restoreCurrentPose. Bounding boxes of skinned meshes are cached in AnimBBox under the skeleton's
 * ID, which a process-wide counter hands out.
 */
#include "kestavel/threedee/Skeleton.h"

#include <cmath>
#include <string>

#include "kestavel/threedee/AnimBBox.h"
#include "kestavel/threedee/Mesh.h"
#include "tools/Logger.h"

namespace zun::kestavel::threedee {

using zun::tools::Logger;

namespace {

// Each constructed skeleton, copies included, takes the next value as its ID.
int32_t& skeletonIDCnt() {
    static int32_t count = 0;
    return count;
}

// The rest translation of bone index in a base frame, or none outside it.
std::optional<Skeleton::Vector3D> restOffset(const Skeleton::Animation* anim, size_t index) {
    if (anim == nullptr || anim->getBaseFrame() == nullptr) return std::nullopt;
    const std::vector<float>& base = anim->getBaseFrame()->animatedComponents;
    // Six floats per bone: the translation, then the quaternion's x, y and z; bone 2 needs at
    // least 15 floats.
    if (6 * index + 2 >= base.size()) return std::nullopt;
    return Skeleton::Vector3D(base[6 * index], base[6 * index + 1], base[6 * index + 2]);
}

float lengthOf(const Skeleton::Vector3D& v) {
    return static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
}

}  // namespace

Skeleton::Skeleton(Bones bones, Animations animations, std::shared_ptr<const Animation> nullAnim)
    : skeletonID(skeletonIDCnt()++), bones(std::move(bones)), animations(std::move(animations)),
      nullAnim(std::move(nullAnim)) {
    // Without a fitting rest pose nullAnim is null, so the posing below does nothing and the bones
    // keep the values they were built with.
    if (this->nullAnim && !fits(*this->nullAnim)) {
        Logger::println("Skeleton: the rest pose does not fit the bones; the skeleton stays unposed", Logger::ERROR);
        this->nullAnim.reset();
    }
    for (size_t kind = 0; kind < this->animations.size(); ++kind) {
        // A dropped animation leaves a null entry, which setAnimation and both getBoundingBox
        // overloads replace with the rest pose.
        if (this->animations[kind] && !fits(*this->animations[kind])) {
            Logger::println("Skeleton: animation " + std::string(Animation::getAnimationName(static_cast<int32_t>(kind))) +
                                " does not fit the bones; the rest pose stands in for it",
                            Logger::WARNING);
            this->animations[kind].reset();
        }
    }
    // The hierarchy must exist before posing, since arrangeBones only reaches bones through
    // rootBones.
    buildHierarchy();
    setAnimation(this->nullAnim, 0, 0.0f);
}

bool Skeleton::fits(const Animation& anim) const {
    const auto& infos = anim.getBoneInfos();
    if (infos.size() < bones.size() || anim.getBaseFrame() == nullptr ||
        anim.getBaseFrame()->animatedComponents.size() < 6 * bones.size()) {
        return false;
    }
    // Only the channels a bone stores are read from the frames.
    for (size_t i = 0; i < bones.size(); ++i) {
        // buildBone addresses the base frame and the bone infos by bone.index, so bone i must
        // carry index i.
        if (bones[i]->index != static_cast<int16_t>(i) || !infos[i]) return false;
        const int32_t count = infos[i]->getChannelCount();
        if (count == 0) continue;
        if (infos[i]->startIndex < 0) return false;
        // A bone reading 3 channels from startIndex 4 needs at least 7 components in every frame.
        const size_t end = static_cast<size_t>(infos[i]->startIndex) + static_cast<size_t>(count);
        for (const Frame& frame : anim.getFrames()) {
            if (end > frame.animatedComponents.size()) return false;
        }
    }
    return true;
}

void Skeleton::buildHierarchy() {
    if (bones.empty()) return;
    std::vector<size_t> childCount(bones.size(), 0);
    for (const auto& bone : bones) {
        if (bone->isRoot()) {
            rootBones.push_back(bone.get());
        } else if (static_cast<size_t>(bone->fIndex) < bones.size()) {
            ++childCount[static_cast<size_t>(bone->fIndex)];
        }
    }
    // Children stand in descending index order: each is stored from the last slot backwards.
    std::vector<std::vector<Bone*>> children(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) children[i].resize(childCount[i]);
    for (const auto& bone : bones) {
        if (bone->isRoot() || static_cast<size_t>(bone->fIndex) >= bones.size()) continue;
        size_t father = static_cast<size_t>(bone->fIndex);
        // Bone 1 with children 3 and 5 counts 2; bone 3 fills slot 1, then bone 5 fills slot 0,
        // giving [5, 3].
        children[father][--childCount[father]] = bone.get();
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!children[i].empty()) bones[i]->setChildren(std::move(children[i]));
    }
}

const Skeleton::Vector3D& Skeleton::getOrigin() const {
    return rootBones.empty() ? Vector3D::ZERO : rootBones.front()->loc;
}

std::shared_ptr<Skeleton> Skeleton::copy() const {
    Bones copies;
    copies.reserve(bones.size());
    for (const auto& bone : bones) copies.push_back(bone->copy());
    // The copy shares the animation objects but gets its own bones and a new ID, and its
    // constructor re-checks the animations and starts it in the rest pose.
    return std::make_shared<Skeleton>(std::move(copies), animations, nullAnim);
}

const Skeleton::Animation* Skeleton::animationOf(int32_t kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= animations.size()) return nullptr;
    return animations[static_cast<size_t>(kind)].get();
}

std::shared_ptr<const Skeleton::Animation> Skeleton::getAnimation(int32_t kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= animations.size()) return nullptr;
    return animations[static_cast<size_t>(kind)];
}

int32_t Skeleton::getAnimLength(int32_t kind) const {
    const Animation* anim = animationOf(kind);
    return anim == nullptr ? 1 : anim->getNumberOfFrames();
}

float Skeleton::getAnimSpeed(int32_t kind) const {
    const Animation* anim = animationOf(kind);
    return anim == nullptr ? 0.0f : anim->getSpeed();
}

void Skeleton::setAnimation(int32_t kind, int32_t frame, float angle) {
    // With no animations at all nothing is posed, even when a rest pose exists.
    if (animations.empty()) return;
    const std::shared_ptr<const Animation>& anim = getAnimation(kind) ? animations[static_cast<size_t>(kind)] : nullAnim;
    // A missing kind falls back to the rest pose, and the rest pose is always posed at frame 0.
    setAnimation(anim, anim == nullAnim ? 0 : frame, angle);
}

void Skeleton::setCurrentState(std::shared_ptr<const Animation> animation, int32_t frame, float angle) {
    currentAnimation = std::move(animation);
    currentFrame = static_cast<int16_t>(frame);
    currentAngle = angle;
}

void Skeleton::setAnimation(const std::shared_ptr<const Animation>& animation, int32_t frame, float angle) {
    if (!animation) return;
    // Re-posing is skipped only when the same animation object, frame and angle are asked for
    // again.
    if (animation == currentAnimation && frame == currentFrame && angle == currentAngle) return;
    setCurrentState(animation, frame, angle);
    // yAxis is built with angle as its second Euler component and passed to the roots as their
    // father orientation.
    yAxis.fastFromEuler(0.0f, angle, 0.0f);
    arrangeBones(*animation, frame, yAxis, Vector3D::ZERO);
}

void Skeleton::arrangeBones(const Animation& anim, int32_t frame, const Quaternion& q, const Vector3D& v) {
    const Frame* f = anim.getFrame(frame);
    for (Bone* root : rootBones) buildBone(anim, f, *root, q, v);
}

void Skeleton::buildBone(const Animation& anim, const Frame* f, Bone& bone, const Quaternion& q, const Vector3D& v) {
    // fits() has checked the base frame and every frame against the bone infos.
    const size_t i = static_cast<size_t>(bone.index);
    // The base frame gives every component; the frame then overrides only the channels its flags
    // name.
    const float* base = anim.getBaseFrame()->animatedComponents.data() + 6 * i;
    bone.loc.setData(base[0], base[1], base[2]);
    bone.dir.x = base[3], bone.dir.y = base[4], bone.dir.z = base[5];
    if (f != nullptr) {
        const quilmar::core::anim::BoneInfo& info = *anim.getBoneInfos()[i];
        const float* components = f->animatedComponents.data();
        // Channels are read one after another from startIndex in the order TX, TY, TZ, QX, QY, QZ.
        // Flags TX | QZ with startIndex 10 take loc.x from component 10 and dir.z from component
        // 11.
        int32_t k = info.startIndex;
        const int8_t flags = info.flags;
        if (flags & quilmar::core::anim::BoneInfo::TX) bone.loc.x = components[k++];
        if (flags & quilmar::core::anim::BoneInfo::TY) bone.loc.y = components[k++];
        if (flags & quilmar::core::anim::BoneInfo::TZ) bone.loc.z = components[k++];
        if (flags & quilmar::core::anim::BoneInfo::QX) bone.dir.x = components[k++];
        if (flags & quilmar::core::anim::BoneInfo::QY) bone.dir.y = components[k++];
        if (flags & quilmar::core::anim::BoneInfo::QZ) bone.dir.z = components[k++];
    }
    // r, which no frame stores, is filled in before dir is composed below.
    bone.dir.computeR();
    // A root keeps its location unturned; a child's location is its offset turned by the father's
    // posed orientation, plus the father's location.
    if (!bone.isRoot()) {
        q.fastRotate(bone.loc.x, bone.loc.y, bone.loc.z, bone.loc);
        bone.loc.x += v.x, bone.loc.y += v.y, bone.loc.z += v.z;
    }
    q.fastMult(bone.dir.r, bone.dir.x, bone.dir.y, bone.dir.z, bone.dir);
    for (Bone* child : bone.getChildren()) buildBone(anim, f, *child, bone.dir, bone.loc);
}

std::optional<Skeleton::Box> Skeleton::getBoundingBox(int32_t kind, int32_t frame) const {
    if (animations.empty()) return std::nullopt;
    const Animation* anim = animationOf(kind);
    if (anim == nullptr) {
        anim = nullAnim.get();
        frame = 0;
    }
    const Frame* f = anim == nullptr ? nullptr : anim->getFrame(frame);
    if (f == nullptr) return std::nullopt;
    return f->bBox;
}

Skeleton::Box Skeleton::getBoundingBox(Mesh& mesh, int32_t kind, int32_t frame, float fitFactor) {
    const int8_t anim = static_cast<int8_t>(kind);
    const int16_t frameKey = static_cast<int16_t>(frame);
    const int32_t i = AnimBBox::binarySearch(skeletonID, mesh.getID(), anim, frameKey, fitFactor);
    // A miss returns -(insertion point + 1), so i = -3 inserts at index 2.
    if (i >= 0) return AnimBBox::getBoundingBox(i);
    const Animation* pose = animationOf(kind);
    int32_t poseFrame = frame;
    if (pose == nullptr) {
        pose = nullAnim.get();
        poseFrame = 0;
    }
    // The pose uses the unit rotation, so cached boxes do not depend on the current angle.
    if (pose != nullptr) arrangeBones(*pose, poseFrame, Quaternion::UNIT, Vector3D::ZERO);
    mesh.skinMesh(*this, fitFactor);
    // Only the bones go back to the current pose; the mesh keeps the temporary skinning until its
    // box is read below.
    restoreCurrentPose();
    mesh.clearSkinningKey();
    const Box box = Mesh::calcBoundingBox(mesh.getBoundingBox());
    AnimBBox::insertAt(-(i + 1), AnimBBox(skeletonID, mesh.getID(), anim, frameKey, fitFactor, box));
    return box;
}

float Skeleton::calcFitFactor(const Skeleton& key) const {
    const Animation* keyRest = key.nullAnim.get();
    float best = 0.0f;
    size_t bestIndex = 0;
    bool found = false;
    // The longest rest offset among the key's non-root bones is taken, the first one on ties. Key
    // bone 4 at length 2.0 against this skeleton's bone 4 at 1.0 gives 2.0.
    for (size_t i = 0; i < key.bones.size(); ++i) {
        if (key.bones[i]->isRoot()) continue;
        std::optional<Vector3D> offset = restOffset(keyRest, static_cast<size_t>(key.bones[i]->index));
        if (!offset) continue;
        const float length = lengthOf(*offset);
        if (length > best) {
            best = length;
            bestIndex = static_cast<size_t>(key.bones[i]->index);
            found = true;
        }
    }
    if (!found) {
        Logger::println("zun.kestavel.threedee.Skeleton.fitVertices(): no suitable bone found.", Logger::ERROR);
        return 1.0f;
    }
    // The two skeletons are expected to share their numbering; without a
    // counterpart of some length here the mesh keeps its own size.
    std::optional<Vector3D> own = bestIndex < bones.size() ? restOffset(nullAnim.get(), bestIndex) : std::nullopt;
    const float ownLength = own ? lengthOf(*own) : 0.0f;
    if (!(ownLength > 0.0f)) {
        Logger::println("Skeleton.calcFitFactor(): bone " + std::to_string(bestIndex) +
                            " has no length in this skeleton; fit factor 1.0",
                        Logger::WARNING);
        return 1.0f;
    }
    return best / ownLength;
}

void Skeleton::restoreCurrentPose() {
    // Without a current animation the bones keep whatever pose the caller left, such as the idle
    // pose of calcRelativePosition.
    if (!currentAnimation) return;
    yAxis.fastFromEuler(0.0f, currentAngle, 0.0f);
    arrangeBones(*currentAnimation, currentFrame, yAxis, Vector3D::ZERO);
}

bool Skeleton::calcRelativePosition(const Vector3D& src, Vector3D& dst, int32_t boneIndex) {
    if (boneIndex < 0 || static_cast<size_t>(boneIndex) >= bones.size()) {
        Logger::println("Skeleton.calcRelativePosition(): no bone " + std::to_string(boneIndex), Logger::WARNING);
        return false;
    }
    const Animation* pose = animationOf(Animation::IDLE);
    if (pose == nullptr) pose = nullAnim.get();
    if (pose == nullptr) return false;
    // Frame 0 of IDLE, or of the rest pose, with no rotation, so the result does not depend on the
    // current pose or angle.
    arrangeBones(*pose, 0, Quaternion::UNIT, Vector3D::ZERO);
    const Bone& b = *bones[static_cast<size_t>(boneIndex)];
    // src is taken relative to the bone's location and turned back by its orientation into the
    // bone's own frame; dst is untouched when false is returned.
    b.dir.inverse().fastRotate(src.x - b.loc.x, src.y - b.loc.y, src.z - b.loc.z, dst);
    restoreCurrentPose();
    return true;
}

// The next ID to be handed out, equal to the number of skeletons built so far.
int32_t Skeleton::getSkeletonIDCount() { return skeletonIDCnt(); }

}  // namespace zun::kestavel::threedee
