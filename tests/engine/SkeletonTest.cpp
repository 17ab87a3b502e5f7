/*
 * Tests Skeleton posing and AnimBBox's cache through small hand-built skeletons. Each BoneSpec
 * gives a father index, channel flags and six rest values; makeAnimation turns a list of them into
 * an Animation whose frames carry only the flagged channels, packed in bone order, restOf gives
 * the one-frame rest pose with no channels, and bonesOf gives the matching Bone objects. The tests
 * pose with setAnimation(kind, frame, angle) and read bone positions, then cover fallbacks to the
 * rest pose, animations that do not fit, copies, the fit factor between skeletons and positions
 * relative to a bone.
 */
#include "kestavel/threedee/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kestavel/threedee/AnimBBox.h"
#include "support/Capture.h"

using quilmar::core::anim::Animation;
using quilmar::core::anim::BoneInfo;
using quilmar::core::anim::Frame;
using quilmar::core::math::Vector3D;
using zun::kestavel::threedee::AnimBBox;
using zun::kestavel::threedee::Bone;
using zun::kestavel::threedee::Skeleton;

namespace {

// The six rest values are a translation from the father followed by three quaternion components,
// as TWO_BONES and the turned bones below use them.
struct BoneSpec {
    int16_t father;
    int8_t flags;
    float rest[6];
};

// An animation over the bones with the given fathers and flags; frames hold
// their packed channels; every frame gets a box from (-f, 0, -f) to (f, 2f, f)
// with f = 1 + its index.
std::shared_ptr<const Animation> makeAnimation(const std::vector<BoneSpec>& specs,
                                               const std::vector<std::vector<float>>& frames, int16_t fps = 24) {
    std::vector<std::shared_ptr<BoneInfo>> infos;
    std::vector<float> base;
    int16_t start = 0;
    for (const BoneSpec& s : specs) {
        // A father must come earlier in the list: its BoneInfo is looked up by index among those
        // built so far.
        infos.push_back(std::make_shared<BoneInfo>(s.father >= 0 ? infos[static_cast<size_t>(s.father)] : nullptr,
                                                   start, s.flags));
        // Channels are packed: each bone's start is the sum of the channel counts before it, so a
        // flagged bone after a bone without flags starts at 0.
        start = static_cast<int16_t>(start + infos.back()->getChannelCount());
        // The base frame always holds all six rest values per bone, whatever the flags.
        base.insert(base.end(), s.rest, s.rest + 6);
    }
    std::vector<Frame> list;
    for (size_t i = 0; i < frames.size(); ++i) {
        Frame frame(frames[i]);
        float f = 1.0f + static_cast<float>(i);
        // Frame 1, for instance, gets f = 2: (-2, 0, -2) .. (2, 4, 2), the corner the fallback
        // test reads.
        frame.bBox = Frame::boxCorners(-f, 0, -f, f, 2 * f, f);
        list.push_back(frame);
    }
    return std::make_shared<Animation>(infos, Frame(base), list, fps);
}

// The rest pose of the specs: one frame without components, box (-9, 0, -9) .. (9, 9, 9).
std::shared_ptr<const Animation> restOf(std::vector<BoneSpec> specs) {
    // Flags cleared so the rest pose animates no channel and every bone takes its base values.
    for (BoneSpec& s : specs) s.flags = 0;
    auto anim = makeAnimation(specs, {{}});
    auto copy = std::make_shared<Animation>(*anim);
    Frame rest{std::vector<float>{}};
    rest.bBox = Frame::boxCorners(-9, 0, -9, 9, 9, 9);
    return std::make_shared<Animation>(copy->getBoneInfos(), *copy->getBaseFrame(), std::vector<Frame>{rest}, 24);
}

Skeleton::Bones bonesOf(const std::vector<BoneSpec>& specs) {
    Skeleton::Bones bones;
    for (size_t i = 0; i < specs.size(); ++i) bones.push_back(std::make_shared<Bone>(static_cast<int16_t>(i), specs[i].father));
    return bones;
}

// A root at (0, 50, 0) and a child 10 along x from it.
const std::vector<BoneSpec> TWO_BONES{{-1, 0, {0, 50, 0, 0, 0, 0}}, {0, 0, {10, 0, 0, 0, 0, 0}}};

void expectNear(const Vector3D& actual, float x, float y, float z) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
    EXPECT_NEAR(actual.z, z, 1e-4f);
}

