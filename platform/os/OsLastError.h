// The calling thread's last error and its system text. Here the last error is errno and the
// system text is the C library's untranslated description of it.
#pragma once

#include <cstddef>

namespace LmxOs {

/** The calling thread's last error code (errno). Read it before anything else can change it. */
int lastError();

/** Sets the calling thread's last error code (errno). */
void setLastError(int inCode);

/**
 * Copies the system's text for inCode into outBuffer (zero-terminated) and returns its length.
 * Returns 0, with outBuffer holding an empty text, when the system knows no text for the code or
 * the text does not fit in inCapacity bytes with its terminator. The text is English and carries
 * no line break. outBuffer may be null only when inCapacity is 0.
 */
size_t systemErrorText(int inCode, char* outBuffer, size_t inCapacity);

}  // namespace LmxOs
