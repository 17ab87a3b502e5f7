#pragma once

#include <cstdint>

#include "kestavel/FrameBuffer.h"

struct SDL_Surface;

namespace zun::tools {
class DesktopWindow;
}

namespace zun::kestavel {

class Player;

// The plane that is the window: the root container paints into it, and once
// per game-loop iteration update() adds what lies over everything (statistics
// overlay, loading text, text cursor, mouse pointer), presents the frame,
// takes the pointer away again and counts frames. The frame counter is the
// program's frame clock.
class ScreenBuffer : public FrameBuffer {
public:
    // The window plane: 1024 x 768 x 32 over the display surface.
    ScreenBuffer();
    // A screen buffer over a surface of its own (not the display).
    ScreenBuffer(int32_t width, int32_t height, int32_t depth);
    // Over the given surface, which it does not free.
    ScreenBuffer(int32_t width, int32_t height, int32_t depth, SDL_Surface* handle);

    // Presents one frame: overlay, loading text, cursor blink, pointer over a
    // saved backup, flip, restore, counters and rates.
    virtual void update();
    // The same; the desktop panel is not used.
    virtual void update(zun::tools::DesktopWindow* graphics);
    // Presents the display surface and nothing else.
    virtual void updateLite(zun::tools::DesktopWindow* graphics);

    // The text-cursor blink step of the focus owner at time now (ms).
    void drawCursor(int64_t now);
    // Save and restore a rectangle of this plane through the pointer backup.
    void getBackup(int32_t x, int32_t y, int32_t w, int32_t h);
    void restoreBackup(int32_t x, int32_t y, int32_t w, int32_t h);

    // Sets the loading flag and presents a frame at once through the engine
    // view's screen buffer, so the text shows during a slow load.
    static void setLoading(bool flag);
    static bool drawInfo();
    static void setDrawInfo(bool flag);
    static int32_t getFrameCnt();
    // The desktop panel of a desktop-window presentation; never set on SDL.
    static void setGraphics(zun::tools::DesktopWindow* graphics);
    static zun::tools::DesktopWindow* getGraphics();

    // Copies the rectangle of the surface, clipped to it, to the top-left corner
    // of the process-wide backup surface, growing it when too small. An empty
    // rectangle after clipping is not saved.
    static void nativeGetBackup(SDL_Surface* surface, int32_t x, int32_t y, int32_t w, int32_t h);
    // Copies the backup's top-left part back to the clipped rectangle.
    static void nativeRestoreBackup(SDL_Surface* surface, int32_t x, int32_t y, int32_t w, int32_t h);
    // The backup surface, null before the first backup (for tests).
    static SDL_Surface* getBackupSurface();
    // Counters and flags back to their start values (tests only).
    static void resetForTests();

    // Class-wide state, read directly by the frame clock's users.
    static inline int32_t frameCnt = 0;
    static inline bool drawInfoFlag = false;
    static inline bool isLoading = false;

    // Per-instance frame statistics.
    int64_t sumDt = 0;
    int64_t lastTime = 0;
    int64_t lastCursorTime = 0;
    float fps = 0.0f;
    float avgFps = 0.0f;
    // Whether the text cursor is currently drawn.
    bool cursorDrawn = false;

protected:
    // Step 8 of update(): shows the plane (SDLWrapper::update on its surface).
    virtual void present();
    // The statistics overlay, seven lines at the top left.
    void drawInfoLines(const Player& player);
};

}  // namespace zun::kestavel
