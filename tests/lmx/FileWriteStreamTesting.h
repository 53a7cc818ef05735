// What the output stream's tests share: a fresh folder per test, UTF-8 paths (tests/common) and the
// stream's texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "CLmxFileWriteStream.h"
#include "OsLeftoverTemporaries.h"
#include "OsOutputFile.h"
#include "TemporaryKinds.h"
#include "TestFolder.h"

namespace LmxStreamTest {

namespace fs = std::filesystem;

inline const std::string kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
inline const std::string kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";

using LmxTest::pathOf;
using LmxTest::readBytes;
using LmxTest::temporaryKindName;
using LmxTest::temporaryKinds;
using LmxTest::utf8Of;
using LmxTest::writeBytes;

/** The text of the failed open of inName, or "<opened>". */
inline std::string openFailure(const char* inName) {
    try {
        KrLmx::CLmxFileWriteStream stream(inName);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<opened>";
}

/** A name of the temporaries' pattern, as a new export would choose it. */
inline std::string temporaryName() {
    static std::mt19937_64 numbers{std::random_device{}()};
    char name[LmxOs::kTemporaryNameLength + 1];
    LmxOs::formatTemporaryName(numbers(), name);
    return name;
}

/** While it lives, the paths of the temporaries that outputs create, in order (see the hook). */
class CreatedTemporaries {
public:
    CreatedTemporaries() {
        paths().clear();
        LmxOs::OutputFile::setCreatedHookForTesting(&record);
    }
    ~CreatedTemporaries() { LmxOs::OutputFile::setCreatedHookForTesting(nullptr); }
    CreatedTemporaries(const CreatedTemporaries&) = delete;
    CreatedTemporaries& operator=(const CreatedTemporaries&) = delete;

    static std::vector<std::string>& paths() {
        static std::vector<std::string> created;
        return created;
    }
    /** The last one created, reachable while its stream is open; "" if none. */
    static std::string last() { return paths().empty() ? std::string() : paths().back(); }

private:
    static void record(const char* inPath) { paths().push_back(inPath); }
};

class FileWriteStream : public ::testing::Test {
protected:
    /** inName (UTF-8) in the test's folder, as UTF-8 with "/" between them. */
    std::string path(const std::string& inName) const { return folder() + "/" + inName; }
    std::string folder() const { return utf8Of(m_folder.path()); }

    /** The names in the folder (UTF-8): the target alone once a stream is done with it. */
    std::set<std::string> names() const {
        const std::vector<std::string> list = m_folder.list();
        return std::set<std::string>(list.begin(), list.end());
    }

    /** True when every name in the folder but inTargetName is a temporary's, and there is one at most. */
    bool onlyATemporaryBeside(const std::string& inTargetName) const {
        size_t others = 0;
        for (const std::string& name : names())
            if (name != inTargetName && (++others > 1 || !LmxOs::isTemporaryName(name.c_str()))) return false;
        return true;
    }

    LmxTest::TestFolder m_folder{"lmx-stream-"};
};

/** The same tests for each kind of temporary (temporaryKinds()). */
class FileWriteStreamOfEachKind : public FileWriteStream, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { LmxOs::OutputFile::setUnnamedTemporariesForTesting(GetParam()); }
    void TearDown() override { LmxOs::OutputFile::setUnnamedTemporariesForTesting(true); }
};

}  // namespace LmxStreamTest
