#include "support/VectorState.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>
#endif

namespace testsupport {

bool upperVectorHalvesInUse() {
#if defined(__x86_64__)
    // XGETBV with ECX = 1 reads the in-use bitmap of the saved state
    // components (bit 2: the upper halves), when CPUID leaf 0xD.1 offers it.
    static const bool canAsk = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid_count(0xD, 1, &a, &b, &c, &d) != 0 && (a & 4u) != 0;
    }();
    if (!canAsk) return false;
    uint32_t lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & 4u) != 0;
#else
    return false;
#endif
}

#if defined(__x86_64__)
__attribute__((target("avx"))) static void zeroUpper() { _mm256_zeroupper(); }
#endif

void clearUpperVectorHalves() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx")) zeroUpper();
#endif
}

}  // namespace testsupport
