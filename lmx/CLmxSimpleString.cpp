// See CLmxSimpleString.h.
#include "CLmxSimpleString.h"

#include <cstring>
#include <utility>

namespace KrLmx {

CLmxSimpleString::CLmxSimpleString(std::string inString) { InitWith(inString.c_str()); }

CLmxSimpleString::CLmxSimpleString(const CLmxSimpleString& inOther) { InitWith(inOther.getString()); }

// The copy is built before anything changes, so an allocation that throws leaves this string as it
// was. After the swap, the temporary's destructor frees the old buffer.
CLmxSimpleString& CLmxSimpleString::operator=(const CLmxSimpleString& inOther) {
    if (this != &inOther) {
        CLmxSimpleString copy(inOther);
        std::swap(m_buffer, copy.m_buffer);
    }
    return *this;
}

CLmxSimpleString::CLmxSimpleString(CLmxSimpleString&& inOther) noexcept : m_buffer(inOther.m_buffer) {
    inOther.m_buffer = nullptr;
}

CLmxSimpleString& CLmxSimpleString::operator=(CLmxSimpleString&& inOther) noexcept {
    // The old buffer passes to inOther, whose destructor frees it.
    std::swap(m_buffer, inOther.m_buffer);
    return *this;
}

CLmxSimpleString::~CLmxSimpleString() {
    if (m_buffer != nullptr) m_buffer->destroy();
}

void CLmxSimpleString::InitWith(const char* inString) {
    if (inString == nullptr) return;
    // The terminator is counted because TLmxMemBuffer adds none: "abc" takes 4 elements.
    const size_t size = std::strlen(inString) + 1;
    TLmxMemBuffer<char>* buffer = new TLmxMemBuffer<char>(size, inString);
    // Released only after the copy, so inString may point into this string's own text.
    if (m_buffer != nullptr) m_buffer->destroy();
    m_buffer = buffer;
}

}  // namespace KrLmx
