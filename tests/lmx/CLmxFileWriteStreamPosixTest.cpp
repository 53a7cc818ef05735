// CLmxFileWriteStream on POSIX: errno numbers, permissions (the written file stays private until it
// is complete), other users, links, devices, and writes that come up short for real under a file
// size limit.
#include "CLmxFileWriteStream.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "OsOutputFile.h"
#include "FileWriteStreamTesting.h"

using KrLmx::CLmxFileWriteStream;
using namespace LmxStreamTest;

namespace {

/**
 * Runs inChecks in a child process and returns what it reported: "" when every check held, else
 * the failed checks, one a line. With inUser set, the child first drops to that user and group
 * (and no supplementary groups), so that permissions bind as they do for everyone but root.
 */
std::string runInChild(const std::function<std::string()>& inChecks, uid_t inUser = 0, bool inDropToUser = false) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string report;
        if (inDropToUser && (setgroups(0, nullptr) != 0 || setresgid(inUser, inUser, inUser) != 0 ||
                             setresuid(inUser, inUser, inUser) != 0))
            report = "could not become user " + std::to_string(inUser);
        else
            report = inChecks();
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "child failed\n";
    return report;
}

std::string expectEqual(const std::string& inWhat, const std::string& inGot, const std::string& inWant) {
    return inGot == inWant ? "" : inWhat + ": got \"" + inGot + "\", want \"" + inWant + "\"\n";
}

