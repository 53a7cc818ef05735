// Korvane::CUnicode: conversions between UTF-8, UTF-16 and numbered code pages.
//
// Every conversion goes through the platform's code-page calls in two passes, a size query and
// the conversion into a buffer of that size plus a terminator. UTF-8 / UTF-16 conversions never
// reject input: each maximal ill-formed subpart of UTF-8 and each unpaired surrogate of UTF-16
// becomes U+FFFD. Code pages are those of platform/OsCodePage.h (0 is the system's, UTF-8
// here); with any other, the conversion fails and the result is empty.
//
// Inputs are zero-terminated. A null input throws std::invalid_argument. A text of more than
// 2147483647 units, beyond the 32-bit counts of the platform calls, throws std::runtime_error.
#pragma once

#include <string>

namespace Korvane {

class CUnicode {
public:
    CUnicode() = delete;

    /** UTF-16 to UTF-8. */
    static std::string UTF16ToUTF8(const char16_t* inUtf16);
    /** As UTF16ToUTF8, for zero-terminated UTF-16 passed untyped. */
    static std::string _UTF16ToUTF8_(const void* inUtf16);
    /** UTF-8 to UTF-16. */
    static std::u16string UTF8ToUTF16(const char* inUtf8);
    /**
     * UTF-8 to a new zero-terminated UTF-16 array; the caller releases it with delete[]. Throws
     * "exception (pointer is NULL)" when no memory can be had.
     */
    static char16_t* _UTF8ToUTF16_(const char* inUtf8);

    /**
     * Text in code page codeValue to UTF-8; empty when the code page is unknown. The result keeps
     * every character the page gives, U+0000 included, which a page may give for a byte other than 0.
     */
    static std::string CodeToUTF8(const char* s, int codeValue);
    /** UTF-8 to code page codeValue; unmappable characters become "?"; empty for an unknown page. */
    static std::string UTF8ToCode(const char* u, int codeValue);
    /** CodeToUTF8 with the system's code page. */
    static std::string SystemToUTF8(const char* system);
    /** UTF8ToCode with the system's code page. */
    static std::string UTF8ToSystem(const char* utf8);

    /**
     * True when every byte below 0x80 stands alone and every other byte leads a sequence: 2 to 6
     * leading 1 bits, followed by that many bytes less one of the form 10xxxxxx. Overlong forms,
     * surrogates and values above U+10FFFF are not checked.
     */
    static bool UTF8Validate(const char* utf8);
    /**
     * A copy of utf8 where every byte that neither stands alone nor belongs to a complete sequence
     * (as UTF8Validate reads them) is replaced by "_", one "_" for a run of such bytes.
     */
    static std::string UTF8MakeValid(const char* utf8);

    /**
     * The short form of a path, narrowed to 8 bits per unit. File systems here have no short
     * names, so the result is UTF8ToSystem(utf8).
     */
    static std::string UTF8ToShortName(const char* utf8);
};

}  // namespace Korvane
