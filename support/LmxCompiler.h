// What differs between the compilers the system is built with (GCC and Clang on ELF, mingw-w64 GCC
// and MSVC on Windows), gathered in one place so that no other header needs a compiler test.
#pragma once

#include <cstdint>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif
#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

// LMX_NOINLINE: keeps a function out of line (cold paths, measured call boundaries).
// LMX_PRINTF_FORMAT(f, a): argument f is a printf format whose arguments start at a, checked by
// the compiler where it can (MSVC checks only through its code analysis, so nothing here).
#if defined(_MSC_VER) && !defined(__clang__)
#define LMX_NOINLINE __declspec(noinline)
#define LMX_PRINTF_FORMAT(formatIndex, firstArgument)
#elif defined(__MINGW32__)
#define LMX_NOINLINE __attribute__((noinline))
// mingw's printf family follows msvcrt, but GCC checks the standard formats the code uses alike.
#define LMX_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define LMX_NOINLINE __attribute__((noinline))
#define LMX_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#endif

// LMX_DLL_EXPORT: a symbol of a shared library's surface, seen from the library itself. On ELF it
// makes it visible (the build hides everything else). The installed headers (lmxexporter.h,
// ILmxMgr.h) spell their own, so that a host needs none of ours.
#if defined(_WIN32)
#define LMX_DLL_EXPORT __declspec(dllexport)
#else
#define LMX_DLL_EXPORT __attribute__((visibility("default")))
#endif

namespace LmxCompiler {

/** The 128-bit product of a and b as its high and low 64 bits. */
struct Product128 {
    uint64_t high;
    uint64_t low;
};

/** multiply64 from four 32x32 products, for compilers with neither of the paths below. */
inline Product128 multiply64Portable(uint64_t a, uint64_t b) {
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
}

inline Product128 multiply64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#elif defined(_MSC_VER) && defined(_M_X64)
    uint64_t high = 0;
    const uint64_t low = _umul128(a, b, &high);
    return {high, low};
#else
    return multiply64Portable(a, b);
#endif
}

/**
 * A hint to the processor to start loading the cache line at address, which will be read soon. It
 * changes no result: where no such hint exists, it does nothing.
 */
inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
    (void)address;
#endif
}

}  // namespace LmxCompiler
