/*
 * Presents the game's frame. update() draws debug lines, a loading notice and a blinking text
 * cursor. It then saves the pixels under the mouse pointer, paints the pointer, shows the surface
 * and puts the saved pixels back, so the pointer never stays in the buffer for the next frame. It
 * also counts frames and keeps the current and average frame rates to two decimals. The pointer
 * backup is one process-wide surface, grown as needed and rebuilt when the screen's layout
 * changes. Copies use memmove row by row when both surfaces are 32-bit in one layout, and SDL
 * blits otherwise.
 */
#include "kestavel/ScreenBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/util/NumberText.h"
#include "gui/KWComponent.h"
#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "gui/KWRect.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "sdl/SDLWrapper.h"
#include "sdl/SDLWrapperExt.h"
#include "tools/Clock.h"
#include "tools/Convert.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::util::NumberText;
using quilmar::sdl::SDLWrapper;
using quilmar::sdl::SDLWrapperExt;
using zun::gui::KWComponent;
using zun::gui::KWFont;
using zun::gui::KWPointer;
using zun::tools::Logger;

namespace {

// Class name handed to every FrameBuffer base built here.
constexpr const char* SCREEN_BUFFER_CLASS = "zun::kestavel::ScreenBuffer";
constexpr uint32_t INFO_COLOR = 0xFF00FF00u;
constexpr uint32_t LOADING_COLOR = 0xFFFFFFFFu;

// The pointer backup: one surface for the whole process, grown to the largest
// width and height asked for, never shrunk or freed.
struct Backup {
    SDL_Surface* surface = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

Backup& backup() {
    static Backup b;
    return b;
}

// The window given to setGraphics; here it is only stored and returned.
zun::tools::DesktopWindow*& graphics() {
    static zun::tools::DesktopWindow* panel = nullptr;
    return panel;
}

// Cuts the rectangle to the surface; false when nothing is left.
bool clipToSurface(const SDL_Surface* surface, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    // Example: x = −5, w = 20 on a 10-pixel-wide surface becomes x = 0, w = 15, then w = 10.
    if (x < 0) {
        w += x;
        x = 0;
    }
    // Widened to 64 bits so x + w cannot overflow before the comparison.
    if (static_cast<int64_t>(x) + w > surface->w) w = surface->w - x;
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (static_cast<int64_t>(y) + h > surface->h) h = surface->h - y;
    return w > 0 && h > 0;
}

// For the length of one blit, the source's colour key and per-surface alpha
// are switched off, so the blit copies the pixels exactly.
class PlainCopy {
public:
    explicit PlainCopy(SDL_Surface* source)
        : source(source), flags(source->flags), alpha(source->format->alpha), key(source->format->colorkey) {
        // In SDL 1.2, a flag of 0 turns the feature off but keeps the stored alpha or key.
        if (flags & SDL_SRCALPHA) SDL_SetAlpha(source, 0, alpha);
        if (flags & SDL_SRCCOLORKEY) SDL_SetColorKey(source, 0, key);
    }
    ~PlainCopy() {
        // Restores only the flags that were set, including RLE acceleration, with the saved key
        // and alpha.
        if (flags & SDL_SRCCOLORKEY) SDL_SetColorKey(source, flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL), key);
        if (flags & SDL_SRCALPHA) SDL_SetAlpha(source, flags & (SDL_SRCALPHA | SDL_RLEACCEL), alpha);
    }
    PlainCopy(const PlainCopy&) = delete;
    PlainCopy& operator=(const PlainCopy&) = delete;

private:
    SDL_Surface* source;
    Uint32 flags;
    Uint8 alpha;
    Uint32 key;
};

// Copies the w x h pixels at (sx, sy) of src to (dx, dy) of dst with one memcpy
// per row, cut as SDL cuts a blit: to the source surface, then to the
// destination's clip rectangle. Only for 32-bit surfaces of one layout; false
// (nothing done) otherwise or when a surface cannot be locked.
bool copyRows(SDL_Surface* src, int64_t sx, int64_t sy, SDL_Surface* dst, int64_t dx, int64_t dy, int64_t w,
              int64_t h) {
    const SDL_PixelFormat* a = src->format;
    const SDL_PixelFormat* b = dst->format;
    if (a->BytesPerPixel != 4 || b->BytesPerPixel != 4 || a->Rmask != b->Rmask || a->Gmask != b->Gmask ||
        a->Bmask != b->Bmask || a->Amask != b->Amask)
        return false;
    // Trims a span to [lo, hi) on the source or destination coordinate, moving both starts
    // together so they stay paired. Example: sx = −3, n = 10 moves sx and dx by 3 and leaves n =
    // 7.
    auto cut = [](int64_t& from, int64_t& to, int64_t& n, int64_t lo, int64_t hi, bool onSource) {
        int64_t& pos = onSource ? from : to;
        if (pos < lo) {
            n -= lo - pos;
            from += lo - pos;
            to += lo - pos;
        }
        n = std::min(n, hi - (onSource ? from : to));
    };
    cut(sx, dx, w, 0, src->w, true);
    cut(sy, dy, h, 0, src->h, true);
    const SDL_Rect& clip = dst->clip_rect;
    cut(sx, dx, w, clip.x, int64_t{clip.x} + clip.w, false);
    cut(sy, dy, h, clip.y, int64_t{clip.y} + clip.h, false);
    // A span cut to nothing counts as done, without locking either surface.
    if (w <= 0 || h <= 0) return true;
    bool lockSrc = SDL_MUSTLOCK(src), lockDst = SDL_MUSTLOCK(dst);
    if (lockSrc && SDL_LockSurface(src) < 0) return false;
    if (lockDst && SDL_LockSurface(dst) < 0) {
        if (lockSrc) SDL_UnlockSurface(src);
        return false;
    }
    bool done = src->pixels != nullptr && dst->pixels != nullptr;
    if (done) {
        const auto* from = static_cast<const uint8_t*>(src->pixels) + sy * src->pitch + sx * 4;
        auto* to = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch + dx * 4;
        // memmove also copies overlapping rows of one surface correctly.
        for (int64_t r = 0; r < h; ++r)
            std::memmove(to + r * dst->pitch, from + r * src->pitch, static_cast<size_t>(w) * 4);
    }
    if (lockDst) SDL_UnlockSurface(dst);
    if (lockSrc) SDL_UnlockSurface(src);
    return done;
}

SDL_Rect rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    SDL_Rect r;
    // Narrowed to SDL 1.2's 16-bit fields; the callers here pass rectangles already cut to the
    // surface.
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    return r;
}

