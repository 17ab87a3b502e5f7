#include "core/anim/Animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/Capture.h"

using quilmar::core::anim::Animation;
using quilmar::core::anim::BoneInfo;
using quilmar::core::anim::Frame;
using quilmar::core::math::Quaternion;

namespace {

std::vector<Frame> framesOf(size_t count, std::vector<float> components = {}) {
    return std::vector<Frame>(count, Frame(components));
}

TEST(AnimationTest, SpeedIsTheShareOfTheAnimationPerMillisecond) {
    EXPECT_FLOAT_EQ(Animation({}, Frame(), framesOf(12), 24).getSpeed(), 0.002f);
    EXPECT_EQ(Animation({}, Frame(), framesOf(12), 24).getSpeed(), 24 * 0.001f / 12);
    EXPECT_FLOAT_EQ(Animation({}, Frame(), framesOf(24), 24).getSpeed(), 0.001f);
    EXPECT_EQ(Animation({}, Frame(), framesOf(1), 30).getNumberOfFrames(), 1);

    // Without frames the animation stands for a missing kind: speed 0, not infinity.
    Animation empty({}, std::nullopt, {}, 24);
    EXPECT_EQ(empty.getSpeed(), 0.0f);
    EXPECT_FALSE(empty.hasFrames());
    EXPECT_EQ(empty.getFrame(0), nullptr);
    EXPECT_EQ(empty.getBaseFrame(), nullptr);
}

TEST(AnimationTest, KindsSuffixesAndNames) {
    EXPECT_EQ(Animation::NUM_ANIMS, 11);
    EXPECT_EQ(Animation::getSuffix(Animation::WALK), "_walk");
    EXPECT_EQ(Animation::getSuffix(Animation::ATTACK_ONE_HANDED), "_attack1h");
    EXPECT_EQ(Animation::getSuffix(Animation::SPELL), "_spell");
    EXPECT_EQ(Animation::getAnimationName(7), "Hurt");
    EXPECT_EQ(Animation::getSuffix(7), "_hurt");
    EXPECT_EQ(Animation::getAnimationName(8), "Burn");
    EXPECT_EQ(Animation::getSuffix(8), "_burn");
    EXPECT_EQ(Animation::getAnimationName(Animation::ATTACK_WITH_CROSSBOW), "Attack with crossbow");
    for (int32_t bad : {-1, 11, 127}) {
        EXPECT_EQ(Animation::getSuffix(bad), "");
        EXPECT_EQ(Animation::getAnimationName(bad), "");
    }
}

TEST(AnimationTest, ChannelsArePackedInFlagOrder) {
    BoneInfo first(nullptr, 0, BoneInfo::TX | BoneInfo::QZ);
    EXPECT_EQ(first.flags, 33);
    EXPECT_EQ(first.getChannelCount(), 2);
    EXPECT_TRUE(first.stores(BoneInfo::QZ));
    EXPECT_FALSE(first.stores(BoneInfo::TY));
    EXPECT_EQ(first.getChannelIndex(BoneInfo::TX), 0);
    EXPECT_EQ(first.getChannelIndex(BoneInfo::QZ), 1);
    BoneInfo next(nullptr, static_cast<int16_t>(first.startIndex + first.getChannelCount()), BoneInfo::ALL);
    EXPECT_EQ(next.startIndex, 2);
    EXPECT_EQ(next.getChannelIndex(BoneInfo::QX), 5);
    EXPECT_EQ(BoneInfo(nullptr, 0, 0).getChannelCount(), 0);
}

TEST(AnimationTest, BoxCornersAndCopies) {
    Frame::Box box = Frame::boxCorners(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(box[0], quilmar::core::math::Vector3D(1, 2, 3));
    EXPECT_EQ(box[1], quilmar::core::math::Vector3D(1, 2, 6));
    EXPECT_EQ(box[2], quilmar::core::math::Vector3D(1, 5, 3));
    EXPECT_EQ(box[4], quilmar::core::math::Vector3D(4, 2, 3));
    EXPECT_EQ(box[7], quilmar::core::math::Vector3D(4, 5, 6));

    Frame frame({1, 2});
    frame.bBox = box;
    Frame copy = frame.getCopy();
    EXPECT_EQ(copy.animatedComponents, frame.animatedComponents);
    EXPECT_FALSE(copy.bBox);
}

// Two bones: a root flagged TX | QZ and its child flagged TY; base frame with
// six components each.
Animation twoBones() {
    auto root = std::make_shared<BoneInfo>(nullptr, 0, BoneInfo::TX | BoneInfo::QZ);
    auto child = std::make_shared<BoneInfo>(root, 2, BoneInfo::TY);
    Frame base({1, 2, 3, 0, 0, 0, 10, 20, 30, 0, 0, 0});
    return Animation({root, child}, base, {Frame({5, 0, 7})}, 24);
}

TEST(AnimationTest, ScaleAndTranslateChangeStoredChannels) {
    Animation anim = twoBones();
    EXPECT_TRUE(anim.isWellFormed());
    anim.scale(2, 3, 4);
    EXPECT_EQ(anim.getBaseFrame()->animatedComponents,
              (std::vector<float>{2, 6, 12, 0, 0, 0, 20, 60, 120, 0, 0, 0}));
    // tx of the root doubles, its qz stays; ty of the child triples.
    EXPECT_EQ(anim.getFrames()[0].animatedComponents, (std::vector<float>{10, 0, 21}));

    anim.translate(1, 1, 1);
    EXPECT_EQ(anim.getBaseFrame()->animatedComponents,
              (std::vector<float>{3, 7, 13, 0, 0, 0, 20, 60, 120, 0, 0, 0}));
    EXPECT_EQ(anim.getFrames()[0].animatedComponents, (std::vector<float>{11, 0, 21}));
}

TEST(AnimationTest, RotateTurnsRootBonesWithBaseValuesForUnstoredChannels) {
    Animation anim = twoBones();
    // A quarter turn about y: (x, y, z) goes to (z, y, -x).
    Quaternion quarter(static_cast<float>(M_PI / 2), quilmar::core::math::Vector3D(0, 1, 0));
    anim.rotate(quarter);
    const auto& frame = anim.getFrames()[0].animatedComponents;
    // Root translation in the frame is (5, 2, 3) with ty, tz from the base; only tx is stored.
    EXPECT_NEAR(frame[0], 3.0f, 1e-5f);
    // The orientation (0, 0, 0) has r = -1, so q · it is -q, whose z is 0.
    EXPECT_NEAR(frame[1], 0.0f, 1e-6f);
    // The child is not a root: untouched.
    EXPECT_EQ(frame[2], 7.0f);
    const auto& base = anim.getBaseFrame()->animatedComponents;
    EXPECT_NEAR(base[0], 3.0f, 1e-5f);
    EXPECT_NEAR(base[1], 2.0f, 1e-5f);
    EXPECT_NEAR(base[2], -1.0f, 1e-5f);
    // q · (-1, 0, 0, 0) = -q, real part negative: kept; its imaginary part is -q's.
    EXPECT_NEAR(base[4], -quarter.y, 1e-6f);
    EXPECT_EQ(base[6], 10.0f);

    // Orientation (r 0, y -1): q · it = (sin 45°, 0, -cos 45°, 0) has a positive
    // real part, so the whole product is negated and qy becomes +cos 45°.
    Animation turned({std::make_shared<BoneInfo>(nullptr, 0, 0)}, Frame({0, 0, 0, 0, -1, 0}), {}, 24);
    turned.rotate(quarter);
    EXPECT_NEAR(turned.getBaseFrame()->animatedComponents[4], std::sqrt(0.5f), 1e-6f);
}

TEST(AnimationTest, ChannelsOutsideTheirFramesAreSkipped) {
    testsupport::LogCapture log;
    // The root's channels start at 1 in a one-float frame; the base frame is too short for bone 1.
    auto root = std::make_shared<BoneInfo>(nullptr, 1, BoneInfo::TX | BoneInfo::TY);
    auto negative = std::make_shared<BoneInfo>(nullptr, -4, BoneInfo::TX);
    Animation anim({root, negative}, Frame({1, 2, 3, 0, 0, 0}), {Frame({5})}, 24);
    EXPECT_FALSE(anim.isWellFormed());
    anim.scale(2, 2, 2);
    anim.translate(1, 1, 1);
    anim.rotate(Quaternion::UNIT);
    EXPECT_EQ(anim.getFrames()[0].animatedComponents, (std::vector<float>{5}));
    EXPECT_TRUE(log.contains("Animation.scale: "));
    EXPECT_TRUE(log.contains("Animation.rotate: "));
    EXPECT_FALSE(Animation({root}, std::nullopt, {}, 24).isWellFormed());
    EXPECT_TRUE(Animation({}, std::nullopt, {}, 24).isWellFormed());
}

}  // namespace
