/*
 * Keeps a grid of square light cells over the render plane and, once per frame, relights only the
 * cells whose colour or depth input changed or whose sampled output no longer matches.
 * fillQueues() snapshots the lights and queues each one on the cells within its range.
 * scrollLightCells() rotates the grid to follow the planes and re-queues any fill still waiting
 * for its pass. render() then walks the grid row by row and joins neighbouring cells that need
 * work into runs. relightRun() lights each run through the kernel and resamples it. Per-pattern
 * keptBits, the pass and passRun counters, and viewKey decide which cells a later pass can skip
 * without reading them.
 */
#include "kestavel/lighting/LightCells.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightingKernel.h"
#include "sdl/SurfaceLock.h"

namespace zun::kestavel::lighting {

namespace {

// Rounds up to whole cells, so any partial cell counts: 1 to 2^BASE pixels give 1 cell, 2^BASE + 1
// give 2, and zero or negative sizes give an empty grid.
int32_t cellsFor(int32_t pixels) { return pixels <= 0 ? 0 : ((pixels - 1) >> LightCell::BASE) + 1; }

// Whether any cell of the plane's dirty-region grid is marked.
bool anyDirty(const FrameBuffer& fb) {
    return std::any_of(fb.dirtyRegions.begin(), fb.dirtyRegions.end(), [](uint32_t w) { return w != 0; });
}

}  // namespace

// A null render plane leaves the grid at 0 by 0, and every later loop over cells then does
// nothing.
LightCells::LightCells(FrameBuffer* fbDiffuse, FrameBuffer* fbDepth, FrameBuffer* fbDst)
    : fbDst(fbDst), fbDiffuse(fbDiffuse), fbDepth(fbDepth) {
    width = cellsFor(fbDst ? fbDst->width : 0);
    height = cellsFor(fbDst ? fbDst->height : 0);
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), LightCell(fbDiffuse, fbDepth));
    // The spare row and column hold the cells that wrap around the edge during a one-step scroll:
    // one per column for vertical steps and one per row for horizontal steps.
    tmpHorLightCells.assign(static_cast<size_t>(width), LightCell(fbDiffuse, fbDepth));
    tmpVerLightCells.assign(static_cast<size_t>(height), LightCell(fbDiffuse, fbDepth));
    // Each kept bitmap row is padded to whole 32-bit words: a width of 40 cells takes 2 words, and
    // the last 24 bits of the second word are unused.
    keptWords = (width + 31) >> 5;
    // Every bit starts clear, so no cell counts as kept until a pass reads it.
    for (std::vector<uint32_t>& bits : keptBits) bits.assign(static_cast<size_t>(keptWords) * height, 0u);
}

// The snapshot copies every field the ranking reads, so a light that moves or changes colour makes
// the fill differ from the last one even when the pointer is the same.
void LightCells::fillQueues(const std::shared_ptr<Light>* lights, int32_t count) {
    queuedNext.clear();
    for (int32_t i = 0; i < count; ++i) {
        Light* l = lights[i].get();
        if (l != nullptr) queuedNext.push_back(QueuedLight{l, l->sx, l->sy, l->sz, l->r, l->g, l->b, l->rScale});
    }
    // Queues are kept only when the last fill was fully lit and nothing moved since. Otherwise the
    // rankings stored in the cells could belong to a grid that no longer matches.
    fillKept = checksRemembered && lastFillLit && queuedNext == queued;
    fillPending = true;
    lastFillLit = false;
    // On a kept fill, queued already equals the new snapshot and the cells still hold their queues
    // and rankings, so nothing is rebuilt.
    if (fillKept) return;
    queued.swap(queuedNext);
    const int64_t limit = Light::MAX_RANGE_SQUARED_CENTER();
    // The square root rounded down, plus 1, gives a radius that is never shorter than the real
    // range, so the box below can only hold too many cells, never too few.
    const int64_t reach = static_cast<int64_t>(std::sqrt(static_cast<double>(limit))) + 1;
    reaches.clear();
    for (const QueuedLight& q : queued) {
        const int64_t lx = q.sx, ly = q.sy;
        // Cell c has its centre at 16c+8, so the box runs from the first centre within reach to
        // one column past the last. For example, with reach 101 and lx 200, the box is columns
        // (200-101-8)/16 = 5 to (200+101-8)/16+1 = 19, clamped to the grid. A width of 0 makes c1
        // equal -1, giving an empty box.
        reaches.push_back(Reach{std::max<int64_t>(0, (lx - reach - 8) / 16),
                                std::min<int64_t>(width - 1, (lx + reach - 8) / 16 + 1),
                                std::max<int64_t>(0, (ly - reach - 8) / 16),
                                std::min<int64_t>(height - 1, (ly + reach - 8) / 16 + 1)});
    }
    queueAll();
}