// T of the frame rates: truncated toward zero to 32 bits, saturating, NaN 0.
float rate(double quotient) { return static_cast<float>(zun::tools::Convert::toInt(quotient) / 100.0); }

}  // namespace

// Uses SDLWrapper's screen size, depth and display surface.
ScreenBuffer::ScreenBuffer()
    : FrameBuffer(SCREEN_BUFFER_CLASS, SDLWrapper::WIDTH, SDLWrapper::HEIGHT, SDLWrapper::DEPTH,
                  SDLWrapper::display()) {}

ScreenBuffer::ScreenBuffer(int32_t width, int32_t height, int32_t depth)
    : FrameBuffer(SCREEN_BUFFER_CLASS, width, height, depth) {}

ScreenBuffer::ScreenBuffer(int32_t width, int32_t height, int32_t depth, SDL_Surface* handle)
    : FrameBuffer(SCREEN_BUFFER_CLASS, width, height, depth, handle) {}

void ScreenBuffer::update() {
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    // Cleared first so the overlays can draw anywhere on the screen.
    resetClipRect();
    if (drawInfoFlag) drawInfoLines(*player);
    if (isLoading) drawString(*KWFont::DEFAULT(), "LOADING, PLEASE WAIT...", 5, 80, LOADING_COLOR);

    int64_t now = zun::tools::Clock::currentTimeMillis();
    drawCursor(now);

    KWPointer& pointer = *KWPointer::getInstance();
    const zun::gui::KWRect& bounds = pointer.getBounds();
    int32_t bx = bounds.getX(), by = bounds.getY(), bw = bounds.getWidth(), bh = bounds.getHeight();
    // Saved before the pointer is painted and restored after present(), both times with the same
    // rectangle, so the next frame starts without the pointer.
    getBackup(bx, by, bw, bh);
    pointer.paint(*this);
    resetClipRect();

    present();
    restoreBackup(bx, by, bw, bh);

    ++frameCnt;
    // The first frame has no earlier time, so the rates start with the second frame.
    if (lastTime > 0) {
        int64_t dt = now - lastTime;
        sumDt += dt;
        // Example: dt = 16 ms gives 100000 / 16 = 6250, so fps shows 62.50.
        fps = rate(100000.0 / static_cast<double>(dt));
        avgFps = rate(static_cast<double>(frameCnt) * 100000.0 / static_cast<double>(sumDt));
    }
    lastTime = now;
}

