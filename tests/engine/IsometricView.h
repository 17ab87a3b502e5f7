#pragma once

#include "core/math/Matrix.h"

namespace testsupport {

// The isometric view of the renderer's tests: tile x to the lower right, tile z
// to the lower left, up to the top of the screen; depth grows toward the viewer.
inline const quilmar::core::math::Matrix ISOMETRIC_VIEW(0.7071f, 0.35f, 0.6f, 0.0f, -0.87f, 0.5f, -0.7071f, 0.36f,
                                                        0.6f, 0, 0, 0);

}  // namespace testsupport