// Rebuilds every cell's queue from the snapshot and the reaches. fillQueues must have run first,
// so that reaches lines up with queued index by index.
void LightCells::queueAll() {
    for (LightCell& cell : cells) cell.clearQueue();
    const int64_t limit = Light::MAX_RANGE_SQUARED_CENTER();
    // Each light visits only the cells whose centres lie in its reach; lights
    // are taken in queue order, so every cell's queue keeps that order.
    for (size_t i = 0; i < queued.size(); ++i) {
        const QueuedLight& q = queued[i];
        const Reach& box = reaches[i];
        Light* light = q.light;
        const int64_t lx = q.sx, ly = q.sy;
        for (int64_t r = box.r0; r <= box.r1; ++r) {
            const int64_t dy = ly - (16 * r + 8);
            for (int64_t c = box.c0; c <= box.c1; ++c) {
                const int64_t dx = lx - (16 * c + 8);
                const int64_t d2 = dx * dx + dy * dy;
                // rScale scales the distance before the second test. At 32 both tests are the
                // same. At 64 the light must be within limit/2 squared distance, which shortens
                // its reach by a factor of √2.
                if (d2 <= limit && ((d2 * q.rScale) >> 5) <= limit)
                    cells[static_cast<size_t>(r * width + c)].addLightToQueue(light);
            }
        }
    }
}

// Applies queueAll's test to a single cell, keeping queue order. The pass calls it so that a cell
// whose centre depth changed is re-ranked from fresh queue order instead of from its last ranking.
void LightCells::queueCell(LightCell& cell, int64_t col, int64_t row) const {
    cell.clearQueue();
    const int64_t limit = Light::MAX_RANGE_SQUARED_CENTER();
    for (size_t i = 0; i < queued.size(); ++i) {
        const Reach& box = reaches[i];
        if (col < box.c0 || col > box.c1 || row < box.r0 || row > box.r1) continue;
        const QueuedLight& q = queued[i];
        const int64_t dx = int64_t{q.sx} - (16 * col + 8);
        const int64_t dy = int64_t{q.sy} - (16 * row + 8);
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 <= limit && ((d2 * q.rScale) >> 5) <= limit) cell.addLightToQueue(q.light);
    }
}

void LightCells::scrollLightCells(int32_t deltaX, int32_t deltaY) {
    // The cells change places (or the planes under them change): no queue or ranking is kept.
    lastFillLit = false;
    keptPatterns = 0;
    scrolled = true;
    // Only whole cells count. 32 gives 2 steps and -32 gives 2 steps, while a positive delta under
    // 16 gives none. The sign of delta sets the direction.
    auto steps = [](int32_t delta) { return delta >= 16 ? delta >> 4 : (delta < 0 ? -(delta >> 4) : 0); };
    // A grid is back where it started after a whole turn; more steps change nothing further.
    const int32_t stepsX = width > 0 ? steps(deltaX) % width : 0;
    const int32_t stepsY = height > 0 ? steps(deltaY) % height : 0;
    for (int32_t i = 0; i < stepsX; ++i) scrollLightCellsOneStep(deltaX > 0 ? 1 : -1, 0);
    for (int32_t i = 0; i < stepsY; ++i) scrollLightCellsOneStep(0, deltaY > 0 ? 1 : -1);
    // A fill waiting for its pass queued the cells where they stood: queue them where they are now.
    if (fillPending && (stepsX != 0 || stepsY != 0)) {
        fillKept = false;
        queueAll();
    }
}

