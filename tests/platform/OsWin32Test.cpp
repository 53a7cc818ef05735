// The Win32 OS layer: the platform's own answers. Where Wine is known to answer otherwise than
// Windows documents (wording of system texts, flags refused for UTF-8), the tests hold to the
// product's rule and assert no wording.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "OsCodePage.h"
#include "OsHeap.h"
#include "OsLastError.h"
#include "OsShortPath.h"

TEST(OsLastErrorWin32, IsGetLastError) {
    SetLastError(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(LmxOs::lastError(), ERROR_SHARING_VIOLATION);
    LmxOs::setLastError(ERROR_DISK_FULL);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
}

TEST(OsLastErrorWin32, SystemTextIsFormatMessagesAsItComes) {
    char expected[1024];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        ERROR_ACCESS_DENIED, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), expected,
                                        sizeof expected, nullptr);
    ASSERT_GT(length, 0u);
    char text[1024];
    EXPECT_EQ(LmxOs::systemErrorText(ERROR_ACCESS_DENIED, text, sizeof text), length);
    EXPECT_EQ(std::string(text), std::string(expected, length));  // line break and all
}

TEST(OsHeapWin32, TheProcessHeapValidates) {
    EXPECT_NE(HeapValidate(GetProcessHeap(), 0, nullptr), FALSE);
    EXPECT_TRUE(LmxOs::heapValidate());
}

TEST(OsShortPathWin32, NamesTheSameFileOrFails) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring longPath = std::wstring(folder) + L"lmx long folder name " + std::to_wstring(GetCurrentProcessId());
    ASSERT_NE(CreateDirectoryW(longPath.c_str(), nullptr), FALSE);
    char16_t shortPath[4096];
    const uint32_t length =
        LmxOs::shortPathName(reinterpret_cast<const char16_t*>(longPath.c_str()), shortPath, 4096);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, 4096u);
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(shortPath));
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    RemoveDirectoryW(longPath.c_str());

    const std::wstring missing = longPath + L"\\missing";
    shortPath[0] = u'x';
    EXPECT_EQ(LmxOs::shortPathName(reinterpret_cast<const char16_t*>(missing.c_str()), shortPath, 4096), 0u);
    EXPECT_EQ(shortPath[0], u'\0');
}

TEST(OsCodePageWin32, OtherPagesAreThePlatformsConversion) {
    // Windows Latin-1 reads its five undefined bytes as the C1 controls of the same value.
    char16_t units[8];
    ASSERT_EQ(LmxOs::multiByteToWide(1252, LmxOs::kMultiBytePrecomposed, "\x81\x8d\x8f\x90\x9d\x80", 6, units, 8), 6);
    EXPECT_EQ(std::u16string(units, 6), u"\x0081\x008d\x008f\x0090\x009d\x20ac");
    // Encoding with no flags maps what the page lacks to a look-alike where Windows has one.
    char bytes[8];
    ASSERT_EQ(LmxOs::wideToMultiByte(1252, 0, u"\x0141", 1, bytes, 8), 1);
    EXPECT_EQ(bytes[0], 'L');
    EXPECT_TRUE(LmxOs::isCodePageKnown(437));
    EXPECT_TRUE(LmxOs::isCodePageKnown(LmxOs::kCodePageSystem));
}