TEST(SkeletonTest, ForwardKinematicsTurnsTheChildAboutTheRootAtEachFacing) {
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    anims[Animation::IDLE] = makeAnimation(TWO_BONES, {{}});
    Skeleton skeleton(bonesOf(TWO_BONES), anims, restOf(TWO_BONES));
    const Bone& root = *skeleton.getBones()[0];
    const Bone& child = *skeleton.getBones()[1];
    ASSERT_EQ(skeleton.getRootBones().size(), 1u);
    EXPECT_EQ(skeleton.getRootBones()[0], &root);
    ASSERT_EQ(root.getChildren().size(), 1u);

    skeleton.setAnimation(Animation::IDLE, 0, 0.0f);
    expectNear(root.loc, 0, 50, 0);
    // The child's offset (10, 0, 0) is added to the root's (0, 50, 0).
    expectNear(child.loc, 10, 50, 0);

    // A quarter turn about y takes x to -z; the root bone itself never moves.
    skeleton.setAnimation(Animation::IDLE, 0, std::numbers::pi_v<float> / 2);
    expectNear(root.loc, 0, 50, 0);
    expectNear(child.loc, 0, 50, -10);
    EXPECT_EQ(&skeleton.getOrigin(), &root.loc);
}

TEST(SkeletonTest, FatherOrientationCarriesTheChildAndOnlyFlaggedChannelsAnimate) {
    // Bone 1 stores only QZ: a quarter turn about z (the imaginary part sin 45°).
    const float s = std::sqrt(0.5f);
    std::vector<BoneSpec> specs{{-1, 0, {0, 50, 0, 0, 0, 0}},
                                {0, BoneInfo::QZ, {10, 0, 0, 0.0f, 0.0f, 0.0f}},
                                {1, 0, {5, 0, 0, 0, 0, 0}}};
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    // Frame 0 stores 0 and frame 1 stores sin 45 degrees in bone 1's single QZ channel; bone 2's
    // offset is (5, 0, 0).
    anims[Animation::WALK] = makeAnimation(specs, {{0.0f}, {s}});
    Skeleton skeleton(bonesOf(specs), anims, restOf(specs));
    skeleton.setAnimation(Animation::WALK, 1, 0.0f);
    const Skeleton::Bones& b = skeleton.getBones();
    // Bone 1 keeps its base translation; its turn (the real part is rebuilt
    // negative: a quarter turn backwards about z) carries bone 2's offset to -y.
    expectNear(b[1]->loc, 10, 50, 0);
    expectNear(b[2]->loc, 10, 45, 0);
    EXPECT_NEAR(b[1]->dir.x, 0.0f, 1e-6f);
    EXPECT_NEAR(b[1]->dir.y, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(b[1]->dir.z), s, 1e-6f);
    skeleton.setAnimation(Animation::WALK, 0, 0.0f);
    // With 0 in the channel there is no turn, and bone 2 sits 10 + 5 along x.
    expectNear(b[2]->loc, 15, 50, 0);
}

