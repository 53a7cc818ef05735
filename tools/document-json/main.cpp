// lmx-inspect FILE [--summary]: prints an LMX document as JSON on standard output.
// Exit status: 0 printed, 1 the file could not be read or is not a well-formed document, 2 bad usage.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "platform/doc/LmxDocumentReader.h"
#include "tools/document-json/DocumentJson.h"

int main(int argc, char** argv) {
    std::string file;
    bool summary = false;
    bool usable = argc >= 2 && argc <= 3;
    for (int i = 1; usable && i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--summary" && !summary) {
            summary = true;
        } else if (!arg.empty() && arg[0] != '-' && file.empty()) {
            file = arg;
        } else {
            usable = false;
        }
    }
    if (!usable || file.empty()) {
        std::cerr << "usage: lmx-inspect FILE [--summary]\n";
        return 2;
    }

    try {
        const auto geometry = summary ? KrLmx::doc::ReadGeometry::eCountsOnly : KrLmx::doc::ReadGeometry::eAll;
        const std::string out = KrLmx::inspect::toJsonText(KrLmx::doc::readDocumentFile(file, geometry), summary);
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (std::fflush(stdout) != 0) {
            std::cerr << "lmx-inspect: cannot write to standard output\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "lmx-inspect: " << file << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
