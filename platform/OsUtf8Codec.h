// The UTF-8 / UTF-16 codec behind the UTF-8 code page. It never rejects input: each maximal
// ill-formed subpart of UTF-8 (a byte that cannot start a sequence, or the longest prefix of a
// well-formed sequence that is cut short) becomes one U+FFFD, and so does each unpaired surrogate
// of UTF-16. Overlong forms, encoded surrogates and values above U+10FFFF are ill-formed.
// The input is taken by length; a NUL unit is converted like any other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace LmxOs {

/** Returned by the converters when the output would not fit in its capacity. */
inline constexpr size_t kCodecTooSmall = static_cast<size_t>(-1);

/**
 * Decodes inLength bytes of UTF-8 into UTF-16. With a null outText only counts: returns the
 * number of units the result has. Otherwise writes at most inCapacity units and returns the number
 * written, or kCodecTooSmall when the result does not fit (the units written so far are left).
 */
size_t utf8ToUtf16(const char* inText, size_t inLength, char16_t* outText, size_t inCapacity);

/** Encodes inLength units of UTF-16 as UTF-8 bytes; counting and capacity as utf8ToUtf16. */
size_t utf16ToUtf8(const char16_t* inText, size_t inLength, char* outText, size_t inCapacity);

/** The whole of inText decoded as utf8ToUtf16 does, for the OS layer's names and arguments. */
std::u16string utf8ToUtf16(std::string_view inText);

/** The whole of inText encoded as utf16ToUtf8 does. */
std::string utf16ToUtf8(std::u16string_view inText);

/**
 * Reads one code point at the start of [inText, inEnd) (inText < inEnd). Stores it, or U+FFFD for
 * a maximal ill-formed subpart, in outCodePoint and returns the number of bytes taken (1 to 4).
 */
size_t utf8DecodeOne(const unsigned char* inText, const unsigned char* inEnd, char32_t& outCodePoint);

/** As utf8DecodeOne for UTF-16: takes 1 or 2 units; an unpaired surrogate gives U+FFFD. */
size_t utf16DecodeOne(const char16_t* inText, const char16_t* inEnd, char32_t& outCodePoint);

}  // namespace LmxOs