// Rotates the grid first, then moves every cell's stored depth by deltaZ, so cells keep matching a
// depth plane whose words changed.
void LightCells::scrollLightCells(int32_t deltaX, int32_t deltaY, int32_t deltaZ) {
    scrollLightCells(deltaX, deltaY);
    if (deltaZ != 0)
        for (LightCell& cell : cells) cell.shiftDepth(deltaZ);
}

// Rotates the grid by one cell, with the far row or column wrapping to the near side. Cells are
// moved from the end they move toward, so none is overwritten before it has been moved.
void LightCells::scrollLightCellsOneStep(int32_t dx, int32_t dy) {
    if (width == 0 || height == 0) return;
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    auto at = [&](size_t col, size_t row) -> LightCell& { return cells[row * w + col]; };
    if (dx > 0) {
        // Rightward step: the last column goes to the spare column, each row shifts right starting
        // at the right, and the spare column becomes column 0.
        for (size_t r = 0; r < h; ++r) tmpVerLightCells[r] = std::move(at(w - 1, r));
        for (size_t r = 0; r < h; ++r)
            for (size_t c = w - 1; c > 0; --c) at(c, r) = std::move(at(c - 1, r));
        for (size_t r = 0; r < h; ++r) at(0, r) = std::move(tmpVerLightCells[r]);
    } else if (dx < 0) {
        for (size_t r = 0; r < h; ++r) tmpVerLightCells[r] = std::move(at(0, r));
        for (size_t r = 0; r < h; ++r)
            for (size_t c = 0; c + 1 < w; ++c) at(c, r) = std::move(at(c + 1, r));
        for (size_t r = 0; r < h; ++r) at(w - 1, r) = std::move(tmpVerLightCells[r]);
    } else if (dy > 0) {
        // Downward step: the bottom row goes to the spare row, the rows shift down starting at the
        // bottom, and the spare row becomes row 0.
        for (size_t c = 0; c < w; ++c) tmpHorLightCells[c] = std::move(at(c, h - 1));
        for (size_t r = h - 1; r > 0; --r)
            for (size_t c = 0; c < w; ++c) at(c, r) = std::move(at(c, r - 1));
        for (size_t c = 0; c < w; ++c) at(c, 0) = std::move(tmpHorLightCells[c]);
    } else if (dy < 0) {
        for (size_t c = 0; c < w; ++c) tmpHorLightCells[c] = std::move(at(c, 0));
        for (size_t r = 0; r + 1 < h; ++r)
            for (size_t c = 0; c < w; ++c) at(c, r) = std::move(at(c, r + 1));
        for (size_t c = 0; c < w; ++c) at(c, h - 1) = std::move(tmpHorLightCells[c]);
    }
}