TEST(SkeletonTest, PosingIsSkippedOnlyWhileKindFrameAndAngleStayTheSame) {
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    anims[Animation::IDLE] = makeAnimation(TWO_BONES, {{}, {}, {}, {}});
    Skeleton skeleton(bonesOf(TWO_BONES), anims, restOf(TWO_BONES));
    Bone& child = *skeleton.getBones()[1];
    skeleton.setAnimation(Animation::IDLE, 3, 0.5f);
    // Moving the child by hand shows whether the next call poses again.
    child.loc = Vector3D(-1, -1, -1);
    skeleton.setAnimation(Animation::IDLE, 3, 0.5f);
    expectNear(child.loc, -1, -1, -1);  // not posed again
    // Only the angle changed, which is enough to pose again.
    skeleton.setAnimation(Animation::IDLE, 3, 0.0f);
    expectNear(child.loc, 10, 50, 0);
    EXPECT_EQ(skeleton.getCurrentFrame(), 3);
    EXPECT_EQ(skeleton.getCurrentAnimation(), anims[Animation::IDLE]);
}

TEST(SkeletonTest, MissingKindFallsBackToTheRestPose) {
    std::vector<BoneSpec> specs{{-1, BoneInfo::TY, {0, 50, 0, 0, 0, 0}}, {0, 0, {10, 0, 0, 0, 0, 0}}};
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    anims[Animation::WALK] = makeAnimation(specs, {{80.0f}, {90.0f}}, 20);
    Skeleton skeleton(bonesOf(specs), anims, restOf(specs));
    // A kind with no animation reports one frame and no speed; its boxes and pose come from the
    // rest pose.
    EXPECT_EQ(skeleton.getAnimLength(Animation::DIE), 1);
    EXPECT_EQ(skeleton.getAnimSpeed(Animation::DIE), 0.0f);
    EXPECT_EQ(skeleton.getAnimLength(Animation::WALK), 2);
    EXPECT_FLOAT_EQ(skeleton.getAnimSpeed(Animation::WALK), 0.01f);
    EXPECT_FALSE(skeleton.hasIdleAnim());
    // Corner 7 of the rest box is (9, 9, 9), returned for frame 5 though the rest pose has one
    // frame.
    EXPECT_EQ(skeleton.getBoundingBox(Animation::DIE, 5)->at(7), Vector3D(9, 9, 9));
    EXPECT_EQ(skeleton.getBoundingBox(Animation::WALK, 1)->at(0), Vector3D(-2, 0, -2));

    skeleton.setAnimation(Animation::WALK, 1, 0.0f);
    // The root's TY channel holds 90 in frame 1 and replaces the base y of 50.
    expectNear(skeleton.getBones()[0]->loc, 0, 90, 0);
    skeleton.setAnimation(Animation::DIE, 5, 0.0f);
    expectNear(skeleton.getBones()[0]->loc, 0, 50, 0);
    EXPECT_EQ(skeleton.getCurrentAnimation(), skeleton.getNullAnim());
    EXPECT_EQ(skeleton.getCurrentFrame(), 0);

    // Without an animation array the kind operations do nothing.
    Skeleton bare(bonesOf(specs), {}, restOf(specs));
    EXPECT_FALSE(bare.getBoundingBox(Animation::IDLE, 0));
    EXPECT_EQ(bare.getAnimLength(Animation::IDLE), 1);
}

TEST(SkeletonTest, AnimationsThatDoNotFitTheBonesAndOutOfRangeFramesReadNothingOutside) {
    testsupport::LogCapture log;
    std::vector<BoneSpec> one{{-1, BoneInfo::ALL, {0, 50, 0, 0, 0, 0}}};
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    // Built for one bone with all six channels while the skeleton has two, so it is refused with a
    // log line and IDLE counts as missing.
    anims[Animation::IDLE] = makeAnimation(one, {{1, 2, 3, 0, 0, 0}});  // one bone for two
    // This one has two bones, so it fits; its root animates only TX.
    anims[Animation::WALK] = makeAnimation({{-1, BoneInfo::TX, {0, 50, 0, 0, 0, 0}}, TWO_BONES[1]}, {{7.0f}});
    Skeleton skeleton(bonesOf(TWO_BONES), anims, restOf(TWO_BONES));
    EXPECT_FALSE(skeleton.hasIdleAnim());
    EXPECT_TRUE(log.contains("does not fit the bones"));
    // A frame beyond the animation poses its base frame.
    skeleton.setAnimation(Animation::WALK, 9, 0.0f);
    // Frame 9 is past the single frame, and the child's (10, 50, 0) shows the root's TX value 7
    // was not applied.
    expectNear(skeleton.getBones()[1]->loc, 10, 50, 0);
    EXPECT_FALSE(skeleton.getBoundingBox(Animation::WALK, 9));
}

