// The output file's temporaries (OsOutputFile.h): their name, and the removal of those that no
// export holds any more, left in a folder by a process killed while it exported.
//
// A temporary's writer holds it from its creation until it has replaced the target: POSIX, a flock
// on it; Win32, an open handle that shares nothing but delete. The removal opens each file of the
// pattern and takes it only when no one holds it (POSIX, a flock that does not wait succeeds;
// Win32, an open that shares nothing succeeds) and no one has written it for kLeftoverAge: a lock
// is not always seen (a Linux and a Windows writer in one folder, a network folder without
// coherent locks), but a live writer writes continuously. It takes only what is surely the folder
// entry it found: a plain file with one link, whose handle is that entry itself (Win32: its final
// path; Wine opens a Unix link as the file it names). Anything else of the pattern (a folder, a
// link, another name of a file, a file it cannot open or lock) and every other name stays as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace LmxOs {

inline constexpr char kTemporaryPrefix[] = ".lmx-";
inline constexpr char kTemporarySuffix[] = ".tmp";
inline constexpr size_t kTemporaryDigits = 16;
inline constexpr size_t kTemporaryNameLength = sizeof kTemporaryPrefix - 1 + kTemporaryDigits + sizeof kTemporarySuffix - 1;

/**
 * How long no one may have written a temporary before it counts as a leftover. A leftover costs
 * only its space until a later export, a live temporary taken costs a user's export, so the wait is
 * long: a live writer writes every few milliseconds, and its quiet spells (a final sync over a slow
 * network, a host paused or asleep, a file server whose clock is behind ours) are far shorter than
 * a day. A time ahead of the clock counts as written now.
 */
inline constexpr int64_t kLeftoverAgeSeconds = 24 * 60 * 60;

/** The temporary's name for inValue, zero-terminated: ".lmx-" + 16 lower-case hex digits + ".tmp". */
template <class Unit>
void formatTemporaryName(uint64_t inValue, Unit (&outName)[kTemporaryNameLength + 1]) {
    size_t at = 0;
    for (const char* c = kTemporaryPrefix; *c != '\0'; ++c) outName[at++] = static_cast<Unit>(*c);
    for (int shift = 60; shift >= 0; shift -= 4) outName[at++] = static_cast<Unit>("0123456789abcdef"[(inValue >> shift) & 0xF]);
    for (const char* c = kTemporarySuffix; *c != '\0'; ++c) outName[at++] = static_cast<Unit>(*c);
    outName[at] = Unit(0);
}

/** True when inName (zero-terminated) is exactly a temporary's name as formatTemporaryName makes it. */
template <class Unit>
bool isTemporaryName(const Unit* inName) {
    size_t at = 0;
    for (const char* c = kTemporaryPrefix; *c != '\0'; ++c)
        if (inName[at++] != static_cast<Unit>(*c)) return false;
    for (size_t digit = 0; digit < kTemporaryDigits; ++digit, ++at)
        if (!((inName[at] >= Unit('0') && inName[at] <= Unit('9')) || (inName[at] >= Unit('a') && inName[at] <= Unit('f'))))
            return false;
    for (const char* c = kTemporarySuffix; *c != '\0'; ++c)
        if (inName[at++] != static_cast<Unit>(*c)) return false;
    return inName[at] == Unit(0);
}

#if defined(_WIN32)
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

/**
 * Removes the temporaries in inFolder that no one holds. inFolder is in the form the system calls
 * take: POSIX, a folder path ("." for the current one); Win32, a folder path ending in its
 * separator, or "" for the current folder, or "C:" for a drive's. Failures are not reported: what
 * cannot be removed stays for a later export.
 */
void removeLeftoverTemporaries(const NativePath& inFolder);

}  // namespace LmxOs
