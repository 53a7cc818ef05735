// The output file on Windows: UTF-16 names, a folder as target, a target held open by someone else,
// names Windows would not store as given (checked as the system will read the path, \\.\ paths
// too), long paths, and links named like temporaries. In each case the target is kept and no
// written file is left behind.
//
// Wine differs from Windows in places (it replaces a read-only target, and as root opens one for
// writing), so those cases are not asserted here.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OsLastError.h"
#include "OutputFileTesting.h"

using namespace LmxOutputTest;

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

/** The error number of a plain "wb" open of inPath (0 if it opened, and then it is closed again). */
int plainOpenError(const std::wstring& inPath) {
    FILE* file = nullptr;
    const errno_t error = _wfopen_s(&file, inPath.c_str(), L"wb");
    if (file != nullptr) std::fclose(file);
    return error;
}

/** Wine's Unix path for a Windows path, or "" when this is not Wine. */
std::string unixPathOf(const std::wstring& inPath) {
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) return "";
    char* unix = toUnix(inPath.c_str());
    if (unix == nullptr) return "";
    std::string result(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

/**
 * Makes inLink a symbolic link to inTarget (a name in the same folder): on Windows an NTFS link
 * (which needs developer mode or the privilege), under Wine a Unix link, which Wine shows as a
 * plain file. False when neither can be made.
 */
bool makeSymbolicLink(const std::wstring& inLink, const std::wstring& inTarget) {
    const std::string unixLink = unixPathOf(inLink);
    if (unixLink.empty())
        return CreateSymbolicLinkW(inLink.c_str(), inTarget.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != FALSE;
    // Wine runs a Unix program started by its Unix path.
    std::wstring command = L"/bin/ln -s " + inTarget + L" " + std::wstring(unixLink.begin(), unixLink.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine's handle of a Unix process does not wait for it: the link shows when it is made.
    for (int wait = 0; wait < 300; ++wait) {
        if (GetFileAttributesW(inLink.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(100);
    }
    return false;
}

const char* const kNamesDevice = "\" names the Windows device ";

}  // namespace

using OutputFileWin32 = OutputFileTest;

TEST_P(OutputFileWin32, CreatesExactlyTheUtf16NameOutsideTheBasicPlane) {
    const std::string name = "\xd0\x9f\xd0\xbb\xd0\xb0\xd0\xbd \xe5\xb9\xb3\xe9\x9d\xa2 \xf0\x9d\x84\x9e.lmx";
    const std::wstring expected = L"\x041f\x043b\x0430\x043d \x5e73\x9762 \xd834\xdd1e.lmx";
    const std::string folderName = "caf\xc3\xa9";
    fs::create_directory(pathOf(path(folderName)));
    EXPECT_EQ(writeWhole(path(folderName + "/" + name), "x"), "");
    const std::wstring exact = m_folder.path().wstring() + L"\\caf\x00e9\\" + expected;
    EXPECT_NE(GetFileAttributesW(exact.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_P(OutputFileWin32, AFolderAsTargetIsAccessDeniedAndAMissingOneNotFound) {
    fs::create_directory(pathOf(path("folder")));
    for (const std::string& name : {path("folder"), path("folder/"), folder() + "\\folder\\", folder() + "\\folder\\."}) {
        auto file = output();
        EXPECT_EQ(open(*file, name), EACCES) << name;
        EXPECT_EQ(file->reason(), "Permission denied") << name;
    }
    auto file = output();
    EXPECT_EQ(open(*file, folder() + "\\missing\\scene.lmx"), ENOENT);
    EXPECT_EQ(file->reason(), "No such file or directory");
    EXPECT_EQ(names(), std::set<std::string>{"folder"});
}

TEST_P(OutputFileWin32, ATargetHeldOpenWithoutSharingIsKept) {
    const std::string target = path("held.lmx");
    writeBytes(target, "old document");
    {
        // Shared for reading only: no one may write it, as a plain open would find.
        const HeldOpen held(target, FILE_SHARE_READ);
        ASSERT_TRUE(held.valid());
        auto file = output();
        EXPECT_EQ(open(*file, target), EACCES);
    }
    {
        // Shared for writing but not for deleting: it cannot be replaced.
        const HeldOpen held(target, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.valid());
        auto file = output();
        ASSERT_EQ(open(*file, target), 0);
        file->write("new document", 12);
        const OutputFile::CommitResult result = file->commit();
        EXPECT_EQ(result.outcome, OutputFile::Commit::NotReplaced);
        EXPECT_STREQ(result.call, "MoveFileExW");
        EXPECT_EQ(result.error, ERROR_ACCESS_DENIED);
        char text[512];
        std::string expected(text, LmxOs::systemErrorText(ERROR_ACCESS_DENIED, text, sizeof text));
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
        EXPECT_EQ(result.reason, expected);  // the system's own words, in its own wording
    }
    EXPECT_EQ(readBytes(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"held.lmx"});
}

TEST_P(OutputFileWin32, NoOneElseOpensTheFileWhileItIsWritten) {
    DWORD shareError = 0;
    seam.onStep([&](OutputStep inStep, const std::string& inPath) {
        if (inStep != OutputStep::Create) return;
        const HANDLE handle = CreateFileW(wide(inPath).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        shareError = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    });
    EXPECT_EQ(writeWhole(path("scene.lmx"), "x"), "");
    EXPECT_EQ(shareError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(readBytes(path("scene.lmx")), "x");
}

// Windows takes such a name for a device and writes nothing to any file, while the caller would
// believe the document written: refused before anything is written, and a file of that name made
// through the \\?\ form stays as it was.
TEST_P(OutputFileWin32, ADeviceNameIsRefusedBeforeAnythingIsWritten) {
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
    const Case cases[] = {{"nul.lmx", "NUL"},       {"aux.lmx", "AUX"},     {"COM1.lmx", "COM1"},
                          {"NUL", "NUL"},           {"Nul .lmx", "NUL"},    {"NUL.tar.gz", "NUL"},
                          {"prn", "PRN"},           {"con.lmx", "CON"},     {"lpt9.lmx", "LPT9"},
                          {"CONIN$.lmx", "CONIN$"}, {"conout$", "CONOUT$"}, {"com\xc2\xb9.lmx", "COM\xc2\xb9"},
                          {"COM0.lmx", "COM0"},     {"lpt0", "LPT0"}};
    for (const Case& c : cases) {
        for (const std::string& given : {path(c.name), c.name}) {
            auto file = output();
            EXPECT_EQ(open(*file, given), EINVAL) << given;
            EXPECT_EQ(file->refusal(), "\"" + c.name + kNamesDevice + c.device) << given;
            EXPECT_EQ(file->reason(), file->refusal()) << given;
        }
    }
    EXPECT_TRUE(seam.created().empty());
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
        EXPECT_EQ(writeWhole(path(name), "x"), "") << name;
        EXPECT_EQ(readBytes(path(name)), "x") << name;
    }
}

// Windows stores such a name without its trailing dots and spaces, replacing the file of that name.
TEST_P(OutputFileWin32, ANameEndingInADotOrASpaceIsRefused) {
    for (const std::string name : {"a.lmx", "b.lmx", "c.lmx"}) writeBytes(path(name), "old");
    for (const std::string name : {"a.lmx.", "b.lmx ", "c.lmx. . "}) {
        auto file = output();
        EXPECT_EQ(open(*file, path(name)), EINVAL) << name;
        EXPECT_EQ(file->refusal(), "\"" + name + "\" ends in a dot or a space, which Windows drops from a file name");
    }
    for (const std::string name : {"a.lmx", "b.lmx", "c.lmx"}) EXPECT_EQ(readBytes(path(name)), "old") << name;
    EXPECT_EQ(names(), (std::set<std::string>{"a.lmx", "b.lmx", "c.lmx"}));
}

// Refused at the open, as a plain open refuses them, and not once the whole document is written.
TEST_P(OutputFileWin32, AnInvalidNameIsRefusedBeforeAnythingIsWritten) {
    for (const std::string name : {"a?.lmx", "a<b>|c.lmx", "a*.lmx", "a\"b.lmx", "tab\t.lmx"}) {
        const int plain = plainOpenError(wide(path(name)));
        EXPECT_NE(plain, 0) << name;
        auto file = output();
        EXPECT_EQ(open(*file, path(name)), plain) << name;
    }
    // A part longer than 255 units: ERROR_INVALID_NAME on Windows, so EINVAL (Wine says ENOENT).
    auto file = output();
    EXPECT_EQ(open(*file, path(std::string(300, 'n') + ".lmx")), EINVAL);
    EXPECT_TRUE(seam.created().empty());
    EXPECT_TRUE(names().empty());
}

// The last part is checked as Windows will read it, once it has made the path whole: a path
// ending in "\." names the part before it, which must pass the same rules, however long the path.
TEST_P(OutputFileWin32, TheLastPartIsCheckedAsTheSystemWillReadTheName) {
    const std::string root = utf8Of(fs::path(m_folder.path()).make_preferred());
    const std::string deep = root + "\\" + std::string(150, 'd') + "\\" + std::string(100, 'e');
    fs::create_directories(pathOf(deep));
    for (const std::string& at : {root, deep}) {
        struct Case {
            std::string given;
            int error;
            std::string refusal;
        };
        const Case cases[] = {
            {at + "\\CON\\.", EINVAL, "\"CON" + std::string(kNamesDevice) + "CON"},
            {at + "\\NUL\\.", EINVAL, "\"NUL" + std::string(kNamesDevice) + "NUL"},
            {at + "\\AUX.txt\\.", EINVAL, "\"AUX.txt" + std::string(kNamesDevice) + "AUX"},
            {at + "\\COM0\\x\\..", EINVAL, "\"COM0" + std::string(kNamesDevice) + "COM0"},
            {at + "\\x:y\\.", EINVAL, ""},
            {at + "\\x?y\\.", EINVAL, ""},
        };
        for (const Case& c : cases) {
            auto file = output();
            EXPECT_EQ(open(*file, c.given), c.error) << c.given.size() << " " << c.given.substr(c.given.size() - 10);
            EXPECT_EQ(file->refusal(), c.refusal) << c.given.size();
        }
        // An ordinary name so spelt is the file Windows makes of it.
        EXPECT_EQ(writeWhole(at + "\\plain.lmx\\.", "plain"), "") << at.size();
        EXPECT_EQ(readBytes(at + "\\plain.lmx"), "plain");
    }
    EXPECT_TRUE(seam.created().size() == 2u);
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder.path()))
        if (!entry.is_directory()) left.insert(utf8Of(entry.path().filename()));
    EXPECT_EQ(left, std::set<std::string>{"plain.lmx"});
}

// A \\.\ path is made whole by Windows as any other (a trailing dot or space dropped, ".." taken
// away): the same rules hold for its last part. Only \\?\ paths reach the file system as spelt.
TEST_P(OutputFileWin32, ADevicePathIsReadAsWindowsReadsIt) {
    const std::string root = "\\\\.\\" + utf8Of(fs::path(m_folder.path()).make_preferred());
    writeBytes(path("dotdev.lmx"), "old");
    fs::create_directory(pathOf(path("sub")));
    for (const std::string name : {"dotdev.lmx.", "dotdev.lmx "}) {
        auto file = output();
        EXPECT_EQ(open(*file, root + "\\" + name), EINVAL) << name;
        EXPECT_EQ(file->refusal(), "\"" + name + "\" ends in a dot or a space, which Windows drops from a file name");
    }
    EXPECT_EQ(readBytes(path("dotdev.lmx")), "old");
    auto file = output();
    EXPECT_EQ(open(*file, root + "\\a?b.lmx"), EINVAL);
    EXPECT_EQ(writeWhole(root + "\\sub\\..\\resolved.lmx", "resolved"), "");
    EXPECT_EQ(readBytes(path("resolved.lmx")), "resolved");
    EXPECT_EQ(names(), (std::set<std::string>{"dotdev.lmx", "resolved.lmx", "sub"}));
}

// Wine has no MAX_PATH limit, Windows has one for a host that is not long-path aware: what reaches
// the file calls is checked, and that the export works through it.
TEST_P(OutputFileWin32, ALongPathReachesTheSystemInItsLongForm) {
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
        age(leftover, kLongAgo);
        const std::string target = folderPath + "/" + c.name;
        LmxTest::RecordingOutputSeam calls;
        OutputFile file(&calls);
        ASSERT_EQ(open(file, target), 0);
        file.write("document", 8);
        EXPECT_EQ(file.commit().outcome, OutputFile::Commit::Done) << c.folder.size();
        const std::string full = utf8Of(fs::path(pathOf(target)).make_preferred());
        const std::string expectedTarget = c.longForm ? "\\\\?\\" + full : full;
        bool sawCreate = false;
        bool sawMoveTo = false;
        for (const auto& [call, path] : calls.calls()) {
            EXPECT_EQ(path.rfind("\\\\?\\", 0) == 0, c.longForm) << call << " " << path;
            sawCreate |= call == "CreateFileW";
            sawMoveTo |= call == "MoveFileExW" && path == expectedTarget;
        }
        EXPECT_TRUE(sawCreate);
        EXPECT_TRUE(sawMoveTo) << expectedTarget;
        EXPECT_EQ(readBytes(full), "document");
        EXPECT_FALSE(fs::exists(pathOf(leftover))) << "the leftover stays beside " << c.folder.size();
    }
}

// A link named like a temporary is not a leftover, whatever the system shows of it: Wine shows a
// Unix link as a plain file, and opening it opens the file it names. The removal takes only a file
// whose handle is that folder entry itself, so the link and what it names stay.
TEST_P(OutputFileWin32, ALinkNamedLikeATemporaryStaysAndSoDoesWhatItNames) {
    writeBytes(path("important.txt"), "user's");
    age(path("important.txt"), kLongAgo);
    const std::string link = temporaryName();
    if (!makeSymbolicLink(wide(path(link)), L"important.txt"))
        GTEST_SKIP() << "no symbolic link can be made here (Windows: needs developer mode or the privilege)";
    EXPECT_EQ(writeWhole(path("scene.lmx"), "document"), "");
    EXPECT_EQ(readBytes(path("important.txt")), "user's");
    EXPECT_EQ(names(), (std::set<std::string>{"important.txt", link, "scene.lmx"}));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileWin32, ::testing::ValuesIn(LmxTest::temporaryKinds()),
                         LmxTest::temporaryKindName);
