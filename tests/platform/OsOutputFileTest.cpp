// The output file on every platform, once for each kind of temporary the platform makes: the target
// replaced only at commit and left as it was otherwise, bytes that arrive whole through the writer
// thread, each step's failure with its call and reason and nothing left behind, and the removal of
// leftovers: only old temporaries that no one holds, with one link, go.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "OsWriteBehind.h"
#include "OutputFileTesting.h"

using namespace LmxOutputTest;

TEST_P(OutputFileTest, ReplacesTheTargetOnlyAtCommit) {
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    auto file = output();
    ASSERT_EQ(open(*file, target), 0);
    EXPECT_EQ(readBytes(target), "old document");  // not truncated by opening
    EXPECT_TRUE(file->write("new ", 4));
    EXPECT_TRUE(file->write("document", 8));
    EXPECT_EQ(readBytes(target), "old document");
    const OutputFile::CommitResult result = file->commit();
    EXPECT_EQ(result.outcome, OutputFile::Commit::Done);
    EXPECT_STREQ(result.call, "");
    EXPECT_EQ(result.reason, "");
    EXPECT_EQ(readBytes(target), "new document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
    EXPECT_EQ(seam.count(OutputStep::Create), 1);
    EXPECT_EQ(seam.count(OutputStep::Replace), 1);
}

TEST_P(OutputFileTest, WithoutCommitTheTargetStaysAsItWasAndNothingIsLeft) {
    const std::string existing = path("existing.lmx");
    writeBytes(existing, "old document");
    const std::string big(3 * LmxOs::WriteBehind::kBufferBytes + 5, 'x');  // the thread has some of it
    for (const std::string& target : {existing, path("new.lmx")}) {
        {
            auto file = output();
            ASSERT_EQ(open(*file, target), 0);
            file->write(big.data(), big.size());
        }
        auto file = output();
        ASSERT_EQ(open(*file, target), 0);
        file->write("partial", 7);
        file->discard();
        EXPECT_FALSE(file->write("more", 4));
    }
    EXPECT_EQ(readBytes(existing), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"existing.lmx"});
}

TEST_P(OutputFileTest, AMissingFolderOrNameFailsTheOpenWithItsReason) {
    for (const std::string& name : {path("missing/scene.lmx"), std::string()}) {
        auto file = output();
        EXPECT_EQ(open(*file, name), ENOENT) << name;
        EXPECT_EQ(file->reason(), "No such file or directory") << name;
        EXPECT_EQ(file->refusal(), "") << name;
        EXPECT_FALSE(file->isOpen());
        EXPECT_FALSE(file->write("x", 1));
    }
    EXPECT_TRUE(names().empty());
}

