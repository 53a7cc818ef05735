// What the output file's tests share: a fresh folder per test, outputs made with a recording seam
// for each kind of temporary the platform has (googletest's sample7: the same cases over each
// implementation), whole writes, and temporaries of the pattern left as an old or a live export
// would leave them.
#pragma once

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "OsLeftoverTemporaries.h"
#include "OsOutputFile.h"
#include "OsUtf8Codec.h"
#include "RecordingOutputSeam.h"
#include "TemporaryKinds.h"
#include "TestFolder.h"

namespace LmxOutputTest {

namespace fs = std::filesystem;
using LmxOs::OutputFile;
using LmxOs::OutputStep;
using LmxTest::pathOf;
using LmxTest::readBytes;
using LmxTest::utf8Of;
using LmxTest::writeBytes;

/** A name of the temporaries' pattern, as a new export would choose it. */
inline std::string temporaryName() {
    static std::mt19937_64 numbers{std::random_device{}()};
    char name[LmxOs::kTemporaryNameLength + 1];
    LmxOs::formatTemporaryName(numbers(), name);
    return name;
}

/** Makes the file or folder at inPath (UTF-8) look last written inAge ago. */
inline void age(const std::string& inPath, std::chrono::hours inAge) {
#if defined(_WIN32)
    // The C runtime's own way fails on a hidden file (Wine hides names that begin with a dot).
    const HANDLE file = CreateFileW(pathOf(inPath).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << inPath;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER when{};
    when.LowPart = now.dwLowDateTime;
    when.HighPart = now.dwHighDateTime;
    when.QuadPart -= static_cast<ULONGLONG>(inAge.count()) * 3600ull * 10000000ull;
    FILETIME written{when.LowPart, when.HighPart};
    EXPECT_NE(SetFileTime(file, nullptr, nullptr, &written), FALSE) << inPath;
    CloseHandle(file);
#else
    fs::last_write_time(pathOf(inPath), fs::file_time_type::clock::now() - inAge);
#endif
}

/** Longer ago than a live writer is ever quiet (OsLeftoverTemporaries.h). */
inline constexpr std::chrono::hours kLongAgo{48};

class OutputFileTest : public ::testing::TestWithParam<bool> {
protected:
    /** inName (UTF-8) in the test's folder, as UTF-8 with "/" between them. */
    std::string path(const std::string& inName) const { return folder() + "/" + inName; }
    std::string folder() const { return utf8Of(m_folder.path()); }

    /** The names in the folder (UTF-8). */
    std::set<std::string> names() const {
        const std::vector<std::string> list = m_folder.list();
        return std::set<std::string>(list.begin(), list.end());
    }

    /** An output of this test's kind, its steps seen by seam. */
    std::unique_ptr<OutputFile> output() { return std::make_unique<OutputFile>(&seam); }

    /** Opens an output for inTarget (UTF-8): 0 or the error number. */
    static int open(OutputFile& inOutput, const std::string& inTarget) {
        return inOutput.open(LmxOs::utf8ToUtf16(inTarget).c_str());
    }

    /** Writes inBytes to inTarget whole; "" when done, else what failed and why. */
    std::string writeWhole(const std::string& inTarget, const std::string& inBytes) {
        OutputFile file(&seam);
        if (const int error = open(file, inTarget)) return "open: " + std::to_string(error) + " " + file.reason();
        if (!file.write(inBytes.data(), inBytes.size())) return "write: " + file.reason();
        const OutputFile::CommitResult result = file.commit();
        if (result.outcome == OutputFile::Commit::Done) return "";
        return std::string(result.call) + ": " + std::to_string(result.error) + " " + result.reason;
    }

    /** A temporary named as an export names it, with inBytes, last written inAge ago. */
    std::string leftover(const std::string& inBytes, std::chrono::hours inAge = kLongAgo) {
        const std::string name = temporaryName();
        writeBytes(path(name), inBytes);
        age(path(name), inAge);
        return name;
    }

    LmxTest::TestFolder m_folder{"lmx-output-"};
    LmxTest::RecordingOutputSeam seam{GetParam()};
};

}  // namespace LmxOutputTest
