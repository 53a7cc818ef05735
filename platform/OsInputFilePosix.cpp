// See OsInputFile.h: fopen; fstat.
#include "OsInputFile.h"

#include <sys/stat.h>

namespace LmxOs {

std::FILE* openForReading(const char* inUtf8Path) { return std::fopen(inUtf8Path, "rb"); }

std::optional<uint64_t> regularFileSize(std::FILE* inFile) {
    struct stat info {};
    // A failed fstat gives the same empty answer as a pipe or device, while an empty regular file
    // gives 0.
    if (fstat(fileno(inFile), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

}  // namespace LmxOs