TEST(SkeletonTest, CopyHasItsOwnBonesAndIdButSharesTheAnimations) {
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    anims[Animation::IDLE] = makeAnimation(TWO_BONES, {{}});
    Skeleton skeleton(bonesOf(TWO_BONES), anims, restOf(TWO_BONES));
    skeleton.setAnimation(Animation::IDLE, 0, 1.0f);
    std::shared_ptr<Skeleton> copy = skeleton.copy();
    EXPECT_EQ(copy->getID(), skeleton.getID() + 1);
    EXPECT_NE(copy->getBones()[1], skeleton.getBones()[1]);
    EXPECT_EQ(copy->getAnimation(Animation::IDLE), anims[Animation::IDLE]);
    // The copy shares the animation objects but starts with the null animation current and its
    // child at (10, 50, 0), unturned, though the original was posed at angle 1.
    EXPECT_EQ(copy->getCurrentAnimation(), skeleton.getNullAnim());
    expectNear(copy->getBones()[1]->loc, 10, 50, 0);
}

TEST(SkeletonTest, FitFactorIsTheKeysLongestLimbOverOurs) {
    std::vector<BoneSpec> big{{-1, 0, {0, 90, 0, 0, 0, 0}}, {0, 0, {0, 12, 16, 0, 0, 0}}, {0, 0, {20, 0, 0, 0, 0, 0}}};
    std::vector<BoneSpec> small{{-1, 0, {0, 40, 0, 0, 0, 0}}, {0, 0, {0, 3, 4, 0, 0, 0}}, {0, 0, {10, 0, 0, 0, 0, 0}}};
    // Limb lengths: body's bones 1 and 2 are |(0, 12, 16)| = 20 and 20, the helmet's |(0, 3, 4)| =
    // 5 and 10; root offsets do not count, or body's 90 would be its longest.
    Skeleton body(bonesOf(big), {}, restOf(big));
    Skeleton helmet(bonesOf(small), {}, restOf(small));
    // Bone 1 (length 20) comes first and the tie with bone 2 keeps it: 20 / 5.
    EXPECT_FLOAT_EQ(helmet.calcFitFactor(body), 4.0f);
    // Here the helmet is the key: its longest limb, bone 2 at 10, over body's bone 2 at 20.
    EXPECT_FLOAT_EQ(body.calcFitFactor(helmet), 10.0f / 20.0f);

    testsupport::LogCapture log;
    std::vector<BoneSpec> roots{{-1, 0, {0, 40, 0, 0, 0, 0}}, {-1, 0, {5, 0, 0, 0, 0, 0}}};
    Skeleton flat(bonesOf(roots), {}, restOf(roots));
    // A key with only roots has no limb to match, so the size stays 1 and an error is logged.
    EXPECT_EQ(helmet.calcFitFactor(flat), 1.0f);
    EXPECT_TRUE(log.contains("ERROR: zun.kestavel.threedee.Skeleton.fitVertices(): no suitable bone found."));
    // A key whose longest bone has no counterpart here leaves the size alone.
    std::vector<BoneSpec> longer = big;
    longer.push_back({0, 0, {0, 0, 99, 0, 0, 0}});
    Skeleton giant(bonesOf(longer), {}, restOf(longer));
    EXPECT_EQ(helmet.calcFitFactor(giant), 1.0f);
}

