// See OsCodePage.h: MultiByteToWideChar / WideCharToMultiByte, and our codec for UTF-8.
#include "OsCodePage.h"

#include <windows.h>

#include <climits>
#include <cstddef>

#include "OsLastError.h"
#include "OsUtf8Codec.h"

namespace LmxOs {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");

namespace {

/** The checks the interface promises before the platform sees the call; false with the last error set. */
bool checkArguments(const void* inText, int inLength, const void* outText, int inCapacity) {
    // The platform calls read a negative length as "up to the NUL"; this interface takes lengths only.
    if (inText == nullptr || inLength < 1 || inCapacity < 0 || (inCapacity > 0 && outText == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

/** Turns a codec count into the int result of a conversion call. */
int finish(size_t inCount) {
    if (inCount == kCodecTooSmall) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (inCount > static_cast<size_t>(INT_MAX)) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    return static_cast<int>(inCount);
}

/** UTF-8, named or as the ANSI code page of a system set to UTF-8. */
bool isUtf8(int inCodePage) {
    return inCodePage == kCodePageUtf8 || (inCodePage == kCodePageSystem && GetACP() == CP_UTF8);
}

}  // namespace

bool isCodePageKnown(int inCodePage) {
    return inCodePage == kCodePageSystem || IsValidCodePage(static_cast<UINT>(inCodePage)) != FALSE;
}

int multiByteToWide(int inCodePage, unsigned inFlags, const char* inText, int inLength, char16_t* outText,
                    int inCapacity) {
    if (!checkArguments(inText, inLength, outText, inCapacity)) return 0;
    // Windows refuses MB_PRECOMPOSED for UTF-8 (ERROR_INVALID_FLAGS); there is nothing to compose in
    // UTF-8, so the flag changes nothing in our codec, as on POSIX.
    if (isUtf8(inCodePage) && (inFlags & ~kMultiBytePrecomposed) == 0)
        return finish(utf8ToUtf16(inText, static_cast<size_t>(inLength), inCapacity == 0 ? nullptr : outText,
                                  static_cast<size_t>(inCapacity)));
    return MultiByteToWideChar(static_cast<UINT>(inCodePage), inFlags, inText, inLength,
                               reinterpret_cast<wchar_t*>(outText), inCapacity);
}

int wideToMultiByte(int inCodePage, unsigned inFlags, const char16_t* inText, int inLength, char* outText,
                    int inCapacity) {
    if (!checkArguments(inText, inLength, outText, inCapacity)) return 0;
    if (isUtf8(inCodePage) && inFlags == 0)
        return finish(utf16ToUtf8(inText, static_cast<size_t>(inLength), inCapacity == 0 ? nullptr : outText,
                                  static_cast<size_t>(inCapacity)));
    return WideCharToMultiByte(static_cast<UINT>(inCodePage), inFlags, reinterpret_cast<const wchar_t*>(inText),
                               inLength, outText, inCapacity, nullptr, nullptr);
}

}  // namespace LmxOs
