// The output file on POSIX: errno numbers, permissions (the written file stays private until it is
// complete, and never grants more than the file it replaces), other users (links followed only
// where the kernel would follow them, the group kept, no replace that the folder will refuse),
// links and pipes of the pattern, devices, and a write beyond the file size limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>

#include "OutputFileTesting.h"
#include "PosixChild.h"

using namespace LmxOutputTest;
using LmxTest::expectEqual;
using LmxTest::kExporter;
using LmxTest::kOwner;
using LmxTest::kSharedGroup;
using LmxTest::kStranger;
using LmxTest::runInChild;
using LmxTest::User;

namespace {

mode_t modeOf(const std::string& inPath) {
    struct stat info {};
    return stat(inPath.c_str(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

struct stat statOf(const std::string& inPath) {
    struct stat info {};
    EXPECT_EQ(stat(inPath.c_str(), &info), 0) << inPath;
    return info;
}

/** Writes inBytes to inTarget through an output, as the user running it: "" or what failed. */
std::string exportTo(const std::string& inTarget, const std::string& inBytes) {
    OutputFile file;
    if (const int error = file.open(LmxOs::utf8ToUtf16(inTarget).c_str()))
        return "open " + std::to_string(error) + (file.refusal().empty() ? "" : " refused");
    file.write(inBytes.data(), inBytes.size());
    const OutputFile::CommitResult result = file.commit();
    return result.outcome == OutputFile::Commit::Done ? "" : std::string(result.call) + " " + std::to_string(result.error);
}

/** A folder of its own for a test that acts as several users, open to all, removed afterwards. */
class SharedFolder {
public:
    SharedFolder() { chmod(m_folder.file("").c_str(), 0755); }
    std::string make(const std::string& inName, mode_t inMode, uid_t inOwner, gid_t inGroup) const {
        const std::string path = m_folder.file(inName);
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        EXPECT_EQ(chown(path.c_str(), inOwner, inGroup), 0) << path;
        EXPECT_EQ(chmod(path.c_str(), inMode), 0) << path;
        return path;
    }

private:
    LmxTest::TestFolder m_folder{"lmx-users-"};
};

/** Makes inPath hold inBytes, owned by inOwner:inGroup with inMode. */
void plant(const std::string& inPath, const std::string& inBytes, uid_t inOwner, gid_t inGroup, mode_t inMode) {
    writeBytes(inPath, inBytes);
    EXPECT_EQ(chown(inPath.c_str(), inOwner, inGroup), 0) << inPath;
    EXPECT_EQ(chmod(inPath.c_str(), inMode), 0) << inPath;
}

bool kernelProtectsSymlinks() {
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int value = 0;
    return setting >> value && value == 1;
}

}  // namespace

using OutputFilePosix = OutputFileTest;

TEST_P(OutputFilePosix, OpenFailuresCarryErrnoAndItsText) {
    writeBytes(path("file"), "x");
    fs::create_directory(path("folder"));
    struct Case {
        std::string name;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {path("folder"), EISDIR, "Is a directory"},
        {path("folder/"), EISDIR, "Is a directory"},
        {path("new/"), EISDIR, "Is a directory"},
        {path("file/scene.lmx"), ENOTDIR, "Not a directory"},
        {path(std::string(300, 'n')), ENAMETOOLONG, "File name too long"},
    };
    for (const Case& c : cases) {
        auto file = output();
        EXPECT_EQ(open(*file, c.name), c.error) << c.name;
        EXPECT_EQ(file->reason(), c.reason) << c.name;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"file", "folder"}));
}

// Root passes every permission check, so the checks run as an unprivileged user.
TEST_P(OutputFilePosix, FailsWhereAPlainOpenCouldNotWrite) {
    const bool asRoot = geteuid() == 0;
    const std::string locked = path("locked.lmx");
    writeBytes(locked, "kept");
    if (asRoot) {
        ASSERT_EQ(chown(folder().c_str(), kOwner, kOwner), 0);
        ASSERT_EQ(chown(locked.c_str(), kOwner, kOwner), 0);
    }
    const User owner{kOwner, kOwner, {}};
    const std::string report = runInChild(
        [&] {
            std::string failures;
            const auto openError = [&](const std::string& inTarget) {
                OutputFile file;
                return std::to_string(file.open(LmxOs::utf8ToUtf16(inTarget).c_str()));
            };
            chmod(locked.c_str(), 0400);
            failures += expectEqual("read-only target", openError(locked), std::to_string(EACCES));
            chmod(folder().c_str(), 0500);
            failures += expectEqual("folder without write access", openError(path("new.lmx")), std::to_string(EACCES));
            chmod(locked.c_str(), 0600);
            failures += expectEqual("writable target in such a folder", openError(locked), std::to_string(EACCES));
            chmod(folder().c_str(), 0700);
            return failures;
        },
        asRoot ? &owner : nullptr);
    EXPECT_EQ(report, "");
    EXPECT_EQ(readBytes(locked), "kept");
    EXPECT_EQ(names(), std::set<std::string>{"locked.lmx"});
}

TEST_P(OutputFilePosix, NewTargetsGetAPlainOpensModeAndExistingOnesKeepTheirs) {
    const mode_t previous = umask(027);
    const std::string fresh = path("fresh.lmx");
    const std::string existing = path("existing.lmx");
    writeBytes(existing, "old");
    chmod(existing.c_str(), 0604);
    for (const std::string& target : {fresh, existing}) EXPECT_EQ(writeWhole(target, "new"), "");
    umask(previous);
    EXPECT_EQ(modeOf(fresh), 0640u);
    EXPECT_EQ(modeOf(existing), 0604u);
    EXPECT_EQ(readBytes(existing), "new");
}

// With no umask to narrow it, a file created as a plain open creates it would be readable by all
// from its first byte, even where the target it replaces is private.
TEST_P(OutputFilePosix, TheWrittenFileIsPrivateUntilItIsComplete) {
    const mode_t previous = umask(0);
    const std::string target = path("private.lmx");
    const std::string fresh = path("fresh.lmx");
    writeBytes(target, "secret");
    chmod(target.c_str(), 0600);
    std::vector<mode_t> seen;
    seam.onStep([&](OutputStep inStep, const std::string& inPath) {
        if (inStep == OutputStep::Create || inStep == OutputStep::Write) seen.push_back(modeOf(inPath));
    });
    for (const std::string& name : {target, fresh}) EXPECT_EQ(writeWhole(name, "new secret"), "");
    umask(previous);
    EXPECT_EQ(seen, (std::vector<mode_t>{0600, 0600, 0600, 0600}));
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(modeOf(fresh), 0666u);  // a new target: a plain open's mode, given only when complete
    EXPECT_EQ(readBytes(target), "new secret");
}

// Of the pattern but no plain file: a link (and what it names) and a pipe stay as they are, and
// the open neither follows the one nor waits for the other.
TEST_P(OutputFilePosix, ALinkOrAPipeNamedLikeATemporaryStays) {
    writeBytes(path("user.lmx"), "user's");
    age(path("user.lmx"), kLongAgo);
    const std::string link = temporaryName();
    const std::string pipe = temporaryName();
    fs::create_symlink("user.lmx", path(link));
    ASSERT_EQ(mkfifo(path(pipe).c_str(), 0600), 0);
    age(path(pipe), kLongAgo);
    EXPECT_EQ(writeWhole(path("scene.lmx"), "x"), "");
    EXPECT_EQ(names(), (std::set<std::string>{link, pipe, "scene.lmx", "user.lmx"}));
    EXPECT_EQ(readBytes(path("user.lmx")), "user's");
}

TEST_P(OutputFilePosix, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    fs::create_directory(path("real"));
    const std::string real = path("real/scene.lmx");
    writeBytes(real, "old");
    fs::create_symlink("real/scene.lmx", path("link.lmx"));
    fs::create_symlink("real/dangling.lmx", path("dangling.lmx"));
    for (const char* name : {"link.lmx", "dangling.lmx"}) EXPECT_EQ(writeWhole(path(name), "new"), "") << name;
    EXPECT_TRUE(fs::is_symlink(path("link.lmx")));
    EXPECT_TRUE(fs::is_symlink(path("dangling.lmx")));
    EXPECT_EQ(readBytes(real), "new");
    EXPECT_EQ(readBytes(path("real/dangling.lmx")), "new");
}

TEST_P(OutputFilePosix, WritesDevicesDirectly) {
    auto file = output();
    ASSERT_EQ(open(*file, "/dev/null"), 0);
    EXPECT_TRUE(file->write("discarded", 9));
    EXPECT_EQ(file->commit().outcome, OutputFile::Commit::Done);
    EXPECT_EQ(seam.count(OutputStep::Create), 0);
}

// The real failure behind a short write: the writer thread meets the limit, the commit says so.
TEST_P(OutputFilePosix, AWriteBeyondTheFileSizeLimitFailsTheCommit) {
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    const bool unnamed = GetParam();
    const std::string report = runInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1 << 20;
        setrlimit(RLIMIT_FSIZE, &limit);
        LmxTest::RecordingOutputSeam kind(unnamed);
        OutputFile file(&kind);
        if (file.open(LmxOs::utf8ToUtf16(target).c_str()) != 0) return std::string("open failed\n");
        const std::string piece(256 * 1024, 'x');
        for (int i = 0; i < 12; ++i) file.write(piece.data(), piece.size());
        const OutputFile::CommitResult result = file.commit();
        return expectEqual("call", result.call, "write") + expectEqual("reason", result.reason, "File too large") +
               expectEqual("error", std::to_string(result.error), std::to_string(EFBIG));
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(readBytes(target), "old document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFilePosix, ::testing::ValuesIn(LmxTest::temporaryKinds()),
                         LmxTest::temporaryKindName);

// A link in a sticky world-writable folder (/tmp, a shared drop folder) that another user planted
// could make an export overwrite any file the exporter may write. The kernel follows such a link for
// a plain open only when the link is the follower's or the folder owner's (fs.protected_symlinks);
// the output follows it where the kernel would, and otherwise fails before anything is written.
TEST(OutputFileUsers, FollowsALinkOnlyWhereTheKernelWould) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as other users";
    const SharedFolder shared;
    const std::string victims = shared.make("victims", 0777, kOwner, kOwner);
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"a stranger's link in a sticky world-writable folder", 01777, kStranger, false},
        {"the follower's own link there", 01777, kExporter, true},
        {"the folder owner's link there", 01777, kOwner, true},
        {"a stranger's link in a folder that is not sticky", 0777, kStranger, true},
        {"a stranger's link in a sticky folder not writable by all", 01775, kStranger, true},
    };
    const bool kernelRule = kernelProtectsSymlinks();
    const User exporter{kExporter, kExporter, {}};
    int index = 0;
    for (const Case& c : cases) {
        const std::string number = std::to_string(index++);
        const std::string folder = shared.make("links" + number, c.folderMode, kOwner, kOwner);
        const std::string victim = victims + "/victim" + number + ".lmx";
        plant(victim, "victim's", kOwner, kOwner, 0666);
        const std::string link = folder + "/scene.lmx";
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const std::string report = runInChild(
            [&] {
                std::string failures;
                if (kernelRule) {
                    const int plain = ::open(link.c_str(), O_WRONLY | O_NONBLOCK);
                    failures += expectEqual("the kernel follows it", plain >= 0 ? "yes" : "no", c.followed ? "yes" : "no");
                    if (plain >= 0) ::close(plain);
                }
                failures += expectEqual("export", exportTo(link, "planted"),
                                        c.followed ? "" : "open " + std::to_string(EACCES));
                return failures;
            },
            &exporter);
        EXPECT_EQ(report, "") << c.name;
        EXPECT_EQ(readBytes(victim), c.followed ? "planted" : "victim's") << c.name;
        EXPECT_EQ(LmxTest::namesIn(victims).size(), static_cast<size_t>(index)) << c.name;
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    }
}

