// Exports killed at random moments, as when the host crashes or a user ends it: the target is
// always a whole document (the older one or the new one), a killed export leaves at most its own
// temporary, and an export into the folder removes it once no one has written it for a day (a
// live writer whose lock is not seen writes continuously), so that then nothing but the document
// is left. Two processes exporting into one folder at once both succeed: neither takes the other's
// temporary for a leftover. Each kind of temporary of the platform is tried.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LmxDocumentReader.h"
#include "OsLeftoverTemporaries.h"
#include "ChildProcess.h"
#include "TemporaryKinds.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Large enough that most kills land while the document is written.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTriangles = 150000;
#else
constexpr int kTriangles = 600000;
#endif
constexpr int kKills = 8;

std::string childProgram() { return LmxTest::builtProgram(LMX_EXPORT_CHILD); }

/** Makes the file at inPath look last written two days ago, older than any live temporary. */
void ageByTwoDays(const fs::path& inPath) {
    constexpr std::chrono::hours kAge{48};
#if defined(_WIN32)
    // The C runtime's own way fails on a hidden file (Wine hides names that begin with a dot).
    const HANDLE file = CreateFileW(inPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER when{};
    when.LowPart = now.dwLowDateTime;
    when.HighPart = now.dwHighDateTime;
    when.QuadPart -= static_cast<ULONGLONG>(kAge.count()) * 3600ull * 10000000ull;
    const FILETIME written{when.LowPart, when.HighPart};
    EXPECT_NE(SetFileTime(file, nullptr, nullptr, &written), FALSE);
    CloseHandle(file);
#else
    fs::last_write_time(inPath, fs::file_time_type::clock::now() - kAge);
#endif
}

/** A running export into inTarget, started once the child has collected its scene. */
struct Export {
    Export(const std::string& inTarget, bool inNamed, int inTriangles = kTriangles)
        : child(childProgram(), inNamed ? std::vector<std::string>{inTarget, std::to_string(inTriangles), "named"}
                                        : std::vector<std::string>{inTarget, std::to_string(inTriangles)}) {
        collected = child.readLine();
        started = Clock::now();
    }
    LmxTest::ChildProcess child;
    std::string collected;
    Clock::time_point started;
};

/** The polygon count of the whole document in inPath; throws if it is not one. */
uint64_t polygonsOf(const std::string& inPath) {
    return KrLmx::doc::readDocumentFile(inPath, KrLmx::doc::ReadGeometry::eCountsOnly).definitions.at(0).polygonCount;
}

class ExportKill : public ::testing::TestWithParam<bool> {
protected:
    bool named() const { return !GetParam(); }

    /** Every name in the folder but inTarget's, with their bytes in all. */
    std::vector<std::string> leftovers(const std::string& inTargetName, uintmax_t& outBytes) const {
        std::vector<std::string> names;
        outBytes = 0;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename() == inTargetName) continue;
            names.push_back(entry.path().filename().string());
            std::error_code ignored;
            const uintmax_t size = entry.file_size(ignored);
            if (!ignored) outBytes += size;
        }
        return names;
    }

    LmxTest::TestFolder folder{"lmx-kill-"};
};

}  // namespace

TEST_P(ExportKill, AKilledExportLeavesAtMostItsTemporaryUntilItIsOld) {
    const std::string target = folder.file("model.lmx");
    // One whole export first: the document to compare with, and how long writing it takes.
    double writing = 0;
    uint64_t polygons = 0;
    {
        Export whole(target, named());
        ASSERT_EQ(whole.collected.rfind("collected ", 0), 0u) << whole.collected;
        ASSERT_EQ(whole.child.wait(), 0);
        writing = std::chrono::duration<double>(Clock::now() - whole.started).count();
        polygons = std::stoull(whole.collected.substr(10));
        ASSERT_EQ(polygonsOf(target), polygons);
    }

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.0, 1.2 * writing);
    int leftAFile = 0;
    size_t before = 0;
    uintmax_t mostBytes = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill));
        {
            Export killed(target, named());
            std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
            killed.child.kill();
            killed.child.wait();
        }
        EXPECT_NO_THROW(EXPECT_EQ(polygonsOf(target), polygons)) << "the target is not a whole document";
        uintmax_t bytes = 0;
        const std::vector<std::string> left = leftovers("model.lmx", bytes);
        // The earlier kills' temporaries are too fresh to go; this one added its own at most.
        EXPECT_LE(left.size(), before + 1);
        EXPECT_GE(left.size(), before);
        for (const std::string& name : left) EXPECT_TRUE(LmxOs::isTemporaryName(name.c_str())) << name;
        leftAFile += left.size() > before ? 1 : 0;
        before = left.size();
        mostBytes = std::max(mostBytes, bytes);
    }
    // A day later they are leftovers: the next export removes every one.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename() != "model.lmx") ageByTwoDays(entry.path());
    {
        Export last(target, named());
        EXPECT_EQ(last.child.wait(), 0);
    }
    uintmax_t bytes = 0;
    const size_t finallyLeft = leftovers("model.lmx", bytes).size();
    EXPECT_EQ(finallyLeft, 0u);
    EXPECT_EQ(polygonsOf(target), polygons);
    std::printf("%d exports killed within %.2f s of writing: %d left a file (%ju bytes at most in all), "
                "%zu left once they were old and one more export ran\n",
                kKills, writing, leftAFile, mostBytes, finallyLeft);
}

TEST_P(ExportKill, TwoProcessesExportingIntoOneFolderKeepTheirTemporaries) {
    const std::string large = folder.file("large.lmx");
    const std::string small = folder.file("small.lmx");
    for (int delay : {0, 5, 10}) {
        // The small export opens, removing what it takes for leftovers, while the large one writes.
        Export writing(large, named());
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        Export beside(small, named(), 2000);
        EXPECT_EQ(beside.child.wait(), 0);
        EXPECT_EQ(writing.child.wait(), 0);
    }
    EXPECT_NO_THROW(polygonsOf(large));
    EXPECT_NO_THROW(polygonsOf(small));
    uintmax_t bytes = 0;
    EXPECT_EQ(leftovers("large.lmx", bytes), std::vector<std::string>{"small.lmx"});
}

INSTANTIATE_TEST_SUITE_P(Temporaries, ExportKill, ::testing::ValuesIn(LmxTest::temporaryKinds()),
                         LmxTest::temporaryKindName);
