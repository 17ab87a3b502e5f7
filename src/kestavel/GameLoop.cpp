#include "kestavel/GameLoop.h"

#include "gui/event/KWEventQueue.h"

namespace zun::kestavel {

GameLoop::GameLoop(zun::tools::DesktopWindow* panel) : queue(&zun::gui::event::KWEventQueue::create(panel)) {}

}  // namespace zun::kestavel
