// Conversion between numbered code pages and UTF-16 through the platform's two-pass conversion
// calls: a size query (capacity 0), then the conversion into a buffer of that size.
//
// UTF-8 (65001, and 0 where the system's code page is UTF-8) goes through our own codec on every
// platform (OsUtf8Codec.h), with no flags or the precomposed flag, which has nothing to compose in
// UTF-8: each maximal ill-formed subpart becomes one U+FFFD, the same on Linux and Windows.
//
// POSIX: stand-ins for a few numbered pages.
//   0      the system's code page, which is UTF-8 here
//   65001  UTF-8; with the precomposed flag too (nothing to compose)
//   1252   Windows Latin-1: bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the page leaves
//          undefined, read as the C1 controls of the same value (and write back to them)
//   28591  ISO 8859-1: every byte is the code point of the same value
//   20127  US-ASCII: a byte from 0x80 reads as U+FFFD
//   Writing UTF-16 to 1252, 28591 or 20127, a character the page cannot show (a character above
//   U+FFFF counts once, an unpaired surrogate counts as one) becomes "?" (0x3F); there is no
//   best-fit mapping. Any other code page fails as a failed conversion does.
// Win32: every other call is MultiByteToWideChar / WideCharToMultiByte with the page and flags
//   given, no default character: 0 is the ANSI code page, every installed page is known, and
//   Windows' own rules apply (best-fit mapping when encoding; a page may read a byte as U+0000,
//   as 20127 reads 0x80, so results count by their length, never up to a NUL).
#pragma once

namespace LmxOs {

inline constexpr int kCodePageSystem = 0;
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageWindowsLatin1 = 1252;
inline constexpr int kCodePageIsoLatin1 = 28591;
inline constexpr int kCodePageUsAscii = 20127;

/** Asks for precomposed characters (MB_PRECOMPOSED). */
inline constexpr unsigned kMultiBytePrecomposed = 1;

/** True for a code page the conversions know (POSIX: those listed above; Win32: installed). */
bool isCodePageKnown(int inCodePage);

/**
 * Converts inLength (> 0) bytes in inCodePage to UTF-16. With inCapacity 0 returns the number of
 * units the result needs (outText unused); otherwise writes the result to outText and returns the
 * number of units written. No terminator is added. Returns 0 and sets the last error on failure
 * (OsLastError.h): kErrorInvalidParameter for an unknown code page, a length below 1, a null text
 * or a negative capacity; kErrorInvalidFlags for a flag the page does not take;
 * kErrorInsufficientBuffer when the result does not fit in inCapacity; kErrorOverflow when its size
 * exceeds the int range.
 */
int multiByteToWide(int inCodePage, unsigned inFlags, const char* inText, int inLength, char16_t* outText,
                    int inCapacity);

/** The mirror of multiByteToWide, from UTF-16 to inCodePage. The only flag value is 0. */
int wideToMultiByte(int inCodePage, unsigned inFlags, const char16_t* inText, int inLength, char* outText,
                    int inCapacity);

}  // namespace LmxOs
