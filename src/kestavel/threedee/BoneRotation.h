#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/math/Quaternion.h"
#include "core/math/Vector3D.h"

namespace zun::kestavel::threedee {

#if defined(__SSE2__)
// A posed bone's rotation and place laid out for skinning four lanes at once.
// turn() makes Quaternion::fastRotate's products and sums lane by lane in the
// same order (a subtracted product is added with one factor negated, which is
// exact), so every turned vector is fastRotate's bit for bit.
class BoneRotation {
public:
    BoneRotation() = default;
    BoneRotation(const quilmar::core::math::Quaternion& q, const quilmar::core::math::Vector3D& place)
        : a(_mm_setr_ps(-q.x, q.r, q.r, q.r)),
          c(_mm_setr_ps(-q.y, q.y, -q.x, q.x)),
          e(_mm_setr_ps(-q.z, -q.z, q.z, -q.y)),
          g(_mm_setr_ps(-q.x, -q.y, -q.z, 0.0f)),
          h(_mm_setr_ps(q.r, q.z, -q.y, 0.0f)),
          i(_mm_setr_ps(-q.z, q.r, q.x, 0.0f)),
          j(_mm_setr_ps(q.y, -q.x, q.r, 0.0f)),
          loc(_mm_setr_ps(place.x, place.y, place.z, 0.0f)) {}

    // v = (vx, vy, vz, any) turned: lanes 0 to 2 hold fastRotate's x, y and z.
    __m128 turn(__m128 v) const {
        // t = q * (0, v): (tr, tx, ty, tz)
        const __m128 b = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 0));  // vx vx vy vz
        const __m128 d = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 2, 2, 1));  // vy vz vz vy
        const __m128 f = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 1, 2));  // vz vy vx vx
        const __m128 t = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, b), _mm_mul_ps(c, d)), _mm_mul_ps(e, f));
        // t * conjugate(q), vector part
        const __m128 tr = _mm_shuffle_ps(t, t, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 tx = _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 ty = _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 tz = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(tr, g), _mm_mul_ps(tx, h)), _mm_mul_ps(ty, i)),
                          _mm_mul_ps(tz, j));
    }
    // The bone's place (x, y, z, 0).
    __m128 place() const { return loc; }

private:
    __m128 a, c, e;     // factors of t, by lane
    __m128 g, h, i, j;  // factors of tr, tx, ty and tz in the result
    __m128 loc;
};
#else
// A posed bone's rotation and place; turn() is Quaternion::fastRotate.
class BoneRotation {
public:
    BoneRotation() = default;
    BoneRotation(const quilmar::core::math::Quaternion& q, const quilmar::core::math::Vector3D& place)
        : q(q), loc(place) {}

    void turn(float vx, float vy, float vz, quilmar::core::math::Vector3D& dst) const { q.fastRotate(vx, vy, vz, dst); }
    const quilmar::core::math::Vector3D& place() const { return loc; }

private:
    quilmar::core::math::Quaternion q;
    quilmar::core::math::Vector3D loc;
};
#endif

}  // namespace zun::kestavel::threedee
