// lmx-inspect FILE [--summary]: prints an LMX document as JSON on standard output.
// Exit status: 0 printed, 1 the file could not be read, is not a well-formed document, or the JSON
// could not be written in full; 2 bad usage.
// On Windows the arguments are taken wide and the file is opened by its UTF-16 name, so that any
// name opens, not only those of the ANSI code page; texts on standard error are UTF-8.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "LmxDocumentReader.h"
#include "OsUtf8Codec.h"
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

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const auto* units = reinterpret_cast<const char16_t*>(argv[i]);
        const size_t length = std::wcslen(argv[i]);
        std::string arg(LmxOs::utf16ToUtf8(units, length, nullptr, 0), '\0');
        LmxOs::utf16ToUtf8(units, length, arg.data(), arg.size());
        args.push_back(std::move(arg));
    }
    return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