TEST(SkeletonTest, RelativePositionIsInTheIdleFrameOfTheBone) {
    const float s = std::sqrt(0.5f);
    std::vector<BoneSpec> specs{{-1, 0, {0, 50, 0, 0, 0, 0}}, {0, 0, {10, 0, 0, 0, 0, s}}};
    Skeleton::Animations anims(Animation::NUM_ANIMS);
    anims[Animation::WALK] = makeAnimation(specs, {{}});
    Skeleton skeleton(bonesOf(specs), anims, restOf(specs));
    // Posed turned by 1 about y, yet the result below uses the bone unturned at (10, 50, 0).
    skeleton.setAnimation(Animation::WALK, 0, 1.0f);
    const Vector3D before = skeleton.getBones()[1]->loc;
    Vector3D dst;
    // Bone 1 sits at (10, 50, 0) turned a quarter backwards about z, so model +y is the bone's -x.
    ASSERT_TRUE(skeleton.calcRelativePosition(Vector3D(10, 53, 0), dst, 1));
    expectNear(dst, -3, 0, 0);
    EXPECT_EQ(skeleton.getBones()[1]->loc, before);  // the current pose is back
    // There is no bone 2, so nothing is computed.
    EXPECT_FALSE(skeleton.calcRelativePosition(Vector3D(), dst, 2));
}

TEST(AnimBBoxTest, RoundTruncatesTheScaledValuePlusAHalf) {
    struct Case {
        float value;
        int32_t expected;
    } cases[] = {{1.0f, 10000},  {1.25f, 12500},     {-0.5f, -4999},         {0.99995f, 9999},
                 {NAN, 0},       {1e10f, INT32_MAX}, {-1e10f, INT32_MIN}};
    // Scaled by 10000, then truncated after adding 0.5: -0.5 gives -5000 + 0.5 = -4999.5,
    // truncated toward zero to -4999; 0.99995f lies just below 0.99995, so it ends below 10000.
    // NaN gives 0 and out-of-range values saturate.
    for (const Case& c : cases) EXPECT_EQ(AnimBBox::round(c.value), c.expected) << c.value;
}

TEST(AnimBBoxTest, CacheStaysDescendingAndSearchesGiveInsertionPoints) {
    AnimBBox::resetForTests();
    const AnimBBox::Box box = Frame::boxCorners(0, 0, 0, 1, 1, 1);
    // binarySearch returns the index of a match, else -(insertion point) - 1; insertAt takes the
    // decoded point.
    EXPECT_EQ(AnimBBox::binarySearch(1, 0, 0, 0, 1.0f), -1);
    // Ids are kept descending: 2 goes in at 0, 3 before it at 0, then 1 at the end, index 2.
    for (int32_t id : {2, 3, 1}) {
        int32_t at = AnimBBox::binarySearch(id, 0, 0, 0, 1.0f);
        ASSERT_LT(at, 0);
        AnimBBox::insertAt(-(at + 1), AnimBBox(id, 0, 0, 0, 1.0f, box));
    }
    EXPECT_EQ(AnimBBox::binarySearch(3, 0, 0, 0, 1.0f), 0);
    EXPECT_EQ(AnimBBox::binarySearch(2, 0, 0, 0, 1.0f), 1);
    EXPECT_EQ(AnimBBox::binarySearch(1, 0, 0, 0, 1.00001f), 2);  // the fit factor is rounded
    EXPECT_EQ(AnimBBox::binarySearch(4, 0, 0, 0, 1.0f), -1);
    // 4 would go first (-1) and 0 after all three (-4).
    EXPECT_EQ(AnimBBox::binarySearch(0, 0, 0, 0, 1.0f), -4);
    // Later fields order entries of one skeleton.
    EXPECT_EQ(AnimBBox::binarySearch(2, 0, 0, 0, 2.0f), -2);
    // A larger fit factor sorts before a smaller one of the same id (-2, index 1), and a field of
    // -1 after 0 (-3, index 2).
    EXPECT_EQ(AnimBBox::binarySearch(2, 0, 0, -1, 1.0f), -3);
    AnimBBox::resetForTests();
}

}  // namespace