// Runs one frame's pass. Lights must be queued by fillQueues before the pass can rank them. A null
// render plane makes the call do nothing.
void LightCells::render(const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy, int32_t pattern) {
    if (fbDst == nullptr) return;
    // Maps any integer to a pattern index, including negative ones: -1 becomes NUM_PATTERNS - 1.
    const int32_t p = ((pattern % LightCell::NUM_PATTERNS) + LightCell::NUM_PATTERNS) % LightCell::NUM_PATTERNS;
    const uint64_t keyBefore = viewKey;
    // viewKey goes up here when the sun or view terms differ from the last pass. Comparing it with
    // keyBefore shows whether they changed.
    noteTerms(sun, ux, uy, vx, vy);
    const int32_t view[4] = {ux, uy, vx, vy};
    const bool viewKept = std::equal(view, view + 4, lastView);
    std::copy(view, view + 4, lastView);
    bool ranksKept = fillPending && fillKept;
    // Nothing the pass reads has changed and every cell would answer this
    // pattern's check unread: the pass would leave every word as it is.
    if (ranksKept && viewKept && viewKey == keyBefore && !scrolled && checksRemembered &&
        (keptPatterns >> p & 1u) != 0 && FrameBuffer::outsideWrites == seenWrites && fbDiffuse != nullptr &&
        fbDepth != nullptr && fbDiffuse->outsideAreas.empty() && fbDepth->outsideAreas.empty() &&
        !anyDirty(*fbDiffuse)) {
        // Skipping the pass still counts the waiting fill as lit, so the next identical fill can
        // keep its queues.
        lastFillLit = true;
        fillPending = false;
        fillKept = false;
        return;
    }
    // Kept queues hold the last pass's ranking; with other view factors, or
    // without remembered checks, the cells rank them afresh from queue order.
    if (ranksKept && (!viewKept || !checksRemembered)) {
        queueAll();
        ranksKept = false;
    }
    // Only a pass that follows a fill marks that fill as lit. A second pass with no fill in
    // between leaves lastFillLit false.
    lastFillLit = fillPending;
    fillPending = false;
    fillKept = false;
    ++pass;
    // Cells under areas written outside the dirty grid lose their stored checks and kept bits
    // before any cell is read.
    takeOutsideWrites(fbDiffuse);
    takeOutsideWrites(fbDepth);
    const bool termsKept = ranksKept && viewKey == keyBefore;
    // The run continues only when the queues, rankings and terms match the last pass and no plane
    // was written outside the dirty cells in between. Any other pass starts a new run, so stored
    // checks from the old run are not trusted.
    const bool unbroken = termsKept && checksRemembered && fbDiffuse != nullptr && fbDepth != nullptr &&
                          FrameBuffer::outsideWrites == seenWrites;
    // The write counter is shared by every FrameBuffer. Storing it here lets the next pass see any
    // outside write made since this one.
    seenWrites = FrameBuffer::outsideWrites;
    if (!unbroken) ++passRun;
    // After a scroll the cells' words moved with them: each clean cell compares
    // every remembered pattern at once, so that the passes after it are answered unread.
    rememberedThisPass = 0;
    verifyAll = scrolled;
    scrolled = false;
    readCells.clear();
    // Steps one cell row at a time and stops at the end of the plane or of the grid, whichever
    // comes first.
    for (int32_t y = 0; y < fbDst->height && (y >> LightCell::BASE) < height; y += LightCell::SIZE)
        updateSamples(y, sun, ux, uy, vx, vy, p, ranksKept, termsKept, unbroken);
    // A pass that breaks the run reads every cell, so every cell's entry is of this run.
    for (const int32_t i : readCells)
        setRunKept(static_cast<size_t>(i), checksRemembered ? cells[static_cast<size_t>(i)].runPatterns(passRun) : 0u);
    keptPatterns = 0;
    // A pattern counts as kept across the grid only when every valid bit of every row is set.
    // render's early exit relies on this.
    for (int32_t q = 0; q < LightCell::NUM_PATTERNS; ++q) {
        bool all = width > 0;
        for (int32_t r = 0; r < height && all; ++r)
            for (int32_t w = 0; w < keptWords && all; ++w) {
                const int32_t n = std::min(32, width - 32 * w);
                // The last word holds n cells in its top bits. With n = 8, valid is 0xFF000000, so
                // the padding bits never count.
                const uint32_t valid = n == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> n);
                all = (keptBits[q][static_cast<size_t>(r * keptWords + w)] & valid) == valid;
            }
        if (all) keptPatterns |= 1u << q;
    }
}

