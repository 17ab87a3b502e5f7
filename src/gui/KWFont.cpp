/*
 * Loads each bitmap font from its glyph sheet, measures it once and keeps it in a process-wide
 * cache that getInstance searches before create builds a new one. The constructor reads and checks
 * the sheet, optionally builds the outline map, derives the line metrics and fills the per-code
 * tables cxs and charWidths through measureGlyphs; text drawing reads these tables and surfaces
 * directly. The width queries decode UTF-8 one code point at a time and add up table entries. The
 * cache state is one function-local static, started lazily so that DEFAULT is the first font
 * looked up.
 */
#include "gui/KWFont.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "sdl/SurfaceLock.h"
#include "tools/Convert.h"
#include "tools/Fatal.h"
#include "tools/FunctionName.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace zun::gui {

using quilmar::sdl::SurfaceLock;
using zun::image::Bitmap;
using zun::kestavel::IO;
using zun::tools::FunctionName;
using zun::tools::Logger;

namespace {

struct FontState {
    bool started = false;
    // Every font constructed, searched in order; never shrunk.
    std::vector<std::shared_ptr<KWFont>> fonts;
    std::shared_ptr<KWFont> defaultFont;
};

FontState& fontState() {
    static FontState instance;
    return instance;
}

// The class start: DEFAULT is the first font of the cache.
FontState& started() {
    FontState& s = fontState();
    if (!s.started) {
        // The flag is set before the default is looked up because getInstance calls started()
        // again; otherwise that call would recurse without end.
        s.started = true;
        s.defaultFont = KWFont::getInstance("Arial", 10, KWFont::PLAIN);
    }
    return s;
}

// The colours of an 8-bit surface's 256 possible indices; indices past the
// palette read as black.
std::array<uint32_t, 256> paletteOf(const SDL_Surface* surface) {
    // Entries are packed as 0xAARRGGBB with alpha forced to 0xFF, so they compare directly with
    // TRANS_COLOR.
    std::array<uint32_t, 256> colors{};
    const SDL_Palette* palette = surface->format->palette;
    int count = palette != nullptr ? std::min(palette->ncolors, 256) : 0;
    for (int i = 0; i < count; ++i) {
        const SDL_Color& c = palette->colors[i];
        colors[i] = 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    }
    for (int i = count; i < 256; ++i) colors[i] = 0xFF000000u;
    return colors;
}

const uint8_t* byteRowOf(const SDL_Surface* surface, int32_t y) {
    // Rows are separated by pitch, not width, since an SDL surface row may carry padding bytes.
    return static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
}

}  // namespace

std::shared_ptr<KWFont> KWFont::getInstance(const std::string& name, int32_t size) {
    return getInstance(name, size, PLAIN);
}

std::shared_ptr<KWFont> KWFont::getInstance(const std::string& name, int32_t size, int32_t mods) {
    FontState& s = started();
    // A linear search over every font ever built; names compare case-sensitively, so "arial" and
    // "Arial" become two fonts.
    for (const auto& font : s.fonts) {
        if (font->equals(name, size, mods)) {
            Logger::println("  -=*> Font recycled: " + name + ", " + std::to_string(size) + ", " +
                            std::to_string(mods));
            return font;
        }
    }
    return create(name, size, mods);
}

const std::shared_ptr<KWFont>& KWFont::DEFAULT() { return started().defaultFont; }

std::string KWFont::FONT_PATH() { return IO::GUI_THEME_PATH() + "fonts" + std::string(IO::SEPARATOR); }

// Fonts still held elsewhere through shared pointers stay alive; only the cache forgets them, so
// later lookups build fresh ones.
void KWFont::resetForTests() {
    FontState& s = fontState();
    s.fonts.clear();
    s.defaultFont.reset();
    s.started = false;
}

std::shared_ptr<KWFont> KWFont::create(const std::string& name, int32_t size, int32_t mods) {
    std::shared_ptr<KWFont> font(new KWFont(name, size, mods));
    fontState().fonts.push_back(font);
    return font;
}

