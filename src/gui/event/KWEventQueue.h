#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "gui/event/KWEvent.h"

namespace zun::tools {
class DesktopWindow;
}

namespace zun::gui::event {

// The toolkit's input step: once per game-loop iteration it takes at most
// MAX_POLLS events from SDL's queue and routes them into the root container.
// One queue exists per program; the game loop creates it.
class KWEventQueue {
public:
    static constexpr int32_t MAX_POLLS = 20;

    // The panel is a desktop window, ignored on the SDL display.
    explicit KWEventQueue(zun::tools::DesktopWindow* panel);
    KWEventQueue(const KWEventQueue&) = delete;
    KWEventQueue& operator=(const KWEventQueue&) = delete;

    // Makes the program's queue (replacing an earlier one) and returns it.
    static KWEventQueue& create(zun::tools::DesktopWindow* panel);
    // The program's queue, made without a panel on first use.
    static KWEventQueue& getInstance();
    // Drops the program's queue (tests only).
    static void resetForTests();

    // The input step of one iteration.
    void processEvents();
    // Takes and dispatches SDL events: at most MAX_POLLS; a wheel step or an
    // unknown mouse button ends the batch; key releases are ignored; other
    // event types are reported on standard output.
    void processSDLEvents();

    // The forwarding steps into the root container (absolute coordinates).
    // A key press fires its accelerator, if any, before the tree gets it.
    void dispatchKeyPressed(int32_t keyCode, uint16_t ch);
    void dispatchMouseEvent(int32_t id, int32_t x, int32_t y, int32_t mods);
    void dispatchMouseMotionEvent(int32_t id, int32_t x, int32_t y, int32_t mods);
    void dispatchMouseWheelEvent(int32_t incr, int32_t x, int32_t y);

    // A lock-guarded first-in first-out queue for feeding events from another
    // thread; the game does not use it.
    void addEvent(std::unique_ptr<KWEvent> event);
    // The oldest queued event, or null.
    std::unique_ptr<KWEvent> pollEvent();

private:
    std::mutex lock;
    std::deque<std::unique_ptr<KWEvent>> events;
};

}  // namespace zun::gui::event
