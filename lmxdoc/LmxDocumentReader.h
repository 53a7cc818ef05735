// Reading an LMX document file back into the plain model of LmxDocument.h.
//
// The reader accepts exactly what the library writes (docs/lmx-file-format.md) and rejects anything
// else with a DocumentError: a wrong magic or version, a truncated file, a count larger than the bytes
// that follow, a presence flag other than 0 or 1, ill-formed UTF-8 or a NUL byte in a text, a null or
// repeated identifier, a corner naming no point of its definition, a reference naming no object of
// the right kind, and bytes after the end of the document. It never reads outside its input, and it
// allocates no more than a fixed multiple of the input's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "LmxDocument.h"
#include "LmxMgrFactory.h"

namespace KrLmx::doc {

/** Why a document was rejected, and the byte offset in the input where the reader found it. */
class LMXDOC_API DocumentError : public std::runtime_error {
public:
    DocumentError(const std::string& inWhat, uint64_t inOffset);
    uint64_t offset() const { return m_offset; }

private:
    uint64_t m_offset;
};

enum class ReadGeometry {
    /** points and polygons are filled. */
    eAll,
    /** Only the counts are kept; the geometry is still checked in full. */
    eCountsOnly,
};

/** The document held in inBytes; throws DocumentError when it is not a well-formed document. */
LMXDOC_API Document readDocument(std::span<const std::byte> inBytes,
                                 ReadGeometry inGeometry = ReadGeometry::eAll);

/**
 * The document in the file inPath (UTF-8; on Windows opened by its UTF-16 name), which may also be
 * a pipe or a device. The header is checked
 * before anything else is read, and no more is read than the counts read so far call for (and, for
 * a regular file, its size holds), so an endless or huge input is refused without being taken in.
 * Throws DocumentError for a malformed document and std::runtime_error (with the system's error
 * text) when the file cannot be read.
 */
LMXDOC_API Document readDocumentFile(const std::string& inPath,
                                     ReadGeometry inGeometry = ReadGeometry::eAll);

/** The identifier as 32 lower-case hex digits: its four words in order, each most significant digit first. */
LMXDOC_API std::string uuidToHex(const CLmxUUID& inUuid);

}  // namespace KrLmx::doc
