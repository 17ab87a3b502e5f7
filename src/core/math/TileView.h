#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/math/Matrix.h"

namespace quilmar::core::math {

// The isometric projection of one map: from the view matrix, grid size and zoom
// it derives the integer screen steps of one tile along map x (U) and map z (V)
// and converts between tile positions and screen offsets. Screen y grows downward.
class TileView {
public:
    // Stores the values, then computes the lengths of U and V and 1 / (Ux·Vy - Uy·Vx)
    // once. A view whose U and V are parallel gives an infinite determinant.
    TileView(const Matrix& view, float gridSize, float zoomFactor);

    const Matrix& getView() const { return view; }
    float getGridSize() const { return gridSize; }
    float getZoomFactor() const { return zoomFactor; }

    // The tile steps, computed anew on every call: gridSize · entry · zoomFactor
    // rounded to float, then floor(v + 0.5) with the sum in float (halves go up).
    int32_t getUx() const;
    int32_t getUy() const;
    int32_t getVx() const;
    int32_t getVy() const;

    // |Ux| + |Vx| and |Uy| + |Vy|: the pixel extent of one tile.
    int32_t getTileWidth() const;
    int32_t getTileHeight() const;
    // The extent of a block of width × depth tiles.
    int32_t getTileWidth(int32_t width, int32_t depth) const;
    int32_t getTileHeight(int32_t width, int32_t depth) const;

    float getNormU() const { return normU; }
    float getNormV() const { return normV; }
    float getNormVInv() const { return normVInv; }
    float getScreenDet() const { return detScreen; }

    // The screen offset of a position in tiles along map x and map z.
    std::array<float, 2> mapToScreen(float x, float y) const;
    // The tiles along map x and map z of a screen offset; the inverse of mapToScreen.
    std::array<float, 2> screenToMap(float x, float y) const;

    // "Ux / Uy\nVx / Vy".
    std::string toString() const;

    // floor(v + 0.5) with the sum in single precision; NaN gives 0, results saturate.
    static int32_t roundStep(float v);

private:
    int32_t step(float entry) const;

    Matrix view;
    float gridSize;
    float zoomFactor;
    float detScreen;
    float normU;
    float normV;
    float normVInv;
};

}  // namespace quilmar::core::math