// Writes one cell's bit in each pattern's bitmap, setting it for the patterns in the mask and
// clearing it for the rest.
void LightCells::setRunKept(size_t index, uint32_t patterns) {
    const size_t w = static_cast<size_t>(width);
    // For example, with width 40 (2 words per row), index 75 is row 1, column 35. That gives word
    // 1·2 + 1 = 3 and bit 0x80000000 >> 3 = 0x10000000.
    const size_t word = index / w * static_cast<size_t>(keptWords) + (index % w >> 5);
    const uint32_t bit = 0x80000000u >> (index % w & 31);
    for (int32_t q = 0; q < LightCell::NUM_PATTERNS; ++q)
        keptBits[q][word] = (patterns >> q & 1u) != 0 ? keptBits[q][word] | bit : keptBits[q][word] & ~bit;
}

void LightCells::takeOutsideWrites(FrameBuffer* fb) {
    if (fb == nullptr) return;
    // Areas are in cell units and end-exclusive, clamped to the grid. An area wholly outside the
    // grid touches no cell.
    for (const FrameBuffer::CellArea& a : fb->outsideAreas)
        for (int32_t r = std::max(a.r0, 0); r < std::min(a.r1, height); ++r)
            for (int32_t c = std::max(a.c0, 0); c < std::min(a.c1, width); ++c) {
                cells[static_cast<size_t>(r * width + c)].forgetChecks();
                setRunKept(static_cast<size_t>(r * width + c), 0u);
            }
    // Clearing the notes means each area is handled by exactly one pass.
    fb->outsideAreas.clear();
}

// The sun's terms and the four view factors make up the key inputs. If any of the 14 differs from
// the last call, viewKey goes up, which outdates every stored check made under the old key.
void LightCells::noteTerms(const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy) {
    const kernel::SunTerms t(sun);
    const int64_t terms[14] = {t.ar8, t.ag8, t.ab8, t.sx, t.sy, t.sz, t.dr, t.dg, t.db, t.shadow, ux, uy, vx, vy};
    if (std::equal(terms, terms + 14, lastTerms)) return;
    std::copy(terms, terms + 14, lastTerms);
    ++viewKey;
}

