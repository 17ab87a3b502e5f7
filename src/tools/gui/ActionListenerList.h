#pragma once

#include <algorithm>
#include <vector>

#include "tools/gui/ActionListener.h"

namespace zun::tools::gui {

// A widget's own listener list: told in the order added; removing drops the first entry of a listener.
class ActionListenerList {
public:
    void add(ActionListener* listener) {
        if (listener) listeners.push_back(listener);
    }
    void remove(ActionListener* listener) {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it != listeners.end()) listeners.erase(it);
    }
    // Tells every listener; a listener may add or remove listeners meanwhile.
    void fire(const ActionEvent& event) const {
        std::vector<ActionListener*> copy = listeners;
        for (ActionListener* listener : copy) listener->actionPerformed(event);
    }

private:
    std::vector<ActionListener*> listeners;
};

}  // namespace zun::tools::gui