// Writes of every size, across the writer's buffers and the write-back steps, arrive whole and in
// order; so do documents smaller than one buffer and empty ones.
TEST_P(OutputFileTest, BytesArriveWholeAndInOrder) {
    std::string document(2 * OutputFile::kWritebackStep + 3 * LmxOs::WriteBehind::kBufferBytes + 12345, '\0');
    for (size_t i = 0; i < document.size(); ++i) document[i] = static_cast<char>((i * 131) >> 7);
    const std::string target = path("scene.lmx");
    {
        auto file = output();
        ASSERT_EQ(open(*file, target), 0);
        size_t at = 0;
        for (size_t piece = 1; at < document.size(); piece = piece * 3 % 1000003) {
            const size_t n = std::min(piece, document.size() - at);
            ASSERT_TRUE(file->write(document.data() + at, n));
            at += n;
        }
        EXPECT_EQ(file->commit().outcome, OutputFile::Commit::Done);
    }
    EXPECT_TRUE(readBytes(target) == document);
    for (const std::string small : {"", "x", "small document"}) {
        EXPECT_EQ(writeWhole(target, small), "");
        EXPECT_EQ(readBytes(target), small);
    }
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

// A failed step: the commit says which call failed, its error and the system's words for it; the
// target keeps its bytes and nothing written is left. A write that fails drops every byte after it.
TEST_P(OutputFileTest, AFailedStepFailsTheCommitWithItsCallAndReason) {
    struct Case {
        const char* name;
        OutputStep step;
        int nth;
        OutputFile::Commit outcome;
        const char* call;
    };
#if defined(_WIN32)
    const char* const syncCall = "FlushFileBuffers";
    const char* const replaceCall = "MoveFileExW";
    const int replaceError = 5;  // ERROR_ACCESS_DENIED: a replace's error is the system's code
#else
    const char* const syncCall = "fsync";
    const char* const replaceCall = "rename";
    const int replaceError = EACCES;
#endif
    const Case cases[] = {
        {"the first write", OutputStep::Write, 1, OutputFile::Commit::Incomplete, "write"},
        {"a later write", OutputStep::Write, 3, OutputFile::Commit::Incomplete, "write"},
        {"the sync", OutputStep::Sync, 1, OutputFile::Commit::Incomplete, syncCall},
        {"the replace", OutputStep::Replace, 1, OutputFile::Commit::NotReplaced, replaceCall},
    };
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    const std::string piece(LmxOs::WriteBehind::kBufferBytes, 'x');
    for (const Case& c : cases) {
        LmxTest::RecordingOutputSeam faults(GetParam());
        const int error = c.step == OutputStep::Replace ? replaceError : c.step == OutputStep::Sync ? EIO : ENOSPC;
        faults.failAt(c.step, error, c.nth);
        OutputFile file(&faults);
        ASSERT_EQ(open(file, target), 0);
        bool allWritten = true;
        for (int i = 0; i < 6; ++i) allWritten &= file.write(piece.data(), piece.size());
        const OutputFile::CommitResult result = file.commit();
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_STREQ(result.call, c.call) << c.name;
        EXPECT_EQ(result.error, error) << c.name;
        EXPECT_FALSE(result.reason.empty()) << c.name;
        EXPECT_EQ(file.reason(), result.reason) << c.name;
        if (c.step == OutputStep::Write) {
            EXPECT_EQ(faults.count(OutputStep::Write), c.nth) << c.name << ": a write after the failed one";
            EXPECT_EQ(result.reason, "No space left on device") << c.name;
        } else {
            EXPECT_TRUE(allWritten) << c.name;
        }
        EXPECT_EQ(readBytes(target), "old document") << c.name;
        EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"}) << c.name;
    }
}

TEST_P(OutputFileTest, AFailureRightAfterTheCreationFailsTheOpenAndLeavesNothing) {
    seam.failAt(OutputStep::Create, EACCES);
    auto file = output();
    EXPECT_EQ(open(*file, path("scene.lmx")), EACCES);
    EXPECT_EQ(file->reason(), "Permission denied");
    EXPECT_EQ(seam.count(OutputStep::Create), 1);
    EXPECT_TRUE(names().empty());
}

TEST_P(OutputFileTest, AReplaceThatFindsAFolderInTheWayFailsAndRemovesTheWrittenFile) {
    const std::string target = path("scene.lmx");
    auto file = output();
    ASSERT_EQ(open(*file, target), 0);
    file->write("document", 8);
    // The target turns into a folder that holds something before the output is done.
    fs::create_directory(pathOf(target));
    writeBytes(target + "/inside", "x");
    const OutputFile::CommitResult result = file->commit();
    EXPECT_EQ(result.outcome, OutputFile::Commit::NotReplaced);
    EXPECT_NE(result.error, 0);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
    EXPECT_TRUE(fs::is_directory(pathOf(target)));
}

TEST_P(OutputFileTest, AnOpenRemovesOldTemporariesNoOneHoldsAndNothingElse) {
    const std::string big(1 << 20, 'x');
    for (int i = 0; i < 3; ++i) leftover(big);
    // Near misses of the pattern are someone else's, and so is a folder of the pattern.
    const std::string digits = "0123456789abcdef";
    const std::set<std::string> others = {".lmx-" + digits.substr(1) + ".tmp",
                                          ".lmx-0123456789ABCDEF.tmp",
                                          ".lmx-" + digits + ".tmp.bak",
                                          "x.lmx-" + digits + ".tmp",
                                          ".lmx-" + digits + "0.tmp",
                                          "scene.lmx.tmp"};
    for (const std::string& name : others) {
        writeBytes(path(name), "user's");
        age(path(name), kLongAgo);
    }
    const std::string folderOfThePattern = temporaryName();
    fs::create_directory(pathOf(path(folderOfThePattern)));
    writeBytes(path(folderOfThePattern + "/inside"), "user's");
    age(path(folderOfThePattern), kLongAgo);

    std::set<std::string> expected = others;
    expected.insert(folderOfThePattern);
    auto file = output();
    ASSERT_EQ(open(*file, path("scene.lmx")), 0);
    std::set<std::string> beside = names();
    for (const std::string& name : expected) EXPECT_EQ(beside.erase(name), 1u) << name;
    EXPECT_LE(beside.size(), 1u) << "only this export's own temporary may stand beside them";
    file->write("document", 8);
    EXPECT_EQ(file->commit().outcome, OutputFile::Commit::Done);
    expected.insert("scene.lmx");
    EXPECT_EQ(names(), expected);
    for (const std::string& name : others) EXPECT_EQ(readBytes(path(name)), "user's") << name;
    EXPECT_EQ(readBytes(path(folderOfThePattern + "/inside")), "user's");
}

// A writer whose lock this process cannot see (another system's, a network folder's) writes
// continuously: a temporary written lately is live, whoever holds it, and stays until it is old.
TEST_P(OutputFileTest, ATemporaryWrittenLatelyStaysThoughNoOneHoldsIt) {
    const std::string fresh = leftover("being written", std::chrono::hours(0));
    const std::string quiet = leftover("being written", std::chrono::hours(1));
    const std::string old = leftover("left by a killed export");
    EXPECT_EQ(writeWhole(path("scene.lmx"), "document"), "");
    EXPECT_EQ(names(), (std::set<std::string>{fresh, quiet, "scene.lmx"}));
    EXPECT_EQ(readBytes(path(fresh)), "being written");
    age(path(fresh), kLongAgo);
    EXPECT_EQ(writeWhole(path("scene.lmx"), "document"), "");
    EXPECT_EQ(names(), (std::set<std::string>{quiet, "scene.lmx"}));
    (void)old;
}

// Every temporary of ours has one link: a name of the pattern that is another name of a file (a
// user's hard link) is not ours, and neither name goes.
TEST_P(OutputFileTest, AnOldTemporaryWithAnotherLinkStays) {
    writeBytes(path("user.lmx"), "user's");
    age(path("user.lmx"), kLongAgo);
    const std::string link = temporaryName();
    fs::create_hard_link(pathOf(path("user.lmx")), pathOf(path(link)));
    EXPECT_EQ(writeWhole(path("scene.lmx"), "document"), "");
    EXPECT_EQ(names(), (std::set<std::string>{link, "scene.lmx", "user.lmx"}));
    EXPECT_EQ(readBytes(path(link)), "user's");
}

// Two writers in one folder, whatever the order of their opens and commits: neither takes the
// other's temporary for a leftover, while it is written or at the moment it replaces its target.
TEST_P(OutputFileTest, TwoWritersInOneFolderKeepTheirTemporaries) {
    auto first = output();
    ASSERT_EQ(open(*first, path("first.lmx")), 0);
    first->write("first ", 6);
    {
        LmxTest::RecordingOutputSeam other(GetParam());
        OutputFile second(&other);
        ASSERT_EQ(open(second, path("second.lmx")), 0);
        second.write("second", 6);
        EXPECT_EQ(second.commit().outcome, OutputFile::Commit::Done);
    }
    ASSERT_EQ(seam.created().size(), 1u);
    first->write("document", 8);
    bool stillThere = false;
    std::string atTheMoment;
    seam.onReplace([&](const std::string& inTemporary) {
        EXPECT_EQ(writeWhole(path("other.lmx"), "other"), "");
        stillThere = fs::exists(pathOf(inTemporary));
        atTheMoment = inTemporary;
    });
    EXPECT_EQ(first->commit().outcome, OutputFile::Commit::Done);
    EXPECT_TRUE(stillThere) << atTheMoment;
    EXPECT_EQ(readBytes(path("first.lmx")), "first document");
    EXPECT_EQ(readBytes(path("second.lmx")), "second");
    EXPECT_EQ(readBytes(path("other.lmx")), "other");
    EXPECT_EQ(names(), (std::set<std::string>{"first.lmx", "other.lmx", "second.lmx"}));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileTest, ::testing::ValuesIn(LmxTest::temporaryKinds()),
                         LmxTest::temporaryKindName);
