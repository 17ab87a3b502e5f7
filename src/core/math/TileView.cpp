/*
 * Turns a map's view matrix entries x1, x2, z1 and z2, scaled by grid size and zoom, into integer
 * screen steps per tile, and uses those steps to size tiles and to convert between tile and screen
 * positions. Every getter recomputes the steps from the stored values; only the norms and the
 * inverse determinant are fixed in the constructor, from the same rounded steps.
 */
#include "core/math/TileView.h"

#include <cmath>

#include "core/math/FastMath.h"
#include "tools/Convert.h"

namespace quilmar::core::math {

TileView::TileView(const Matrix& view, float gridSize, float zoomFactor)
    : view(view), gridSize(gridSize), zoomFactor(zoomFactor) {
    // In double: the steps of a map file's view saturate at the 32-bit limits,
    // where the squares and products would overflow 64-bit integers; below 2^26
    // (every real view) double holds them exactly.
    const double ux = getUx(), uy = getUy(), vx = getVx(), vy = getVy();
    normU = static_cast<float>(std::sqrt(ux * ux + uy * uy));
    normV = static_cast<float>(std::sqrt(vx * vx + vy * vy));
    normVInv = 1.0f / normV;
    // The inverse determinant that screenToMap multiplies by; for U = (16, 8) and V = (-16, 8) it
    // is 1 / (16·8 - 8·(-16)) = 1/256.
    detScreen = 1.0f / static_cast<float>(ux * vy - uy * vx);
}

int32_t TileView::roundStep(float v) {
    // Example: 2.5 gives floor(3.0) = 3, and -2.5 gives floor(-2.0) = -2.
    float sum = v + 0.5f;
    return zun::tools::Convert::toInt(std::floor(static_cast<double>(sum)));
}

int32_t TileView::step(float entry) const {
    // The product is formed once and rounded to float once.
    double product = static_cast<double>(gridSize) * static_cast<double>(entry) * static_cast<double>(zoomFactor);
    return roundStep(static_cast<float>(product));
}

int32_t TileView::getUx() const { return step(view.x1); }
int32_t TileView::getUy() const { return step(view.x2); }
int32_t TileView::getVx() const { return step(view.z1); }
int32_t TileView::getVy() const { return step(view.z2); }

// With steps U = (16, 8) and V = (-16, 8), a tile is 32 wide and 16 high.
int32_t TileView::getTileWidth() const { return FastMath::abs(getUx()) + FastMath::abs(getVx()); }

int32_t TileView::getTileHeight() const { return FastMath::abs(getUy()) + FastMath::abs(getVy()); }

int32_t TileView::getTileWidth(int32_t width, int32_t depth) const {
    return width * FastMath::abs(getUx()) + depth * FastMath::abs(getVx());
}

int32_t TileView::getTileHeight(int32_t width, int32_t depth) const {
    return width * FastMath::abs(getUy()) + depth * FastMath::abs(getVy());
}

std::array<float, 2> TileView::mapToScreen(float x, float y) const {
    float ux = static_cast<float>(getUx()), uy = static_cast<float>(getUy());
    float vx = static_cast<float>(getVx()), vy = static_cast<float>(getVy());
    return {x * ux + y * vx, x * uy + y * vy};
}

std::array<float, 2> TileView::screenToMap(float x, float y) const {
    float ux = static_cast<float>(getUx()), uy = static_cast<float>(getUy());
    float vx = static_cast<float>(getVx()), vy = static_cast<float>(getVy());
    // Cramer's rule with the same rounded steps as mapToScreen: with the steps above, screen (16,
    // 8) gives ((8·16 + 16·8) / 256, (16·8 - 8·16) / 256) = (1, 0).
    return {(vy * x - vx * y) * detScreen, (ux * y - uy * x) * detScreen};
}

std::string TileView::toString() const {
    return std::to_string(getUx()) + " / " + std::to_string(getUy()) + "\n" + std::to_string(getVx()) + " / " +
           std::to_string(getVy());
}

}  // namespace quilmar::core::math
