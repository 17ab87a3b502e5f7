#include "client/TorchQueue.h"

namespace quilmar::client {

void TorchQueue::actionPerformed(zun::gui::event::KWActionEvent&) {
    for (int32_t i = 0; i < size(); ++i) {
        std::shared_ptr<zun::kestavel::Torch> torch = get(i);
        const int32_t left = torch->getBurningTime();
        if (left >= 1) torch->setBurningTime(left - 1);
    }
}

}  // namespace quilmar::client
