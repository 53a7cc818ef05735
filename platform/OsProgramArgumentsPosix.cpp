// See OsProgramArguments.h: argv as given.
#include "OsProgramArguments.h"

namespace LmxOs {

std::vector<std::string> programArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace LmxOs
