// See FileOutput.h.
#include "tools/lmx-view/FileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace KrLmx::view {

// Fills a uniquely named hidden file beside the target, syncs and closes it, then renames it over
// the target. Being in the same folder keeps both on one file system, which rename needs. The
// first error is kept and later steps are skipped, except the close.
void writeFileWhole(const std::string& inPath, std::string_view inBytes) {
    const std::filesystem::path target(inPath);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    auto fail = [&](int error) {
        throw std::runtime_error("cannot write " + inPath + ": " + std::strerror(error));
    };

    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(errno);
    // A picture or a model is for everyone who may read the folder, as a file made by cp would be.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    std::size_t done = 0;
    int error = 0;
    // A write may take only part of the bytes, so the loop goes on from done; an interrupted call
    // adds nothing and is tried again.
    while (done < inBytes.size() && error == 0) {
        const ssize_t n = ::write(fd, inBytes.data() + done, inBytes.size() - done);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), inPath.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        fail(error);
    }
}

}  // namespace KrLmx::view
