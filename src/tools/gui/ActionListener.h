#pragma once

#include "tools/gui/ActionEvent.h"

namespace zun::tools::gui {

// Told by a tool widget of each of its actions.
class ActionListener {
public:
    virtual ~ActionListener() = default;
    virtual void actionPerformed(const ActionEvent& event) = 0;
};

}  // namespace zun::tools::gui
