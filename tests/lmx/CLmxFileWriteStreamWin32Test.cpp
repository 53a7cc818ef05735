// CLmxFileWriteStream on Windows: UTF-16 names, a folder as target, a target held open by someone
// else, names Windows would not store as given, long paths, a device, and a disk that is really
// full. In each case the target is kept and no written file is left behind.
//
// Wine differs from Windows in places (it replaces a read-only target, and as root opens one for
// writing), so those cases are not asserted here.
#include "CLmxFileWriteStream.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FileWriteStreamTesting.h"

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
    writeBytes(target, "old document");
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
    EXPECT_EQ(readBytes(target), "old document");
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
    EXPECT_EQ(readBytes(path("scene.lmx")), "x");
}

namespace {

const std::string kOpenRefused = "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - ";

/** The error number of a plain "wb" open of inPath (0 if it opened, and then it is closed again). */
int plainOpenError(const std::string& inPath) {
    FILE* file = nullptr;
    const errno_t error = _wfopen_s(&file, wide(inPath).c_str(), L"wb");
    if (file != nullptr) std::fclose(file);
    return error;
}

}  // namespace

// Windows takes such a name for a device and writes nothing to any file, while the caller would
// believe the document written: refused before anything is written, and a file of that name made
// through the \\?\ form stays as it was.
TEST_F(FileWriteStream, ADeviceNameIsRefusedBeforeAnythingIsWritten) {
    const std::wstring literal = L"\\\\?\\" + m_folder.path().wstring() + L"\\nul.lmx";
    const HANDLE old = CreateFileW(literal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(old, "old", 3, &written, nullptr);
    CloseHandle(old);
    struct Case {
        std::string name;
        std::string device;
    };
    const Case cases[] = {{"nul.lmx", "NUL"},       {"aux.lmx", "AUX"},         {"COM1.lmx", "COM1"},
                          {"NUL", "NUL"},           {"Nul .lmx", "NUL"},        {"NUL.tar.gz", "NUL"},
                          {"prn", "PRN"},           {"con.lmx", "CON"},         {"lpt9.lmx", "LPT9"},
                          {"CONIN$.lmx", "CONIN$"}, {"conout$", "CONOUT$"},     {"com\xc2\xb9.lmx", "COM\xc2\xb9"}};
    const CreatedTemporaries created;
    for (const Case& c : cases) {
        EXPECT_EQ(openFailure(path(c.name).c_str()), kOpenRefused + "\"" + c.name + "\" names the Windows device " + c.device);
        EXPECT_EQ(openFailure(c.name.c_str()), kOpenRefused + "\"" + c.name + "\" names the Windows device " + c.device);
    }
    EXPECT_TRUE(created.paths().empty());
    EXPECT_EQ(names(), std::set<std::string>{"nul.lmx"});
    const HANDLE kept = CreateFileW(literal.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(kept, INVALID_HANDLE_VALUE);
    char content[8] = {};
    DWORD read = 0;
    ReadFile(kept, content, sizeof content, &read, nullptr);
    CloseHandle(kept);
    EXPECT_EQ(std::string(content, read), "old");
    EXPECT_NE(DeleteFileW(literal.c_str()), FALSE);  // the folder's removal would reach the device
    // Names that only look like devices are files.
    for (const std::string name : {"nul1.lmx", "COM10.lmx", "console.lmx", "xnul.lmx", "lpt.lmx", "nul-plan.lmx"}) {
        CLmxFileWriteStream stream(path(name).c_str());
        stream.write("x", 1);
        EXPECT_NO_THROW(stream.finish()) << name;
        EXPECT_EQ(readBytes(path(name)), "x") << name;
    }
}

// Windows stores such a name without its trailing dots and spaces, replacing the file of that name.
TEST_F(FileWriteStream, ANameEndingInADotOrASpaceIsRefused) {
    for (const std::string name : {"a.lmx", "b.lmx", "c.lmx"}) writeBytes(path(name), "old");
    for (const std::string name : {"a.lmx.", "b.lmx ", "c.lmx. . "})
        EXPECT_EQ(openFailure(path(name).c_str()),
                  kOpenRefused + "\"" + name + "\" ends in a dot or a space, which Windows drops from a file name");
    for (const std::string name : {"a.lmx", "b.lmx", "c.lmx"}) EXPECT_EQ(readBytes(path(name)), "old") << name;
    EXPECT_EQ(names(), (std::set<std::string>{"a.lmx", "b.lmx", "c.lmx"}));
}

// Refused at the open, as a plain open refuses them, and not once the whole document is written.
TEST_F(FileWriteStream, AnInvalidNameIsRefusedBeforeAnythingIsWritten) {
    const CreatedTemporaries created;
    for (const std::string name : {"a?.lmx", "a<b>|c.lmx", "a*.lmx", "a\"b.lmx", "tab\t.lmx"}) {
        const int plain = plainOpenError(path(name));
        EXPECT_NE(plain, 0) << name;
        EXPECT_EQ(openFailure(path(name).c_str()), kOpenFailed + std::to_string(plain)) << name;
    }
    // A part longer than 255 units: ERROR_INVALID_NAME on Windows, so EINVAL (Wine says ENOENT).
    EXPECT_EQ(openFailure(path(std::string(300, 'n') + ".lmx").c_str()), kOpenFailed + std::to_string(EINVAL));
    EXPECT_TRUE(created.paths().empty());
    EXPECT_TRUE(names().empty());
}

namespace {

std::vector<std::pair<std::string, std::string>> g_calls;
void recordCall(const char* inCall, const char* inPath) { g_calls.emplace_back(inCall, inPath); }

}  // namespace

// Wine has no MAX_PATH limit, Windows has one for a host that is not long-path aware: what reaches
// the file calls is checked, and that the export works through it.
TEST_F(FileWriteStream, ALongPathReachesTheSystemInItsLongForm) {
    const std::string root = utf8Of(fs::path(m_folder.path()).make_preferred());
    struct Case {
        std::string folder;  // below the test's folder
        std::string name;
        bool longForm;
    };
    const size_t shortOfTheLimit = MAX_PATH - 1 - root.size() - 1 - 10;  // leaves room for "\\" and "scene.lmx"
    const Case cases[] = {
        {"short", "scene.lmx", false},
        {std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(40, 'f'), "scene.lmx", true},
        // The target fits, the temporary beside it (a longer name) does not.
        {std::string(shortOfTheLimit, 'g'), "a.lmx", true},
    };
    for (const Case& c : cases) {
        const std::string folderPath = root + "\\" + c.folder;
        fs::create_directories(pathOf(folderPath));
        const std::string leftover = folderPath + "\\" + temporaryName();
        writeBytes(leftover, "left by a killed export");
        const std::string target = folderPath + "/" + c.name;
        g_calls.clear();
        LmxOs::OutputFile::setSystemCallHookForTesting(recordCall);
        {
            CLmxFileWriteStream stream(target.c_str());
            stream.write("document", 8);
            EXPECT_NO_THROW(stream.finish()) << c.folder.size();
        }
        LmxOs::OutputFile::setSystemCallHookForTesting(nullptr);
        const std::string full = utf8Of(fs::path(pathOf(target)).make_preferred());
        const std::string expectedTarget = c.longForm ? "\\\\?\\" + full : target;
        bool sawCreate = false;
        bool sawMoveTo = false;
        for (const auto& [call, path] : g_calls) {
            EXPECT_EQ(path.rfind("\\\\?\\", 0) == 0, c.longForm) << call << " " << path;
            sawCreate |= call == "CreateFileW";
            sawMoveTo |= call == "MoveFileExW" && path == expectedTarget;
        }
        EXPECT_TRUE(sawCreate);
        EXPECT_TRUE(sawMoveTo) << expectedTarget;
        EXPECT_EQ(readBytes(full), "document");
        EXPECT_FALSE(fs::exists(pathOf(leftover))) << "a long folder's leftover stays";
    }
}

// LMX_TEST_FULL_FOLDER names a folder on a small file system of its own (tests/cross/FullDisk.cmake
// mounts one, as root), so that the disk really fills up; where there is none the case does not run.
TEST(FileWriteStreamDiskFull, AFullDiskFailsTheExportAndKeepsTheTarget) {
    const char* full = std::getenv("LMX_TEST_FULL_FOLDER");
    if (full == nullptr || *full == '\0' || !fs::is_directory(pathOf(full))) {
        GTEST_SKIP() << "no small file system at LMX_TEST_FULL_FOLDER (mounting one needs root): not run";
    }
    const std::string folderPath = std::string(full) + "\\lmx-full-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(fs::create_directory(pathOf(folderPath)));
    const std::string target = folderPath + "\\scene.lmx";
    writeBytes(target, "old document");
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
    EXPECT_EQ(readBytes(target), "old document");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(pathOf(folderPath))) left.insert(utf8Of(entry.path().filename()));
    EXPECT_EQ(left, std::set<std::string>{"scene.lmx"});
    fs::remove_all(pathOf(folderPath));
}
