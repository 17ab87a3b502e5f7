#include "kestavel/GameLoop.h"

#include "gui/KWContainer.h"
#include "gui/event/KWEventQueue.h"
#include "kestavel/ScreenBuffer.h"

namespace zun::kestavel {

GameLoop::GameLoop(zun::tools::DesktopWindow* panel) {
    zun::gui::KWContainer* root = zun::gui::KWContainer::getRoot();
    if (root != nullptr) {
        if (ScreenBuffer* screen = root->getScreenBuffer()) screen->setBGColor(0xFF00FFu);
    }
    queue = &zun::gui::event::KWEventQueue::create(panel);
}

}  // namespace zun::kestavel
