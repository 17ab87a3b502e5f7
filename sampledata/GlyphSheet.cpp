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

GlyphSheet::~GlyphSheet() {
    if (face != nullptr) FT_Done_Face(static_cast<FT_Face>(face));
    if (library != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library));
}

IndexedImage GlyphSheet::render(int size, int cell) {
    IndexedImage sheet;
    if (!ok()) return sheet;
    auto* ftFace = static_cast<FT_Face>(face);
    if (FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(size)) != 0) {
        lastError = "cannot set the pixel size " + std::to_string(size);
        return sheet;
    }
    const int lineYStart = (cell - size) >> 1;
    const int lineHeight = size * 13 / 10;
    const int descent = static_cast<int>((-ftFace->size->metrics.descender + 63) >> 6);
    const int baseline = lineYStart + lineHeight - descent;

    sheet.width = sheet.height = cell * GRID;
    sheet.palette.resize(256);
    sheet.palette[0] = KEY_COLOR;
    for (uint32_t i = 1; i < 256; ++i) sheet.palette[i] = i << 16 | i << 8 | i;
    sheet.indices.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);

    for (int code = 0; code < 256; ++code) {
        if (isControl(code)) continue;
        FT_UInt glyph = FT_Get_Char_Index(ftFace, static_cast<FT_ULong>(code));  // Latin-1 = first Unicode block
        if (glyph == 0) continue;
        if (FT_Load_Glyph(ftFace, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0 ||
            FT_Render_Glyph(ftFace->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            lastError = "cannot render character " + std::to_string(code);
            return IndexedImage{};
        }
        const FT_Bitmap& bitmap = ftFace->glyph->bitmap;
        const int cellX = (code % GRID) * cell;
        const int cellY = (code / GRID) * cell;
        const int top = baseline - ftFace->glyph->bitmap_top;
        // Only the pixels that land inside the drawn rows and inside the cell,
        // one column kept free on either side for the outline.
        auto kept = [&](int col, int row) {
            int y = top + row;
            return col + 1 < cell - 1 && y >= 0 && y >= lineYStart && y < lineYStart + lineHeight && y < cell;
        };
        int strongest = 0;
        for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
            const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
                if (kept(col, row)) strongest = std::max(strongest, static_cast<int>(line[col]));
            }
        }
        if (strongest == 0) continue;
        for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
            const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
                if (!kept(col, row) || line[col] == 0) continue;
                int grey = std::max(1, (line[col] * 255 + strongest / 2) / strongest);
                size_t at = static_cast<size_t>(cellY + top + row) * sheet.width + (cellX + 1 + col);
                sheet.indices[at] = static_cast<uint8_t>(grey);
            }
        }
    }
    return sheet;
}

}  // namespace quilmar::sampledata
