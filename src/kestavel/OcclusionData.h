#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

class FrameBuffer;
class Model;

// One sprite frame's coverage and depth range in 16 x 16-pixel blocks. Each
// block holds min and max depth (in depth steps, a depth word >> 21), a block
// mask (bit i: line i fully covered) and 16 line masks (bit 15 - c: column c
// covered). The file form, read from an ".occ" file, stores an empty block as
// its min only and a full block without line masks, with one start offset per
// block; the computed form, made from a frame's maps, keeps 19 values per block.
class OcclusionData {
public:
    static constexpr bool CULLING = true;
    static constexpr int32_t GRID_BASE = 4;
    static constexpr int32_t GRID_SIZE = 16;
    static constexpr int32_t GRID_MASK = 15;
    static constexpr int16_t FULL_BLOCK = -1;
    static constexpr int32_t OCC_DATA_SIZE = 19;
    static constexpr int32_t DO_NOT_DRAW = 0;
    static constexpr int32_t DRAW_WITH_ZREAD = 1;
    static constexpr int32_t DRAW_WITHOUT_ZREAD = 2;
    // min of a block without covered pixels, and max of one.
    static constexpr int16_t EMPTY_MIN = 0x7FFF;
    static constexpr int16_t EMPTY_MAX = -32768;

    // Values of the computed form and of the written files, counted by save().
    static inline int64_t size = 0;
    static inline int64_t rleSize = 0;

    // Reads an occlusion file. A missing, truncated or inconsistent file is
    // logged with its trace and leaves w = h = 0, so every check answers DO_NOT_DRAW.
    explicit OcclusionData(const std::string& file);
    // The computed form of a frame from its plain colour and depth images of
    // the same size: a pixel is covered when its colour's alpha is not 0.
    OcclusionData(const zun::image::Bitmap& colour, const zun::image::Bitmap& depth);

    // One line per block row: " " for an empty block, "#" for any other, each ended by "\n".
    std::string toString() const;
    const std::string& getFile() const { return file; }
    int32_t getWidth() const { return w; }
    int32_t getHeight() const { return h; }
    // True when the block holding pixel (x, y) has no covered pixel; pixels
    // outside the image count as uncovered.
    bool isBlockTransparent(int32_t x, int32_t y) const;
    // The occlusion check of the sprite at (sx, sy) and depth sz for the 16 x
    // 16 cell at (gridX, gridY) of fb, merging the sprite into fb's occlusion
    // grid: DO_NOT_DRAW, DRAW_WITHOUT_ZREAD, or another value meaning DRAW_WITH_ZREAD.
    int32_t checkOcclusion(FrameBuffer& fb, int32_t sx, int32_t sy, int32_t sz, int32_t gridX, int32_t gridY) const;
    // The same test for a translucent map; the grid is not changed.
    int32_t checkAlphaOcclusion(const FrameBuffer& fb, int32_t sx, int32_t sy, int32_t sz, int32_t gridX,
                                int32_t gridY) const;
    // Writes the occlusion file; a failure is logged with its trace. False then.
    bool save(const std::string& fileName) const;
    // The 19 values of block (bx, by): min, max, block mask and the line masks
    // as the computed form holds them; an empty block outside the grid.
    std::array<int16_t, OCC_DATA_SIZE> getBlock(int32_t bx, int32_t by) const;

    // The number of 16-pixel blocks that cover that many pixels (0 for 0 or less).
    static int32_t calcWidth(int32_t width);
    static int32_t calcHeight(int32_t height);
    // Editor side: computes each frame's data from the model's maps as they
    // are in memory and hands both arrays to the model.
    static void calcOcclusionData(Model& model);

private:
    // Where block b's values start in occDatas.
    size_t blockStart(int32_t b) const {
        return rleOffsets.empty() ? static_cast<size_t>(b) * OCC_DATA_SIZE : static_cast<size_t>(rleOffsets[b]);
    }
    void read();
    void calcTransparentBlocks(const std::vector<uint32_t>& colour, const std::vector<uint32_t>& depth,
                               int32_t width, int32_t height);
    // One sprite block against the cell; see checkOcclusion. lines [from, to)
    // of the block fall on the cell from line cellLine on; a line mask moves
    // into cell columns by shift (> 0 left, < 0 right as unsigned 16 bits).
    template <bool UPDATE>
    int32_t checkBlock(int16_t* cell, int32_t bx, int32_t by, int32_t sz, int32_t from, int32_t to,
                       int32_t cellLine, int32_t shift) const;
    template <bool UPDATE>
    int32_t check(int16_t* cell, int32_t sx, int32_t sy, int32_t sz, int32_t gridX, int32_t gridY) const;

    int32_t w = 0;
    int32_t h = 0;
    std::vector<int16_t> occDatas;
    std::vector<int32_t> rleOffsets;
    std::string file;
};

}  // namespace zun::kestavel
