#include "kestavel/OcclusionData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "support/Capture.h"
#include "support/Files.h"

using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;
using zun::kestavel::OcclusionData;

namespace {

TEST(OcclusionDataTest, BlockCountsCoverThePixels) {
    struct Case {
        int pixels, blocks;
    };
    for (const Case& c : {Case{16, 1}, Case{17, 2}, Case{0, 0}, Case{1, 1}, Case{1088, 68}, Case{720, 45},
                          Case{-5, 0}, Case{-32, 0}}) {
        EXPECT_EQ(OcclusionData::calcWidth(c.pixels), c.blocks) << c.pixels;
        EXPECT_EQ(OcclusionData::calcHeight(c.pixels), c.blocks) << c.pixels;
    }
}

// Big-endian 16-bit values as the file holds them.
std::string words(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
        out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

// A file block: min, max, mask and the line masks when the mask is not full.
std::vector<int> block(int min, int max, int mask, std::vector<int> lines = {}) {
    std::vector<int> out{min, max, mask};
    if (mask != -1) {
        lines.resize(16, 0);
        out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
}

std::string fileOf(int w, int h, const std::vector<std::vector<int>>& blocks) {
    std::string out = words({w, h});
    for (const auto& b : blocks)
        for (int v : b) out += words({v});
    return out;
}

// A sprite of 2 x 2 blocks: top-left fully covered at depth 10..12, top-right
// empty, bottom-left only its top line covered, bottom-right its left column.
std::string sampleFile() {
    std::vector<int> leftColumn(16, 0x8000);
    return fileOf(2, 2, {block(10, 12, -1), {0x7FFF}, block(4, 6, 0, {0xFFFF}), block(20, 20, 0, leftColumn)});
}

class OcclusionDataFileTest : public ::testing::Test {
protected:
    std::shared_ptr<OcclusionData> load(const std::string& bytes) {
        return std::make_shared<OcclusionData>(dir.write("sprite.occ", bytes));
    }
    testsupport::TempDir dir;
};

TEST_F(OcclusionDataFileTest, ReadsCompactBlocks) {
    auto occ = load(sampleFile());
    EXPECT_EQ(occ->getWidth(), 2);
    EXPECT_EQ(occ->getHeight(), 2);
    EXPECT_EQ(occ->toString(), "# \n##\n");
    EXPECT_FALSE(occ->isBlockTransparent(0, 0));
    EXPECT_TRUE(occ->isBlockTransparent(31, 15));
    EXPECT_FALSE(occ->isBlockTransparent(16, 16));
    auto full = occ->getBlock(0, 0);
    EXPECT_EQ(full[0], 10);
    EXPECT_EQ(full[1], 12);
    EXPECT_EQ(full[2], -1);
    EXPECT_EQ(full[3], -1);  // a full block counts as covered on every line
    auto partial = occ->getBlock(0, 1);
    EXPECT_EQ(partial[3], -1);
    EXPECT_EQ(partial[4], 0);
    EXPECT_EQ(occ->getBlock(1, 0)[0], OcclusionData::EMPTY_MIN);
}

TEST_F(OcclusionDataFileTest, BadFilesLeaveNoBlocks) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string good = sampleFile();
    for (const Case& c : {Case{"empty", ""}, Case{"header cut", words({2})},
                          Case{"block cut", good.substr(0, good.size() - 2)},
                          Case{"negative width", fileOf(-1, 2, {{0x7FFF}, {0x7FFF}})},
                          Case{"count beyond the bytes", words({0x7FFF, 0x7FFF, 0x7FFF})}}) {
        testsupport::LogCapture log;
        auto occ = load(c.bytes);
        EXPECT_EQ(occ->getWidth(), 0) << c.what;
        EXPECT_EQ(occ->getHeight(), 0) << c.what;
        EXPECT_TRUE(log.contains("ERROR")) << c.what;
        FrameBuffer fb(32, 32, 32, nullptr);
        fb.clearOcclusionData();
        EXPECT_EQ(occ->checkOcclusion(fb, 0, 0, 0, 0, 0), OcclusionData::DO_NOT_DRAW) << c.what;
    }
    testsupport::LogCapture log;
    auto missing = OcclusionData(dir.path() + "/none.occ");
    EXPECT_EQ(missing.getWidth(), 0);
    EXPECT_TRUE(log.contains("none.occ"));
}

// 64 x 64 plane, grid cleared as before a redraw.
struct OcclusionPlane {
    OcclusionPlane() : fb(64, 64, 32, nullptr) { fb.clearOcclusionData(); }
    std::array<int16_t, 19> cell(int gx, int gy) const {
        std::array<int16_t, 19> out{};
        const int16_t* p = &fb.occData[static_cast<size_t>(gx + gy * fb.occWidth) * 19];
        std::copy(p, p + 19, out.begin());
        return out;
    }
    FrameBuffer fb;
};

TEST_F(OcclusionDataFileTest, AlignedCellsFollowTheDrawOrder) {
    auto occ = load(sampleFile());
    OcclusionPlane plane;
    // An empty block answers 0 and leaves the grid as it was.
    EXPECT_EQ(occ->checkOcclusion(plane.fb, 0, 0, 0, 16, 0), OcclusionData::DO_NOT_DRAW);
    EXPECT_EQ(plane.cell(1, 0)[1], -32768);
    // A block outside the sprite likewise.
    EXPECT_EQ(occ->checkOcclusion(plane.fb, 0, 0, 0, 32, 32), OcclusionData::DO_NOT_DRAW);
    // The first sprite into an empty cell is in front of everything.
    EXPECT_EQ(occ->checkOcclusion(plane.fb, 0, 0, 100, 0, 0), OcclusionData::DRAW_WITHOUT_ZREAD);
    auto cell = plane.cell(0, 0);
    EXPECT_EQ(cell[0], 110);
    EXPECT_EQ(cell[1], 112);
    EXPECT_EQ(cell[2], -1);
    // Behind a fully covered cell: culled, grid unchanged.
    EXPECT_EQ(occ->checkOcclusion(plane.fb, 0, 0, 97, 0, 0), OcclusionData::DO_NOT_DRAW);
    EXPECT_EQ(plane.cell(0, 0), cell);
    // newMax equal to the cell min is still drawn, with the depth test.
    EXPECT_EQ(occ->checkOcclusion(plane.fb, 0, 0, 98, 0, 0), OcclusionData::DRAW_WITH_ZREAD);
    EXPECT_EQ(plane.cell(0, 0)[0], 108);
    // Nearer than all drawn: no depth read.
    EXPECT_EQ(occ->checkOcclusion(plane.fb, 0, 0, 200, 0, 0), OcclusionData::DRAW_WITHOUT_ZREAD);
    // The alpha check answers alike but never changes the grid.
    cell = plane.cell(0, 0);
    EXPECT_EQ(occ->checkAlphaOcclusion(plane.fb, 0, 0, 300, 0, 0), OcclusionData::DRAW_WITHOUT_ZREAD);
    EXPECT_EQ(occ->checkAlphaOcclusion(plane.fb, 0, 0, 0, 0, 0), OcclusionData::DO_NOT_DRAW);
    EXPECT_EQ(plane.cell(0, 0), cell);
    // Cells outside the plane are never drawn.
    for (auto [gx, gy] : {std::pair{64, 0}, std::pair{0, 64}, std::pair{-16, 0}})
        EXPECT_EQ(occ->checkOcclusion(plane.fb, 0, 0, 0, gx, gy), OcclusionData::DO_NOT_DRAW) << gx << "," << gy;
}

TEST_F(OcclusionDataFileTest, OffsetCellsMergeUpToFourBlocks) {
    auto occ = load(sampleFile());
    OcclusionPlane plane;
    // Sprite at (-8, -8): cell (0, 0) sees the right half of the full block's
    // bottom half, and the lines of the blocks right of and below it. The
    // bottom-left block (depth 4..6) lies behind the full one merged just
    // before it, so the answers 2, 1, 2 combine to 3.
    int result = occ->checkOcclusion(plane.fb, -8, -8, 0, 0, 0);
    EXPECT_EQ(result, 3);
    auto cell = plane.cell(0, 0);
    EXPECT_EQ(cell[0], 4);
    EXPECT_EQ(cell[1], 20);
    // Lines 0..7 come from the full block's columns 8..15: cell columns 0..7.
    for (int line = 0; line < 8; ++line) EXPECT_EQ(static_cast<uint16_t>(cell[3 + line]), 0xFF00u) << line;
    // Line 8 is the bottom-left block's covered top line (its columns 8..15)
    // plus the bottom-right block's left column at cell column 8.
    EXPECT_EQ(static_cast<uint16_t>(cell[3 + 8]), 0xFF80u);
    EXPECT_EQ(static_cast<uint16_t>(cell[3 + 9]), 0x0080u);
    EXPECT_EQ(cell[2], 0);
    // A second sprite filling the other half of lines 0..7 completes them: the
    // mask bits are set and the stored lines stay as they were.
    std::string right = fileOf(1, 1, {block(1, 1, -1)});
    auto filler = load(right);
    EXPECT_EQ(filler->checkOcclusion(plane.fb, 8, -8, 0, 0, 0), OcclusionData::DRAW_WITH_ZREAD);
    cell = plane.cell(0, 0);
    EXPECT_EQ(static_cast<uint16_t>(cell[2]), 0x00FFu);
    EXPECT_EQ(static_cast<uint16_t>(cell[3]), 0xFF00u);
    // One block in front (2) and one behind (1) combine to 3.
    OcclusionPlane fresh;
    auto front = load(fileOf(2, 1, {block(50, 50, -1), block(0, 0, -1)}));
    fresh.fb.occData[1] = 10;  // cell (0, 0) already holds depth up to 10
    EXPECT_EQ(front->checkOcclusion(fresh.fb, -8, 0, 0, 0, 0), 3);
}

// The line merge, one line at a time as the grid defines it, for a sprite
// of blocks[by][bx] (19 values, or {0x7FFF} for an empty one) at (sx, sy)
// against the cell at (0, 0).
int referenceCheck(std::array<int16_t, 19>& cell, const std::vector<std::vector<std::vector<int>>>& blocks, int sx,
                   int sy, int sz) {
    const int x0 = -sx, y0 = -sy, sxm = x0 & 15, sym = y0 & 15, bx0 = x0 >> 4, by0 = y0 >> 4;
    auto one = [&](int bx, int by, int from, int to, int cellLine, int shift) {
        if (bx < 0 || by < 0 || by >= static_cast<int>(blocks.size()) || bx >= static_cast<int>(blocks[0].size()))
            return 0;
        const std::vector<int>& b = blocks[static_cast<size_t>(by)][static_cast<size_t>(bx)];
        if (b[0] == 0x7FFF) return 0;
        const auto newMin = static_cast<int16_t>(sz + b[0]);
        const auto newMax = static_cast<int16_t>(sz + b[1]);
        const int16_t cellMax = cell[1];
        if (cell[2] == -1 && cell[0] > newMax) return 0;
        cell[0] = std::min(cell[0], newMin);
        cell[1] = std::max(cell[1], newMax);
        if (cell[2] != -1) {
            auto mask = static_cast<uint16_t>(cell[2]);
            for (int line = from, target = cellLine; line < to; ++line, ++target) {
                const uint32_t m = b[2] == -1 ? 0xFFFFu : static_cast<uint16_t>(b[static_cast<size_t>(3 + line)]);
                const uint32_t moved = shift >= 0 ? (m << shift) & 0xFFFFu : m >> -shift;
                const uint32_t merged = static_cast<uint16_t>(cell[static_cast<size_t>(3 + target)]) | moved;
                if (merged == 0xFFFFu)
                    mask |= static_cast<uint16_t>(1u << target);
                else
                    cell[static_cast<size_t>(3 + target)] = static_cast<int16_t>(merged);
            }
            cell[2] = static_cast<int16_t>(mask);
        }
        return cellMax < newMin ? 2 : 1;
    };
    int result = one(bx0, by0, sym, 16, 0, sxm);
    if (sxm != 0) result |= one(bx0 + 1, by0, sym, 16, 0, sxm - 16);
    if (sym != 0) result |= one(bx0, by0 + 1, 0, sym, 16 - sym, sxm);
    if (sxm != 0 && sym != 0) result |= one(bx0 + 1, by0 + 1, 0, sym, 16 - sym, sxm - 16);
    return result;
}

TEST_F(OcclusionDataFileTest, OffsetChecksMergeLinesAsTheLineByLineRuleDoes) {
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    // Line masks: empty, full, single columns, halves and random bits, so that
    // merged lines often become full.
    auto line = [&] {
        static const int SHAPES[] = {0, 0xFFFF, 0x8000, 0x0001, 0xFF00, 0x00FF, 0xF0F0, 0x0F0F};
        return pick(3) == 0 ? static_cast<int>(random() & 0xFFFF) : SHAPES[pick(8)];
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::vector<std::vector<int>>> blocks(2, std::vector<std::vector<int>>(2));
        std::vector<std::vector<int>> file;
        for (auto& row : blocks)
            for (auto& b : row) {
                const int kind = pick(4);
                const int min = pick(40) - 20;
                if (kind == 0) {
                    b = {0x7FFF};
                } else if (kind == 1) {
                    b = block(min, min + pick(10), -1);
                } else {
                    std::vector<int> lines(16);
                    for (int& l : lines) l = line();
                    b = block(min, min + pick(10), 0, lines);
                }
                file.push_back(b);
            }
        auto occ = load(fileOf(2, 2, file));
        OcclusionPlane plane;
        std::array<int16_t, 19> cell{};
        cell[0] = static_cast<int16_t>(pick(60) - 30);
        cell[1] = static_cast<int16_t>(cell[0] + pick(20));
        cell[2] = static_cast<int16_t>(pick(5) == 0 ? -1 : pick(3) == 0 ? static_cast<int>(random() & 0xFFFF) : 0);
        for (size_t i = 3; i < 19; ++i) cell[i] = static_cast<int16_t>(pick(2) == 0 ? 0 : line());
        std::copy(cell.begin(), cell.end(), plane.fb.occData.begin());
        const int sx = -pick(24) + 1, sy = -pick(24) + 1, sz = pick(30) - 15;
        const int expected = referenceCheck(cell, blocks, sx, sy, sz);
        EXPECT_EQ(occ->checkOcclusion(plane.fb, sx, sy, sz, 0, 0), expected) << round;
        EXPECT_EQ(plane.cell(0, 0), cell) << round << " at " << sx << "," << sy;
    }
}

// The clear restores only what was written since the last one: the cells the
// checks and the raises wrote, wherever they lie, and the whole grid at first.
TEST_F(OcclusionDataFileTest, ClearingRestoresEveryCellWrittenSinceTheLastClear) {
    auto occ = load(fileOf(2, 2, {block(1, 5, -1), block(2, 6, -1), block(3, 7, -1), block(4, 8, -1)}));
    FrameBuffer fb(64, 64, 32, nullptr);
    FrameBuffer reference(64, 64, 32, nullptr);
    reference.clearOcclusionData();
    EXPECT_NE(fb.occData, reference.occData);  // a new grid is all zero
    fb.clearOcclusionData();
    EXPECT_EQ(fb.occData, reference.occData);
    for (int round = 0; round < 3; ++round) {
        // A check at the last cell, one at the first, a raise in the middle.
        occ->checkOcclusion(fb, 40, 40, round, 48, 48);
        occ->checkOcclusion(fb, -8, -8, round, 0, 0);
        fb.updateOccData_MaxZ(20, 20, 10, 10, static_cast<int16_t>(100 + round));
        EXPECT_NE(fb.occData, reference.occData) << round;
        fb.clearOcclusionData();
        EXPECT_EQ(fb.occData, reference.occData) << round;
        fb.clearOcclusionData();  // nothing written: nothing to do
        EXPECT_EQ(fb.occData, reference.occData) << round;
    }
}

TEST(OcclusionDataComputeTest, ComputedBlocksSaveAndReadBack) {
    // 20 x 18 pixels: 2 x 2 blocks. Row 0 fully covered over the first block,
    // one pixel at (17, 17) covered, everything else transparent.
    const int w = 20, h = 18;
    auto colour = std::make_shared<std::vector<uint32_t>>(w * h, 0u);
    auto depth = std::make_shared<std::vector<uint32_t>>(w * h, 0x80000000u);
    for (int x = 0; x < 16; ++x) {
        (*colour)[x] = 0xFF102030u;
        (*depth)[x] = static_cast<uint32_t>((x - 3) * (1 << 21));
    }
    (*colour)[17 * w + 17] = 0x40FFFFFFu;
    (*depth)[17 * w + 17] = static_cast<uint32_t>(7 << 21) | 0x1234u;
    Bitmap c("c", w, h, colour, Bitmap::TRANS_ALPHA);
    Bitmap d("d", w, h, depth, Bitmap::TRANS_ALPHA);
    OcclusionData computed(c, d);
    EXPECT_EQ(computed.toString(), "# \n #\n");
    auto first = computed.getBlock(0, 0);
    EXPECT_EQ(first[0], -3);
    EXPECT_EQ(first[1], 12);
    EXPECT_EQ(first[2], 1);  // line 0 is full
    EXPECT_EQ(first[3], -1);
    auto last = computed.getBlock(1, 1);
    EXPECT_EQ(last[0], 7);
    EXPECT_EQ(last[1], 7);
    EXPECT_EQ(static_cast<uint16_t>(last[3 + 1]), 0x4000u);

    testsupport::TempDir dir;
    const int64_t before = OcclusionData::rleSize;
    ASSERT_TRUE(computed.save(dir.path() + "/c.occ"));
    // Empty blocks take one value, others all 19: 1 + 19 + 1 + 19.
    EXPECT_EQ(OcclusionData::rleSize - before, 40);
    OcclusionData read(dir.path() + "/c.occ");
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 2; ++bx) EXPECT_EQ(read.getBlock(bx, by), computed.getBlock(bx, by)) << bx << by;

    // A frame without covered pixels writes 4 + 2 x w x h bytes.
    Bitmap clear("e", 40, 40, std::make_shared<std::vector<uint32_t>>(1600, 0u), Bitmap::TRANS_ALPHA);
    ASSERT_TRUE(OcclusionData(clear, clear).save(dir.path() + "/e.occ"));
    EXPECT_EQ(testsupport::readFile(dir.path() + "/e.occ").size(), 4u + 2u * 9u);
}

}  // namespace
