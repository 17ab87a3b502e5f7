#pragma once

#include <memory>
#include <vector>

namespace zun::tools {
class DesktopWindow;
}

namespace zun::gui::event {
class KWEventQueue;
}

namespace zun::network::client {
class NetworkClient;
}

namespace zun::kestavel {

class SubLoopInterface;

// The endless main loop of the program: per iteration the toolkit's timers
// and input, the network poll, the application's sub-loops and one painted
// and presented frame, without ever sleeping.
class GameLoop {
public:
    // The root container must exist: its screen buffer's background becomes
    // opaque magenta, and the program's event queue is created.
    explicit GameLoop(zun::tools::DesktopWindow* panel = nullptr);
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    zun::gui::event::KWEventQueue& getQueue() const { return *queue; }

    // The connection polled by every later iteration.
    void setClient(std::shared_ptr<zun::network::client::NetworkClient> networkClient);
    const std::shared_ptr<zun::network::client::NetworkClient>& getClient() const { return client; }
    // The next iteration repaints the whole root container first.
    void updateUI() { updateUIRequested = true; }
    // Appended; duplicates run once per registration. Not owned.
    void addSubLoop(SubLoopInterface* loop);
    // Removes the first registration of that loop.
    void removeSubLoop(SubLoopInterface* loop);

    // Called on the loop's thread, at the start of the next iteration, once for
    // each SIGINT or SIGTERM that arrived (TerminationSignals); without one they change nothing.
    using StopHandler = void (*)();
    void setStopHandler(StopHandler handler) { stopHandler = handler; }
    // Called on the loop's thread at the start of every iteration, after the
    // stop handler: the application's check on an end it awaits.
    void setStopCheck(StopHandler check) { stopCheck = check; }

    // One iteration.
    void update();
    // update() for ever; an exception that escapes an iteration leaves it.
    [[noreturn]] void go();

private:
    zun::gui::event::KWEventQueue* queue;
    std::shared_ptr<zun::network::client::NetworkClient> client;
    bool updateUIRequested = false;
    StopHandler stopHandler = nullptr;
    StopHandler stopCheck = nullptr;
    std::vector<SubLoopInterface*> subLoops;
};

}  // namespace zun::kestavel
