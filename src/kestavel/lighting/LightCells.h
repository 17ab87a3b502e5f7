#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestavel/lighting/LightCell.h"

namespace zun::kestavel {
class FrameBuffer;
}

namespace zun::kestavel::lighting {

class Sun;

// The grid of light cells over the render plane. Once per frame, render()
// relights every cell whose area of the colour plane was redrawn or whose
// sample points changed noticeably, writing the lit image into the render
// plane; the grid rotates with the planes when they scroll.
class LightCells {
public:
    // The three planes share size and row pitch, multiples of 16 on both sides.
    LightCells(FrameBuffer* fbDiffuse, FrameBuffer* fbDepth, FrameBuffer* fbDst);

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    std::vector<LightCell>& getCells() { return cells; }
    // The cell over pixel (x, y).
    LightCell& cellAt(int32_t x, int32_t y) {
        return cells[static_cast<size_t>(width * (y >> LightCell::BASE) + (x >> LightCell::BASE))];
    }

    // Whether the pass reuses a cell's last sample check while nothing it read
    // has changed (on by default); off, every clean cell is checked afresh.
    static void setChecksRemembered(bool on) { checksRemembered = on; }

    // Follows a scroll of the planes by whole cells.
    void scrollLightCells(int32_t deltaX, int32_t deltaY);
    // The pass; pattern picks the sample pattern (taken modulo 5).
    void render(const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy, int32_t pattern);
    // Relights pixels x0 .. x0 + width - 1 of rows y0 .. y0 + 15; lightRow is
    // the index of the row's first cell.
    void nativeRenderCells(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                           int32_t runWidth, int32_t lightRow);

private:
    void updateSamples(int32_t y, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy, int32_t pattern);
    void noteTerms(const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy);
    void updateSamples(int32_t x0, int32_t y, int32_t runWidth, int32_t lightRow);
    void relightRun(int32_t x0, int32_t y, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                    int32_t run, int32_t lightRow);
    void scrollLightCellsOneStep(int32_t dx, int32_t dy);

    FrameBuffer* fbDst;
    FrameBuffer* fbDiffuse;
    FrameBuffer* fbDepth;
    std::vector<LightCell> cells;
    std::vector<LightCell> tmpHorLightCells;
    std::vector<LightCell> tmpVerLightCells;
    int32_t width = 0;
    int32_t height = 0;
    // Changes whenever the sun's or the view's terms differ from the last pass,
    // so that no cell answers a check from before the change.
    uint64_t viewKey = 1;
    static inline bool checksRemembered = true;
    int64_t lastTerms[14] = {};
};

}  // namespace zun::kestavel::lighting
