// CLmxFileWriteStream on POSIX: the open's errno numbers in the design's text with the C library's
// words, a refusal's text, and a real short write: a file size limit met by the writer thread.
#include "CLmxFileWriteStream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "FileWriteStreamTesting.h"
#include "PosixChild.h"

using KrLmx::CLmxFileWriteStream;
using namespace LmxStreamTest;

TEST_F(FileWriteStream, OpenFailuresCarryErrnoAndItsWords) {
    writeBytes(path("file"), "x");
    fs::create_directory(path("folder"));
    struct Case {
        std::string name;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {path("folder"), EISDIR, "Is a directory"},
        {path("file/scene.lmx"), ENOTDIR, "Not a directory"},
        {path(std::string(300, 'n')), ENAMETOOLONG, "File name too long"},
    };
    for (const Case& c : cases) {
        const Failure failure = openFailure(c.name.c_str());
        EXPECT_EQ(failure.what, kOpenFailed + std::to_string(c.error)) << c.name;
        EXPECT_EQ(failure.path, c.name);
        EXPECT_EQ(failure.reason, c.reason) << c.name;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"file", "folder"}));
}

// Another user's file in a sticky folder: a plain open would write it, the replace could not, so
// the stream refuses it at the open with the OS layer's words.
TEST_F(FileWriteStream, ARefusalIsTheOpenTextWithItsReason) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
    ASSERT_EQ(chmod(folder().c_str(), 01777), 0);
    const std::string others = path("others.lmx");
    writeBytes(others, "owner's");
    ASSERT_EQ(chown(others.c_str(), LmxTest::kOwner, LmxTest::kOwner), 0);
    ASSERT_EQ(chmod(others.c_str(), 0666), 0);
    const LmxTest::User exporter{LmxTest::kExporter, LmxTest::kExporter, {}};
    const std::string report = LmxTest::runInChild(
        [&] {
            const Failure failure = openFailure(others.c_str());
            std::string failures;
            if (failure.what.rfind(kOpenRefused, 0) != 0 || failure.what.find("_wfopen_s") != std::string::npos)
                failures += "not a refusal: " + failure.what + "\n";
            failures += LmxTest::expectEqual("refusal", kOpenRefused + failure.reason, failure.what);
            return failures;
        },
        &exporter);
    EXPECT_EQ(report, "");
    EXPECT_EQ(readBytes(others), "owner's");
    EXPECT_EQ(names(), std::set<std::string>{"others.lmx"});
}

// The real fault behind a short write: the writer thread meets the file size limit (SIGXFSZ
// ignored), the line is printed once and finish() fails with the system's words.
TEST_F(FileWriteStream, AWriteBeyondTheFileSizeLimitIsPrintedOnceAndFailsFinish) {
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    const std::string output = besideTheFolder(".stdout");
    const std::string report = LmxTest::runInChild([&] {
        std::freopen(output.c_str(), "w", stdout);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1 << 20;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string failures;
        try {
            CLmxFileWriteStream stream(target.c_str());
            const std::string piece(256 * 1024, 'x');
            for (int i = 0; i < 40; ++i) stream.write(piece.data(), piece.size());
            stream.finish();
            failures += "finish succeeded\n";
        } catch (const LmxFileError& e) {
            failures += LmxTest::expectEqual("text", e.what(), kWriteFailed);
            failures += LmxTest::expectEqual("reason", e.reason(), "File too large");
        }
        std::fflush(stdout);
        return failures;
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(readBytes(output), kWriteFailed + "\n");
    std::remove(output.c_str());
    EXPECT_EQ(readBytes(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}
