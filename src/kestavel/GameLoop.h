#pragma once

namespace zun::tools {
class DesktopWindow;
}

namespace zun::gui::event {
class KWEventQueue;
}

namespace zun::kestavel {

// The endless main loop of the program. For now it only sets up the toolkit:
// the root's screen buffer background and the one input queue.
class GameLoop {
public:
    // The root container must exist: its screen buffer's background becomes
    // opaque magenta, and the program's event queue is created.
    explicit GameLoop(zun::tools::DesktopWindow* panel = nullptr);
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    zun::gui::event::KWEventQueue& getQueue() const { return *queue; }

private:
    zun::gui::event::KWEventQueue* queue;
};

}  // namespace zun::kestavel
