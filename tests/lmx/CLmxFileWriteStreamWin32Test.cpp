// CLmxFileWriteStream on Windows: UTF-16 names, a folder as target, a target held open by someone
// else, a device, and a disk that is really full. In each case the target is kept and no written
// file is left behind.
//
// Wine differs from Windows in places (it replaces a read-only target, and as root opens one for
// writing), so those cases are not asserted here.
#include "lmx/CLmxFileWriteStream.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/lmx/FileWriteStreamTesting.h"

using KrLmx::CLmxFileWriteStream;
using namespace LmxStreamTest;

namespace {

std::wstring wide(const std::string& inUtf8) { return pathOf(inUtf8).wstring(); }

/** A handle on inPath held for the life of the object, sharing only inShare with others. */
class HeldOpen {
public:
    HeldOpen(const std::string& inPath, DWORD inShare)
        : m_handle(CreateFileW(wide(inPath).c_str(), GENERIC_READ, inShare, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (valid()) CloseHandle(m_handle);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

DWORD g_shareError = 0;
/** Tries to open the file being written as anyone else would. */
void tryToOpenWhileCreated(const char* inTemporary) {
    const HANDLE handle = CreateFileW(wide(inTemporary).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    g_shareError = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

}  // namespace

TEST_F(FileWriteStream, CreatesExactlyTheUtf16NameOutsideTheBasicPlane) {
    const std::string name = "\xd0\x9f\xd0\xbb\xd0\xb0\xd0\xbd \xe5\xb9\xb3\xe9\x9d\xa2 \xf0\x9d\x84\x9e.lmx";
    const std::wstring expected = L"\x041f\x043b\x0430\x043d \x5e73\x9762 \xd834\xdd1e.lmx";
    const std::string folderName = "caf\xc3\xa9";
    fs::create_directory(pathOf(path(folderName)));
    CLmxFileWriteStream stream(path(folderName + "/" + name).c_str());
    stream.write("x", 1);
    stream.finish();
    const std::wstring exact = m_folder.path().wstring() + L"\\caf\x00e9\\" + expected;
    EXPECT_NE(GetFileAttributesW(exact.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileWriteStream, AFolderAsTargetIsAccessDenied) {
    fs::create_directory(pathOf(path("folder")));
    for (const std::string& name : {path("folder"), path("folder/"), folder() + "\\folder\\"})
        EXPECT_EQ(openFailure(name.c_str()), kOpenFailed + "13") << name;
    EXPECT_EQ(openFailure((folder() + "\\missing\\scene.lmx").c_str()), kOpenFailed + "2");
    EXPECT_EQ(names(), std::set<std::string>{"folder"});
}

TEST_F(FileWriteStream, ATargetHeldOpenWithoutSharingIsKept) {
    const std::string target = path("held.lmx");
    writeFile(target, "old document");
    {
        // Shared for reading only: no one may write it, as a plain open would find.
        const HeldOpen held(target, FILE_SHARE_READ);
        ASSERT_TRUE(held.valid());
        EXPECT_EQ(openFailure(target.c_str()), kOpenFailed + "13");
    }
    {
        // Shared for writing but not for deleting: it cannot be replaced.
        const HeldOpen held(target, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.valid());
        CLmxFileWriteStream stream(target.c_str());
        stream.write("new document", 12);
        try {
            stream.finish();
            ADD_FAILURE() << "finish succeeded";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("CLmxFileWriteStream::finish - Unable to replace " + target +
                                     " by the written file - MoveFileExW returned error: ",
                                 0),
                      0u)
                << text;
        }
    }
    EXPECT_EQ(readFile(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"held.lmx"});
}

TEST_F(FileWriteStream, NoOneElseOpensTheFileWhileItIsWritten) {
    LmxOs::OutputFile::setCreatedHookForTesting(tryToOpenWhileCreated);
    {
        CLmxFileWriteStream stream(path("scene.lmx").c_str());
        stream.write("x", 1);
        stream.finish();
    }
    LmxOs::OutputFile::setCreatedHookForTesting(nullptr);
    EXPECT_EQ(g_shareError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(readFile(path("scene.lmx")), "x");
}

TEST_F(FileWriteStream, WritesDevicesDirectly) {
    CLmxFileWriteStream stream("NUL");
    stream.write("discarded", 9);
    EXPECT_NO_THROW(stream.finish());
}

// LMX_TEST_FULL_FOLDER names a folder on a small file system of its own (the Windows test script
// mounts one), so that the disk really fills up.
TEST(FileWriteStreamDiskFull, AFullDiskFailsTheExportAndKeepsTheTarget) {
    const char* full = std::getenv("LMX_TEST_FULL_FOLDER");
    if (full == nullptr || *full == '\0') GTEST_SKIP() << "LMX_TEST_FULL_FOLDER names no small file system";
    const std::string folderPath = std::string(full) + "\\lmx-full-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(fs::create_directory(pathOf(folderPath)));
    const std::string target = folderPath + "\\scene.lmx";
    writeFile(target, "old document");
    const std::string chunk(1 << 20, 'x');
    {
        CLmxFileWriteStream stream(target.c_str());
        for (int i = 0; i < 64 && !stream.hasWriteFailed(); ++i) stream.write(chunk.data(), chunk.size());
        try {
            stream.finish();
            ADD_FAILURE() << "finish succeeded on a full disk";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), kWriteFailed.c_str());
        }
    }
    EXPECT_EQ(readFile(target), "old document");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(pathOf(folderPath))) left.insert(utf8Of(entry.path().filename()));
    EXPECT_EQ(left, std::set<std::string>{"scene.lmx"});
    fs::remove_all(pathOf(folderPath));
}
