// See OsLeftoverTemporaries.h: readdir, then per temporary openat, flock(LOCK_NB) and unlinkat.
#include "OsLeftoverTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LmxOs {

namespace {

/** Removes inName from the folder if it is a regular file that no one holds. */
void removeIfUnheld(int inFolder, const char* inName) {
    // Never follows a link and never waits for a pipe: only a plain file of the pattern is ours.
    const int fd = openat(inFolder, inName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    struct stat named {};
    // A writer's flock makes this one fail; any other failure leaves the file as well. Holding the
    // lock, the name is checked to be still this file before it goes.
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(inFolder, inName, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        (void)unlinkat(inFolder, inName, 0);
    ::close(fd);
}

}  // namespace

void removeLeftoverTemporaries(const NativePath& inFolder) {
    DIR* folder = opendir(inFolder.c_str());
    if (folder == nullptr) return;
    const int folderFd = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (!isTemporaryName(entry->d_name)) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        removeIfUnheld(folderFd, entry->d_name);
    }
    closedir(folder);
}

}  // namespace LmxOs
