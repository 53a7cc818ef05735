// What the output stream's tests share: a fresh folder per test, UTF-8 paths and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "lmx/CLmxFileWriteStream.h"
#include "tests/common/TestFolder.h"

namespace LmxStreamTest {

namespace fs = std::filesystem;

inline const std::string kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
inline const std::string kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";

/** A path from UTF-8, whatever the platform's narrow code page. */
inline fs::path pathOf(const std::string& inUtf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(inUtf8.data()), inUtf8.size()));
}

inline std::string utf8Of(const fs::path& inPath) {
    const std::u8string text = inPath.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

inline std::string readFile(const std::string& inPath) {
    std::ifstream in(pathOf(inPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& inPath, const std::string& inContent) {
    std::ofstream(pathOf(inPath), std::ios::binary) << inContent;
}

/** The text of the failed open of inName, or "<opened>". */
inline std::string openFailure(const char* inName) {
    try {
        KrLmx::CLmxFileWriteStream stream(inName);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<opened>";
}

class FileWriteStream : public ::testing::Test {
protected:
    /** inName (UTF-8) in the test's folder, as UTF-8 with "/" between them. */
    std::string path(const std::string& inName) const { return folder() + "/" + inName; }
    std::string folder() const { return utf8Of(m_folder.path()); }

    /** The names in the folder (UTF-8): the target alone once a stream is done with it. */
    std::set<std::string> names() const {
        std::set<std::string> result;
        for (const auto& entry : fs::directory_iterator(m_folder.path())) result.insert(utf8Of(entry.path().filename()));
        return result;
    }

    /** The one file in the folder other than inTarget (the file being written), or "". */
    std::string temporaryBeside(const std::string& inTargetName) const {
        for (const std::string& name : names())
            if (name != inTargetName) return path(name);
        return "";
    }

    LmxTest::TestFolder m_folder{"lmx-stream-"};
};

}  // namespace LmxStreamTest
