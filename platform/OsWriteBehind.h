// The output file's writer (OsOutputFile.h): bytes handed to write() are copied into one of a few
// buffers, and a thread of its own gives each full buffer to the sink (the system's write and the
// write-back), so that the caller produces the next bytes while the last ones go to disk. At most
// kBuffers buffers of kBufferBytes exist at once; a caller that finds them all full waits for one.
//
// The first failure of the sink is kept: from then on nothing more reaches the sink, and write()
// and finish() return false and that error number. A document smaller than one buffer never
// starts the thread: finish() gives it to the sink on the caller's thread. Where no thread or no
// buffer can be had, the bytes go to the sink on the caller's thread, as they come.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace LmxOs {

class WriteBehind {
public:
    /** Writes inLength bytes whole; returns 0 or the error number of the failure. */
    using Sink = std::function<int(const unsigned char* inData, size_t inLength)>;

    // Large enough that a write costs the system little per byte, small enough that the buffers
    // stay a few MiB in all: the memory of an export is the scene's.
    static constexpr size_t kBufferBytes = size_t(2) << 20;
    static constexpr size_t kBuffers = 4;

    explicit WriteBehind(Sink inSink);
    /** Stops as stop() does. */
    ~WriteBehind();

    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    /** Takes a copy of inLength bytes. False once the sink failed (error()): the bytes are dropped. */
    bool write(const void* inData, size_t inLength);

    /** Hands on what is left and waits until the sink has had every byte; returns error(). */
    int finish();

    /** Drops what the sink has not had yet and ends the thread. Nothing more can be written. */
    void stop();

    /** 0, or the error number of the sink's first failure. */
    int error() const;

private:
    struct Full {
        unsigned char* data;
        size_t length;
    };

    /** Hands the buffer being filled to the thread (started on the first); the caller holds the lock. */
    void handOn(std::unique_lock<std::mutex>& inLock);
    /** A buffer to fill: a free one, a new one while fewer than kBuffers exist, or the next the thread is done with. */
    unsigned char* freeBuffer(std::unique_lock<std::mutex>& inLock);
    /** Gives inLength bytes to the sink on this thread once every full buffer has gone before them. */
    bool writeHere(std::unique_lock<std::mutex>& inLock, const unsigned char* inData, size_t inLength);
    /** Without a thread: gives the full buffers to the sink on this thread. */
    void drainHere(std::unique_lock<std::mutex>& inLock);
    void run();
    void fail(int inError);
    void release();

    Sink m_sink;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<unsigned char[]>> m_buffers;  // every buffer made
    std::vector<unsigned char*> m_free;
    std::deque<Full> m_queue;  // full buffers, in order, for the thread
    bool m_writing = false;    // the thread is in the sink
    bool m_finishing = false;  // the thread ends once the queue is empty
    bool m_stopping = false;   // the thread ends now
    bool m_noThread = false;   // none could be started
    std::atomic<int> m_error{0};
    // The caller's alone.
    unsigned char* m_current = nullptr;
    size_t m_used = 0;
    bool m_stopped = false;
    std::thread m_thread;
};

}  // namespace LmxOs