// Checks one row of cells and relights the runs that need it. When wordsKept is true, only dirty
// cells and cells without this pattern kept are visited. Every other cell is counted as unchanged.
void LightCells::updateSamples(int32_t y, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                               int32_t pattern, bool ranksKept, bool termsKept, bool wordsKept) {
    int32_t run = 0;
    // The index of the row's first cell. Adding a column to it gives the cell's place in cells.
    const int32_t lightRow = width * (y >> LightCell::BASE);
    // Clipped to the grid, so a plane wider than the grid does not run past the row's last cell.
    const int32_t planeWidth = std::min(fbDst->width, width << LightCell::BASE);
    // The checks read three scattered words of each plane per cell: the words of
    // the cell two ahead are fetched while this one is checked.
    // The planes stay locked for the row; the cell checks read them directly.
    quilmar::sdl::SurfaceLock diffuseLock(
        fbDiffuse ? fbDiffuse->sdlSurfacePtr : nullptr,
        "zun::kestavel::lighting::LightCell::nativeCheckSamples lock diffuse surface failed: %s\n");
    quilmar::sdl::SurfaceLock depthLock(
        fbDepth ? fbDepth->sdlSurfacePtr : nullptr,
        "zun::kestavel::lighting::LightCell::nativeCheckSamples lock sdlDepth surface failed: %s\n");
    const kernel::Plane colour = kernel::planeOf(fbDiffuse);
    const kernel::Plane depth = kernel::planeOf(fbDepth);
    const bool prefetch = colour.base != nullptr && depth.base != nullptr;
    const kernel::SunTerms sunTerms(sun);
    const kernel::ViewFactors view{ux, uy, vx, vy};
    constexpr int32_t AHEAD = 2 * LightCell::SIZE;
    // The cells to visit, a word of the grid's row at a time: all of them unless
    // the run holds, else the dirty ones and those without this pattern kept.
    const int32_t row = y >> LightCell::BASE;
    const int32_t rowCells = (planeWidth + LightCell::MASK) >> LightCell::BASE;
    const uint32_t* keptRow = keptBits[pattern].data() + static_cast<size_t>(row) * static_cast<size_t>(keptWords);
    // Rows below the dirty grid read no dirty words and are treated as clean.
    const bool dirtyRow = fbDiffuse != nullptr && row < fbDiffuse->dirtyRegionsHeight;
    const uint32_t* dirtyWords =
        dirtyRow ? fbDiffuse->dirtyRegions.data() + static_cast<size_t>(row) * fbDiffuse->dirtyRegionsWidth : nullptr;
    auto kept = [&](int32_t col) { return (keptRow[col >> 5] << (col & 31) & 0x80000000u) != 0; };
    int32_t last = -1;  // the last cell visited
    for (int32_t wi = 0; 32 * wi < rowCells; ++wi) {
        const uint32_t dirtyWord = dirtyRow && wi < fbDiffuse->dirtyRegionsWidth ? dirtyWords[wi] : 0u;
        // Outside a run, every cell in the word is visited. Within a run, only dirty cells and
        // cells whose kept bit is clear are visited.
        uint32_t visit = wordsKept ? dirtyWord | ~keptRow[wi] : 0xFFFFFFFFu;
        const int32_t n = std::min(32, rowCells - 32 * wi);
        // Masks off the bits past the row's last cell: with n = 8, only the top 8 bits stay.
        if (n < 32) visit &= ~(0xFFFFFFFFu >> n);
        while (visit != 0) {
            // Set bits are taken from the top, so cells are visited left to right, matching the
            // layout where the leftmost cell is in the top bit.
            const int32_t b = __builtin_clz(visit);
            visit &= ~(0x80000000u >> b);
            const int32_t col = 32 * wi + b;
            const int32_t x = col << LightCell::BASE;
            // The cells passed over are clean, under kept words and inputs: their checks end as they did, unread.
            if (run > 0 && col != last + 1) {
                relightRun((last + 1 - run) << LightCell::BASE, y, sun, ux, uy, vx, vy, run, lightRow);
                run = 0;
            }
            last = col;
            const size_t index = static_cast<size_t>(lightRow + col);
            const bool dirty = (dirtyWord << b & 0x80000000u) != 0;
            // The cell two ahead has its check data prefetched only when it will actually be
            // visited.
            if (index + 2 < cells.size() && (!wordsKept || col + 2 >= rowCells || !kept(col + 2)))
                cells[index + 2].prefetchCheck(pattern);
            if (prefetch && x + AHEAD < std::min(colour.w, depth.w)) {
                for (const SampleCoord& s : LightCell::SAMPLE_POS[pattern]) {
                    const int32_t sy = y + s.y;
                    if (sy >= colour.h || sy >= depth.h) continue;
                    __builtin_prefetch(colour.row(sy) + x + AHEAD + s.x);
                    __builtin_prefetch(depth.row(sy) + x + AHEAD + s.x);
                }
                // The centre's depth word, by which the cell ranks its lights.
                if (y + LightCell::SIZE / 2 < depth.h)
                    __builtin_prefetch(depth.row(y + LightCell::SIZE / 2) + x + AHEAD + LightCell::SIZE / 2);
            }
            // Every visited cell is listed here so its kept bits can be recalculated after the
            // pass.
            readCells.push_back(static_cast<int32_t>(index));
            LightCell& cell = cells[index];
            // The depth word at the centre, by which the cell ranks its lights.
            const int32_t cx = x + LightCell::SIZE / 2, cy = y + LightCell::SIZE / 2;
            const uint32_t centre =
                depth.base != nullptr && cx < depth.w && cy < depth.h ? depth.row(cy)[cx] : 0;
            bool ranked = false;
            // Kept queues, unchanged view factors and the same centre depth give the same ranking
            // as before, so the cell is not ranked again.
            if (ranksKept && centre == cell.rankedCentre) {
                ranked = true;  // same queue, lights, view and centre: the same ranking
            } else {
                if (ranksKept) queueCell(cell, x >> LightCell::BASE, y >> LightCell::BASE);
                cell.getMostImportantLights(x, y, ux, uy, vx, vy);
                cell.rankedCentre = centre;
            }
            // A dirty cell, or a check that returns true, extends the run. Only a reused ranking
            // under unchanged terms lets the stored check stand without rereading the cell.
            if (dirty || (checksRemembered ? cell.checkSamplesMemo(x, y, colour, depth, sunTerms, view, pattern,
                                                                   viewKey, pass, ranked && termsKept, passRun,
                                                                   verifyAll)
                                           : cell.checkSamplesIn(x, y, colour, depth, sunTerms, view, pattern))) {
                ++run;
            } else if (run > 0) {
                // A clean cell ends the run, which covers the run cells just to its left.
                relightRun(x - LightCell::SIZE * run, y, sun, ux, uy, vx, vy, run, lightRow);
                run = 0;
            }
        }
    }
    // A run that reaches the row's last cell is placed so that it ends at planeWidth. For example,
    // a run of 3 in a 320-pixel row starts at 272.
    if (run > 0)
        relightRun(last + 1 == rowCells ? planeWidth - LightCell::SIZE * run : (last + 1 - run) << LightCell::BASE, y,
                   sun, ux, uy, vx, vy, run, lightRow);
}

