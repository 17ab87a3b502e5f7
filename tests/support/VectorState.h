#pragma once

namespace testsupport {

// Whether the processor says the upper halves of its 256-bit registers are in
// use. Code that returns with them so makes every later SSE instruction slower
// until they are cleared; AVX kernels must clear them before they return or
// hand over to SSE code. False where the processor cannot tell.
bool upperVectorHalvesInUse();

}  // namespace testsupport
