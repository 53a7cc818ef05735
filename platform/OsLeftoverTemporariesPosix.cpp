// See OsLeftoverTemporaries.h: readdir, then per temporary openat, fstat, flock(LOCK_NB) and unlinkat.
#include "OsLeftoverTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace LmxOs {

namespace {

/** True when inInfo's file was last written kLeftoverAgeSeconds ago or earlier. */
bool writtenLongAgo(const struct stat& inInfo) {
    timespec now {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    return inInfo.st_mtim.tv_sec <= now.tv_sec - kLeftoverAgeSeconds;
}

/** True when inInfo is a plain file of one name that no one has written for kLeftoverAgeSeconds. */
bool looksLeftOver(const struct stat& inInfo) {
    return S_ISREG(inInfo.st_mode) && inInfo.st_nlink == 1 && writtenLongAgo(inInfo);
}

/** Removes inName from the folder if it is a plain file, left long ago, that no one holds. */
void removeIfUnheld(int inFolder, const char* inName) {
    // Never follows a link and never waits for a pipe: only a plain file of the pattern is ours.
    const int fd = openat(inFolder, inName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    struct stat named {};
    // A writer's flock makes this one fail; any other failure leaves the file as well. Holding the
    // lock, the file is looked at again (a writer whose lock is not seen may have just written it)
    // and the name is checked to be still this file before it goes.
    if (fstat(fd, &held) == 0 && looksLeftOver(held) && flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
        looksLeftOver(held) && fstatat(inFolder, inName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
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
