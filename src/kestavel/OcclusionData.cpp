/*
 * Builds, loads, saves and queries per-frame sprite occlusion grids, and tests them against a
 * frame buffer's grid of 16 x 16 cells. A grid comes either from a frame's colour and depth images
 * (calcTransparentBlocks, 19 values per block) or from a file whose packed form read() indexes
 * with one start offset per block; blockStart hides that difference from every reader.
 * checkOcclusion and checkAlphaOcclusion map a screen cell onto the up to four sprite blocks it
 * overlaps (check). Each block is rated against the cell's depth range (checkBlock) and, when
 * updating, its depths and line masks are folded into the cell (mergeLines). save() always writes
 * the file form and adds to the static size counters.
 */
#include "kestavel/OcclusionData.h"

#include <algorithm>
#include <fstream>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Model.h"
#include "tools/Exception.h"
#include "tools/FunctionName.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using zun::image::Bitmap;
using zun::tools::FunctionName;
using zun::tools::IOException;
using zun::tools::Logger;

namespace {

// Merges block lines [from, to) into the cell's lines from cellLine on, all
// sixteen at once: each block line (every column when lines is null) moves by
// shift columns (> 0 left, < 0 right as unsigned 16 bits) and is or-ed into
// its cell line. A cell line that becomes full sets its bit in the cell's
// block mask and keeps its stored value; any other takes the merged value.
// The checks pair either lines [from, 16) with cell lines from 0, or lines
// [0, to) with cell lines from 16 - to: cell line t always takes block line
// (t + from - cellLine) mod 16.
#if defined(__SSE2__)
// Lane t of the sixteen (lo, hi) takes lane (t + K) mod 16, for K in 1..7.
template <int K>
inline void rotateLanes(__m128i& lo, __m128i& hi) {
    // a is lanes 0..7 of the rotated sequence, lo's lanes from K on followed by hi's first K
    // lanes; b continues from hi into lo the same way, so the sixteen lanes wrap around.
    const __m128i a = _mm_or_si128(_mm_srli_si128(lo, 2 * K), _mm_slli_si128(hi, 16 - 2 * K));
    const __m128i b = _mm_or_si128(_mm_srli_si128(hi, 2 * K), _mm_slli_si128(lo, 16 - 2 * K));
    lo = a;
    hi = b;
}

inline void rotateLanes(__m128i& lo, __m128i& hi, int32_t k) {
    // A rotation by 8 or more is a swap of the halves followed by the remaining 0..7; k is 0..15
    // here because the caller masks it with 15.
    if (k >= 8) {
        std::swap(lo, hi);
        k -= 8;
    }
    switch (k) {
        case 1: rotateLanes<1>(lo, hi); break;
        case 2: rotateLanes<2>(lo, hi); break;
        case 3: rotateLanes<3>(lo, hi); break;
        case 4: rotateLanes<4>(lo, hi); break;
        case 5: rotateLanes<5>(lo, hi); break;
        case 6: rotateLanes<6>(lo, hi); break;
        case 7: rotateLanes<7>(lo, hi); break;
        // k == 0 leaves the lanes as they are.
        default: break;
    }
}

// All sixteen lanes are computed and stored back; the lane masks below decide which of them take
// the merged value.
void mergeLines(int16_t* cell, const int16_t* lines, int32_t from, int32_t to, int32_t cellLine, int32_t shift) {
    // Without lines every lane stays all ones, so the cell's whole taken span is filled; the shift
    // then clears the columns that fall outside the cell.
    const __m128i full = _mm_set1_epi16(-1);
    __m128i lo = full;
    __m128i hi = full;
    if (lines != nullptr) {
        lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines));
        hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines + 8));
        rotateLanes(lo, hi, (from - cellLine) & 15);
    }
    // _mm_sll_epi16 and _mm_srl_epi16 give 0 for a count above 15, as the scalar path does; check
    // passes sxm or sxm - 16, so the count is at most 16.
    const __m128i count = _mm_cvtsi32_si128(shift >= 0 ? shift : -shift);
    if (shift >= 0) {
        lo = _mm_sll_epi16(lo, count);
        hi = _mm_sll_epi16(hi, count);
    } else {
        lo = _mm_srl_epi16(lo, count);
        hi = _mm_srl_epi16(hi, count);
    }
    // Only the cell lines [cellLine, cellLine + to - from) take part.
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i laneHi = _mm_add_epi16(lane, _mm_set1_epi16(8));
    // first is cellLine - 1 because SSE2 has only greater-than and less-than compares, so a lane
    // is taken when lane > cellLine - 1 and lane < end. Example: cellLine 12, from 0, to 4 takes
    // lanes 12 to 15.
    const __m128i first = _mm_set1_epi16(static_cast<int16_t>(cellLine - 1));
    const __m128i end = _mm_set1_epi16(static_cast<int16_t>(cellLine + to - from));
    const __m128i inLo = _mm_and_si128(_mm_cmpgt_epi16(lane, first), _mm_cmplt_epi16(lane, end));
    const __m128i inHi = _mm_and_si128(_mm_cmpgt_epi16(laneHi, first), _mm_cmplt_epi16(laneHi, end));
    // cell[0..2] are min, max and block mask; the 16 line masks follow them.
    int16_t* cellLines = cell + 3;
    const __m128i oldLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cellLines));
    const __m128i oldHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cellLines + 8));
    const __m128i mergedLo = _mm_or_si128(oldLo, lo);
    const __m128i mergedHi = _mm_or_si128(oldHi, hi);
    const __m128i fullLo = _mm_and_si128(_mm_cmpeq_epi16(mergedLo, full), inLo);
    const __m128i fullHi = _mm_and_si128(_mm_cmpeq_epi16(mergedHi, full), inHi);
    // Lanes that become full are left out of the store, so their stored line keeps its old value;
    // the block-mask bit set below records them instead.
    const __m128i storeLo = _mm_andnot_si128(fullLo, inLo);
    const __m128i storeHi = _mm_andnot_si128(fullHi, inHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cellLines),
                     _mm_or_si128(_mm_and_si128(storeLo, mergedLo), _mm_andnot_si128(storeLo, oldLo)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cellLines + 8),
                     _mm_or_si128(_mm_and_si128(storeHi, mergedHi), _mm_andnot_si128(storeHi, oldHi)));
    // packs_epi16 saturates each all-ones or zero 16-bit mask to an 8-bit one, so movemask yields
    // bit t for lane t across both halves.
    const auto fullBits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(fullLo, fullHi)));
    cell[2] = static_cast<int16_t>(static_cast<uint16_t>(cell[2]) | fullBits);
}
#else
void mergeLines(int16_t* cell, const int16_t* lines, int32_t from, int32_t to, int32_t cellLine, int32_t shift) {
    int16_t* cellLines = cell + 3;
    uint32_t fullBits = 0;
    // Clamping t to [0, 16) keeps the loop inside the sixteen cell lines; each pass does for one
    // line what the vector path does for all of them.
    for (int32_t t = std::max(cellLine, 0); t < std::min(cellLine + to - from, 16); ++t) {
        uint32_t line = lines != nullptr ? static_cast<uint16_t>(lines[(t + from - cellLine) & 15]) : 0xFFFFu;
        const int32_t count = shift >= 0 ? shift : -shift;
        // A count over 15 clears the line, as the vector shifts do; the left shift is cut back to
        // 16 bits.
        line = count > 15 ? 0 : shift >= 0 ? (line << count) & 0xFFFFu : line >> count;
        const uint32_t merged = static_cast<uint16_t>(cellLines[t]) | line;
        if (merged == 0xFFFFu)
            fullBits |= 1u << t;
        else
            cellLines[t] = static_cast<int16_t>(merged);
    }
    cell[2] = static_cast<int16_t>(static_cast<uint16_t>(cell[2]) | fullBits);
}
#endif

