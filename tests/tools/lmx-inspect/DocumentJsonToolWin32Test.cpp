// lmx-inspect.exe as a Windows user starts it: a wide command line naming a document whose name lies
// outside the ANSI code page. The tool sits beside this test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LmxDocumentReader.h"
#include "LmxDocTestSupport.h"
#include "DocumentJson.h"

namespace KrLmx {
namespace {

struct ToolRun {
    DWORD status = static_cast<DWORD>(-1);
    std::string out;
};

std::wstring ownFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

/** Runs lmx-inspect.exe with inArguments (already quoted); its standard output, its exit status. */
ToolRun inspect(const std::wstring& inArguments) {
    ToolRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const std::wstring tool = ownFolder() + L"lmx-inspect.exe";
    std::wstring commandLine = L"\"" + tool + L"\" " + inArguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(tool.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) run.out.append(chunk, got);
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

std::string withoutCarriageReturns(std::string inText) {
    std::erase(inText, '\r');
    return inText;
}

TEST(DocumentJsonToolWin32, OpensNamesOutsideTheAnsiCodePage) {
    TLmxComPtr<ILmxMgr> mgr = test::newManager();
    ASSERT_TRUE(mgr);
    const test::TestGeometry geometry = test::fillSampleDocument(*static_cast<ILmxMgr*>(mgr));
    const std::vector<std::byte> bytes = test::writtenBytes(*static_cast<ILmxMgr*>(mgr), geometry);
    ASSERT_FALSE(bytes.empty());
    const std::string expected = inspect::toJsonText(doc::readDocument(bytes, doc::ReadGeometry::eCountsOnly), true);

    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"lmx-inspect-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (const std::wstring name : {L"exp-\u00e9\u65e5.lmx", L"exp-\U0001F600.lmx", L"exp-\uFFFD.lmx"}) {
        SCOPED_TRACE(testing::Message() << "name of " << name.size() << " units");
        const std::wstring path = folder + L"\\" + name;
        FILE* file = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        ASSERT_EQ(std::fclose(file), 0);

        const ToolRun run = inspect(L"\"" + path + L"\" --summary");
        EXPECT_EQ(run.status, 0u) << run.out;
        EXPECT_EQ(withoutCarriageReturns(run.out), expected);

        // A missing file of such a name is named in UTF-8 in the one line of the failure.
        DeleteFileW(path.c_str());
        const ToolRun missing = inspect(L"\"" + path + L"\"");
        EXPECT_EQ(missing.status, 1u);
        std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr,
                                                                 nullptr)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
        utf8.pop_back();
        EXPECT_NE(missing.out.find(utf8 + ": cannot open"), std::string::npos) << missing.out;
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace KrLmx
