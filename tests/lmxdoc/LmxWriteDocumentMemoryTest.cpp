// writeDocument keeps no copy of the geometry: its allocations do not grow with the geometry's size.
// This executable replaces the global allocation functions to count them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "CLmxByteWriter.h"
#include "LmxDocTestSupport.h"

namespace {

size_t g_allocations = 0;
size_t g_bytes = 0;
bool g_counting = false;

void* allocate(size_t inSize) {
    if (g_counting) {
        ++g_allocations;
        g_bytes += inSize;
    }
    if (void* p = std::malloc(inSize == 0 ? 1 : inSize)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t inSize) { return allocate(inSize); }
void* operator new[](size_t inSize) { return allocate(inSize); }
void operator delete(void* inPtr) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr) noexcept { std::free(inPtr); }
void operator delete(void* inPtr, size_t) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr, size_t) noexcept { std::free(inPtr); }

namespace KrLmx {
namespace {

/** Counts bytes and drops them; counts the writes shorter than a full buffer that were not the last. */
class CCountingStream final : public ILmxWriteStream {
public:
    void write(const void*, size_t inNbBytes) override {
        bytes += inNbBytes;
        if (lastWasShort) ++shortBeforeLast;
        lastWasShort = inNbBytes != CLmxByteWriter::kCapacity;
    }
    size_t bytes = 0;
    size_t shortBeforeLast = 0;
    bool lastWasShort = false;
};

struct Usage {
    size_t allocations;
    size_t bytes;
    size_t written;
    size_t shortBeforeLast;
};

Usage writeStrip(unsigned inTriangles) {
    auto mgr = test::newManager();
    mgr->getObjectDefinitionMgr()->createAt(-1);
    test::CStripStorage storage(inTriangles);
    CCountingStream stream;
    g_allocations = 0;
    g_bytes = 0;
    g_counting = true;
    const bool written = static_cast<ILmxMgr*>(mgr)->writeDocument(&stream, &storage);
    g_counting = false;
    EXPECT_TRUE(written);
    return {g_allocations, g_bytes, stream.bytes, stream.shortBeforeLast};
}

TEST(LmxWriteDocumentMemory, AllocationsDoNotGrowWithTheGeometry) {
    const Usage small = writeStrip(1000);
    const Usage large = writeStrip(1000000);
    EXPECT_GT(large.written, 1000u * small.written / 2);
    // The storage's writer objects and the output buffer; the geometry itself costs nothing.
    EXPECT_EQ(large.allocations, small.allocations);
    EXPECT_EQ(large.bytes, small.bytes);
    EXPECT_LT(large.bytes, CLmxByteWriter::kCapacity + CLmxByteWriter::kMostRoom + 16u * 1024u);
}

TEST(LmxWriteDocumentMemory, EveryWriteButTheLastIsAFullBuffer) {
    // Polygon records do not divide the buffer evenly: a record that does not fit still waits for
    // the buffer to fill, so the stream's writes stay at whole-buffer offsets.
    const Usage usage = writeStrip(100000);
    EXPECT_GT(usage.written, 10u * CLmxByteWriter::kCapacity);
    EXPECT_EQ(usage.shortBeforeLast, 0u);
}

}  // namespace
}  // namespace KrLmx
