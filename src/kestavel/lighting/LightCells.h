#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

    // Queues each light (null ones skipped) on the cells whose centres lie in
    // its reach, in the order given. When the lights and their places, colours
    // and ranges are exactly those of the last fill, that fill was lit and the
    // grid has not moved since, the queues are kept as they are, and the pass
    // keeps each clean cell's ranking and check inputs instead of remaking them.
    void fillQueues(const std::shared_ptr<Light>* lights, int32_t count);
    // Follows a scroll of the planes by whole cells.
    void scrollLightCells(int32_t deltaX, int32_t deltaY);
    // The same when the depth plane's words move by deltaZ << 21 besides.
    void scrollLightCells(int32_t deltaX, int32_t deltaY, int32_t deltaZ);
    // The pass; pattern picks the sample pattern (taken modulo 5).
    void render(const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy, int32_t pattern);
    // Relights pixels x0 .. x0 + width - 1 of rows y0 .. y0 + 15; lightRow is
    // the index of the row's first cell.
    void nativeRenderCells(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                           int32_t runWidth, int32_t lightRow);

private:
    // The relighting of nativeRenderCells, with the planes locked.
    void relightCells(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                      int32_t runWidth, int32_t lightRow);
    // What the fill reads of a light, and what the ranking and the checks read of it besides.
    struct QueuedLight {
        Light* light;
        int32_t sx, sy, sz;
        int16_t r, g, b;
        int32_t rScale;
        bool operator==(const QueuedLight&) const = default;
    };
    // The cells a light may reach, before the exact test.
    struct Reach {
        int64_t c0, c1, r0, r1;
    };
    void queueAll();
    void queueCell(LightCell& cell, int64_t col, int64_t row) const;
    void updateSamples(int32_t y, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy, int32_t pattern,
                       bool ranksKept, bool termsKept, bool wordsKept);
    void noteTerms(const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy);
    void updateSamples(int32_t x0, int32_t y, int32_t runWidth, int32_t lightRow);
    void relightRun(int32_t x0, int32_t y, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                    int32_t run, int32_t lightRow);
    void scrollLightCellsOneStep(int32_t dx, int32_t dy);
    // Forgets the remembered checks of the cells under the areas noted on a plane, and takes the notes.
    void takeOutsideWrites(FrameBuffer* fb);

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
    // The lights of the last fill and their reaches, in queue order.
    std::vector<QueuedLight> queued;
    std::vector<QueuedLight> queuedNext;
    std::vector<Reach> reaches;
    bool fillPending = false;      // a fill waits for its pass
    bool fillKept = false;         // that fill kept the queues of the one before
    bool lastFillLit = false;      // the last fill's pass ran over every cell, and nothing moved since
    uint64_t pass = 1;
    // A run of passes, each with the queues, rankings and terms of the one before
    // and no plane written outside the dirty cells (but those noted by area) in
    // between: a clean cell's words at a pattern's samples found or made as
    // remembered within the run are still those.
    uint64_t passRun = 1;
    bool scrolled = false;   // the grid scrolled since the last pass
    bool verifyAll = false;  // this pass compares every remembered pattern of a cell it reads
    // The most relit cells a pass remembers the checks of.
    static constexpr int32_t MAX_REMEMBERED_RELIGHTS = 384;
    int32_t rememberedThisPass = 0;
    // By pattern p, one bit per cell laid out as the dirty-region grid (rows of
    // keptWords words, the leftmost cell of a word in its top bit): the cell
    // answers p's check unread for the rest of the run (LightCell::runPatterns),
    // as of its last read. A pass of the run visits only the cells that are
    // dirty or lack its pattern here.
    std::vector<uint32_t> keptBits[LightCell::NUM_PATTERNS];
    int32_t keptWords = 0;
    void setRunKept(size_t index, uint32_t patterns);
    // Bit p: every cell holds p in keptBits.
    uint32_t keptPatterns = 0;
    // The cells this pass read, whose keptBits are taken after it.
    std::vector<int32_t> readCells;
    uint64_t seenWrites = 0;
    int32_t lastView[4] = {};
};

}  // namespace zun::kestavel::lighting
