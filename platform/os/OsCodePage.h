// Conversion between numbered code pages and UTF-16, in the manner of the platform's two-pass
// conversion calls: a size query (capacity 0), then the conversion into a buffer of that size.
//
// Code pages known here:
//   0      the system's code page, which is UTF-8 here
//   65001  UTF-8: ill-formed input becomes U+FFFD (see OsUtf8Codec.h); nothing is unmappable
//   1252   Windows Latin-1: bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the page leaves
//          undefined, read as the C1 controls of the same value (and write back to them)
//   28591  ISO 8859-1: every byte is the code point of the same value
//   20127  US-ASCII: a byte from 0x80 reads as U+FFFD
// Writing UTF-16 to 1252, 28591 or 20127, a character the page cannot show (a character above
// U+FFFF counts once, an unpaired surrogate counts as one) becomes "?" (0x3F); there is no
// best-fit mapping. Any other code page fails as a failed conversion does.
#pragma once

namespace LmxOs {

inline constexpr int kCodePageSystem = 0;
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageWindowsLatin1 = 1252;
inline constexpr int kCodePageIsoLatin1 = 28591;
inline constexpr int kCodePageUsAscii = 20127;

/** Asks for precomposed characters; accepted and without effect for the pages known here. */
inline constexpr unsigned kMultiBytePrecomposed = 1;

/** True for the code pages listed above. */
bool isCodePageKnown(int inCodePage);

/**
 * Converts inLength (> 0) bytes in inCodePage to UTF-16. With inCapacity 0 returns the number of
 * units the result needs (outText unused); otherwise writes the result to outText and returns the
 * number of units written. No terminator is added. Returns 0 and sets the last error on failure:
 * EINVAL for an unknown code page, a flag other than kMultiBytePrecomposed, a length below 1 or a
 * negative capacity; ENOBUFS when the result does not fit in inCapacity; EOVERFLOW when its size
 * exceeds the int range.
 */
int multiByteToWide(int inCodePage, unsigned inFlags, const char* inText, int inLength, char16_t* outText,
                    int inCapacity);

/** The mirror of multiByteToWide, from UTF-16 to inCodePage. The only flag value is 0. */
int wideToMultiByte(int inCodePage, unsigned inFlags, const char16_t* inText, int inLength, char* outText,
                    int inCapacity);

}  // namespace LmxOs
