// Little-endian output to a write stream through one fixed buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "ILmxWriteStream.h"
#include "LmxTypes.h"

namespace KrLmx {

/**
 * Collects values in a buffer of kCapacity bytes and hands the stream one full buffer at a time, so
 * that the stream sees few large writes and the geometry is never held in memory. Nothing reaches
 * the stream before flush() or a full buffer; a writer dropped without flush() writes nothing more.
 */
class CLmxByteWriter {
public:
    // Fewer, larger writes cost the system less per byte: 256 KiB writes took the file system
    // about a third less time than 64 KiB ones, and the buffer still fits a core's cache.
    static constexpr size_t kCapacity = 256 * 1024;
    /** The most room() hands out at once. */
    static constexpr size_t kMostRoom = 64 * 1024;

    explicit CLmxByteWriter(ILmxWriteStream& inStream)
        : m_stream(inStream),
          m_buffer(std::make_unique<unsigned char[]>(kCapacity)),
          m_scratch(std::make_unique<unsigned char[]>(kMostRoom)) {}

    void bytes(const void* inData, size_t inLength) {
        if (inLength <= kCapacity - m_used) {
            std::memcpy(m_buffer.get() + m_used, inData, inLength);
            m_used += inLength;
        } else {
            spill(static_cast<const unsigned char*>(inData), inLength);
        }
    }

    void u8(uint8_t inValue) { bytes(&inValue, 1); }
    void u32(uint32_t inValue) { little(inValue); }
    void i32(int32_t inValue) { little(static_cast<uint32_t>(inValue)); }
    void f32(float inValue) { little(std::bit_cast<uint32_t>(inValue)); }
    void f64(double inValue) { little(std::bit_cast<uint64_t>(inValue)); }

    void uuid(const CLmxUUID& inId) {
        for (uint32_t word : inId.m_words) u32(word);
    }

    void point(const CLmxPoint& inPoint) {
        uint64_t words[3] = {std::bit_cast<uint64_t>(inPoint.x), std::bit_cast<uint64_t>(inPoint.y),
                             std::bit_cast<uint64_t>(inPoint.z)};
        if constexpr (std::endian::native == std::endian::big) {
            for (uint64_t& w : words) w = swapped(w);
        }
        bytes(words, sizeof words);
    }

    /**
     * Room for inLength bytes (at most kMostRoom); the caller fills some of it and hands the count
     * filled to commit() before any other call. When the buffer lacks the room, the bytes go to a
     * scratch area and commit() appends them as bytes() does: the buffer is still handed on only
     * when full, so every write the stream sees but the last is exactly kCapacity bytes, at offsets
     * that stay multiples of it (whole pages for the file system).
     */
    unsigned char* room(size_t inLength) {
        if (inLength <= kCapacity - m_used) return m_buffer.get() + m_used;
        m_inScratch = true;
        return m_scratch.get();
    }
    void commit(size_t inLength) {
        if (!m_inScratch) {
            m_used += inLength;
            return;
        }
        m_inScratch = false;
        bytes(m_scratch.get(), inLength);
    }

    /** Stores inValue little-endian at inAt; returns the byte after it. */
    template <typename T>
    static unsigned char* put(unsigned char* inAt, T inValue) {
        if constexpr (std::endian::native == std::endian::big) inValue = swapped(inValue);
        std::memcpy(inAt, &inValue, sizeof inValue);
        return inAt + sizeof inValue;
    }

    /** Hands what the buffer holds to the stream. */
    void flush();

private:
    template <typename T>
    static T swapped(T inValue) {
        T out = 0;
        for (size_t i = 0; i < sizeof(T); ++i) out = static_cast<T>((out << 8) | ((inValue >> (8 * i)) & 0xFF));
        return out;
    }

    template <typename T>
    void little(T inValue) {
        if constexpr (std::endian::native == std::endian::big) inValue = swapped(inValue);
        bytes(&inValue, sizeof inValue);
    }

    void spill(const unsigned char* inData, size_t inLength);

    ILmxWriteStream& m_stream;
    std::unique_ptr<unsigned char[]> m_buffer;
    size_t m_used = 0;
    std::unique_ptr<unsigned char[]> m_scratch;  // made with the buffer: what a document costs is fixed
    bool m_inScratch = false;
};

}  // namespace KrLmx
