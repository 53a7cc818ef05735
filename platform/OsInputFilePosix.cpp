// See OsInputFile.h: fopen.
#include "OsInputFile.h"

namespace LmxOs {

std::FILE* openForReading(const char* inUtf8Path) { return std::fopen(inUtf8Path, "rb"); }

}  // namespace LmxOs
