/*
 * Each timer tick lowers every queued torch with time left by one; when the info panel shows an
 * item with the same ID, its burning time text is refreshed.
 */
#include "client/TorchQueue.h"

#include "client/EngineFrame.h"
#include "client/InfoPanel.h"

namespace quilmar::client {

void TorchQueue::actionPerformed(zun::gui::event::KWActionEvent&) {
    for (int32_t i = 0; i < size(); ++i) {
        std::shared_ptr<zun::kestavel::Torch> torch = get(i);
        const int32_t left = torch->getBurningTime();
        if (left < 1) continue;
        torch->setBurningTime(left - 1);
        const auto& info = EngineFrame::infoPanel;
        if (info && info->getItem() && info->getItem()->getID() == torch->getID())
            info->updateBurningTime(torch->getBurningTimeAsString());
    }
}

}  // namespace quilmar::client