// Rounds up to whole 16-pixel blocks: 16 gives 1, 17 gives 2, 32 gives 2.
int32_t blocks(int32_t n) {
    if (n <= 0) return 0;
    return (n & 15) != 0 ? (n >> 4) + 1 : n >> 4;
}

// Reads a big-endian 16-bit value and reinterprets it as signed, so bytes 0xFF 0xFF give -1; the
// caller keeps at + 1 inside the vector.
int16_t get16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]));
}

// High byte first, the order get16 reads.
void put16(std::string& out, int16_t value) {
    out.push_back(static_cast<char>(static_cast<uint16_t>(value) >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

}  // namespace

int32_t OcclusionData::calcWidth(int32_t width) { return blocks(width); }

int32_t OcclusionData::calcHeight(int32_t height) { return blocks(height); }

OcclusionData::OcclusionData(const std::string& file) : file(file) {
    try {
        read();
    } catch (const std::exception& e) {
        // Whatever read() threw is logged and the object is reset to an empty grid, so no
        // half-read data reaches the checks.
        Logger::println(e);
        w = h = 0;
        occDatas.clear();
        rleOffsets.clear();
    }
}

void OcclusionData::read() {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw IOException(file + " (No such file or directory)");
    std::optional<std::vector<uint8_t>> loaded = zun::tools::IOTools::loadBytes(in);
    if (!loaded) throw IOException(file + ": read failed");
    const std::vector<uint8_t>& bytes = *loaded;
    if (bytes.size() < 4) throw IOException(file + ": EOF in the header");
    // The header holds the block counts across and down as signed big-endian 16-bit values; an odd
    // trailing byte is not counted among the values.
    const int32_t fileW = get16(bytes, 0);
    const int32_t fileH = get16(bytes, 2);
    const size_t values = (bytes.size() - 4) / 2;
    // Every block holds at least its min, so the counts are checked before anything is allocated.
    if (fileW < 0 || fileH < 0 || static_cast<uint64_t>(fileW) * static_cast<uint64_t>(fileH) > values)
        throw IOException(file + ": " + std::to_string(fileW) + " x " + std::to_string(fileH) +
                          " blocks do not fit into " + std::to_string(values) + " values");
    const int32_t count = fileW * fileH;
    // All values are kept; the walk below only records where each block starts, and values after
    // the last block stay unread.
    occDatas.assign(values, 0);
    rleOffsets.assign(static_cast<size_t>(count), 0);
    for (size_t i = 0; i < values; ++i) occDatas[i] = get16(bytes, 4 + 2 * i);
    size_t p = 0;
    // An empty block takes 1 value (min only), a full one 3 (min, max, mask) and any other 19.
    // Example: values 0x7FFF, 5, 9, -1 for a 2 x 1 grid give offsets 0 and 1.
    for (int32_t b = 0; b < count; ++b) {
        // need throws when fewer than n values remain, so a truncated block aborts the read before
        // an offset can point past the data.
        auto need = [&](size_t n) {
            if (p + n > values) throw IOException(file + ": EOF in block " + std::to_string(b));
        };
        need(1);
        rleOffsets[static_cast<size_t>(b)] = static_cast<int32_t>(p);
        if (occDatas[p] == EMPTY_MIN) {
            p += 1;
            continue;
        }
        need(3);
        int16_t mask = occDatas[p + 2];
        p += 3;
        if (mask != FULL_BLOCK) {
            need(16);
            p += 16;
        }
    }
    // w and h are set last, so a read that throws leaves them 0.
    w = fileW;
    h = fileH;
}

OcclusionData::OcclusionData(const Bitmap& colour, const Bitmap& depth) {
    w = calcWidth(colour.width);
    h = calcHeight(colour.height);
    std::shared_ptr<const std::vector<uint32_t>> c = colour.plainPixels();
    std::shared_ptr<const std::vector<uint32_t>> d = depth.plainPixels();
    // The computed form has 19 values per block and no offsets, so blockStart multiplies the block
    // number by OCC_DATA_SIZE.
    occDatas.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * OCC_DATA_SIZE, 0);
    if (depth.width != colour.width || depth.height != colour.height || !c || !d) {
        Logger::println(FunctionName::of() + ": colour and depth image differ in size", Logger::ERROR);
        // Marking every block empty makes each check of this frame answer DO_NOT_DRAW while
        // keeping the grid's size.
        for (size_t i = 0; i < occDatas.size(); i += OCC_DATA_SIZE) occDatas[i] = EMPTY_MIN;
        return;
    }
    calcTransparentBlocks(*c, *d, colour.width, colour.height);
}

void OcclusionData::calcTransparentBlocks(const std::vector<uint32_t>& colour, const std::vector<uint32_t>& depth,
                                          int32_t width, int32_t height) {
    for (int32_t by = 0; by < h; ++by) {
        for (int32_t bx = 0; bx < w; ++bx) {
            int16_t* block = &occDatas[(static_cast<size_t>(by) * w + bx) * OCC_DATA_SIZE];
            // With min starting at EMPTY_MIN and max at EMPTY_MAX, a block without covered pixels
            // keeps EMPTY_MIN and reads as empty everywhere else.
            int32_t minZ = EMPTY_MIN;
            int32_t maxZ = EMPTY_MAX;
            uint16_t lines[16] = {};
            // Edge blocks are clipped to the image, and their bits beyond it stay 0, so a line
            // there is full only when the width is a multiple of 16. Example: width 20 leaves the
            // last block's lines at most 0xF000.
            const int32_t x1 = std::min(width, (bx + 1) * GRID_SIZE);
            const int32_t y1 = std::min(height, (by + 1) * GRID_SIZE);
            for (int32_t y = by * GRID_SIZE; y < y1; ++y) {
                const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
                for (int32_t x = bx * GRID_SIZE; x < x1; ++x) {
                    if ((colour[row + x] >> 24) == 0) continue;
                    lines[y & GRID_MASK] |= static_cast<uint16_t>(1u << (15 - (x & GRID_MASK)));
                    // The depth step is the depth word taken as signed and shifted right by 21,
                    // which keeps its top 11 bits.
                    int32_t z = static_cast<int32_t>(depth[row + x]) >> 21;
                    minZ = std::min(minZ, z);
                    maxZ = std::max(maxZ, z);
                }
            }
            uint16_t blockMask = 0;
            for (int32_t i = 0; i < 16; ++i)
                if (lines[i] == 0xFFFF) blockMask |= static_cast<uint16_t>(1u << i);
            block[0] = static_cast<int16_t>(minZ);
            block[1] = static_cast<int16_t>(maxZ);
            block[2] = static_cast<int16_t>(blockMask);
            for (int32_t i = 0; i < 16; ++i) block[3 + i] = static_cast<int16_t>(lines[i]);
        }
    }
}

std::array<int16_t, OcclusionData::OCC_DATA_SIZE> OcclusionData::getBlock(int32_t bx, int32_t by) const {
    std::array<int16_t, OCC_DATA_SIZE> out{};
    out[0] = EMPTY_MIN;
    out[1] = EMPTY_MAX;
    if (bx < 0 || by < 0 || bx >= w || by >= h) return out;
    const int16_t* p = &occDatas[blockStart(by * w + bx)];
    if (p[0] == EMPTY_MIN) return out;
    std::copy(p, p + 3, out.begin());
    // In the file form a full block stores no line masks and its offset covers only min, max and
    // mask, so its lines are filled with all ones rather than read from the next block's values.
    if (!rleOffsets.empty() && p[2] == FULL_BLOCK)
        std::fill(out.begin() + 3, out.end(), FULL_BLOCK);
    else
        std::copy(p + 3, p + OCC_DATA_SIZE, out.begin() + 3);
    return out;
}

bool OcclusionData::isBlockTransparent(int32_t x, int32_t y) const {
    // Arithmetic shifts put negative pixels into negative blocks, which the range check counts as
    // transparent.
    const int32_t bx = x >> GRID_BASE;
    const int32_t by = y >> GRID_BASE;
    if (bx < 0 || by < 0 || bx >= w || by >= h) return true;
    return occDatas[blockStart(by * w + bx)] == EMPTY_MIN;
}

std::string OcclusionData::toString() const {
    std::string out;
    for (int32_t by = 0; by < h; ++by) {
        for (int32_t bx = 0; bx < w; ++bx) out += occDatas[blockStart(by * w + bx)] == EMPTY_MIN ? ' ' : '#';
        out += '\n';
    }
    return out;
}

template <bool UPDATE>
int32_t OcclusionData::checkBlock(int16_t* cell, int32_t bx, int32_t by, int32_t sz, int32_t from, int32_t to,
                                  int32_t cellLine, int32_t shift) const {
    // A block outside the sprite, or an empty one, adds nothing; DO_NOT_DRAW is 0, so the caller
    // can OR the four blocks' answers.
    if (bx < 0 || by < 0 || bx >= w || by >= h) return DO_NOT_DRAW;
    const int16_t* block = &occDatas[blockStart(by * w + bx)];
    if (block[0] == EMPTY_MIN) return DO_NOT_DRAW;
    // Depths wrap at 16 bits as the grid stores them.
    const int16_t newMin = static_cast<int16_t>(static_cast<uint32_t>(sz) + static_cast<uint32_t>(block[0]));
    const int16_t newMax = static_cast<int16_t>(static_cast<uint32_t>(sz) + static_cast<uint32_t>(block[1]));
    // The cell's max is taken before the update, so the draw mode compares against the depths the
    // cell held before this block.
    const int16_t cellMax = cell[1];
    // A cell whose 16 lines are all covered, and whose smallest depth exceeds the block's largest,
    // hides the block. The return comes before the update, so a hidden block leaves the cell
    // unchanged.
    if (cell[2] == FULL_BLOCK && cell[0] > newMax) return DO_NOT_DRAW;
    if constexpr (UPDATE) {
        if (newMin < cell[0]) cell[0] = newMin;
        if (newMax > cell[1]) cell[1] = newMax;
        // Once a cell is full its lines no longer change; a full sprite block passes null so that
        // every column is merged.
        if (cell[2] != FULL_BLOCK)
            mergeLines(cell, block[2] == FULL_BLOCK ? nullptr : block + 3, from, to, cellLine, shift);
    } else {
        (void)from, (void)to, (void)cellLine, (void)shift;
    }
    // DRAW_WITHOUT_ZREAD when every depth of the block exceeds every depth the cell held before;
    // otherwise the ranges overlap and DRAW_WITH_ZREAD.
    return cellMax < newMin ? DRAW_WITHOUT_ZREAD : DRAW_WITH_ZREAD;
}

template <bool UPDATE>
int32_t OcclusionData::check(int16_t* cell, int32_t sx, int32_t sy, int32_t sz, int32_t gridX, int32_t gridY) const {
    // Coordinates are taken as 32-bit two's complement values, as the renderer passes them.
    const int32_t x0 = static_cast<int32_t>(static_cast<uint32_t>(gridX) - static_cast<uint32_t>(sx));
    const int32_t y0 = static_cast<int32_t>(static_cast<uint32_t>(gridY) - static_cast<uint32_t>(sy));
    // (x0, y0) is the cell's top-left corner in sprite pixels; bx and by name the block that holds
    // it, and sxm and sym the offset inside that block. Example: gridX 40, sx 10 give x0 30, bx 1,
    // sxm 14.
    const int32_t sxm = x0 & GRID_MASK;
    const int32_t sym = y0 & GRID_MASK;
    const int32_t bx = x0 >> GRID_BASE;
    const int32_t by = y0 >> GRID_BASE;
    int32_t result = checkBlock<UPDATE>(cell, bx, by, sz, sym, 16, 0, sxm);
    if (sxm != 0) result |= checkBlock<UPDATE>(cell, bx + 1, by, sz, sym, 16, 0, sxm - 16);
    if (sym != 0) result |= checkBlock<UPDATE>(cell, bx, by + 1, sz, 0, sym, 16 - sym, sxm);
    if (sxm != 0 && sym != 0) result |= checkBlock<UPDATE>(cell, bx + 1, by + 1, sz, 0, sym, 16 - sym, sxm - 16);
    // The ORed answer is 0 only when every block said DO_NOT_DRAW; blocks with different draw
    // modes give 3.
    return result;
}

int32_t OcclusionData::checkOcclusion(FrameBuffer& fb, int32_t sx, int32_t sy, int32_t sz, int32_t gridX,
                                      int32_t gridY) const {
    // A cell outside the plane (negative positions included) is never drawn.
    if (gridX < 0 || gridY < 0 || gridX >= fb.width || gridY >= fb.height) return DO_NOT_DRAW;
    // The frame buffer's grid holds occWidth cells per row, 19 values each, in the computed
    // layout.
    const size_t at = (static_cast<size_t>(gridY >> GRID_BASE) * static_cast<size_t>(fb.occWidth) +
                       static_cast<size_t>(gridX >> GRID_BASE)) * OCC_DATA_SIZE;
    // A cell past the end of the grid is treated as not drawn.
    if (at + OCC_DATA_SIZE > fb.occData.size()) return DO_NOT_DRAW;
    // The cell's value range is passed to touchOccData before check may write into it.
    fb.touchOccData(at, at + OCC_DATA_SIZE);
    return check<true>(&fb.occData[at], sx, sy, sz, gridX, gridY);
}

int32_t OcclusionData::checkAlphaOcclusion(const FrameBuffer& fb, int32_t sx, int32_t sy, int32_t sz, int32_t gridX,
                                           int32_t gridY) const {
    if (gridX < 0 || gridY < 0 || gridX >= fb.width || gridY >= fb.height) return DO_NOT_DRAW;
    const size_t at = (static_cast<size_t>(gridY >> GRID_BASE) * static_cast<size_t>(fb.occWidth) +
                       static_cast<size_t>(gridX >> GRID_BASE)) * OCC_DATA_SIZE;
    if (at + OCC_DATA_SIZE > fb.occData.size()) return DO_NOT_DRAW;
    // The read-only variant never writes through the pointer.
    return check<false>(const_cast<int16_t*>(&fb.occData[at]), sx, sy, sz, gridX, gridY);
}

bool OcclusionData::save(const std::string& fileName) const {
    std::string out;
    // The file form is written whichever form this object holds, since blockStart finds the blocks
    // in either.
    put16(out, static_cast<int16_t>(w));
    put16(out, static_cast<int16_t>(h));
    // written counts the 16-bit values after the header, the same values read() walks.
    int64_t written = 0;
    for (int32_t b = 0; b < w * h; ++b) {
        const int16_t* block = &occDatas[blockStart(b)];
        put16(out, block[0]);
        ++written;
        if (block[0] == EMPTY_MIN) continue;
        put16(out, block[1]);
        put16(out, block[2]);
        written += 2;
        if (block[2] == FULL_BLOCK) continue;
        for (int32_t i = 0; i < 16; ++i) put16(out, block[3 + i]);
        written += 16;
    }
    // The counters grow before the file is opened, so a failed write is still counted; size adds
    // the computed form's w * h * 19 values for comparison with rleSize.
    size += static_cast<int64_t>(w) * h * OCC_DATA_SIZE;
    rleSize += written;
    try {
        // trunc replaces an existing file; the stream state is checked again after close, so a
        // failed write or flush is reported too.
        std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
        if (!file) throw IOException(fileName + " (cannot be opened for writing)");
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        file.close();
        if (!file) throw IOException(fileName + ": write failed");
    } catch (const std::exception& e) {
        Logger::println(e);
        return false;
    }
    return true;
}

void OcclusionData::calcOcclusionData(Model& model) {
    const int32_t frames = model.getNumberOfFrames();
    // std::max keeps a negative frame count from turning into a huge size, giving empty arrays
    // instead.
    std::vector<std::shared_ptr<OcclusionData>> occ(static_cast<size_t>(std::max(frames, 0)));
    std::vector<std::shared_ptr<OcclusionData>> alpha(occ.size());
    bool anyAlpha = false;
    for (int32_t i = 0; i < frames; ++i) {
        Model::FrameMaps maps = model.getLoadedMaps(i);
        // A frame lacking either map keeps a null entry, so both arrays stay indexed by frame
        // number.
        if (maps.diffuse && maps.depth)
            occ[static_cast<size_t>(i)] =
                std::make_shared<OcclusionData>(*maps.diffuse->unpack(), *maps.depth->unpack());
        if (maps.alpha && maps.alphaDepth) {
            alpha[static_cast<size_t>(i)] =
                std::make_shared<OcclusionData>(*maps.alpha->unpack(), *maps.alphaDepth->unpack());
            anyAlpha = true;
        }
    }
    // Without any translucent frame the model gets an empty alpha array rather than one full of
    // nulls.
    if (!anyAlpha) alpha.clear();
    model.setOcclusionData(std::move(occ), std::move(alpha));
}

}  // namespace zun::kestavel
