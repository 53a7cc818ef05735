// The calling thread's last error and its system text.
//   POSIX: the last error is errno; the text is the C library's untranslated description.
//   Win32: GetLastError / SetLastError; the text is FormatMessageA's, as the system returns it.
#pragma once

#include <cstddef>
#include <string>

namespace LmxOs {

/** The calling thread's last error code. Read it before anything else can change it. */
int lastError();

/** Sets the calling thread's last error code. */
void setLastError(int inCode);

/**
 * Copies the system's text for inCode into outBuffer (zero-terminated) and returns its length.
 * Returns 0, with outBuffer holding an empty text, when the system knows no text for the code or
 * the text does not fit in inCapacity bytes with its terminator. outBuffer may be null only when
 * inCapacity is 0.
 *   POSIX: English, without a line break.
 *   Win32: FormatMessageA from the system's table (FORMAT_MESSAGE_FROM_SYSTEM |
 *   FORMAT_MESSAGE_IGNORE_INSERTS, LANG_NEUTRAL / SUBLANG_DEFAULT) in the ANSI code page, taken as
 *   the system returns it: it usually ends with a line break.
 */
size_t systemErrorText(int inCode, char* outBuffer, size_t inCapacity);

/**
 * The C runtime's text for the errno value inError ("No such file or directory"), as a person
 * reads it beside a message: no line break; "error N" for a value it has no text for.
 */
std::string errnoText(int inError);

// Last-error codes that the OS layer's own calls set, in the platform's numbering.
/** An argument out of range, or an unknown code page (EINVAL / ERROR_INVALID_PARAMETER). */
extern const int kErrorInvalidParameter;
/** A flag the call does not take (EINVAL / ERROR_INVALID_FLAGS). */
extern const int kErrorInvalidFlags;
/** The output does not fit in its capacity (ENOBUFS / ERROR_INSUFFICIENT_BUFFER). */
extern const int kErrorInsufficientBuffer;
/** A result too large for the call's count type (EOVERFLOW / ERROR_ARITHMETIC_OVERFLOW). */
extern const int kErrorOverflow;
/** A file that does not exist (ENOENT / ERROR_FILE_NOT_FOUND). */
extern const int kErrorFileNotFound;

}  // namespace LmxOs