// The window argument is ignored.
void ScreenBuffer::update(zun::tools::DesktopWindow*) { update(); }

// Only shows the surface: no overlays, cursor, pointer or frame count.
void ScreenBuffer::updateLite(zun::tools::DesktopWindow*) { present(); }

void ScreenBuffer::present() { SDLWrapper::update(sdlSurfacePtr); }

void ScreenBuffer::drawInfoLines(const Player& player) {
    const KWFont& font = *KWFont::DEFAULT();
    const std::string lines[] = {
        "FPS: " + NumberText::toString(fps),
        "avg FPS: " + NumberText::toString(avgFps),
        std::string("xray: ") + (Map::isPlayerOccluded ? "true" : "false") +
            ", cell updates: " + std::to_string(FrameBuffer::cellUpdates),
        "xRest: " + std::to_string(Map::restPlayerX) + ", yRest: " + std::to_string(Map::restPlayerY) +
            ", zRest: " + std::to_string(Map::restPlayerZ),
        "clicked z: " + std::to_string(Map::clickedZ),
        "Pos: " + std::to_string(player.getXIndex()) + "/" + std::to_string(player.getZIndex()) + ", " +
            std::to_string(player.getY()),
        "Particles: " + std::to_string(Map::getNumParticles()),
    };
    // Lines start at y = 5 and are 15 pixels apart.
    int32_t y = 5;
    for (const std::string& line : lines) {
        drawString(font, line, 5, y, INFO_COLOR);
        y += 15;
    }
}

void ScreenBuffer::drawCursor(int64_t now) {
    KWComponent* focus = KWComponent::getFocusOwner();
    if (focus == nullptr || !focus->hasCursor()) return;
    // Toggles only after the focus owner's cursor delay has passed; one toggle draws the cursor,
    // the next repaints the component to erase it.
    if (now - lastCursorTime <= focus->getCursorDelay()) return;
    lastCursorTime = now;
    cursorDrawn = !cursorDrawn;
    if (cursorDrawn)
        focus->drawCursor(*this);
    else
        focus->repaint();
}

void ScreenBuffer::getBackup(int32_t x, int32_t y, int32_t w, int32_t h) {
    nativeGetBackup(sdlSurfacePtr, x, y, w, h);
}

void ScreenBuffer::restoreBackup(int32_t x, int32_t y, int32_t w, int32_t h) {
    nativeRestoreBackup(sdlSurfacePtr, x, y, w, h);
}

void ScreenBuffer::setLoading(bool flag) {
    // Draws a frame at once, so the notice appears or vanishes without waiting for the loop.
    isLoading = flag;
    ScreenBuffer* sb = Kestavel::getEngine()->getScreenBuffer();
    if (sb != nullptr) sb->update();
}

