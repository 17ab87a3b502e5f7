// Temporary game-loop iteration so the client runs before the frame pipeline's
// loop lands; this file goes when the real one does.
#include <cstdlib>

#include "gui/KWContainer.h"
#include "gui/event/KWEventQueue.h"
#include "kestavel/GameLoop.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/SubLoopInterface.h"
#include "network/client/NetworkClient.h"

namespace zun::kestavel {

// Stores the client that update() polls each tick; a null client is skipped there.
void GameLoop::setClient(std::shared_ptr<zun::network::client::NetworkClient> networkClient) {
    client = std::move(networkClient);
}

void GameLoop::addSubLoop(SubLoopInterface* loop) { subLoops.push_back(loop); }

void GameLoop::removeSubLoop(SubLoopInterface* loop) {
    for (auto it = subLoops.begin(); it != subLoops.end(); ++it)
        if (*it == loop) {
            // Only the first match is erased and the search stops; a loop added twice stays in the
            // list once.
            subLoops.erase(it);
            return;
        }
}

// One tick, in this order: timers, queued GUI events, network events, then each sub-loop's action.
// Only after all of these does it repaint the root and present its screen buffer, so painting sees
// this tick's state.
void GameLoop::update() {
    zun::gui::KWComponent::processTimerEvent();
    queue->processEvents();
    if (client) client->processEvent();
    // The loop is indexed and re-reads size() on each pass, so a sub-loop added during an action
    // still runs this tick.
    for (size_t i = 0; i < subLoops.size(); ++i) subLoops[i]->action();
    zun::gui::KWContainer* root = zun::gui::KWContainer::getRoot();
    // Without a root container or a screen buffer, the tick ends after the logic and nothing is
    // drawn.
    if (root == nullptr) return;
    ScreenBuffer* screen = root->getScreenBuffer();
    if (screen == nullptr) return;
    root->repaint();
    root->paint(*screen);
    screen->update();
}

void GameLoop::go() {
    // Never returns, and there is no wait between ticks.
    for (;;) update();
}

}  // namespace zun::kestavel
