// See CLmxUtfTool.h.
#include "lmx/CLmxUtfTool.h"

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/os/OsCodePage.h"

namespace KrLmx {

namespace {

/** Lengths beyond the platform's 32-bit counts fail as a failed size query does. */
int platformLength(size_t inLength) { return inLength > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(inLength); }

}  // namespace

std::u16string CLmxUtfTool::toUtf16(const char* inUtf8) {
    std::u16string result;
    TLmxMemBuffer<char16_t>* buffer = _toUtf16(inUtf8);
    result.assign(buffer->getBuffer());
    buffer->destroy();
    return result;
}

TLmxMemBuffer<char16_t>* CLmxUtfTool::_toUtf16(const char* inUtf8) {
    if (inUtf8 == nullptr) throw std::invalid_argument("CLmxUtfTool::toUtf16 - inUtf8 is NULL");
    const size_t byteCount = std::strlen(inUtf8);
    const int length = platformLength(byteCount);
    int size = 0;
    if (byteCount > 0) {
        size = length > 0 ? LmxOs::multiByteToWide(LmxOs::kCodePageUtf8, 0, inUtf8, length, nullptr, 0) : 0;
        if (size <= 0) throw std::runtime_error("CLmxUtfTool::toUtf16 - Can't get utf-16 size");
    }
    auto* buffer = new TLmxMemBuffer<char16_t>(static_cast<size_t>(size) + 1, nullptr);
    int count = 0;
    if (byteCount > 0) {
        count = LmxOs::multiByteToWide(LmxOs::kCodePageUtf8, 0, inUtf8, length, buffer->getBuffer(), size + 1);
        if (count <= 0) {
            buffer->destroy();
            throw std::runtime_error("CLmxUtfTool::toUtf16 - Can't translate to utf-16");
        }
    }
    buffer->getBuffer()[count] = u'\0';
    return buffer;
}

CLmxSimpleString CLmxUtfTool::toUtf8(const char16_t* inUtf16) {
    if (inUtf16 == nullptr) throw std::invalid_argument("CLmxUtfTool::toUtf8 - inUtf16 is NULL");
    size_t unitCount = 0;
    while (inUtf16[unitCount] != u'\0') ++unitCount;
    if (unitCount == 0) return CLmxSimpleString(std::string());
    const int length = platformLength(unitCount);
    const int size = length > 0 ? LmxOs::wideToMultiByte(LmxOs::kCodePageUtf8, 0, inUtf16, length, nullptr, 0) : 0;
    if (size <= 0) throw std::runtime_error("CLmxUtfTool::toUtf8 - Can't utf-8 size");
    std::string text(static_cast<size_t>(size) + 1, '\0');
    const int count = LmxOs::wideToMultiByte(LmxOs::kCodePageUtf8, 0, inUtf16, length, text.data(), size + 1);
    if (count <= 0) throw std::runtime_error("CLmxUtfTool::toUtf8: Can't translate to utf-8");
    text.resize(static_cast<size_t>(count));
    return CLmxSimpleString(std::move(text));
}

}  // namespace KrLmx
