#pragma once

// Code that ran before a call into the library (Qt's vector routines, a caller built
// for AVX) may leave the upper halves of the vector registers in use. On CPUs with AVX
// every SSE instruction of the library then pays for them: turnAccelerate takes twice
// to eight times as long. The library is built for SSE, so each exported function
// clears them on entry; it keeps nothing in those halves, and the ABI does not keep
// them across calls.

namespace navkin_detail {

inline void clearVectorUpperHalves()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroupper");
#endif
}

} // namespace navkin_detail
