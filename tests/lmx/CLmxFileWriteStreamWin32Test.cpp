// CLmxFileWriteStream on Windows: the open's numbers in the design's text with the C runtime's
// words, a refused name's text, and a disk that is really full. The output file's own rules on
// Windows are tested in tests/platform.
#include "CLmxFileWriteStream.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "FileWriteStreamTesting.h"

using KrLmx::CLmxFileWriteStream;
using namespace LmxStreamTest;

TEST_F(FileWriteStream, AFolderAsTargetIsError13AndAMissingFolder2) {
    fs::create_directory(pathOf(path("folder")));
    for (const std::string& name : {path("folder"), folder() + "\\folder\\"}) {
        const Failure failure = openFailure(name.c_str());
        EXPECT_EQ(failure.what, kOpenFailed + "13") << name;
        EXPECT_EQ(failure.path, name);
        EXPECT_EQ(failure.reason, "Permission denied") << name;
    }
    const Failure missing = openFailure((folder() + "\\missing\\scene.lmx").c_str());
    EXPECT_EQ(missing.what, kOpenFailed + "2");
    EXPECT_EQ(missing.reason, "No such file or directory");
    EXPECT_EQ(names(), std::set<std::string>{"folder"});
}

TEST_F(FileWriteStream, ARefusedNameIsTheOpenTextWithTheRefusal) {
    const std::string device = "\"nul.lmx\" names the Windows device NUL";
    const std::string dot = "\"a.lmx.\" ends in a dot or a space, which Windows drops from a file name";
    const Failure nul = openFailure(path("nul.lmx").c_str());
    EXPECT_EQ(nul.what, kOpenRefused + device);
    EXPECT_EQ(nul.reason, device);
    const Failure dotted = openFailure(path("a.lmx.").c_str());
    EXPECT_EQ(dotted.what, kOpenRefused + dot);
    EXPECT_EQ(dotted.reason, dot);
    EXPECT_TRUE(names().empty());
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
        } catch (const LmxFileError& e) {
            EXPECT_STREQ(e.what(), kWriteFailed.c_str());
            EXPECT_EQ(e.reason(), "No space left on device");
        }
    }
    EXPECT_EQ(readBytes(target), "old document");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(pathOf(folderPath))) left.insert(utf8Of(entry.path().filename()));
    EXPECT_EQ(left, std::set<std::string>{"scene.lmx"});
    fs::remove_all(pathOf(folderPath));
}
