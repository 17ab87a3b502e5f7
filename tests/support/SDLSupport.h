#pragma once

namespace testsupport {

// Starts the SDL wrapper over the display (the start-up property "SDL" set);
// false when the display did not open.
bool startDisplay();

}  // namespace testsupport