mode_t modeOf(const std::string& inPath) {
    struct stat info {};
    return stat(inPath.c_str(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

}  // namespace

TEST_F(FileWriteStream, OpenFailuresCarryErrno) {
    writeBytes(path("file"), "x");
    fs::create_directory(path("folder"));
    struct Case {
        std::string name;
        int error;
    };
    const Case cases[] = {
        {path("folder"), EISDIR},
        {path("folder/"), EISDIR},
        {path("new/"), EISDIR},
        {path("file/scene.lmx"), ENOTDIR},
        {path(std::string(300, 'n')), ENAMETOOLONG},
    };
    for (const Case& c : cases) EXPECT_EQ(openFailure(c.name.c_str()), kOpenFailed + std::to_string(c.error)) << c.name;
    EXPECT_EQ(names(), (std::set<std::string>{"file", "folder"}));
}

// Root passes every permission check, so the checks run as an unprivileged user.
TEST_F(FileWriteStream, FailsWhereAPlainOpenCouldNotWrite) {
    const bool asRoot = geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    const std::string locked = path("locked.lmx");
    writeBytes(locked, "kept");
    if (asRoot) {
        ASSERT_EQ(chown(folder().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(locked.c_str(), kNobody, kNobody), 0);
    }
    const std::string report = runInChild(
        [&] {
            std::string failures;
            chmod(locked.c_str(), 0400);
            failures += expectEqual("read-only target", openFailure(locked.c_str()), kOpenFailed + std::to_string(EACCES));
            chmod(folder().c_str(), 0500);
            failures += expectEqual("folder without write access", openFailure(path("new.lmx").c_str()),
                                    kOpenFailed + std::to_string(EACCES));
            chmod(locked.c_str(), 0600);
            failures += expectEqual("writable target in such a folder", openFailure(locked.c_str()),
                                    kOpenFailed + std::to_string(EACCES));
            chmod(folder().c_str(), 0700);
            return failures;
        },
        kNobody, asRoot);
    EXPECT_EQ(report, "");
    EXPECT_EQ(readBytes(locked), "kept");
    EXPECT_EQ(names(), std::set<std::string>{"locked.lmx"});
}

TEST_F(FileWriteStream, GivesNewTargetsPlainOpenPermissionsAndKeepsExistingModes) {
    const mode_t previous = umask(027);
    const std::string fresh = path("fresh.lmx");
    const std::string existing = path("existing.lmx");
    writeBytes(existing, "old");
    chmod(existing.c_str(), 0604);
    for (const std::string& target : {fresh, existing}) {
        CLmxFileWriteStream stream(target.c_str());
        stream.write("new", 3);
        stream.finish();
    }
    umask(previous);
    EXPECT_EQ(modeOf(fresh), 0640u);
    EXPECT_EQ(modeOf(existing), 0604u);
    EXPECT_EQ(readBytes(existing), "new");
}

namespace {
mode_t g_createdMode = 0;
std::string g_created;
void recordCreatedMode(const char* inTemporary) {
    g_createdMode = modeOf(inTemporary);
    g_created = inTemporary;
}
}  // namespace

// With no umask to narrow it, a file created as a plain open creates it would be readable by all
// from its first byte, even where the target it replaces is private.
TEST_P(FileWriteStreamOfEachKind, TheWrittenFileIsPrivateUntilItIsComplete) {
    const mode_t previous = umask(0);
    const std::string target = path("private.lmx");
    const std::string fresh = path("fresh.lmx");
    writeBytes(target, "secret");
    chmod(target.c_str(), 0600);
    LmxOs::OutputFile::setCreatedHookForTesting(recordCreatedMode);
    for (const std::string& name : {target, fresh}) {
        g_createdMode = 07777;
        CLmxFileWriteStream stream(name.c_str());
        EXPECT_EQ(g_createdMode, 0600u) << name;  // at its creation
        stream.write("new secret", 10);
        EXPECT_EQ(modeOf(g_created), 0600u) << name;
        stream.finish();
    }
    LmxOs::OutputFile::setCreatedHookForTesting(nullptr);
    umask(previous);
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(modeOf(fresh), 0666u);  // a new target: a plain open's mode, given only when complete
    EXPECT_EQ(readBytes(target), "new secret");
}

// Of the pattern but no plain file: a link (and what it names) and a pipe stay as they are, and
// the open neither follows the one nor waits for the other.
TEST_F(FileWriteStream, ALinkOrAPipeNamedLikeATemporaryStays) {
    writeBytes(path("user.lmx"), "user's");
    const std::string link = temporaryName();
    const std::string pipe = temporaryName();
    fs::create_symlink("user.lmx", path(link));
    ASSERT_EQ(mkfifo(path(pipe).c_str(), 0600), 0);
    CLmxFileWriteStream stream(path("scene.lmx").c_str());
    stream.write("x", 1);
    stream.finish();
    EXPECT_EQ(names(), (std::set<std::string>{link, pipe, "scene.lmx", "user.lmx"}));
    EXPECT_EQ(readBytes(path("user.lmx")), "user's");
}

TEST_F(FileWriteStream, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    fs::create_directory(path("real"));
    const std::string real = path("real/scene.lmx");
    writeBytes(real, "old");
    fs::create_symlink("real/scene.lmx", path("link.lmx"));
    fs::create_symlink("real/dangling.lmx", path("dangling.lmx"));
    for (const char* name : {"link.lmx", "dangling.lmx"}) {
        CLmxFileWriteStream stream(path(name).c_str());
        stream.write("new", 3);
        stream.finish();
    }
    EXPECT_TRUE(fs::is_symlink(path("link.lmx")));
    EXPECT_TRUE(fs::is_symlink(path("dangling.lmx")));
    EXPECT_EQ(readBytes(real), "new");
    EXPECT_EQ(readBytes(path("real/dangling.lmx")), "new");
}

TEST_F(FileWriteStream, WritesDevicesDirectly) {
    CLmxFileWriteStream stream("/dev/null");
    stream.write("discarded", 9);
    EXPECT_NO_THROW(stream.finish());
}

namespace {

/** What a child that ran a stream against a file-size limit saw. */
struct ShortWriteReport {
    bool failedBeforeFinish = false;
    long long sizeAfterShortWrite = -1;
    long long sizeAfterLaterWrite = -1;
    char finishText[128] = {};
};

/** The size of the file being written, -1 if none. */
long long temporarySize() {
    std::error_code error;
    const auto size = fs::file_size(CreatedTemporaries::last(), error);
    return error ? -1 : static_cast<long long>(size);
}

/**
 * Runs inWrites in a child whose files may grow to inLimit bytes (SIGXFSZ ignored), standard output
 * going to inStdout, then calls finish(). inWrites may lift the limit through the function it gets.
 */
ShortWriteReport runWithFileSizeLimit(
    const std::string& inTarget, rlim_t inLimit, const std::string& inStdout,
    const std::function<void(CLmxFileWriteStream&, ShortWriteReport&, const std::function<void()>&)>& inWrites) {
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
        const auto liftLimit = [&] {
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        const CreatedTemporaries created;
        try {
            CLmxFileWriteStream stream(inTarget.c_str());
            inWrites(stream, report, liftLimit);
            report.failedBeforeFinish = stream.hasWriteFailed();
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
    writeBytes(target, "old document");
    const std::string output = folder() + ".stdout";
    const std::string big(20000, 'x');
    const ShortWriteReport report = runWithFileSizeLimit(
        target, 4096, output, [&](CLmxFileWriteStream& stream, ShortWriteReport& r, const std::function<void()>& lift) {
            stream.write(big.data(), big.size());
            r.sizeAfterShortWrite = temporarySize();
            stream.write(big.data(), big.size());
            // A later write that could reach the file, larger than the C stream's buffer.
            lift();
            stream.write(big.data(), big.size());
            r.sizeAfterLaterWrite = temporarySize();
        });
    EXPECT_TRUE(report.failedBeforeFinish);
    EXPECT_GE(report.sizeAfterShortWrite, 0);
    EXPECT_LE(report.sizeAfterShortWrite, 4096);
    EXPECT_EQ(report.sizeAfterLaterWrite, report.sizeAfterShortWrite);  // nothing added after the failure
    EXPECT_EQ(std::string(report.finishText), kWriteFailed);
    EXPECT_EQ(readBytes(output), kWriteFailed + "\n");
    std::remove(output.c_str());
    EXPECT_EQ(readBytes(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

TEST_F(FileWriteStream, AWriteThatFailsOnlyAtTheFlushFailsFinish) {
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    const std::string output = folder() + ".stdout";
    const ShortWriteReport report =
        runWithFileSizeLimit(target, 100, output, [&](CLmxFileWriteStream& stream, ShortWriteReport&, const auto&) {
            // Small writes stay in the C stream's buffer, so the limit is met only when finish() flushes.
            const std::string piece(50, 'x');
            for (int i = 0; i < 3; ++i) stream.write(piece.data(), piece.size());
        });
    EXPECT_FALSE(report.failedBeforeFinish);  // the failure is still pending when finish() runs
    EXPECT_EQ(std::string(report.finishText), kWriteFailed);
    EXPECT_EQ(readBytes(output), kWriteFailed + "\n");
    std::remove(output.c_str());
    EXPECT_EQ(readBytes(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

#if defined(__linux__)
// Every few MiB the written bytes are flushed and handed to the disk while the export goes on: a
// document of several such steps arrives whole, and a write that fails at one of those flushes is a
// short write at once, not only at finish().
TEST_F(FileWriteStream, BytesHandedToTheDiskAsTheyComeArriveWholeAndFailAtOnce) {
    constexpr size_t step = LmxOs::OutputFile::kWritebackStep;
    std::string document(3 * step + 12345, '\0');
    for (size_t i = 0; i < document.size(); ++i) document[i] = static_cast<char>((i * 131) >> 7);
    const std::string target = path("scene.lmx");
    {
        CLmxFileWriteStream stream(target.c_str());
        for (size_t at = 0; at < document.size(); at += 65536)
            stream.write(document.data() + at, std::min<size_t>(65536, document.size() - at));
        stream.finish();
    }
    EXPECT_TRUE(readBytes(target) == document);

    const std::string output = folder() + ".stdout";
    const ShortWriteReport report = runWithFileSizeLimit(
        target, step - 50, output, [&](CLmxFileWriteStream& stream, ShortWriteReport&, const auto&) {
            // Within the limit, but the last bytes stay in the C stream's buffer until the step's flush.
            for (size_t at = 0; at < step - 100; at += 65536)
                stream.write(document.data() + at, std::min<size_t>(65536, step - 100 - at));
            stream.write(document.data(), 100);
        });
    EXPECT_TRUE(report.failedBeforeFinish);
    EXPECT_EQ(std::string(report.finishText), kWriteFailed);
    EXPECT_EQ(readBytes(output), kWriteFailed + "\n");
    std::remove(output.c_str());
    EXPECT_TRUE(readBytes(target) == document);
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}
#endif
