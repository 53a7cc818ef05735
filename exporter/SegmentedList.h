// An append-only list in fixed segments of 2^14 elements: growing never copies or moves what it holds,
// so no append takes longer than one segment's allocation, the memory never doubles at once, and at
// most one segment lies unused. Element i lives in segment i >> 14 at i & (2^14 - 1); a pointer to an
// element stays valid for the list's lifetime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "LmxCompiler.h"

template <class T>
class SegmentedList {
    // Elements are never destroyed one by one: the segments are freed as they are.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr unsigned kSegmentLog2 = 14;
    static constexpr size_t kSegmentSize = size_t(1) << kSegmentLog2;

    SegmentedList() = default;
    SegmentedList(const SegmentedList&) = delete;
    SegmentedList& operator=(const SegmentedList&) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    /** No range check: index stays below size(). */
    const T& operator[](size_t index) const { return m_segments[index >> kSegmentLog2].get()[index & (kSegmentSize - 1)]; }
    T& operator[](size_t index) { return m_segments[index >> kSegmentLog2].get()[index & (kSegmentSize - 1)]; }

    /** Makes room for one more element; after it, push_back cannot fail. Either succeeds or changes nothing. */
    void reserveOne() {
        if (m_size == m_capacity) addSegment();
    }

    void push_back(const T& value) {
        reserveOne();
        std::construct_at(m_segments[m_size >> kSegmentLog2].get() + (m_size & (kSegmentSize - 1)), value);
        ++m_size;
    }

    /** The bytes of memory the segments and their table take. */
    size_t heldBytes() const { return m_capacity * sizeof(T) + m_segments.capacity() * sizeof(Segment); }

    void swap(SegmentedList& other) noexcept {
        m_segments.swap(other.m_segments);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    // Rare, so out of line: the appends stay short.
    // Segments are raw memory: an element exists once pushed, and the pages of a segment become
    // resident only as it fills.
    struct FreeSegment {
        void operator()(T* segment) const { std::allocator<T>().deallocate(segment, kSegmentSize); }
    };
    using Segment = std::unique_ptr<T, FreeSegment>;

    LMX_NOINLINE void addSegment() {
        if (m_segments.size() == m_segments.capacity()) m_segments.reserve(m_segments.size() * 2 + 16);
        m_segments.push_back(Segment(std::allocator<T>().allocate(kSegmentSize)));
        m_capacity += kSegmentSize;
    }

    std::vector<Segment> m_segments;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
