// CLmxFileWriteStream: opening, replacing the target only at finish(), short writes for real.
#include "lmx/CLmxFileWriteStream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

using KrLmx::CLmxFileWriteStream;
namespace fs = std::filesystem;

namespace {

const std::string kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
const std::string kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";

std::string readFile(const std::string& inPath) {
    std::ifstream in(inPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& inPath, const std::string& inContent) {
    std::ofstream(inPath, std::ios::binary) << inContent;
}

std::string openFailure(const char* inName) {
    try {
        CLmxFileWriteStream stream(inName);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<opened>";
}

/** A fresh folder per test, removed afterwards. */
class FileWriteStream : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lmx-stream-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }

    std::string path(const std::string& inName) const { return m_folder + "/" + inName; }

    /** The names in the folder: the target alone once a stream is done with it. */
    std::set<std::string> names() const {
        std::set<std::string> result;
        for (const auto& entry : fs::directory_iterator(m_folder)) result.insert(entry.path().filename().string());
        return result;
    }

    std::string m_folder;
};

}  // namespace

TEST_F(FileWriteStream, ReplacesTheTargetOnlyAtFinish) {
    const std::string target = path("scene.lmx");
    writeFile(target, "old document");
    {
        CLmxFileWriteStream stream(target.c_str());
        EXPECT_EQ(readFile(target), "old document");  // not truncated by opening
        stream.write("new ", 4);
        stream.write("document", 8);
        EXPECT_EQ(readFile(target), "old document");
        EXPECT_EQ(names().size(), 2u);  // the target and the file being written
        stream.finish();
        EXPECT_FALSE(stream.hasWriteFailed());
    }
    EXPECT_EQ(readFile(target), "new document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

TEST_F(FileWriteStream, LeavesTheTargetAsItWasWithoutFinish) {
    const std::string existing = path("existing.lmx");
    writeFile(existing, "old document");
    {
        CLmxFileWriteStream stream(existing.c_str());
        stream.write("partial", 7);
    }
    EXPECT_EQ(readFile(existing), "old document");
    {
        CLmxFileWriteStream stream(path("new.lmx").c_str());
        stream.write("partial", 7);
    }
    EXPECT_EQ(names(), std::set<std::string>{"existing.lmx"});
}

TEST_F(FileWriteStream, OpenFailuresCarryTheOpenErrorNumber) {
    writeFile(path("file"), "x");
    fs::create_directory(path("folder"));
    struct Case {
        std::string name;
        int error;
    };
    const Case cases[] = {
        {path("missing/scene.lmx"), ENOENT},
        {"", ENOENT},
        {path("folder"), EISDIR},
        {path("folder/"), EISDIR},
        {path("new/"), EISDIR},
        {path("file/scene.lmx"), ENOTDIR},
        {path(std::string(300, 'n')), ENAMETOOLONG},
    };
    for (const Case& c : cases) EXPECT_EQ(openFailure(c.name.c_str()), kOpenFailed + std::to_string(c.error)) << c.name;
    EXPECT_EQ(openFailure(path("missing/scene.lmx").c_str()), kOpenFailed + "2");
    EXPECT_THROW(CLmxFileWriteStream stream(nullptr), std::invalid_argument);
    EXPECT_EQ(names(), (std::set<std::string>{"file", "folder"}));
}

TEST_F(FileWriteStream, FailsWhereAPlainOpenCouldNotWrite) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::string locked = path("locked.lmx");
    writeFile(locked, "kept");
    fs::permissions(locked, fs::perms::owner_read);
    EXPECT_EQ(openFailure(locked.c_str()), kOpenFailed + std::to_string(EACCES));
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(openFailure(path("new.lmx").c_str()), kOpenFailed + std::to_string(EACCES));
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_EQ(readFile(locked), "kept");
    EXPECT_EQ(names(), std::set<std::string>{"locked.lmx"});
}

TEST_F(FileWriteStream, OpensNamesOutsideAsciiAndReplacesIllFormedBytes) {
    const std::string unicodeName = "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.lmx";
    const std::string illFormedName = "a\xff" "b.lmx";
    for (const std::string& name : {unicodeName, illFormedName}) {
        CLmxFileWriteStream stream(path(name).c_str());
        stream.write("x", 1);
        stream.finish();
    }
    EXPECT_EQ(names(), (std::set<std::string>{unicodeName, "a\xef\xbf\xbd" "b.lmx"}));
}

TEST_F(FileWriteStream, WritesOfNoBytesKeepTheStreamWriting) {
    const std::string target = path("empty.lmx");
    writeFile(target, "old document");
    CLmxFileWriteStream stream(target.c_str());
    stream.write("ignored", 0);
    stream.write(nullptr, 0);
    EXPECT_FALSE(stream.hasWriteFailed());
    stream.finish();
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(FileWriteStream, GivesNewTargetsPlainOpenPermissionsAndKeepsExistingModes) {
    const mode_t previous = umask(027);
    const std::string fresh = path("fresh.lmx");
    const std::string existing = path("existing.lmx");
    writeFile(existing, "old");
    chmod(existing.c_str(), 0604);
    for (const std::string& target : {fresh, existing}) {
        CLmxFileWriteStream stream(target.c_str());
        stream.write("new", 3);
        stream.finish();
    }
    umask(previous);
    struct stat info {};
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(existing.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(readFile(existing), "new");
}

TEST_F(FileWriteStream, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    fs::create_directory(path("real"));
    const std::string real = path("real/scene.lmx");
    writeFile(real, "old");
    fs::create_symlink("real/scene.lmx", path("link.lmx"));
    fs::create_symlink("real/dangling.lmx", path("dangling.lmx"));
    for (const char* name : {"link.lmx", "dangling.lmx"}) {
        CLmxFileWriteStream stream(path(name).c_str());
        stream.write("new", 3);
        stream.finish();
    }
    EXPECT_TRUE(fs::is_symlink(path("link.lmx")));
    EXPECT_TRUE(fs::is_symlink(path("dangling.lmx")));
    EXPECT_EQ(readFile(real), "new");
    EXPECT_EQ(readFile(path("real/dangling.lmx")), "new");
}

TEST_F(FileWriteStream, WritesDevicesDirectly) {
    CLmxFileWriteStream stream("/dev/null");
    stream.write("discarded", 9);
    EXPECT_NO_THROW(stream.finish());
}

TEST_F(FileWriteStream, AFailedRenameNamesTheTargetAndRemovesTheWrittenFile) {
    const std::string target = path("scene.lmx");
    CLmxFileWriteStream stream(target.c_str());
    stream.write("document", 8);
    // The target turns into a folder that holds something before the stream is done.
    fs::create_directory(target);
    writeFile(target + "/inside", "x");
    try {
        stream.finish();
        ADD_FAILURE() << "finish succeeded";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("CLmxFileWriteStream::finish - ", 0), 0u) << text;
        EXPECT_NE(text.find(target), std::string::npos) << text;
    }
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_THROW(stream.finish(), std::runtime_error);  // once only
}

namespace {

/** What a child that ran a stream against a file-size limit saw. */
struct ShortWriteReport {
    bool failedAfterShortWrite = false;
    long long sizeAfterShortWrite = -1;
    long long sizeAfterLaterWrite = -1;
    char finishText[128] = {};
};

long long temporarySize(const std::string& inFolder, const std::string& inTargetName) {
    for (const auto& entry : fs::directory_iterator(inFolder))
        if (entry.path().filename() != inTargetName) return static_cast<long long>(entry.file_size());
    return -1;
}

/**
 * Runs inWrites in a child whose files may grow to inLimit bytes (SIGXFSZ ignored), standard output
 * going to inStdout, then makes one more write, larger than the C stream's buffer, and calls finish().
 * With inLiftLimit the limit is lifted before that late write, so that it could reach the file.
 */
ShortWriteReport runWithFileSizeLimit(const std::string& inFolder, const std::string& inTarget, rlim_t inLimit,
                                      bool inLiftLimit, const std::string& inStdout,
                                      const std::function<void(CLmxFileWriteStream&, ShortWriteReport&)>& inWrites) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        ShortWriteReport report;
        std::freopen(inStdout.c_str(), "w", stdout);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = inLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            CLmxFileWriteStream stream(inTarget.c_str());
            inWrites(stream, report);
            if (inLiftLimit) {
                limit.rlim_cur = unlimited;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            const std::string late(20000, 'l');
            stream.write(late.data(), late.size());
            report.sizeAfterLaterWrite = temporarySize(inFolder, fs::path(inTarget).filename().string());
            try {
                stream.finish();
            } catch (const std::runtime_error& e) {
                std::snprintf(report.finishText, sizeof report.finishText, "%s", e.what());
            }
        } catch (...) {
            std::snprintf(report.finishText, sizeof report.finishText, "<unexpected exception>");
        }
        std::fflush(stdout);
        const ssize_t written = ::write(channel[1], &report, sizeof report);
        _exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    close(channel[1]);
    ShortWriteReport report;
    EXPECT_EQ(read(channel[0], &report, sizeof report), static_cast<ssize_t>(sizeof report));
    close(channel[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return report;
}

}  // namespace

TEST_F(FileWriteStream, AShortWriteIsPrintedOnceAndStopsAllLaterWrites) {
    const std::string target = path("scene.lmx");
    writeFile(target, "old document");
    const std::string output = m_folder + ".stdout";
    const std::string big(20000, 'x');
    const ShortWriteReport report =
        runWithFileSizeLimit(m_folder, target, 4096, true, output, [&](CLmxFileWriteStream& stream, ShortWriteReport& r) {
            stream.write(big.data(), big.size());
            r.failedAfterShortWrite = stream.hasWriteFailed();
            r.sizeAfterShortWrite = temporarySize(m_folder, "scene.lmx");
            stream.write(big.data(), big.size());
        });
    EXPECT_TRUE(report.failedAfterShortWrite);
    EXPECT_LE(report.sizeAfterShortWrite, 4096);
    EXPECT_EQ(report.sizeAfterLaterWrite, report.sizeAfterShortWrite);  // the write after the limit added nothing
    EXPECT_EQ(std::string(report.finishText), kWriteFailed);
    EXPECT_EQ(readFile(output), kWriteFailed + "\n");
    std::remove(output.c_str());
    EXPECT_EQ(readFile(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

TEST_F(FileWriteStream, AWriteThatFailsOnlyAtTheFlushFailsFinish) {
    const std::string target = path("scene.lmx");
    writeFile(target, "old document");
    const std::string output = m_folder + ".stdout";
    const ShortWriteReport report =
        runWithFileSizeLimit(m_folder, target, 100, false, output, [&](CLmxFileWriteStream& stream, ShortWriteReport& r) {
            // Small writes stay in the C stream's buffer, so the limit is met only when finish() flushes.
            for (int i = 0; i < 3; ++i) stream.write(std::string(50, 'x').data(), 50);
            r.failedAfterShortWrite = stream.hasWriteFailed();
        });
    EXPECT_FALSE(report.failedAfterShortWrite);
    EXPECT_EQ(std::string(report.finishText), kWriteFailed);
    EXPECT_EQ(readFile(output), kWriteFailed + "\n");
    std::remove(output.c_str());
    EXPECT_EQ(readFile(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}
