// A fresh folder per test, removed afterwards, and the file helpers the tests share. Paths are
// UTF-8 strings; on Windows they reach the file system in UTF-16, so that any name works.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace LmxTest {

/** The file system's path for the UTF-8 name inUtf8 (on Windows its UTF-16 form, any name). */
inline std::filesystem::path pathOf(const std::string& inUtf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(inUtf8.data()), inUtf8.size()));
}

/** inPath in UTF-8. */
inline std::string utf8Of(const std::filesystem::path& inPath) {
    const std::u8string text = inPath.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

/** The names in the folder inFolder (UTF-8), sorted. */
inline std::vector<std::string> namesIn(const std::string& inFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pathOf(inFolder)))
        names.push_back(utf8Of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

class TestFolder {
public:
    explicit TestFolder(const std::string& inPrefix = "lmx-test-") {
        // A new folder of a random name; create_directory says whether it was new.
        std::random_device entropy;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / (inPrefix + std::to_string(entropy()) + std::to_string(entropy()));
            if (std::filesystem::create_directory(candidate)) m_path = candidate;
        }
        if (m_path.empty()) throw std::runtime_error("no new test folder");
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /** The path of the file inName (UTF-8) in the folder, in UTF-8. */
    std::string file(const std::string& inName) const { return utf8Of(m_path / pathOf(inName)); }

    /** The names in the folder (UTF-8), sorted. */
    std::vector<std::string> list() const { return namesIn(utf8Of(m_path)); }

private:
    std::filesystem::path m_path;
};

/** The whole file at the UTF-8 path inPath; throws when it cannot be read. */
inline std::string readBytes(const std::string& inPath) {
    std::ifstream in(pathOf(inPath), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + inPath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** Replaces the file at the UTF-8 path inPath by inBytes; throws when it cannot be written. */
inline void writeBytes(const std::string& inPath, const std::string& inBytes) {
    std::ofstream out(pathOf(inPath), std::ios::binary | std::ios::trunc);
    out.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
    if (!out) throw std::runtime_error("cannot write " + inPath);
}

}  // namespace LmxTest
