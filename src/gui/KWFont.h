#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zun::image {
class Bitmap;
}

namespace zun::gui {

// A bitmap font made from a glyph sheet: one 8-bit palette image per name and
// size holding the glyphs of the codes 0..255 (ISO-8859-1) in a 16 x 16 grid,
// magenta marking empty pixels. Every glyph is measured once at construction;
// an OUTLINE font also gets a one-pixel black outline map. Fonts are shared
// through a process-wide cache and live for the process. Text is UTF-8 and
// counted in code points; code points above 255 have no glyph and measure 0.
class KWFont {
public:
    static constexpr int32_t PLAIN = 0;
    static constexpr int32_t OUTLINE = 1;
    // Advance of the space, never measured.
    static constexpr int32_t SPACE = 3;
    // A non-key pixel is ink for measuring when its blue is above this.
    static constexpr int32_t ALPHA_THRESHOLD = 150;
    static constexpr uint32_t TRANS_COLOR = 0xFFFF00FF;
    static constexpr int32_t KEY_RED = 255;
    static constexpr int32_t KEY_GREEN = 0;
    static constexpr int32_t KEY_BLUE = 255;

    virtual ~KWFont();
    KWFont(const KWFont&) = delete;
    KWFont& operator=(const KWFont&) = delete;

    // getInstance(name, size, PLAIN).
    static std::shared_ptr<KWFont> getInstance(const std::string& name, int32_t size);
    // The cached font of that name, size and style (logging the recycled line),
    // or a new one read from FONT_PATH + name + "_" + size + ".png". A sheet
    // that cannot be loaded or is not indexed ends the process with -1.
    static std::shared_ptr<KWFont> getInstance(const std::string& name, int32_t size, int32_t mods);
    // ("Arial", 10, PLAIN), built when the class is first used.
    static const std::shared_ptr<KWFont>& DEFAULT();
    // The theme's fonts folder: IOConstants::GUI_THEME_PATH + "fonts" + separator.
    static std::string FONT_PATH();
    // Forgets every cached font and DEFAULT, freeing their sheets (for tests).
    static void resetForTests();

    // Same name (case-sensitive), size and style.
    virtual bool equals(const std::string& name, int32_t size, int32_t mods) const;
    virtual int32_t getLineHeight() const;
    // Sheet x where the glyph's drawn part starts (low 8 bits of the code).
    virtual int32_t getXOffset(char32_t ch) const;
    // Sheet y of the glyph's first drawn row.
    virtual int32_t getYOffset(char32_t ch) const;
    // Sum of the character widths.
    virtual int32_t getWidth(std::string_view text) const;
    // Sum over the code points start .. end - 1 (0 when start >= end).
    virtual int32_t getWidth(std::string_view text, int32_t start, int32_t end) const;
    // Advance of a character: its ink width + 1 (+ 2 outlined); 0 above 255.
    virtual int32_t getWidth(char32_t ch) const;

    // Data, read directly by the text drawing.
    // The glyph sheet: an 8-bit palette surface.
    std::shared_ptr<zun::image::Bitmap> bitmap;
    // The outline map (OUTLINE fonts only): an 8-bit surface of the sheet's size,
    // index 1 where the outline is drawn.
    std::shared_ptr<zun::image::Bitmap> modBitmap;
    std::string filename;
    int32_t height = 0;
    int32_t lineHeight = 0;
    int32_t mods = PLAIN;
    int32_t lineYStart = 0;
    std::array<int8_t, 256> charWidths{};
    std::array<int16_t, 256> cxs{};

private:
    // Loads, checks and measures the sheet; see getInstance for the failures.
    KWFont(const std::string& name, int32_t size, int32_t mods);
    // Builds a font and appends it to the cache.
    static std::shared_ptr<KWFont> create(const std::string& name, int32_t size, int32_t mods);
    void buildOutlineMap();
    void measureGlyphs();

    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};

}  // namespace zun::gui
