#pragma once

#include <cstdint>

#include "gui/KWButton.h"

namespace quilmar::client {

// A production shortcut: the product type's thumbnail; its action id is the
// product type. It fires on the right mouse button.
class HotUseButton : public zun::gui::KWButton {
public:
    static constexpr int32_t WIDTH = 32;
    static constexpr int32_t HEIGHT = 32;
    static constexpr int32_t RIGHT_BUTTON_MASK = 4;

    explicit HotUseButton(int16_t productType);
};

}  // namespace quilmar::client
