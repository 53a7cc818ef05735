// libFuzzer target: any input gives a document or a DocumentError, and what the reader accepts the
// JSON printer prints. Anything else (a crash, a sanitizer report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <span>

#include "LmxDocumentReader.h"
#include "DocumentJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(inData), inSize);
    try {
        const KrLmx::doc::Document all = KrLmx::doc::readDocument(bytes);
        KrLmx::inspect::toJsonText(all, false);
        const KrLmx::doc::Document counts = KrLmx::doc::readDocument(bytes, KrLmx::doc::ReadGeometry::eCountsOnly);
        KrLmx::inspect::toJsonText(counts, true);
    } catch (const KrLmx::doc::DocumentError&) {
    }
    return 0;
}
