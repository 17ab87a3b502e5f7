#pragma once

#include <string>

#include "PngFile.h"

namespace quilmar::sampledata {

// How a glyph sheet's outlines become pixels: the pixel sizes FreeType draws
// them at, for the numerals 0 to 9 and for every other glyph (0: the sheet's
// nominal size), and whether they are hinted to whole pixels without grey
// edges, which keeps small text sharp in any colour.
struct GlyphStyle {
    int outlineSize = 0;
    int numeralSize = 0;
    bool monochrome = false;
};

// Renders bitmap-font glyph sheets with FreeType: 256 glyphs, character codes
// 0..255 read as ISO-8859-1, in a 16 x 16 grid of square cells. Index 0 is the
// magenta key (empty pixel); index i > 0 is the grey (i, i, i), the glyph's
// coverage scaled so that each glyph's strongest pixel is 255. The font reader
// counts a pixel as ink when its blue is above 150 and takes red as the
// coverage when drawing, so every glyph with coverage measures at least one
// ink column.
class GlyphSheet {
public:
    // Opens the TrueType file; ok() tells whether it could be read.
    explicit GlyphSheet(const std::string& fontFile);
    ~GlyphSheet();
    GlyphSheet(const GlyphSheet&) = delete;
    GlyphSheet& operator=(const GlyphSheet&) = delete;

    bool ok() const { return face != nullptr; }
    const std::string& error() const { return lastError; }

    // The sheet of the font at the nominal pixel size with cells of cell
    // pixels: each glyph's ink starts in column 1 of its cell and lies within
    // the rows a reader draws, (cell - size) / 2 to that + size * 13 / 10 - 1.
    // The baseline leaves the font's descent below it, less the rows the
    // numerals need above it: a line too short for both cuts descenders, never
    // numerals. Empty image when FreeType fails.
    IndexedImage render(int size, int cell, GlyphStyle style = GlyphStyle{});

private:
    void* library = nullptr;
    void* face = nullptr;
    std::string lastError;
};

}  // namespace quilmar::sampledata
