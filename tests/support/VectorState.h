#pragma once

namespace testsupport {

// Whether the processor says the upper halves of its 256-bit registers are in
// use. Code that returns with them so makes every later SSE instruction slower
// until they are cleared; AVX kernels must clear them before they return or
// hand over to SSE code. False where the processor cannot tell.
bool upperVectorHalvesInUse();

// Clears those halves, so that a check after one kernel sees only what that
// kernel left (unoptimised code run before it may leave them in use).
void clearUpperVectorHalves();

}  // namespace testsupport
