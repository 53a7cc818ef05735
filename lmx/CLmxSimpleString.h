// CLmxSimpleString: an owned, zero-terminated copy of a byte text, or no text at all.
#pragma once

#include <string>

#include "TLmxMemBuffer.h"

namespace KrLmx {

class CLmxSimpleString {
public:
    CLmxSimpleString() = default;
    /** Copies inString's text up to its first NUL. */
    explicit CLmxSimpleString(std::string inString);
    /** Deep copy. */
    CLmxSimpleString(const CLmxSimpleString& inOther);
    CLmxSimpleString& operator=(const CLmxSimpleString& inOther);
    CLmxSimpleString(CLmxSimpleString&& inOther) noexcept;
    CLmxSimpleString& operator=(CLmxSimpleString&& inOther) noexcept;
    ~CLmxSimpleString();

    /** Replaces the text by a copy of inString; a null inString leaves the string unchanged. */
    void InitWith(const char* inString);

    /** The text, or null when the string holds none. */
    const char* getString() const { return m_buffer != nullptr ? m_buffer->getBuffer() : nullptr; }

private:
    TLmxMemBuffer<char>* m_buffer = nullptr;
};

}  // namespace KrLmx
