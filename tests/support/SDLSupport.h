#pragma once

namespace testsupport {

// Starts the SDL wrapper over the display (the start-up property "SDL" set);
// false when the display did not open.
bool startDisplay();

// Sends every ERROR log line to the process error stream as well, so that a
// death test can match the line a fatal exit logs.
void errorsToStandardError();

}  // namespace testsupport
