// The output file's writer thread: bytes reach the sink whole and in order, on the caller's thread
// for a document of less than one buffer and on the writer's otherwise; the sink's first failure
// stops everything after it; the caller never has more than a few buffers ahead of the sink.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "OsWriteBehind.h"

using LmxOs::WriteBehind;

namespace {

/** A sink that keeps what it gets and the threads it ran on. */
struct Kept {
    std::mutex mutex;
    std::string bytes;
    int calls = 0;
    bool onCaller = false;
    bool elsewhere = false;

    WriteBehind::Sink sink(std::thread::id inCaller, int inFailAt = 0, int inError = 0) {
        return [this, inCaller, inFailAt, inError](const unsigned char* inData, size_t inLength) {
            const std::lock_guard<std::mutex> lock(mutex);
            (std::this_thread::get_id() == inCaller ? onCaller : elsewhere) = true;
            if (++calls == inFailAt) return inError;
            bytes.append(reinterpret_cast<const char*>(inData), inLength);
            return 0;
        };
    }
};

std::string pattern(size_t inLength) {
    std::string bytes(inLength, '\0');
    for (size_t i = 0; i < inLength; ++i) bytes[i] = static_cast<char>(i * 7 + (i >> 11));
    return bytes;
}

}  // namespace

TEST(WriteBehind, GivesTheSinkEveryByteInOrder) {
    for (const size_t size : {size_t(0), size_t(1), WriteBehind::kBufferBytes - 1, WriteBehind::kBufferBytes,
                              7 * WriteBehind::kBufferBytes + 3}) {
        Kept kept;
        const std::string document = pattern(size);
        {
            WriteBehind writer(kept.sink(std::this_thread::get_id()));
            for (size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 5 % 700001 + 1)
                ASSERT_TRUE(writer.write(document.data() + at, std::min(piece, size - at)));
            EXPECT_EQ(writer.finish(), 0);
            EXPECT_FALSE(writer.write("late", 4));
        }
        EXPECT_TRUE(kept.bytes == document) << size;
        // Less than a buffer is written at finish() on the caller's thread; more on the writer's.
        EXPECT_EQ(kept.elsewhere, size >= WriteBehind::kBufferBytes) << size;
        EXPECT_EQ(kept.onCaller, size > 0 && size < WriteBehind::kBufferBytes) << size;
    }
}

TEST(WriteBehind, TheFirstFailureStopsEverythingAfterIt) {
    Kept kept;
    WriteBehind writer(kept.sink(std::this_thread::get_id(), 2, ENOSPC));
    const std::string buffer = pattern(WriteBehind::kBufferBytes);
    bool accepted = true;
    for (int i = 0; i < 10; ++i) accepted &= writer.write(buffer.data(), buffer.size());
    EXPECT_EQ(writer.finish(), ENOSPC);
    EXPECT_EQ(writer.error(), ENOSPC);
    EXPECT_FALSE(accepted) << "a write after the failure was found";
    EXPECT_EQ(kept.calls, 2);
    EXPECT_TRUE(kept.bytes == buffer);
}

/** A sink that holds every call until released, counting them. */
struct HeldSink {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};

    WriteBehind::Sink sink() {
        return [this](const unsigned char*, size_t) {
            ++calls;
            released.wait();
            return 0;
        };
    }
    void waitForACall() const {
        while (calls.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// A sink that does not return holds the caller once the buffers are full: the memory stays bounded
// however fast the caller produces.
TEST(WriteBehind, TheCallerWaitsOnceEveryBufferIsFull) {
    HeldSink held;
    WriteBehind writer(held.sink());
    std::atomic<size_t> accepted{0};
    std::thread producer([&] {
        const std::string buffer(WriteBehind::kBufferBytes, 'x');
        for (size_t i = 0; i < 3 * WriteBehind::kBuffers; ++i) {
            if (!writer.write(buffer.data(), buffer.size())) return;
            ++accepted;
        }
        writer.finish();
    });
    held.waitForACall();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One buffer in the sink, the others queued; the next write waits.
    EXPECT_LE(accepted.load(), WriteBehind::kBuffers);
    EXPECT_EQ(held.calls.load(), 1);
    held.release.set_value();
    producer.join();
    EXPECT_EQ(accepted.load(), 3 * WriteBehind::kBuffers);
    EXPECT_EQ(held.calls.load(), static_cast<int>(3 * WriteBehind::kBuffers));
}

// stop(), as when an export is abandoned: what is queued never reaches the sink.
TEST(WriteBehind, StopDropsWhatTheSinkHasNotHad) {
    HeldSink held;
    WriteBehind writer(held.sink());
    const std::string buffer(WriteBehind::kBufferBytes, 'x');
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.write(buffer.data(), buffer.size()));
    held.waitForACall();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.release.set_value();
    });
    writer.stop();  // waits for the sink's call in progress, then drops the two queued
    releaser.join();
    EXPECT_EQ(held.calls.load(), 1);
    EXPECT_FALSE(writer.write("x", 1));
    EXPECT_EQ(writer.finish(), 0);
}
