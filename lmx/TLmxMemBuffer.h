// TLmxMemBuffer<T>: a heap array of T with its owner object, created on the heap and released
// only through destroy().
#pragma once

#include <algorithm>
#include <cstddef>

namespace KrLmx {

template <typename T>
class TLmxMemBuffer {
public:
    /** Allocates inSize elements; copies inSize elements from inData when it is not null. No terminator is added. */
    TLmxMemBuffer(size_t inSize, const T* inData) : m_data(new T[inSize]) {
        if (inData != nullptr) std::copy(inData, inData + inSize, m_data);
    }

    TLmxMemBuffer(const TLmxMemBuffer&) = delete;
    TLmxMemBuffer& operator=(const TLmxMemBuffer&) = delete;

    /** Deletes this object and its array. */
    virtual void destroy() { delete this; }

    T* getBuffer() { return m_data; }
    const T* getBuffer() const { return m_data; }

protected:
    virtual ~TLmxMemBuffer() { delete[] m_data; }

private:
    T* m_data;
};

}  // namespace KrLmx
