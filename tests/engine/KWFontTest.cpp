/*
 * Exercises the bitmap font built from a 256 x 256 indexed glyph sheet of 16 x 16-pixel cells, one
 * cell per low byte of a code point, read from the sample theme's fonts folder as name_size.png.
 * Ink is any pixel whose blue exceeds 150. A glyph's x offset is its cell column plus its first
 * ink column, its width is one more than its ink span, and its y offset is its cell row plus
 * lineYStart. The OUTLINE style widens inked glyphs by two, starts them one pixel further left and
 * up, and adds an 8-bit outline map. Fonts are cached per name, size and style, and a sheet that
 * is missing or not indexed ends the process with code 255.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"

using zun::gui::KWFont;

namespace {

// A 256 x 256 glyph sheet (16 x 16 cells) of a few hand-placed pixels.
class Sheet {
public:
    // These are palette indices. Index 0 holds the key colour, which counts as neither ink nor
    // outline source, and the two greys sit on either side of the blue threshold: 150 is not ink,
    // 151 is.
    static constexpr uint8_t KEY = 0, WHITE = 1, RED = 2, GREY150 = 3, GREY151 = 4;

    Sheet() : indices(256 * 256, KEY) {}
    // Sets pixel (x, y) of the cell of code c.
    Sheet& set(int c, int x, int y, uint8_t index) {
        // Code c has cell column c % 16 and cell row c / 16, each 16 pixels. 'A' (65) is cell (1,
        // 4), so its pixel (2, 5) is byte (64 + 5) * 256 + 16 + 2.
        indices[(c / 16 * 16 + y) * 256 + c % 16 * 16 + x] = index;
        return *this;
    }
    // Writes the sheet as the font name_10.png of the sample theme.
    void write(const std::string& name) const {
        // The palette entries follow the order of the index constants above.
        std::vector<uint32_t> palette{0xFFFF00FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF969696, 0xFF979797};
        testsupport::writeFile(testsupport::InSampleRoot::fontsFolder() + name + "_10.png",
                               testsupport::PngWriter::indexed(256, 256, palette, indices));
    }

    std::vector<uint8_t> indices;
};

class KWFontTest : public ::testing::Test {
protected:
    // The threadsafe style makes gtest re-run the test binary for each EXPECT_EXIT below instead
    // of forking the running process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    testsupport::InSampleRoot inRoot;
};

TEST_F(KWFontTest, GeneratedSheetsMeasureEveryPrintableGlyph) {
    for (int size : {6, 8, 10}) {
        SCOPED_TRACE(size);
        auto font = KWFont::getInstance("Arial", size);
        ASSERT_TRUE(font->bitmap->isIndexed());
        EXPECT_EQ(font->bitmap->width, 256);
        // The line height is 13/10 of the size in integer arithmetic, so 13 at size 10. Glyphs
        // start (16 - size) / 2 rows into their cell, so 3 rows at size 10.
        EXPECT_EQ(font->getLineHeight(), size * 13 / 10);
        EXPECT_EQ(font->lineYStart, (16 - size) / 2);
        EXPECT_EQ(font->modBitmap, nullptr);
        // Every printable ASCII code must have a glyph 2 to 15 pixels wide that lies inside its
        // own cell.
        for (char32_t c = 33; c < 127; ++c) {
            EXPECT_GE(font->getWidth(c), 2) << static_cast<char>(c);
            EXPECT_LE(font->getWidth(c), 15) << static_cast<char>(c);
            EXPECT_EQ(font->getXOffset(c) / 16, static_cast<int32_t>(c % 16)) << "offset in the glyph's own cell";
            EXPECT_EQ(font->getYOffset(c), static_cast<int32_t>(c / 16) * 16 + font->lineYStart);
        }
        EXPECT_GT(font->getWidth(U'W'), font->getWidth(U'i'));
        EXPECT_GT(font->getWidth(U'\u00E9'), 0) << "Latin-1 letters have glyphs";
        // The space is not measured from the sheet and gets the fixed SPACE width. Code 1 has no
        // ink, so its width is 0.
        EXPECT_EQ(font->getWidth(U' '), KWFont::SPACE);
        EXPECT_EQ(font->getWidth(char32_t{1}), 0) << "control codes have no ink";
    }
    auto font = KWFont::getInstance("Arial", 10);
    int32_t a = font->getWidth(U'a'), b = font->getWidth(U'b'), e = font->getWidth(U'\u00E9');
    EXPECT_EQ(font->getWidth(""), 0);
    EXPECT_EQ(font->getWidth("ab a"), a + b + KWFont::SPACE + a);
    // Code points, not bytes: é is two bytes, € three and has no glyph.
    EXPECT_EQ(font->getWidth("\u00E9\u20ACab"), e + a + b);
    EXPECT_EQ(font->getWidth(U'\u20AC'), 0);
    // The (from, to) range counts code points and stops before to, so 1 to 3 covers the euro sign
    // and 'a'. An end past the string is cut at its length, so 2 to 99 gives 'a' and 'b'.
    EXPECT_EQ(font->getWidth("\u00E9\u20ACab", 1, 3), a);
    EXPECT_EQ(font->getWidth("\u00E9\u20ACab", 0, 1), e);
    EXPECT_EQ(font->getWidth("\u00E9\u20ACab", 3, 3), 0);
    EXPECT_EQ(font->getWidth("\u00E9\u20ACab", 2, 99), a + b);
}

// The numerals of the generated sheets read at 1:1: at least as tall as the
// table says, standing on one baseline, drawn in whole pixels of full ink, and
// no two of the look-alikes (3, 5, 9, 0, 6, 8) alike.
TEST_F(KWFontTest, GeneratedNumeralsAreTallSharpAndDistinct) {
    // Each generated size is paired with the least ink height its numerals must reach.
    const struct {
        int size, minHeight;
    } sheets[] = {{6, 6}, {8, 6}, {10, 7}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.size);
        auto font = KWFont::getInstance("Arial", sheet.size);
        std::map<char, std::string> shapes;
        std::set<int> baselines;
        for (char digit = '0'; digit <= '9'; ++digit) {
            SCOPED_TRACE(digit);
            const int32_t x0 = font->getXOffset(static_cast<char32_t>(digit));
            const int32_t y0 = font->getYOffset(static_cast<char32_t>(digit));
            const int32_t w = font->getWidth(static_cast<char32_t>(digit));
            int top = -1, bottom = -1;
            std::string& shape = shapes[digit];
            // Each digit's cell is scanned over the line height and the glyph width, adding '#' or
            // '.' per pixel and '/' per row, so the strings compare whole shapes.
            for (int y = 0; y < font->getLineHeight(); ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint32_t rgb = font->bitmap->getPixel(x0 + x, y0 + y) & 0xFFFFFF;
                    // The shape string uses the measuring ink rule, but top, bottom and the colour
                    // check below count every non-key pixel.
                    const bool ink = rgb != 0xFF00FF && (rgb & 0xFF) > 150;
                    shape += ink ? '#' : '.';
                    if (rgb == 0xFF00FF) continue;
                    // Every non-key pixel must be pure white, so any antialiased edge fails.
                    EXPECT_EQ(rgb, 0xFFFFFFu) << "a grey edge at " << x << ", " << y;
                    if (top < 0) top = y;
                    bottom = y;
                }
                shape += '/';
            }
            EXPECT_GE(bottom - top + 1, sheet.minHeight);
            // Each digit's last inked row is collected, and a single entry means the numerals
            // share one baseline.
            baselines.insert(bottom);
        }
        EXPECT_EQ(baselines.size(), 1u) << "every numeral ends on the same row";
        const std::string alike = "359068";
        for (size_t i = 0; i < alike.size(); ++i)
            for (size_t j = i + 1; j < alike.size(); ++j)
                EXPECT_NE(shapes[alike[i]], shapes[alike[j]]) << alike[i] << " and " << alike[j];
    }
}

TEST_F(KWFontTest, ASecondRequestRecyclesTheCachedFont) {
    testsupport::LogCapture log;
    auto first = KWFont::getInstance("Arial", 10);
    auto second = KWFont::getInstance("Arial", 10, KWFont::PLAIN);
    // Leaving out the style means PLAIN, so both requests get one cached object, and the log shows
    // that style as 0.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, KWFont::DEFAULT()) << "the default font is the first in the cache";
    EXPECT_NE(log.lines().find("INFO:   -=*> Font recycled: Arial, 10, 0"), std::string::npos) << log.lines();

    auto outlined = KWFont::getInstance("Arial", 10, KWFont::OUTLINE);
    EXPECT_NE(outlined, first);
    ASSERT_NE(outlined->modBitmap, nullptr);
    // The outlined font is one row taller and starts one row higher than the plain one (14 and 2
    // against 13 and 3). Each inked glyph gains a column on both sides.
    EXPECT_EQ(outlined->getLineHeight(), 14);
    EXPECT_EQ(outlined->lineYStart, 2);
    EXPECT_EQ(outlined->getWidth(U'a'), first->getWidth(U'a') + 2);
    EXPECT_EQ(outlined->getXOffset(U'a'), first->getXOffset(U'a') - 1);
    EXPECT_EQ(outlined->getWidth(U' '), KWFont::SPACE);
    // OUTLINE is cached on its own under style 1, as the second log line shows.
    EXPECT_EQ(KWFont::getInstance("Arial", 10, KWFont::OUTLINE), outlined);
    EXPECT_NE(log.lines().find("INFO:   -=*> Font recycled: Arial, 10, 1"), std::string::npos);
    // equals compares names exactly, so "arial" does not match "Arial".
    EXPECT_FALSE(first->equals("arial", 10, 0)) << "names are case-sensitive";
}

TEST_F(KWFontTest, MeasuresInkByTheBlueThreshold) {
    Sheet sheet;
    // 'A' is cell (1, 4). Its five ink pixels in row 5 span columns 2 to 6, which measures as
    // width 6.
    for (int x = 2; x <= 6; ++x) sheet.set('A', x, 5, Sheet::WHITE);  // ink in columns 2 to 6
    sheet.set('B', 4, 4, Sheet::RED);                                 // no blue: not ink
    sheet.set('C', 1, 3, Sheet::GREY150).set('C', 3, 3, Sheet::GREY151).set('C', 9, 9, Sheet::GREY150);
    sheet.set(' ', 3, 3, Sheet::WHITE);  // the space is never measured
    sheet.write("Measure");

    struct Case {
        char32_t ch;
        int32_t width, xOffset, widthOutlined, xOffsetOutlined;
    };
    // The outlined values add 2 to the width and take 1 from the x offset only where a glyph has
    // ink. 'B' keeps width 0 at its cell start 32, and the space keeps width 3 at offset 0.
    const Case cases[] = {
        {U'A', 6, 16 + 2, 8, 16 + 1},  // 'A' lies in cell column 1
        {U'B', 0, 32, 0, 32},          // a cell without ink draws nothing
        {U'C', 2, 48 + 3, 4, 48 + 2},  // only blue 151 counts
        {U' ', 3, 0, 3, 0},
    };
    auto plain = KWFont::getInstance("Measure", 10);
    auto outlined = KWFont::getInstance("Measure", 10, KWFont::OUTLINE);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.ch));
        EXPECT_EQ(plain->getWidth(c.ch), c.width);
        EXPECT_EQ(plain->getXOffset(c.ch), c.xOffset);
        EXPECT_EQ(outlined->getWidth(c.ch), c.widthOutlined);
        EXPECT_EQ(outlined->getXOffset(c.ch), c.xOffsetOutlined);
    }
    // Cell row 4 gives 64, plus lineYStart, which is 3 plain and 2 outlined.
    EXPECT_EQ(plain->getYOffset(U'A'), 4 * 16 + 3);
    EXPECT_EQ(outlined->getYOffset(U'A'), 4 * 16 + 2);
    // 321 shares its low byte with 'A' and so reads the same cell, but its measured width is 0.
    EXPECT_EQ(plain->getXOffset(U'A' + 256), plain->getXOffset(U'A')) << "low 8 bits of the code";
    EXPECT_EQ(plain->getWidth(U'A' + 256), 0);
}

TEST_F(KWFontTest, OutlineMapMarksTheFourNeighboursOfEveryNonKeyPixel) {
    Sheet sheet;
    // Any non-key colour feeds the outline map, even one that is not ink.
    sheet.set('B', 4, 4, Sheet::RED);  // not ink, but an outline source
    // Code 0 is cell (0, 0), so x = 0 lies on the sheet's left edge.
    sheet.set(0, 0, 5, Sheet::WHITE);  // on the sheet's border: never a source
    sheet.write("Outline");
    auto font = KWFont::getInstance("Outline", 10, KWFont::OUTLINE);
    ASSERT_NE(font->modBitmap, nullptr);
    const zun::image::Bitmap& map = *font->modBitmap;
    EXPECT_EQ(map.name, "modmap");
    EXPECT_EQ(map.transparency, zun::image::Bitmap::TRANS_COLOR_KEY);
    EXPECT_EQ(map.width, 256);
    EXPECT_EQ(map.height, 256);
    ASSERT_NE(map.sdlImagePtr, nullptr);
    SDL_Surface* s = map.sdlImagePtr;
    ASSERT_EQ(s->format->BitsPerPixel, 8);
    EXPECT_EQ(map.getPixel(0, 0), 0xFFFF00FFu) << "index 0 is the key";
    // Reads the raw 8-bit index, stepping rows by the surface pitch, which can be larger than the
    // width.
    auto index = [&](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x]; };
    // 'B' (66) is cell column 2, row 4, so its pixel (4, 4) sits at (36, 68).
    const int bx = 32 + 4, by = 64 + 4;  // 'B' is cell (2, 4)
    int marked = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) marked += index(x, y) != 0;
    // Only the four neighbours of 'B' are marked, and the edge pixel of code 0 adds none.
    EXPECT_EQ(marked, 4);
    EXPECT_EQ(index(bx, by - 1), 1);
    EXPECT_EQ(index(bx, by + 1), 1);
    EXPECT_EQ(index(bx - 1, by), 1);
    EXPECT_EQ(index(bx + 1, by), 1);
    EXPECT_EQ(index(bx, by), 0) << "the source itself is not marked";
    EXPECT_EQ(map.getPixel(bx + 1, by), 0xFF000000u) << "index 1 is black";
}

TEST_F(KWFontTest, ASheetThatCannotBeLoadedEndsTheStart) {
    // errorsToStandardError sends the error log to stderr inside the child process, so EXPECT_EXIT
    // can match the message with the path the loader tried.
    EXPECT_EXIT((testsupport::errorsToStandardError(), KWFont::getInstance("Missing", 10)),
                ::testing::ExitedWithCode(255),
                "Font 'Missing' could not be read: cannot load the glyph sheet "
                "data/gui/default/fonts/Missing_10.png");
}

TEST_F(KWFontTest, ASheetThatIsNotIndexedEndsTheStart) {
    // A 32 x 32 RGB sheet loads but is rejected for not being indexed.
    testsupport::writeFile(testsupport::InSampleRoot::fontsFolder() + "Rgb_10.png",
                           testsupport::PngWriter::rgb(32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF), false));
    EXPECT_EXIT((testsupport::errorsToStandardError(), KWFont::getInstance("Rgb", 10)), ::testing::ExitedWithCode(255),
                "Font 'Rgb' could not be read: it has to be in indexed mode");
}

TEST_F(KWFontTest, TheDefaultFontNeedsItsSheet) {
    testsupport::TempDir empty;
    // With no data folder under the working directory, DEFAULT() has to load Arial at size 10 and
    // fails like any other missing sheet.
    std::filesystem::current_path(empty.path());  // no data folder
    EXPECT_EXIT((testsupport::errorsToStandardError(), KWFont::DEFAULT()), ::testing::ExitedWithCode(255),
                "Font 'Arial' could not be read: cannot load the glyph sheet "
                "data/gui/default/fonts/Arial_10.png");
}

}  // namespace