KWFont::KWFont(const std::string& name, int32_t size, int32_t mods) : filename(name), mods(mods) {
    // For ("Arial", 10) the sheet is FONT_PATH() + "Arial_10.png".
    std::string path = FONT_PATH() + name + "_" + std::to_string(size) + ".png";
    bitmap = IO::readImage(path, false, false);
    if (bitmap == nullptr || bitmap->sdlImagePtr == nullptr) {
        zun::tools::Fatal::error("Font '" + name + "' could not be read: cannot load the glyph sheet " + path, -1);
    }
    if (!bitmap->isIndexed()) {
        // Both failures go through Fatal::error with code -1; the non-indexed case frees the sheet
        // first.
        bitmap->unload();
        zun::tools::Fatal::error("Font '" + name + "' could not be read: it has to be in indexed mode", -1);
    }
    // The sheet is a 16 x 16 grid: a 128 x 256 sheet gives 8 x 16 cells, and any remainder of
    // width or height is ignored.
    cellWidth = bitmap->width / 16;
    cellHeight = bitmap->height / 16;
    if ((mods & OUTLINE) != 0) buildOutlineMap();
    height = size;
    // Size 10 in a 16-pixel cell gives a line height of 13 and a lineYStart of 3; an outline font
    // ends with 14 and 2.
    lineHeight = size * 13 / 10;
    lineYStart = (cellHeight - size) >> 1;
    measureGlyphs();
    // measureGlyphs does not read lineYStart, so adjusting it afterwards is harmless; the outline
    // moves the first drawn row up one pixel.
    if ((mods & OUTLINE) != 0) {
        lineYStart -= 1;
        lineHeight += 1;
    }
}

KWFont::~KWFont() {
    if (bitmap) bitmap->unload();
    if (modBitmap) modBitmap->unload();
}

void KWFont::buildOutlineMap() {
    const int32_t w = bitmap->width;
    const int32_t h = bitmap->height;
    auto map = std::make_shared<Bitmap>("modmap", w, h, Bitmap::TRANS_COLOR_KEY);
    if (map->sdlImagePtr == nullptr) return;  // the factory has logged; the font draws without outline
    auto colors = std::make_shared<std::vector<uint32_t>>(256, 0u);
    (*colors)[0] = TRANS_COLOR;
    (*colors)[1] = 0xFF000000u;
    map->setPalette(colors);

    SDL_Surface* sheet = bitmap->sdlImagePtr;
    SDL_Surface* mod = map->sdlImagePtr;
    const std::array<uint32_t, 256> palette = paletteOf(sheet);
    SurfaceLock sheetLock(sheet, (FunctionName::of() + " lock chars surface failed: %s\n").c_str());
    SurfaceLock modLock(mod, (FunctionName::of() + " lock mods surface failed: %s\n").c_str());
    for (int32_t y = 0; y < h; ++y) std::memset(static_cast<uint8_t*>(mod->pixels) + y * mod->pitch, 0, w);
    // The sheet's outermost rows and columns are skipped so that the four neighbours always fall
    // inside the map.
    for (int32_t y = 1; y < h - 1; ++y) {
        const uint8_t* src = byteRowOf(sheet, y);
        uint8_t* above = static_cast<uint8_t*>(mod->pixels) + static_cast<ptrdiff_t>(y - 1) * mod->pitch;
        uint8_t* here = above + mod->pitch;
        uint8_t* below = here + mod->pitch;
        for (int32_t x = 1; x < w - 1; ++x) {
            // Any non-key pixel counts here, without the blue threshold used in measuring; only
            // the four direct neighbours are marked, not the pixel itself or the diagonals.
            if (palette[src[x]] == TRANS_COLOR) continue;
            above[x] = 1;
            below[x] = 1;
            here[x - 1] = 1;
            here[x + 1] = 1;
        }
    }
    modBitmap = std::move(map);
}