// A plain write keeps the file's owner, group and mode; the replace cannot keep the owner, but it
// keeps the group where the exporter may set it, so that the group can go on writing the file, and
// it never carries the set-user-ID and set-group-ID bits. Where the group cannot be kept, the new
// group gets no more than the old group and everyone else had.
TEST(OutputFileUsers, KeepsTheGroupWhereItMayAndNeverTheSpecialBits) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as the file's owner and another user";
    const SharedFolder shared;
    const std::string folder = shared.make("project", 0775, kOwner, kSharedGroup);
    const User exporter{kExporter, kExporter, {kSharedGroup}};
    const User owner{kOwner, kOwner, {kSharedGroup}};

    const std::string shared_ = folder + "/shared.lmx";
    plant(shared_, "owner's", kOwner, kSharedGroup, 0664);
    EXPECT_EQ(runInChild([&] { return exportTo(shared_, "exporter's"); }, &exporter), "");
    EXPECT_EQ(statOf(shared_).st_gid, kSharedGroup);
    EXPECT_EQ(statOf(shared_).st_uid, kExporter);  // the owner is the exporter's: documented
    EXPECT_EQ(modeOf(shared_), 0664u);
    // The first owner, in the group, writes it again as a plain write would let them.
    EXPECT_EQ(runInChild([&] { return exportTo(shared_, "owner's again"); }, &owner), "");
    EXPECT_EQ(readBytes(shared_), "owner's again");

    const std::string special = folder + "/special.lmx";
    plant(special, "old", kExporter, kSharedGroup, 06775);
    EXPECT_EQ(runInChild([&] { return exportTo(special, "new"); }, &exporter), "");
    EXPECT_EQ(modeOf(special), 0775u);

    const std::string foreignGroup = folder + "/foreign.lmx";
    plant(foreignGroup, "old", kExporter, kOwner, 0664);  // a group the exporter is not in
    EXPECT_EQ(runInChild([&] { return exportTo(foreignGroup, "new"); }, &exporter), "");
    EXPECT_EQ(statOf(foreignGroup).st_gid, kExporter);
    EXPECT_EQ(modeOf(foreignGroup), 0644u);
}

