// Item movement, facing and skeletal animation: the state the renderer
// advances once per frame for objects drawn as skinned meshes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/anim/Animation.h"
#include "core/constants/ItemConstants.h"
#include "core/math/FastMath.h"
#include "core/math/MersenneTwisterFast.h"
#include "core/math/TileView.h"
#include "kestavel/Item.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/threedee/Skeleton.h"
#include "tools/Convert.h"

namespace zun::kestavel {

using quilmar::core::constants::ItemConstants;
using quilmar::core::math::FastMath;
using quilmar::core::math::Vector3D;
using zun::tools::Convert;

void Item::setCurrentAnimation(int8_t newAnim) { setCurrentAnimation(newAnim, 0); }

// A delay pushes startTime into the future; until Map::now reaches it, advanceFrame sees a
// negative clock for non-walk animations and holds frame 0.
void Item::setCurrentAnimation(int8_t newAnim, int32_t delay) {
    // Only skinned meshes animate; sprites keep their pictures.
    if (!skeleton) return;
    // Records tile, height and facing as the walk's start and restarts the walk clock, so
    // advanceFrame plays WALK from frame 0.
    if (newAnim == IDLE && !skeleton->hasIdleAnim()) {
        // Without an idle animation the object walks in place.
        walkTime = Map::now;
        startX = xIndex;
        startZ = zIndex;
        startY = y;
        startAngle = angle;
        newAnim = WALK;
        delay = 0;
    }
    // Leaving WALK keeps the facing reached so far as the base of the next turn.
    if (anim == WALK && newAnim != WALK) startAngle = angle;
    anim = newAnim;
    startTime = Map::now + delay;
}

void Item::setAngle(const Item& other) {
    // An item whose getOwner() is non-null leaves this facing unchanged.
    if (other.getOwner()) return;
    setAngle(other.xIndex, other.zIndex);
}

void Item::setAngle(int16_t x, int16_t z) { setAngle(calcAngle(x, z)); }

// Deltas are widened to 32 bits so int16 extremes cannot overflow; axis-aligned targets use the
// four ItemConstants angles and the own tile gives 0.
float Item::calcAngle(int16_t x, int16_t z) const {
    const int32_t dx = static_cast<int32_t>(x) - xIndex;
    const int32_t dz = static_cast<int32_t>(z) - zIndex;
    if (dz == 0) {
        if (dx > 0) return ItemConstants::getAngle(1);
        if (dx < 0) return ItemConstants::getAngle(3);
        return 0.0f;
    }
    if (dx == 0) return dz > 0 ? ItemConstants::getAngle(0) : ItemConstants::getAngle(2);
    // dx=1, dz=1 returns atan(1) unchanged; dx=1, dz=-1 gives atan(-1), that is -π/4, plus
    // FastMath::PI.
    const auto a = static_cast<float>(std::atan(static_cast<double>(dx) / static_cast<double>(dz)));
    if (dz < 0) return a + FastMath::PI;
    return dx > 0 ? a : a + FastMath::PI_2;
}

void Item::setAngle(float newAngle) {
    // A target equal to the current one by compareAngles starts no turn; only the turn's base
    // moves.
    if (FastMath::compareAngles(newAngle, endAngle) == 0) {
        startAngle = newAngle;
        return;
    }
    // An idle object facing a change larger than LARGE_TURN switches to WALK, so advanceFrame
    // times the turn with the walk clock.
    if (anim == IDLE && FastMath::abs(FastMath::clipAngle(newAngle - endAngle)) > LARGE_TURN) anim = WALK;
    // The new turn starts from the previous target, not from the interpolated angle.
    startAngle = endAngle;
    endAngle = newAngle;
    startTime = walkTime = Map::now;
    // Sprites are not posed frame by frame: like a step, the turn is immediate.
    if (!skeleton) {
        angle = endAngle;
        lastAnim = anim;
    }
}

// With all three equal no turn is left to blend and needsRedraw's angle test is false.
void Item::forceAngle(float newAngle) { angle = endAngle = startAngle = newAngle; }

bool Item::needsRedraw() const {
    // Frame and animation are compared with the values saved at the start of the last
    // advanceFrame; a turn still under way also counts.
    return MapEntryCore::needsRedraw() || frame != lastFrame || anim != lastAnim || angle != endAngle;
}

bool Item::isMoveFinished() const {
    const float scale = model ? model->getWalkTimeScale() : 1.0f;
    // With getSpeed() 0.002 and scale 1, the move ends 500 units of Map::now after walkTime.
    return static_cast<float>(Map::now - walkTime) * getSpeed() * scale >= 1.0f;
}

void Item::advanceFrame(int64_t now, bool softScroll, const quilmar::core::math::TileView& tv) {
    // Saved first so needsRedraw can tell whether this call changed the pose.
    lastAnim = anim;
    lastFrame = frame;
    if (!skeleton) {
        // Nothing to pose: the object rests.
        anim = IDLE;
        frame = 0;
        return;
    }
    if (getOwnerItem() || !softScroll) {
        anim = IDLE;
        frame = 0;
        angle = 0.0f;
    } else {
        float p;
        float q;
        // p counts from startTime and drives the end test and turn blend; q picks the frame.
        // WALK's q uses walkTime and the model's walk time scale; other animations use one clock
        // scaled by the skeleton's speed.
        if (anim == WALK) {
            const float s = getSpeed();
            const float scale = model ? model->getWalkTimeScale() : 1.0f;
            p = static_cast<float>(now - startTime) * s;
            q = scale * (static_cast<float>(now - walkTime) * s);
        } else {
            p = q = skeleton->getAnimSpeed(anim) * static_cast<float>(now - startTime);
        }
        const float limit = anim == WALK ? WALK_END : ANIM_END;
        // Past the end the last frame is held and the turn completed; characters then queue IDLE
        // 5000 to 10000 units of Map::now later.
        if (p > limit) {
            frame = static_cast<int16_t>(skeleton->getAnimLength(anim) - 1);
            walkTime = 0;
            angle = endAngle;
            if (isCharacter()) {
                const float r = quilmar::core::math::FastMath::RND().nextFloat();
                setCurrentAnimation(IDLE, 5000 + static_cast<int32_t>(5000.0f * r));
            }
        } else if (q < 0.0f) {
            frame = 0;
            angle = endAngle;
        } else {
            // Reduced to the animation before narrowing, so a long walk never wraps to a negative frame.
            const int32_t length = std::max(skeleton->getAnimLength(anim), 1);
            // Frames cycle: q = 2.5 with length 10 gives 25 % 10 = 5.
            frame = static_cast<int16_t>(Convert::toInt(q * static_cast<float>(length)) % length);
            // The turn fills the first 0.4 of p: p * 2.5 runs from 0 to 1, so p = 0.2 is halfway.
            if (p >= 0.4f) {
                angle = endAngle;
            } else {
                angle = startAngle + p * 2.5f * FastMath::clipAngle(endAngle - startAngle);
            }
        }
    }
    // setCurrentAnimation may have changed anim, so the frame is reduced again to the posed
    // animation; zero length skips the modulo.
    const int32_t length = skeleton->getAnimLength(anim);
    if (length > 0) frame = static_cast<int16_t>(frame % length);
    skeleton->setAnimation(anim, frame, angle);
    std::optional<threedee::Skeleton::Box> box = skeleton->getBoundingBox(anim, frame);
    calcBoundingBox(box ? Corners(*box) : Corners(), tv, skeleton->getOrigin(), bBox);
}

// Rotates each corner about origin by angle around the y axis, projects it with the zoomed view
// rows and stores in dst the minimum x and y, width, height, minimum t and t range; yAxis and vTmp
// are scratch members overwritten each call.
void Item::calcBoundingBox(Corners corners, const quilmar::core::math::TileView& tv, const Vector3D& origin,
                           std::vector<int32_t>& dst) {
    const float z = tv.getZoomFactor();
    const auto& m = tv.getView();
    const float x1 = m.x1, y1 = m.y1, z1 = m.z1;
    const float x2 = m.x2, y2 = m.y2, z2 = m.z2;
    yAxis.fastFromEuler(0.0f, angle, 0.0f);
    constexpr float BIG = std::numeric_limits<float>::max();
    float minX = BIG, minY = BIG, minT = BIG;
    float maxX = -BIG, maxY = -BIG, maxT = -BIG;
    for (const Vector3D& c : corners) {
        yAxis.fastRotate(c.x - origin.x, c.y - origin.y, c.z - origin.z, vTmp);
        const float px = origin.x + vTmp.x;
        const float py = origin.y + vTmp.y;
        const float pz = origin.z + vTmp.z;
        // t is the x2/z2 part of screen y, kept apart so its range can be stored in dst[4] and
        // dst[5].
        const float sx = z * x1 * px + z * y1 * py + z * z1 * pz;
        const float t = z * z2 * pz + z * x2 * px;
        const float sy = z * y2 * py + t;
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
        minT = std::min(minT, t);
        maxT = std::max(maxT, t);
    }
    // A longer dst keeps its extra entries.
    if (dst.size() < 6) dst.resize(6);
    dst[0] = Convert::toInt(minX);
    dst[1] = Convert::toInt(minY);
    // Extents wrap as 32-bit values, so an empty box stays well defined.
    auto span = [](float maxValue, int32_t low) {
        return static_cast<int32_t>(static_cast<uint32_t>(Convert::toInt(std::ceil(maxValue))) -
                                    static_cast<uint32_t>(low));
    };
    dst[2] = span(maxX, dst[0]);
    dst[3] = span(maxY, dst[1]);
    dst[4] = Convert::toInt(minT);
    dst[5] = Convert::toInt(maxT - minT);
}

}  // namespace zun::kestavel
