// CUnicode on Windows: code page 0 is the ANSI code page, the other pages are the platform's, and
// short names come from the file system.
#include "CUnicode.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using Korvane::CUnicode;

TEST(CUnicodeWin32, ConvertsThroughThePlatformsCodePages) {
    EXPECT_EQ(CUnicode::CodeToUTF8("\x80 caf\xe9", 1252), "\xe2\x82\xac caf\xc3\xa9");
    EXPECT_EQ(CUnicode::UTF8ToCode("\xe2\x82\xac caf\xc3\xa9", 1252), "\x80 caf\xe9");
    EXPECT_EQ(CUnicode::UTF8ToCode("\xc5\x81" "odz", 1252), "Lodz");  // best fit where the page lacks one
    EXPECT_EQ(CUnicode::CodeToUTF8("caf\xe9", 28591), "caf\xc3\xa9");
    EXPECT_EQ(CUnicode::CodeToUTF8("cafe", 12345), "");  // no such page: fails as a failed conversion does
    EXPECT_EQ(CUnicode::UTF8ToCode("cafe", 12345), "");

    // 0 is the process's ANSI code page.
    const int ansi = static_cast<int>(GetACP());
    EXPECT_EQ(CUnicode::SystemToUTF8("caf\xe9 \x80"), CUnicode::CodeToUTF8("caf\xe9 \x80", ansi));
    EXPECT_EQ(CUnicode::UTF8ToSystem("caf\xc3\xa9"), CUnicode::UTF8ToCode("caf\xc3\xa9", ansi));
}

// What a page gives is kept by its length: 20127 reads 0x80 as U+0000 under Wine, which a NUL search
// cut the text at. The expectation is the platform's own conversion, encoded unit by unit.
TEST(CUnicodeWin32, KeepsEveryUnitThePageGivesU0000Included) {
    for (const std::string bytes : {"\x80", "a\x80" "b", "\x80\xff caf\xe9"}) {
        wchar_t units[16];
        const int count = MultiByteToWideChar(20127, MB_PRECOMPOSED, bytes.data(), static_cast<int>(bytes.size()),
                                              units, 16);
        ASSERT_EQ(count, static_cast<int>(bytes.size()));
        char expected[64];
        const int length = WideCharToMultiByte(CP_UTF8, 0, units, count, expected, sizeof expected, nullptr, nullptr);
        ASSERT_GT(length, 0);
        EXPECT_EQ(CUnicode::CodeToUTF8(bytes.c_str(), 20127), std::string(expected, static_cast<size_t>(length)));
    }
}

TEST(CUnicodeWin32, ShortNamesNameTheSameFileAndFallBackToTheSystemCodePage) {
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    const std::string longPath = std::string(folder) + "lmx a long folder name " + std::to_string(GetCurrentProcessId());
    ASSERT_NE(CreateDirectoryA(longPath.c_str(), nullptr), FALSE);
    const std::string shortPath = CUnicode::UTF8ToShortName(longPath.c_str());
    EXPECT_NE(GetFileAttributesA(shortPath.c_str()), INVALID_FILE_ATTRIBUTES) << shortPath;
    RemoveDirectoryA(longPath.c_str());

    const std::string missing = longPath + "\\caf\xc3\xa9.lmx";
    EXPECT_EQ(CUnicode::UTF8ToShortName(missing.c_str()), CUnicode::UTF8ToSystem(missing.c_str()));
}