bool ScreenBuffer::drawInfo() { return drawInfoFlag; }
void ScreenBuffer::setDrawInfo(bool flag) { drawInfoFlag = flag; }
int32_t ScreenBuffer::getFrameCnt() { return frameCnt; }
void ScreenBuffer::setGraphics(zun::tools::DesktopWindow* panel) { graphics() = panel; }
zun::tools::DesktopWindow* ScreenBuffer::getGraphics() { return graphics(); }

void ScreenBuffer::nativeGetBackup(SDL_Surface* surface, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (surface == nullptr || !clipToSurface(surface, x, y, w, h)) return;
    Backup& b = backup();
    const SDL_PixelFormat* f = surface->format;
    // A backup in another layout (a second screen buffer) would convert the pixels; it is made anew.
    bool sameLayout = b.surface != nullptr && b.surface->format->Rmask == f->Rmask &&
                      b.surface->format->Gmask == f->Gmask && b.surface->format->Bmask == f->Bmask &&
                      b.surface->format->Amask == f->Amask;
    // Each dimension grows on its own: backups of 32×32 and then 16×48 leave a 32×48 surface.
    if (static_cast<uint32_t>(w) > b.width || static_cast<uint32_t>(h) > b.height || !sameLayout) {
        if (static_cast<uint32_t>(w) > b.width) b.width = static_cast<uint32_t>(w);
        if (static_cast<uint32_t>(h) > b.height) b.height = static_cast<uint32_t>(h);
        if (b.surface != nullptr) SDL_FreeSurface(b.surface);
        b.surface = SDL_CreateRGBSurface(SDL_HWSURFACE, static_cast<int>(b.width), static_cast<int>(b.height), 32,
                                         f->Rmask, f->Gmask, f->Bmask, f->Amask);
        // The backup is copied back as it is, alpha channel included.
        if (b.surface != nullptr) SDL_SetAlpha(b.surface, 0, SDL_ALPHA_OPAQUE);
    }
    SDL_Rect from = rect(x, y, w, h);
    SDL_Rect to = rect(0, 0, w, h);
    int result = -1;
    if (b.surface != nullptr) {
        // The same layout is a plain row copy; another one goes through SDL.
        if (copyRows(surface, x, y, b.surface, 0, 0, w, h)) {
            result = 0;
        } else {
            // With key and alpha off, the blit stores the raw pixels instead of blending them onto
            // the backup.
            PlainCopy plain(surface);
            result = SDL_BlitSurface(surface, &from, b.surface, &to);
        }
    }
    // Also reached when the surface could not be created; SDL_GetError then gives the cause.
    if (result < 0)
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::ScreenBuffer::nativeGetBackup() failed: %s",
                               SDL_GetError());
}

void ScreenBuffer::nativeRestoreBackup(SDL_Surface* surface, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (surface == nullptr || !clipToSurface(surface, x, y, w, h)) return;
    SDL_Surface* saved = backup().surface;
    SDL_Rect from = rect(0, 0, w, h);
    SDL_Rect to = rect(x, y, w, h);
    // A backup without key or alpha of the screen's layout is copied back row by row.
    bool plain = saved != nullptr && (saved->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == 0;
    // If the row copy refuses, it falls through to a blit.
    if (plain && copyRows(saved, 0, 0, surface, x, y, w, h)) return;
    if (saved == nullptr || SDL_BlitSurface(saved, &from, surface, &to) < 0)
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::ScreenBuffer::nativeRestoreBackup() failed: %s",
                               saved == nullptr ? "no backup" : SDL_GetError());
}

// Null before the first backup or after a failed creation.
SDL_Surface* ScreenBuffer::getBackupSurface() { return backup().surface; }

// The pointer backup surface is left as it is.
void ScreenBuffer::resetForTests() {
    frameCnt = 0;
    drawInfoFlag = false;
    isLoading = false;
    graphics() = nullptr;
}

}  // namespace zun::kestavel
