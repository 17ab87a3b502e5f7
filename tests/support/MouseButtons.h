#pragma once

#include <cstdint>

#include "gui/event/KWEvent.h"

namespace testsupport {

// The mouse buttons as the toolkit's event modifiers.
constexpr int32_t LEFT = zun::gui::event::KWEvent::LEFT_BUTTON_MASK;
constexpr int32_t RIGHT = zun::gui::event::KWEvent::RIGHT_BUTTON_MASK;

}  // namespace testsupport