// In a sticky folder only a file's owner or the folder's may replace it: a plain write of another
// user's writable file there succeeds, the rename would not. Refused before anything is written.
TEST(OutputFileUsers, RefusesBeforeWritingAFileTheFolderWillNotLetItReplace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as the file's owner and another user";
    const SharedFolder shared;
    const std::string sticky = shared.make("sticky", 01777, 0, 0);
    const std::string ownSticky = shared.make("own-sticky", 01777, kExporter, kExporter);
    const User exporter{kExporter, kExporter, {}};
    const std::string others = sticky + "/others.lmx";
    plant(others, "owner's", kOwner, kOwner, 0666);
    const std::string report = runInChild(
        [&] {
            OutputFile file;
            const int error = file.open(LmxOs::utf8ToUtf16(others).c_str());
            return expectEqual("open", std::to_string(error), std::to_string(EPERM)) +
                   (file.refusal().empty() ? "no refusal\n" : "") + expectEqual("reason", file.reason(), file.refusal());
        },
        &exporter);
    EXPECT_EQ(report, "");
    EXPECT_EQ(readBytes(others), "owner's");
    EXPECT_EQ(LmxTest::namesIn(sticky), std::vector<std::string>{"others.lmx"});

    // Where the rename is allowed: the exporter's own file, a file in the exporter's own folder,
    // and root, who may replace any file.
    const std::string own = sticky + "/own.lmx";
    plant(own, "old", kExporter, kExporter, 0644);
    const std::string inOwnFolder = ownSticky + "/others.lmx";
    plant(inOwnFolder, "old", kOwner, kOwner, 0666);
    EXPECT_EQ(runInChild([&] { return exportTo(own, "new") + exportTo(inOwnFolder, "new"); }, &exporter), "");
    EXPECT_EQ(exportTo(others, "root's"), "");
    EXPECT_EQ(readBytes(own), "new");
    EXPECT_EQ(readBytes(inOwnFolder), "new");
    EXPECT_EQ(readBytes(others), "root's");
}
