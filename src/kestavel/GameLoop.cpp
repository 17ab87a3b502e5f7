/*
 * Runs the program's main loop. The constructor tints the root screen buffer's background and
 * creates the event queue. Each update() then does the following, in this order: it handles
 * pending stop signals and the stop check, does a requested full repaint, runs toolkit timers and
 * queued events, polls the network client, runs every registered sub-loop and repaints the engine.
 * Last, it paints the root into its screen buffer and presents it. go() repeats update() with no
 * pause.
 */
#include "kestavel/GameLoop.h"

#include <algorithm>

#include "gui/KWContainer.h"
#include "gui/event/KWEventQueue.h"
#include "kestavel/Kestavel.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/SubLoopInterface.h"
#include "network/client/NetworkClient.h"
#include "tools/TerminationSignals.h"

namespace zun::kestavel {

GameLoop::GameLoop(zun::tools::DesktopWindow* panel) {
    zun::gui::KWContainer* root = zun::gui::KWContainer::getRoot();
    if (root != nullptr) {
        if (ScreenBuffer* screen = root->getScreenBuffer()) screen->setBGColor(0xFF00FFu);
    }
    // update() dereferences queue without a check, so it must be set here.
    queue = &zun::gui::event::KWEventQueue::create(panel);
}

void GameLoop::setClient(std::shared_ptr<zun::network::client::NetworkClient> networkClient) {
    client = std::move(networkClient);
}

void GameLoop::addSubLoop(SubLoopInterface* loop) { subLoops.push_back(loop); }

void GameLoop::removeSubLoop(SubLoopInterface* loop) {
    auto it = std::find(subLoops.begin(), subLoops.end(), loop);
    if (it != subLoops.end()) subLoops.erase(it);
}

void GameLoop::update() {
    // Once per signal: a second one that arrived meanwhile counts as the second.
    for (int32_t n = zun::tools::TerminationSignals::take(); n > 0 && stopHandler != nullptr; --n) stopHandler();
    if (stopCheck != nullptr) stopCheck();
    zun::gui::KWContainer* root = zun::gui::KWContainer::getRoot();
    if (updateUIRequested) {
        if (root != nullptr) root->repaint();
        // The request is cleared even when there is no root, so it is dropped rather than kept for
        // a later iteration.
        updateUIRequested = false;
    }
    zun::gui::KWComponent::processTimerEvent();
    queue->processEvents();
    if (client) client->processEvent();
    // By index: a sub-loop added meanwhile runs in this iteration too.
    for (size_t i = 0; i < subLoops.size(); ++i)
        if (subLoops[i] != nullptr) subLoops[i]->action();
    // The engine repaints before the root is painted, and even when no root or screen buffer
    // exists.
    Kestavel::getEngine()->repaint();
    // Without a root or a screen buffer, the iteration ends here and no frame is presented.
    if (root == nullptr) return;
    ScreenBuffer* screen = root->getScreenBuffer();
    if (screen == nullptr) return;
    root->paint(*screen);
    screen->update();
}

void GameLoop::go() {
    for (;;) update();
}

}  // namespace zun::kestavel
