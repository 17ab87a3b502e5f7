#pragma once

#include <string>
#include <vector>

#include "PngFile.h"

namespace quilmar::sampledata {

// Glyph sheets (see GlyphSheet) for text drawn onto the pictures: a small
// one for labels and a large one for titles, with their cell sides.
struct ThemeGlyphs {
    IndexedImage small;
    int smallCell = 16;
    IndexedImage large;
    int largeCell = 32;
    // For a label inside a 13-pixel bar.
    IndexedImage tiny;
    int tinyCell = 12;
};

// The interface theme's pictures, drawn from code in one look: bronze frames
// with a bevel on dark translucent ground, round medallion buttons with light
// icons, and translucent bar frames whose inside stays clear for the bar.
class ThemePictures {
public:
    // Every picture of the theme as its path below the theme folder
    // ("borders/eckeliob.png", ..., "backgrounds/login.jpg").
    static const std::vector<std::string>& files();

    // The picture of that path; an empty image for an unknown one. Text on the
    // pictures (the login title, the inventory label) is drawn from the glyph
    // sheets, which may be null to leave it out.
    static RgbaImage render(const std::string& file, const ThemeGlyphs* glyphs);
};

}  // namespace quilmar::sampledata
