#pragma once

namespace testsupport {

// Starts the SDL wrapper over the display (the start-up property "SDL" set);
// false when the display did not open.
bool startDisplay();

// Sends every ERROR log line to the process error stream as well, so that a
// death test can match the line a fatal exit logs.
void errorsToStandardError();

// Writes the log's lines (headers included) to the process error stream in
// place of the standard output, so that a death test can match their level.
void logToStandardError();

}  // namespace testsupport
