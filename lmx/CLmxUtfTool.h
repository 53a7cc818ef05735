// CLmxUtfTool: UTF-8 / UTF-16 conversion for the document-library side (the output file name).
// Conversions go through the platform's UTF-8 code page in two passes and never reject
// ill-formed input: it comes out as U+FFFD. A null input throws std::invalid_argument; a failed
// size query or conversion of a non-empty text throws std::runtime_error.
#pragma once

#include <string>

#include "CLmxSimpleString.h"
#include "TLmxMemBuffer.h"

namespace KrLmx {

class CLmxUtfTool {
public:
    CLmxUtfTool() = delete;

    /** inUtf8 as UTF-16. */
    static std::u16string toUtf16(const char* inUtf8);
    /** inUtf8 as a new zero-terminated UTF-16 buffer; the caller releases it with destroy(). */
    static TLmxMemBuffer<char16_t>* _toUtf16(const char* inUtf8);
    /** inUtf16 (zero-terminated) as UTF-8. */
    static CLmxSimpleString toUtf8(const char16_t* inUtf16);
};

}  // namespace KrLmx
