#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "gui/KWContainer.h"
#include "gui/KWPointer.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Model.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace testsupport {

// Opens the dummy display, lowers the log to warnings and starts the container
// and pointer state afresh; false when the display did not open.
inline bool startToolkit() {
    if (!startDisplay()) return false;
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    zun::gui::KWContainer::resetForTests();
    zun::gui::KWPointer::resetForTests();
    return true;
}

// Undoes startToolkit: pointer and container state afresh, the log back at
// INFO. The engine view's player, the item types and the model cache go too:
// objects built from the sample data hold surfaces that must be freed while
// the display is still up.
inline void endToolkit() {
    zun::kestavel::Kestavel::getEngine()->resetForTests();
    zun::kestavel::ItemType::resetForTests();
    zun::kestavel::Model::resetForTests();
    zun::gui::KWPointer::resetForTests();
    zun::gui::KWContainer::resetForTests();
    zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO);
}

// The words of a plane's surface, read and written directly.
inline uint32_t& wordAt(zun::kestavel::FrameBuffer& fb, int x, int y) {
    SDL_Surface* s = fb.sdlSurfacePtr;
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch)[x];
}

// The colour of a plane's pixel without its top byte.
inline uint32_t rgbAt(zun::kestavel::FrameBuffer& fb, int x, int y) { return wordAt(fb, x, y) & 0xFFFFFFu; }

inline void fillWords(zun::kestavel::FrameBuffer& fb, uint32_t value) {
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) wordAt(fb, x, y) = value;
}

// Every word of the plane, row by row.
inline std::vector<uint32_t> allWords(zun::kestavel::FrameBuffer& fb) {
    std::vector<uint32_t> words;
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) words.push_back(wordAt(fb, x, y));
    return words;
}

// Fills the plane with a pattern that differs from word to word.
inline void fillPattern(zun::kestavel::FrameBuffer& fb, uint32_t seed) {
    uint32_t v = seed;
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) {
            v = v * 1664525u + 1013904223u;
            wordAt(fb, x, y) = v;
        }
}

// An opaque in-memory ARGB bitmap of one colour; each column may take its own
// colour from columns (cycled).
inline std::shared_ptr<zun::image::Bitmap> solidBitmap(const std::string& name, int w, int h,
                                                       std::vector<uint32_t> columns) {
    auto pixels = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) (*pixels)[static_cast<size_t>(y) * w + x] = columns[x % columns.size()];
    return std::make_shared<zun::image::Bitmap>(name, w, h, pixels, zun::image::Bitmap::TRANS_OPAQUE);
}

inline std::shared_ptr<zun::image::Bitmap> solidBitmap(const std::string& name, int w, int h, uint32_t color) {
    return solidBitmap(name, w, h, std::vector<uint32_t>{color});
}

// A test that paints one widget at a time on a 120 x 120 plane, with the
// sample theme as the working folder.
class PaintPlaneTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(displayStarted); }
    // Clears the plane to black, then paints the widget as a w x h box at
    // (x, y) over the background colour bg.
    void paintAt(zun::gui::KWComponent& widget, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t bg) {
        fillWords(fb, 0xFF000000u);
        widget.setBounds(x, y, w, h);
        widget.setBgColor(bg);
        widget.repaint();
        widget.paint(fb);
    }
    uint32_t rgb(int x, int y) { return rgbAt(fb, x, y); }

    // Before any plane: the display must be open when a plane is made.
    bool displayStarted = startDisplay();
    InSampleRoot theme;
    zun::kestavel::FrameBuffer fb{120, 120, 32};
};

}  // namespace testsupport
