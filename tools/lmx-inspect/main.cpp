// lmx-inspect FILE [--summary]: prints an LMX document as JSON on standard output.
// Exit status: 0 printed, 1 the file could not be read, is not a well-formed document, or the JSON
// could not be written in full; 2 bad usage.
// The arguments are taken in UTF-8 (on Windows from the wide command line) and the file is opened by
// its UTF-16 name there, so that any name opens, not only those of the ANSI code page; texts on
// standard error are UTF-8.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "LmxDocumentReader.h"
#include "OsProgramArguments.h"
#include "DocumentJson.h"

namespace {

/**
 * Writes inText to standard output and closes it; false, with errno set, when any part of that
 * fails. A full disk may only show at the flush or the close, so each result counts.
 */
bool writeAll(const std::string& inText) {
    errno = 0;
    const bool written = std::fwrite(inText.data(), 1, inText.size(), stdout) == inText.size();
    const int writeError = errno;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    const bool clean = !std::ferror(stdout);
    const bool closed = std::fclose(stdout) == 0;
    if (!written && writeError != 0) errno = writeError;
    else if (!flushed) errno = flushError;
    return written && flushed && clean && closed;
}

/** The tool, given its arguments without the program's name. */
int run(const std::vector<std::string>& inArgs) {
    std::string file;
    bool summary = false;
    bool usable = inArgs.size() >= 1 && inArgs.size() <= 2;
    for (size_t i = 0; usable && i < inArgs.size(); ++i) {
        const std::string& arg = inArgs[i];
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

    std::string out;
    try {
        const auto geometry = summary ? KrLmx::doc::ReadGeometry::eCountsOnly : KrLmx::doc::ReadGeometry::eAll;
        out = KrLmx::inspect::toJsonText(KrLmx::doc::readDocumentFile(file, geometry), summary);
    } catch (const std::exception& e) {
        std::cerr << "lmx-inspect: " << file << ": " << e.what() << "\n";
        return 1;
    }
    if (!writeAll(out)) {
        const int error = errno;
        std::cerr << "lmx-inspect: cannot write to standard output"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(LmxOs::programArguments(argc, argv)); }
