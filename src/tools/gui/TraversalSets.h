#pragma once

#include <vector>

namespace zun::tools::gui {

// The keys that move the focus forward (Tab) and backward (Shift+Tab).
class TraversalSets {
public:
    struct KeyStroke {
        int keyCode;
        int modifiers;  // 1 = Shift
        bool operator==(const KeyStroke&) const = default;
    };

    static const std::vector<KeyStroke>& FORWARD_TRAVERSAL() {
        static const std::vector<KeyStroke> keys = {{9, 0}};
        return keys;
    }
    static const std::vector<KeyStroke>& BACKWARD_TRAVERSAL() {
        static const std::vector<KeyStroke> keys = {{9, 1}};
        return keys;
    }
};

}  // namespace zun::tools::gui
