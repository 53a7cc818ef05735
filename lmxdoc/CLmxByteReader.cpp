/*
 * Decodes little-endian numbers, identifiers, points and raw byte runs from a span, front to back.
 * Every read goes through take(), which checks the bytes left before it moves the shared position,
 * so a failed take() leaves the position where it was. Input that ends too soon raises NeedBytes
 * when more may follow, and otherwise a DocumentError through fail().
 */
#include "CLmxByteReader.h"

#include <bit>
#include <cstring>

#include "LmxDocumentReader.h"

namespace KrLmx {

namespace {

// Copies with memcpy because a value may start at any address in the input, aligned or not.
template <typename T>
T fromLittleEndian(const std::byte* inBytes) {
    T value;
    std::memcpy(&value, inBytes, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        auto* raw = reinterpret_cast<unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
    }
    return value;
}

}  // namespace

void CLmxByteReader::fail(const std::string& inWhat, size_t inOffset) {
    throw doc::DocumentError(inWhat, inOffset);
}

const std::byte* CLmxByteReader::take(size_t inLength, const char* inWhat) {
    // Comparing with remaining() avoids the sum m_pos + inLength, which a huge length could
    // overflow.
    if (inLength > remaining()) {
        // The total counts from the start of the span: at position 10, a 4-byte read with 2 bytes
        // left asks for 14.
        if (m_more) throw NeedBytes{static_cast<uint64_t>(m_pos) + inLength};
        fail(std::string("truncated document: ") + inWhat + " needs " + std::to_string(inLength) +
                 " bytes, " + std::to_string(remaining()) + " left",
             m_pos);
    }
    const std::byte* at = m_bytes.data() + m_pos;
    m_pos += inLength;
    return at;
}

uint8_t CLmxByteReader::u8(const char* inWhat) { return static_cast<uint8_t>(*take(1, inWhat)); }

uint32_t CLmxByteReader::u32(const char* inWhat) { return fromLittleEndian<uint32_t>(take(4, inWhat)); }

float CLmxByteReader::f32(const char* inWhat) {
    return std::bit_cast<float>(fromLittleEndian<uint32_t>(take(4, inWhat)));
}

double CLmxByteReader::f64(const char* inWhat) {
    return std::bit_cast<double>(fromLittleEndian<uint64_t>(take(8, inWhat)));
}

CLmxUUID CLmxByteReader::uuid(const char* inWhat) {
    const std::byte* at = take(16, inWhat);
    CLmxUUID id;
    for (int i = 0; i < 4; ++i) id.m_words[i] = fromLittleEndian<uint32_t>(at + 4 * i);
    return id;
}

CLmxPoint CLmxByteReader::point(const char* inWhat) {
    const std::byte* at = take(24, inWhat);
    return CLmxPoint(std::bit_cast<double>(fromLittleEndian<uint64_t>(at)),
                     std::bit_cast<double>(fromLittleEndian<uint64_t>(at + 8)),
                     std::bit_cast<double>(fromLittleEndian<uint64_t>(at + 16)));
}

// The view points into the input, so it must not outlive those bytes.
std::string_view CLmxByteReader::bytes(size_t inLength, const char* inWhat) {
    const std::byte* at = take(inLength, inWhat);
    return std::string_view(reinterpret_cast<const char*>(at), inLength);
}

uint32_t CLmxByteReader::count(const char* inWhat, size_t inMinRecordSize) {
    // Kept so that the error names the offset of the count itself, not of the records after it.
    const size_t at = m_pos;
    const uint32_t n = u32(inWhat);
    // Multiplied in 64 bits, as a large count could wrap in 32. With 40 bytes left, 3 records of
    // at least 16 bytes need 48 and are refused before a caller sizes anything by the count.
    if (static_cast<uint64_t>(n) * inMinRecordSize > remaining()) {
        if (m_more) throw NeedBytes{static_cast<uint64_t>(m_pos) + static_cast<uint64_t>(n) * inMinRecordSize};
        fail(std::string(inWhat) + " " + std::to_string(n) + " is more than the " +
                 std::to_string(remaining()) + " bytes that follow can hold",
             at);
    }
    return n;
}

}  // namespace KrLmx
