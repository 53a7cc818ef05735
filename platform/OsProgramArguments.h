// A program's command-line arguments as UTF-8, the form every tool works in.
//   POSIX: argv as given; the bytes are the names, as the file system takes them.
//   Win32: the wide command line the system keeps (GetCommandLineW, split by CommandLineToArgvW),
//   for the narrow argv holds the arguments in the ANSI code page, which cannot name every file;
//   each unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <vector>

namespace LmxOs {

/** The arguments after the program's name, in UTF-8; argc and argv are main's. */
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace LmxOs
