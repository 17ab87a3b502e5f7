/*
 * Renders codes 0..255 of a font with FreeType into one 256-colour sheet of 16 × 16 square cells.
 * Code c lands in column c % 16 and row c / 16. The constructor opens the library and the face,
 * recording any failure in lastError. render() then loads each glyph and writes its coverage as
 * grey palette indices 1..255, leaving index 0 for the key colour. Digits may use their own pixel
 * size, and all glyphs share one baseline worked out from the digit zero and the outline size's
 * descent.
 */
#include "GlyphSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace quilmar::sampledata {

namespace {

constexpr uint32_t KEY_COLOR = 0xFF00FF;
constexpr int GRID = 16;

bool isControl(int code) { return code < 32 || (code >= 127 && code < 160); }

}  // namespace

// Each handle is stored only after FreeType returns it, so a failure leaves the later one unset.
GlyphSheet::GlyphSheet(const std::string& fontFile) {
    FT_Library ftLibrary = nullptr;
    if (FT_Init_FreeType(&ftLibrary) != 0) {
        lastError = "cannot start FreeType";
        return;
    }
    library = ftLibrary;
    FT_Face ftFace = nullptr;
    if (FT_New_Face(ftLibrary, fontFile.c_str(), 0, &ftFace) != 0) {
        lastError = "cannot read the font " + fontFile;
        return;
    }
    face = ftFace;
}

// The face is released before the library it was opened with.
GlyphSheet::~GlyphSheet() {
    if (face != nullptr) FT_Done_Face(static_cast<FT_Face>(face));
    if (library != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library));
}

IndexedImage GlyphSheet::render(int size, int cell, GlyphStyle style) {
    IndexedImage sheet;
    // Returns an empty sheet when ok() reports false.
    if (!ok()) return sheet;
    auto* ftFace = static_cast<FT_Face>(face);
    const int outlineSize = style.outlineSize > 0 ? style.outlineSize : size;
    const int numeralSize = style.numeralSize > 0 ? style.numeralSize : outlineSize;
    const FT_Int32 loadFlags = FT_LOAD_DEFAULT | (style.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    const FT_Render_Mode renderMode = style.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    int setSize = 0;
    // Caches the last size set, so the per-character calls only reach FreeType when switching
    // between the numeral and outline sizes.
    auto useSize = [&](int pixels) {
        if (pixels == setSize) return true;
        if (FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(pixels)) != 0) {
            lastError = "cannot set the pixel size " + std::to_string(pixels);
            return false;
        }
        setSize = pixels;
        return true;
    };
    // Renders the glyph of the code into the face's slot: 1, or 0 when the font
    // has none, or -1 when FreeType fails.
    auto draw = [&](int code) {
        if (!useSize(code >= '0' && code <= '9' ? numeralSize : outlineSize)) return -1;
        FT_UInt glyph = FT_Get_Char_Index(ftFace, static_cast<FT_ULong>(code));  // Latin-1 = first Unicode block
        if (glyph == 0) return 0;
        if (FT_Load_Glyph(ftFace, glyph, loadFlags) != 0 || FT_Render_Glyph(ftFace->glyph, renderMode) != 0) {
            lastError = "cannot render character " + std::to_string(code);
            return -1;
        }
        return 1;
    };
    // With cell 20 and size 14, lineYStart is 3, lineHeight 18 and lineEnd 21, though kept() also
    // stops at row 19.
    const int lineYStart = (cell - size) >> 1;
    const int lineHeight = size * 13 / 10;
    if (draw('0') < 0) return sheet;
    // Read while the slot still holds the zero at numeral size; only afterwards is the outline
    // size set for the descent.
    const int numeralHeight = std::min(lineHeight, static_cast<int>(ftFace->glyph->bitmap_top));
    if (!useSize(outlineSize)) return sheet;
    // The descender is negative and in 1/64 pixels; this rounds its size up to whole pixels, so
    // -200 gives 4.
    const int descent = static_cast<int>((-ftFace->size->metrics.descender + 63) >> 6);
    // The descent is capped so the zero's top stays inside the line. With lineYStart 3, lineHeight
    // 18, numeralHeight 10 and descent 4, the baseline is row 17.
    const int baseline = lineYStart + lineHeight - std::min(descent, lineHeight - numeralHeight);

    sheet.width = sheet.height = cell * GRID;
    sheet.palette.resize(256);
    sheet.palette[0] = KEY_COLOR;
    // Index i is the grey (i, i, i), so a glyph pixel's index is its brightness, and index 0 keeps
    // the key colour for empty space.
    for (uint32_t i = 1; i < 256; ++i) sheet.palette[i] = i << 16 | i << 8 | i;
    sheet.indices.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);

    for (int code = 0; code < 256; ++code) {
        if (isControl(code)) continue;
        const int drawn = draw(code);
        // A FreeType failure discards the whole sheet, with the reason in lastError.
        if (drawn < 0) return IndexedImage{};
        if (drawn == 0) continue;
        const FT_Bitmap& bitmap = ftFace->glyph->bitmap;
        // Coverage 0..255 of a pixel of the glyph's bitmap, one bit a pixel when monochrome.
        auto coverage = [&](int col, int row) -> int {
            const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[col >> 3] >> (7 - (col & 7)) & 1) != 0 ? 255 : 0;
            return line[col];
        };
        const int cellX = (code % GRID) * cell;
        const int cellY = (code / GRID) * cell;
        // A glyph all below the drawn rows (the underscore of a short line) is
        // raised onto the last of them rather than lost.
        const int lineEnd = lineYStart + lineHeight;
        int top = baseline - ftFace->glyph->bitmap_top;
        // For example, with lineEnd 21, a 2-row bitmap whose top lands at 22 is moved to top 19.
        if (top >= lineEnd) top = lineEnd - static_cast<int>(bitmap.rows);
        // Only the pixels that land inside the drawn rows and inside the cell,
        // one column kept free on either side for the outline.
        auto kept = [&](int col, int row) {
            int y = top + row;
            // col < cell - 2, written at column col + 1, keeps columns 0 and cell - 1 of each cell
            // empty.
            return col + 1 < cell - 1 && y >= 0 && y >= lineYStart && y < lineEnd && y < cell;
        };
        int strongest = 0;
        for (int row = 0; row < static_cast<int>(bitmap.rows); ++row)
            for (int col = 0; col < static_cast<int>(bitmap.width); ++col)
                if (kept(col, row)) strongest = std::max(strongest, coverage(col, row));
        if (strongest == 0) continue;
        for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
            for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
                const int value = kept(col, row) ? coverage(col, row) : 0;
                if (value == 0) continue;
                // Stretches each glyph so its strongest kept pixel is 255, and never below 1 so no
                // glyph pixel takes the key index. Strongest 128 with value 64 gives 128.
                int grey = std::max(1, (value * 255 + strongest / 2) / strongest);
                size_t at = static_cast<size_t>(cellY + top + row) * sheet.width + (cellX + 1 + col);
                sheet.indices[at] = static_cast<uint8_t>(grey);
            }
        }
    }
    return sheet;
}

}  // namespace quilmar::sampledata
