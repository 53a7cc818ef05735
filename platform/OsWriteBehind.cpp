// See OsWriteBehind.h.
#include "OsWriteBehind.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

namespace LmxOs {

// Moves bytes from the caller into a buffer, through a locked queue to the sink, and the emptied
// buffer back to a free list. m_mutex guards the queue, the free list and the flags, and is
// released around each sink call. m_changed works both ways: it wakes the thread for work and the
// caller for a returned buffer.
WriteBehind::WriteBehind(Sink inSink) : m_sink(std::move(inSink)) {}

WriteBehind::~WriteBehind() { stop(); }

bool WriteBehind::write(const void* inData, size_t inLength) {
    const auto* data = static_cast<const unsigned char*>(inData);
    while (inLength > 0) {
        if (m_stopped || m_error.load(std::memory_order_relaxed) != 0) return false;
        if (m_current == nullptr) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_current = freeBuffer(lock);
            // The rest of the input goes out in one piece; no partly filled buffer can be
            // overtaken, as m_current is null here.
            if (m_current == nullptr) return writeHere(lock, data, inLength);
        }
        // With no buffer begun, 5 MiB splits into parts of 2, 2 and 1 MiB: two are handed on, the
        // last stays with m_used at 1 MiB.
        const size_t part = std::min(inLength, kBufferBytes - m_used);
        std::memcpy(m_current + m_used, data, part);
        m_used += part;
        data += part;
        inLength -= part;
        if (m_used == kBufferBytes) {
            std::unique_lock<std::mutex> lock(m_mutex);
            handOn(lock);
        }
    }
    // True means only that no failure is known yet; queued bytes may still fail, which finish()
    // reports.
    return m_error.load(std::memory_order_relaxed) == 0;
}

int WriteBehind::finish() {
    if (m_stopped) return error();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_current != nullptr && m_used > 0 && !m_thread.joinable() && m_queue.empty()) {
        // A document of less than one buffer: no thread for it.
        unsigned char* const data = m_current;
        m_current = nullptr;
        writeHere(lock, data, std::exchange(m_used, 0));
        m_free.push_back(data);
    } else if (m_current != nullptr && m_used > 0) {
        handOn(lock);
    }
    // Set after the last buffer is queued, so run() cannot leave before taking it.
    m_finishing = true;
    m_changed.notify_all();
    if (m_thread.joinable()) {
        // run() needs the mutex to end, so joining with it held would deadlock.
        lock.unlock();
        m_thread.join();
        lock.lock();
    }
    drainHere(lock);  // what a thread that could not start left
    m_stopped = true;
    release();
    return m_error.load();
}

void WriteBehind::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_stopped = true;
        m_changed.notify_all();
    }
    // A sink call already under way is waited for; its buffer must outlive it, so release() comes
    // after.
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    release();
}

int WriteBehind::error() const { return m_error.load(); }

void WriteBehind::handOn(std::unique_lock<std::mutex>& inLock) {
    m_queue.push_back(Full{m_current, m_used});
    m_current = nullptr;
    m_used = 0;
    if (!m_thread.joinable() && !m_noThread) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            m_noThread = true;
        }
    }
    if (m_noThread)
        drainHere(inLock);
    else
        m_changed.notify_all();
}

unsigned char* WriteBehind::freeBuffer(std::unique_lock<std::mutex>& inLock) {
    for (;;) {
        if (!m_free.empty()) {
            unsigned char* const buffer = m_free.back();
            m_free.pop_back();
            return buffer;
        }
        if (m_buffers.size() < kBuffers) {
            std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kBufferBytes]);
            if (buffer != nullptr) {
                m_buffers.push_back(std::move(buffer));
                return m_buffers.back().get();
            }
        }
        // Every buffer is with the thread: the next one it is done with is this caller's.
        if (!m_thread.joinable() || (m_queue.empty() && !m_writing)) return nullptr;
        m_changed.wait(inLock);
        if (m_error.load() != 0) return nullptr;
    }
}

bool WriteBehind::writeHere(std::unique_lock<std::mutex>& inLock, const unsigned char* inData, size_t inLength) {
    drainHere(inLock);
    // An empty queue is not enough: the thread may have popped a buffer whose bytes are still on
    // their way.
    m_changed.wait(inLock, [&] { return m_queue.empty() && !m_writing; });
    if (m_error.load() != 0) return false;
    inLock.unlock();
    const int error = m_sink(inData, inLength);
    inLock.lock();
    if (error != 0) fail(error);
    return error == 0;
}

void WriteBehind::drainHere(std::unique_lock<std::mutex>& inLock) {
    if (m_thread.joinable()) return;  // the thread's own
    while (!m_queue.empty()) {
        const Full full = m_queue.front();
        m_queue.pop_front();
        if (m_error.load() == 0) {
            inLock.unlock();
            const int error = m_sink(full.data, full.length);
            inLock.lock();
            if (error != 0) fail(error);
        }
        // After a failure buffers are still recycled, just not written.
        m_free.push_back(full.data);
    }
}

void WriteBehind::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || m_finishing || !m_queue.empty(); });
        // Stopping abandons queued buffers; finishing leaves only once they are gone.
        if (m_stopping || (m_queue.empty() && m_finishing)) return;
        const Full full = m_queue.front();
        m_queue.pop_front();
        if (m_error.load() == 0) {
            m_writing = true;
            lock.unlock();
            const int error = m_sink(full.data, full.length);
            lock.lock();
            m_writing = false;
            if (error != 0) fail(error);
        }
        // Returned only after the sink is done, since the caller overwrites it.
        m_free.push_back(full.data);
        m_changed.notify_all();
    }
}

void WriteBehind::fail(int inError) {
    int none = 0;
    // Swaps only from 0: errors 28, then 5, leave 28.
    m_error.compare_exchange_strong(none, inError);
}

void WriteBehind::release() {
    m_queue.clear();
    m_free.clear();
    // The queue, m_free and m_current hold plain pointers into these buffers, so all are reset
    // together.
    m_buffers.clear();
    m_current = nullptr;
    m_used = 0;
}

}  // namespace LmxOs
