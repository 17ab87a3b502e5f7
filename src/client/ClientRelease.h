#pragma once

namespace quilmar::client {

// What the client frees on its way out: the class-wide caches, images and
// surfaces it keeps for its whole life, whose holders free nothing when they
// are destroyed. Run by the one exit function, so that a leak check at the
// end of the process finds only real leaks.
class ClientRelease {
public:
    // Makes run() the exit's release hook.
    static void install();
    // Frees the world objects, the views and every image cache.
    static void run();
};

}  // namespace quilmar::client
