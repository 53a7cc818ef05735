// See CLmxUtfTool.h.
#include "CLmxUtfTool.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "OsTwoPassConversion.h"

namespace KrLmx {

std::u16string CLmxUtfTool::toUtf16(const char* inUtf8) {
    std::u16string result;
    TLmxMemBuffer<char16_t>* buffer = _toUtf16(inUtf8);
    // Copies up to the first zero unit, so the result does not depend on the size the buffer was
    // allocated with.
    result.assign(buffer->getBuffer());
    buffer->destroy();
    return result;
}

// Two-pass conversion: the callback is given the room needed, allocates the buffer and returns its
// address to be filled. The caller owns the returned buffer.
TLmxMemBuffer<char16_t>* CLmxUtfTool::_toUtf16(const char* inUtf8) {
    if (inUtf8 == nullptr) throw std::invalid_argument("CLmxUtfTool::toUtf16 - inUtf8 is NULL");
    const size_t byteCount = std::strlen(inUtf8);
    // A text beyond the calls' 32-bit counts fails as a failed size query does.
    const int length = LmxOs::conversionLength(byteCount);
    TLmxMemBuffer<char16_t>* buffer = nullptr;
    const int count = LmxOs::convertInTwoPasses(LmxOs::kCodePageUtf8, 0, inUtf8, length, [&](int inRoom) {
        // A non-empty text needs at least one unit besides the terminator, so a room of 1 or less
        // counts as a failed size query. An empty text is exempt.
        if (byteCount > 0 && inRoom <= 1) throw std::runtime_error("CLmxUtfTool::toUtf16 - Can't get utf-16 size");
        buffer = new TLmxMemBuffer<char16_t>(static_cast<size_t>(inRoom), nullptr);
        return buffer->getBuffer();
    });
    if (byteCount > 0 && count <= 0) {
        // The buffer is a raw pointer that nothing else owns yet, so it has to be released before
        // the throw.
        buffer->destroy();
        throw std::runtime_error("CLmxUtfTool::toUtf16 - Can't translate to utf-16");
    }
    return buffer;
}

CLmxSimpleString CLmxUtfTool::toUtf8(const char16_t* inUtf16) {
    if (inUtf16 == nullptr) throw std::invalid_argument("CLmxUtfTool::toUtf8 - inUtf16 is NULL");
    // Counts UTF-16 units, not characters: a surrogate pair adds 2.
    size_t unitCount = 0;
    while (inUtf16[unitCount] != u'\0') ++unitCount;
    // Returns a string that holds an empty text, so getString() gives "" and not null.
    if (unitCount == 0) return CLmxSimpleString(std::string());
    std::string text;
    const int count = LmxOs::convertInTwoPasses(LmxOs::kCodePageUtf8, 0, inUtf16,
                                                LmxOs::conversionLength(unitCount), [&](int inRoom) {
        if (inRoom <= 1) throw std::runtime_error("CLmxUtfTool::toUtf8 - Can't utf-8 size");
        text.resize(static_cast<size_t>(inRoom));
        return text.data();
    });
    if (count <= 0) throw std::runtime_error("CLmxUtfTool::toUtf8: Can't translate to utf-8");
    // Cuts the text from the room asked for down to the count the conversion reported.
    text.resize(static_cast<size_t>(count));
    return CLmxSimpleString(std::move(text));
}

}  // namespace KrLmx
