// What the output stream's tests share: a fresh folder per test, UTF-8 paths (tests/common), the
// stream's texts, a seam into its output file (tests/platform) and standard output caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "CLmxFileWriteStream.h"
#include "LmxFileError.h"
#include "OsLeftoverTemporaries.h"
#include "RecordingOutputSeam.h"
#include "TestFolder.h"

namespace LmxStreamTest {

namespace fs = std::filesystem;

inline const std::string kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
inline const std::string kOpenRefused = "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - ";
inline const std::string kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";

using LmxTest::pathOf;
using LmxTest::readBytes;
using LmxTest::utf8Of;
using LmxTest::writeBytes;

/** What a failed open of a stream threw. */
struct Failure {
    std::string what;
    std::string path;
    std::string reason;
};

/** The failure of an open of inName, or what "<opened>". */
inline Failure openFailure(const char* inName) {
    try {
        KrLmx::CLmxFileWriteStream stream(inName);
    } catch (const LmxFileError& e) {
        return {e.what(), e.path(), e.reason()};
    }
    return {"<opened>", "", ""};
}

/** Standard output, caught in a file while it lives. */
class CaughtStdout {
public:
    explicit CaughtStdout(const std::string& inFile) : m_file(inFile) {
        std::fflush(stdout);
#if defined(_WIN32)
        m_saved = _dup(_fileno(stdout));
        const int fd = _wopen(pathOf(inFile).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
        _dup2(fd, _fileno(stdout));
        _close(fd);
#else
        m_saved = dup(fileno(stdout));
        const int fd = ::open(inFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, fileno(stdout));
        close(fd);
#endif
    }
    ~CaughtStdout() { restore(); }
    CaughtStdout(const CaughtStdout&) = delete;
    CaughtStdout& operator=(const CaughtStdout&) = delete;

    /** What was printed, standard output given back. */
    std::string text() {
        restore();
        const std::string printed = readBytes(m_file);
        std::remove(m_file.c_str());
        return printed;
    }

private:
    void restore() {
        if (m_saved < 0) return;
        std::fflush(stdout);
#if defined(_WIN32)
        _dup2(m_saved, _fileno(stdout));
        _close(m_saved);
#else
        dup2(m_saved, fileno(stdout));
        close(m_saved);
#endif
        m_saved = -1;
    }

    std::string m_file;
    int m_saved = -1;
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

    /** A file beside the test's folder, for what a test catches. */
    std::string besideTheFolder(const std::string& inSuffix) const { return folder() + inSuffix; }

    LmxTest::TestFolder m_folder{"lmx-stream-"};
};

}  // namespace LmxStreamTest