// Lights the run and then resamples its output, so later checks compare against the new pixels.
// The run's cells are added to the global update count.
void LightCells::relightRun(int32_t x0, int32_t y, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                            int32_t run, int32_t lightRow) {
    nativeRenderCells(x0, y, sun, ux, uy, vx, vy, LightCell::SIZE * run, lightRow);
    updateSamples(x0, y, LightCell::SIZE * run, lightRow);
    FrameBuffer::cellUpdates += run;
}

// Holds the colour, depth and render planes locked for the whole run while the kernel reads and
// writes them.
void LightCells::nativeRenderCells(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx,
                                   int32_t vy, int32_t runWidth, int32_t lightRow) {
    quilmar::sdl::SurfaceLock diffuseLock(
        fbDiffuse ? fbDiffuse->sdlSurfacePtr : nullptr,
        "zun::kestavel::lighting::LightCell::nativeRenderCell lock fbDiffuse surface failed: %s\n");
    quilmar::sdl::SurfaceLock depthLock(
        fbDepth ? fbDepth->sdlSurfacePtr : nullptr,
        "zun::kestavel::lighting::LightCell::nativeRenderCell lock fbDepth surface failed: %s\n");
    quilmar::sdl::SurfaceLock dstLock(
        fbDst ? fbDst->sdlSurfacePtr : nullptr,
        "zun::kestavel::lighting::LightCell::nativeRenderCell lock fbDst surface failed: %s\n");
    relightCells(x0, y0, sun, ux, uy, vx, vy, runWidth, lightRow);
    // Unlocked in the order they were locked: colour, depth, render.
    diffuseLock.unlock();
    depthLock.unlock();
    dstLock.unlock();
}