void KWFont::measureGlyphs() {
    const int32_t o = (mods & OUTLINE) != 0 ? 1 : 0;
    SDL_Surface* sheet = bitmap->sdlImagePtr;
    std::array<bool, 256> ink{};
    const std::array<uint32_t, 256> palette = paletteOf(sheet);
    for (int i = 0; i < 256; ++i) {
        // The low byte of the packed colour is its blue component.
        ink[i] = palette[i] != TRANS_COLOR && static_cast<int32_t>(palette[i] & 0xFF) > ALPHA_THRESHOLD;
    }
    std::vector<bool> inkColumn(static_cast<size_t>(cellWidth));
    SurfaceLock lock(sheet, (FunctionName::of() + " lock chars surface failed: %s\n").c_str());
    for (int32_t c = 0; c < 256; ++c) {
        if (c == 32) continue;
        const int32_t x0 = cellWidth * (c % 16);
        const int32_t y0 = cellHeight * (c / 16);
        std::fill(inkColumn.begin(), inkColumn.end(), false);
        // A column is flagged when any row of the cell has ink there, so the glyph's span is the
        // union over all rows.
        for (int32_t y = y0; y < y0 + cellHeight; ++y) {
            const uint8_t* row = byteRowOf(sheet, y) + x0;
            for (int32_t i = 0; i < cellWidth; ++i) {
                if (ink[row[i]]) inkColumn[i] = true;
            }
        }
        auto first = std::find(inkColumn.begin(), inkColumn.end(), true);
        if (first == inkColumn.end()) {
            // A cell without ink draws nothing and does not move the pen.
            cxs[c] = static_cast<int16_t>(x0);
            charWidths[c] = 0;
            continue;
        }
        const int32_t left = x0 + static_cast<int32_t>(first - inkColumn.begin());
        // right is one past the last ink column: with cellWidth 8, code 65 (x0 = 8) and ink in
        // columns 1..5, left is 9, right 14 and the width 6, ink width 5 + 1; an outline font gets
        // offset 8 and width 8.
        const int32_t right =
            x0 + static_cast<int32_t>(inkColumn.rend() - std::find(inkColumn.rbegin(), inkColumn.rend(), true));
        cxs[c] = static_cast<int16_t>(left - o);
        charWidths[c] = static_cast<int8_t>((right + o) - (left - o) + 1);
    }
    cxs[32] = 0;
    charWidths[32] = SPACE;
}

bool KWFont::equals(const std::string& name, int32_t size, int32_t mods) const {
    return filename == name && height == size && this->mods == mods;
}

int32_t KWFont::getLineHeight() const { return lineHeight; }

// Only the low 8 bits index the table, so a code above 255 reads the entry of its low byte.
int32_t KWFont::getXOffset(char32_t ch) const { return cxs[ch & 0xFF]; }

int32_t KWFont::getYOffset(char32_t ch) const {
    // Here the full code is used: code 65 in 16-pixel cells is row 4, giving 64 + lineYStart; the
    // 64-bit product is clamped to int range.
    int64_t y = static_cast<int64_t>(ch / 16) * cellHeight + lineYStart;
    return zun::tools::Convert::clampToInt(y);
}

int32_t KWFont::getWidth(std::string_view text) const {
    int32_t sum = 0;
    for (size_t pos = 0; pos < text.size();) sum += getWidth(zun::tools::Utf8::decode(text, pos));
    return sum;
}

int32_t KWFont::getWidth(std::string_view text, int32_t start, int32_t end) const {
    int32_t sum = 0;
    int32_t index = 0;
    // Decoding stops once index reaches end or the text runs out; code points before start are
    // decoded only to be skipped.
    for (size_t pos = 0; pos < text.size() && index < end; ++index) {
        char32_t ch = zun::tools::Utf8::decode(text, pos);
        if (index >= start) sum += getWidth(ch);
    }
    return sum;
}

int32_t KWFont::getWidth(char32_t ch) const { return ch <= 0xFF ? charWidths[ch] : 0; }

}  // namespace zun::gui
