// CLmxFileWriteStream on every platform: the target replaced only at finish(), left as it was
// otherwise, names outside ASCII, the failures' texts (kept exactly) with the path and the system's
// reason that LmxFileError carries, and a short write printed once and failing finish(), wherever
// the writer thread meets it. The output file's own rules are tested in tests/platform.
#include "CLmxFileWriteStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <set>
#include <stdexcept>
#include <string>

#include "FileWriteStreamTesting.h"
#include "OsWriteBehind.h"

using KrLmx::CLmxFileWriteStream;
using LmxOs::OutputStep;
using namespace LmxStreamTest;

TEST_F(FileWriteStream, ReplacesTheTargetOnlyAtFinish) {
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    {
        CLmxFileWriteStream stream(target.c_str());
        EXPECT_EQ(readBytes(target), "old document");  // not truncated by opening
        stream.write("new ", 4);
        stream.write("document", 8);
        EXPECT_EQ(readBytes(target), "old document");
        // The bytes written so far sit in a temporary in the target's own folder, which is why the
        // target can still be read unchanged above.
        EXPECT_TRUE(onlyATemporaryBeside("scene.lmx"));
        stream.finish();
        EXPECT_FALSE(stream.hasWriteFailed());
    }
    // Read after the stream's scope has ended, so this also shows that destroying a finished
    // stream leaves the new target in place.
    EXPECT_EQ(readBytes(target), "new document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

TEST_F(FileWriteStream, LeavesTheTargetAsItWasWithoutFinish) {
    const std::string existing = path("existing.lmx");
    writeBytes(existing, "old document");
    const std::string big(3 * LmxOs::WriteBehind::kBufferBytes, 'x');
    {
        CLmxFileWriteStream stream(existing.c_str());
        stream.write(big.data(), big.size());
    }
    EXPECT_EQ(readBytes(existing), "old document");
    {
        CLmxFileWriteStream stream(path("new.lmx").c_str());
        stream.write("partial", 7);
    }
    EXPECT_EQ(names(), std::set<std::string>{"existing.lmx"});
}

// The open's text is the design's own, number and all; LmxFileError adds the path as given and
// the system's words.
TEST_F(FileWriteStream, AMissingFolderOrNameIsError2WithPathAndReason) {
    for (const std::string& name : {path("missing/scene.lmx"), std::string()}) {
        const Failure failure = openFailure(name.c_str());
        EXPECT_EQ(failure.what, kOpenFailed + "2") << name;
        EXPECT_EQ(failure.path, name);
        EXPECT_EQ(failure.reason, "No such file or directory") << name;
    }
    EXPECT_THROW(CLmxFileWriteStream stream(nullptr), std::invalid_argument);
    EXPECT_TRUE(names().empty());
}

TEST_F(FileWriteStream, OpensNamesOutsideAsciiAndReplacesIllFormedBytes) {
    // Covers UTF-8 sequences of two, three and four bytes. The last one lies outside the basic
    // plane, so it needs a surrogate pair wherever names are UTF-16.
    const std::string unicodeName = "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.lmx";
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // would become part of it. The byte 0xff never occurs in well-formed UTF-8.
    const std::string illFormedName = "a\xff" "b.lmx";
    for (const std::string& name : {unicodeName, illFormedName}) {
        CLmxFileWriteStream stream(path(name).c_str());
        stream.write("x", 1);
        stream.finish();
    }
    // The bytes ef bf bd are U+FFFD in UTF-8, so one bad byte becomes one replacement character in
    // the stored name.
    EXPECT_EQ(names(), (std::set<std::string>{unicodeName, "a\xef\xbf\xbd" "b.lmx"}));
    EXPECT_EQ(readBytes(path(unicodeName)), "x");
}

TEST_F(FileWriteStream, WritesOfNoBytesKeepTheStreamWriting) {
    const std::string target = path("empty.lmx");
    writeBytes(target, "old document");
    CLmxFileWriteStream stream(target.c_str());
    stream.write("ignored", 0);
    // A null pointer is accepted as long as the length is 0, and it must not mark the stream as
    // failed.
    stream.write(nullptr, 0);
    EXPECT_FALSE(stream.hasWriteFailed());
    // Finishing without any bytes still replaces the target, so the old document gives way to an
    // empty file.
    stream.finish();
    EXPECT_TRUE(fs::exists(pathOf(target)));
    EXPECT_EQ(fs::file_size(pathOf(target)), 0u);
}

TEST_F(FileWriteStream, AFailedReplaceNamesTheTargetAndRemovesTheWrittenFile) {
    const std::string target = path("scene.lmx");
    CLmxFileWriteStream stream(target.c_str());
    stream.write("document", 8);
    // The target turns into a folder that holds something before the stream is done.
    fs::create_directory(pathOf(target));
    writeBytes(target + "/inside", "x");
    try {
        stream.finish();
        ADD_FAILURE() << "finish succeeded";
    } catch (const LmxFileError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("CLmxFileWriteStream::finish - Unable to replace " + target + " by the written file - ", 0),
                  0u)
            << text;
        EXPECT_EQ(e.path(), target);
        EXPECT_FALSE(e.reason().empty());
    }
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
    EXPECT_TRUE(fs::is_directory(pathOf(target)));
    EXPECT_THROW(stream.finish(), std::runtime_error);  // once only
}

// However the writer thread meets it (at a write it takes long after the library's call, at the
// last one, at the sync), a short write prints its line once, adds nothing more to the file and
// fails finish() with the design's text and the system's reason; the target stays as it was.
TEST_F(FileWriteStream, AShortWriteIsPrintedOnceAndFailsFinish) {
    struct Case {
        const char* name;
        OutputStep step;
        int nth;
        int error;
        const char* reason;
        bool foundBeforeFinish;
    };
    const Case cases[] = {
        {"an early write", OutputStep::Write, 1, ENOSPC, "No space left on device", true},
        {"the last write", OutputStep::Write, 5, ENOSPC, "No space left on device", false},
        {"the sync", OutputStep::Sync, 1, EIO, "Input/output error", false},
    };
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    // Four buffers of the writer thread, then a little more that only finish() hands on.
    const std::string piece(LmxOs::WriteBehind::kBufferBytes, 'x');
    for (const Case& c : cases) {
        LmxTest::RecordingOutputSeam seam;
        seam.failAt(c.step, c.error, c.nth);
        CaughtStdout printed(besideTheFolder(".stdout"));
        bool failedBeforeFinish = false;
        {
            CLmxFileWriteStream stream(target.c_str(), &seam);
            for (int i = 0; i < 4; ++i) stream.write(piece.data(), piece.size());
            // The thread may still be at the failed write: the ones after it go nowhere. Less than a
            // buffer in all, so that a failure at finish() stays there.
            for (int i = 0; i < 2000 && !stream.hasWriteFailed(); ++i) {
                stream.write(piece.data(), 1000);
                if (c.foundBeforeFinish) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            failedBeforeFinish = stream.hasWriteFailed();
            try {
                stream.finish();
                ADD_FAILURE() << c.name << ": finish succeeded";
            } catch (const LmxFileError& e) {
                EXPECT_EQ(std::string(e.what()), kWriteFailed) << c.name;
                EXPECT_EQ(e.path(), target) << c.name;
#if !defined(_WIN32)
                EXPECT_EQ(e.reason(), c.reason) << c.name;
#else
                EXPECT_FALSE(e.reason().empty()) << c.name;  // the C runtime's own words
#endif
            }
        }
        EXPECT_EQ(printed.text(), kWriteFailed + "\n") << c.name;
        EXPECT_TRUE(failedBeforeFinish || !c.foundBeforeFinish) << c.name;
        if (c.step == OutputStep::Write) {
            EXPECT_EQ(seam.count(OutputStep::Write), c.nth) << c.name;
        }
        EXPECT_EQ(readBytes(target), "old document") << c.name;
        EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"}) << c.name;
    }
}