void LightCells::relightCells(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                              int32_t runWidth, int32_t lightRow) {
    const kernel::Plane colour = kernel::planeOf(fbDiffuse);
    const kernel::Plane depth = kernel::planeOf(fbDepth);
    const kernel::Plane dst = kernel::planeOf(fbDst);
    // If any plane has no pixels, nothing is lit. In that case no cell's lastUpdate changes
    // either.
    if (colour.base == nullptr || depth.base == nullptr || dst.base == nullptr) return;
    // Only pixels that all three planes hold are lit.
    const int32_t right = std::min({dst.w, colour.w, depth.w});
    const int32_t bottom = std::min({dst.h, colour.h, depth.h});
    const int32_t rowEnd = std::min(y0 + LightCell::SIZE, bottom);
    const int32_t rowStart = std::max(y0, 0);

    const kernel::SunTerms sunTerms(sun);
    const kernel::ViewFactors view{ux, uy, vx, vy};
    const int64_t now = zun::kestavel::Map::now;

    // The run's cells, handed to the kernel a batch at a time.
    constexpr int32_t BATCH = 32;
    kernel::CellSpan spans[BATCH];
    int32_t count = 0;
    // Starts at the cell boundary at or left of x0, clamped to 0, so a run beginning partway into
    // a cell still lights that cell from x0.
    for (int32_t cx = std::max(x0, 0) & ~LightCell::MASK; cx < x0 + runWidth; cx += LightCell::SIZE) {
        const int64_t index = static_cast<int64_t>(lightRow) + (cx >> LightCell::BASE);
        if (index < 0 || index >= static_cast<int64_t>(cells.size())) continue;
        LightCell& cell = cells[static_cast<size_t>(index)];
        // The cell is stamped with the map's current time before its lights are prepared.
        cell.lastUpdate = now;
        kernel::CellSpan& span = spans[count];
        span.numLights = kernel::prepareCell(cell, span.lights);
        span.xs = std::max(cx, x0);
        span.xe = std::min({cx + LightCell::SIZE, x0 + runWidth, right});
        // An empty span, such as one past the plane's right edge, does not advance count. Its slot
        // is reused by the next cell.
        if (span.xs >= span.xe) continue;
        // A full batch is handed to the kernel and the array is reused. The call after the loop
        // lights the remaining spans and may be passed zero.
        if (++count == BATCH) {
            kernel::relightRun(colour, depth, dst, spans, count, rowStart, rowEnd, sunTerms, view);
            count = 0;
        }
    }
    kernel::relightRun(colour, depth, dst, spans, count, rowStart, rowEnd, sunTerms, view);
}

// Reads the render plane at every pattern's sample points for each cell of a run that was just
// lit. These become the values that later checks compare against.
void LightCells::updateSamples(int32_t x0, int32_t y, int32_t runWidth, int32_t lightRow) {
    const kernel::Plane dst = kernel::planeOf(fbDst);
    if (dst.base == nullptr) return;
    // The pass holds the colour and depth planes locked.
    const kernel::Plane colour = kernel::planeOf(fbDiffuse);
    const kernel::Plane depth = kernel::planeOf(fbDepth);
    for (int32_t cx = x0; cx < x0 + runWidth; cx += LightCell::SIZE) {
        const int64_t index = static_cast<int64_t>(lightRow) + (cx >> LightCell::BASE);
        if (cx < 0 || index < 0 || index >= static_cast<int64_t>(cells.size())) continue;
        LightCell& cell = cells[static_cast<size_t>(index)];
        // Stored checks are cleared before new samples are taken, so no stored answer is paired
        // with pixels it did not see.
        cell.forgetChecks();
        for (int32_t p = 0; p < LightCell::NUM_PATTERNS; ++p)
            for (int32_t i = 0; i < LightCell::NUMBER_OF_SAMPLES; ++i) {
                const int32_t sx = cx + LightCell::SAMPLE_POS[p][i].x;
                const int32_t sy = y + LightCell::SAMPLE_POS[p][i].y;
                const bool inside = sx >= 0 && sy >= 0 && sx < dst.w && sy < dst.h;
                // Sample points outside the render plane are stored as 0.
                cell.samples[p][i] = inside ? static_cast<int32_t>(dst.row(sy)[sx]) : 0;
            }
        // A pass that relights much of the grid (a full redraw) is likely followed
        // by another such pass: beyond a few hundred cells, the relit cells are
        // left to their next checks.
        if (checksRemembered && rememberedThisPass < MAX_REMEMBERED_RELIGHTS) {
            // Up to MAX_REMEMBERED_RELIGHTS cells per pass store their lighting inputs under the
            // current viewKey, pass and passRun. The count is reset at the start of each pass.
            ++rememberedThisPass;
            cell.rememberLighting(cx, y, colour, depth, dst, viewKey, pass, passRun);
        } else {
            cell.forgetChecks();
        }
    }
}

}  // namespace zun::kestavel::lighting
