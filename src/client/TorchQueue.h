#pragma once

#include "core/lists/IDSortedList.h"
#include "gui/event/KWActionListener.h"
#include "kestavel/Torch.h"

namespace quilmar::client {

// The lit torches in object-id order; at every tick of the torch timer (once a
// second) each one with burning time left burns down by one second.
class TorchQueue : public quilmar::core::lists::IDSortedList<zun::kestavel::Torch>,
                   public zun::gui::event::KWActionListener {
public:
    // A torch at 0 stays queued; the size is read again after every torch.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
};

}  // namespace quilmar::client
