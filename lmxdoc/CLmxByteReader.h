// Bounded little-endian reading of a document held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "LmxTypes.h"

namespace KrLmx {

/**
 * Reads values in order from a byte span. Every read checks the bytes left first and throws
 * doc::DocumentError naming what was being read and where; nothing is read outside the span.
 *
 * A span that holds only the first part of the input (inMore) throws NeedBytes instead where the
 * input ends too soon: the reader of a stream then fetches that many and reads again.
 */
class CLmxByteReader {
public:
    /** The input must hold at least `total` bytes before the read can go on. */
    struct NeedBytes {
        uint64_t total;
    };

    explicit CLmxByteReader(std::span<const std::byte> inBytes, bool inMore = false)
        : m_bytes(inBytes), m_more(inMore) {}

    uint8_t u8(const char* inWhat);
    uint32_t u32(const char* inWhat);
    int32_t i32(const char* inWhat) { return static_cast<int32_t>(u32(inWhat)); }
    float f32(const char* inWhat);
    double f64(const char* inWhat);
    CLmxUUID uuid(const char* inWhat);
    CLmxPoint point(const char* inWhat);
    /** inLength bytes, viewed in place. */
    std::string_view bytes(size_t inLength, const char* inWhat);

    /** A count of records that take at least inMinRecordSize bytes each; more than can follow throws. */
    uint32_t count(const char* inWhat, size_t inMinRecordSize);

    size_t offset() const { return m_pos; }
    size_t remaining() const { return m_bytes.size() - m_pos; }

    [[noreturn]] static void fail(const std::string& inWhat, size_t inOffset);

private:
    const std::byte* take(size_t inLength, const char* inWhat);

    std::span<const std::byte> m_bytes;
    bool m_more;
    size_t m_pos = 0;
};

}  // namespace KrLmx
