// A holder of one reference to a reference-counted library interface (the document manager).
#pragma once

#include <stdexcept>

#include "ILmxUnknown.h"

namespace KrLmx {

/** T as seen through TLmxComPtr::operator->: AddRef and Release are out of reach. */
template <typename T>
class _NoAddRefReleaseOnLmxComPtr : public T {
private:
    uint32_t AddRef() override = 0;
    uint32_t Release() override = 0;
};

template <typename T>
class TLmxComPtr {
public:
    TLmxComPtr() = default;

    TLmxComPtr(const TLmxComPtr& inOther) : m_ptr(inOther.m_ptr) {
        if (m_ptr != nullptr) m_ptr->AddRef();
    }

    TLmxComPtr(TLmxComPtr&& inOther) noexcept : m_ptr(inOther.m_ptr) { inOther.m_ptr = nullptr; }

    /** Takes one new reference to inOther's object before dropping its own. */
    TLmxComPtr& operator=(const TLmxComPtr& inOther) {
        if (inOther.m_ptr != nullptr) inOther.m_ptr->AddRef();
        T* old = m_ptr;
        m_ptr = inOther.m_ptr;
        if (old != nullptr) old->Release();
        return *this;
    }

    TLmxComPtr& operator=(TLmxComPtr&& inOther) noexcept {
        if (this != &inOther) {
            T* old = m_ptr;
            m_ptr = inOther.m_ptr;
            inOther.m_ptr = nullptr;
            if (old != nullptr) old->Release();
        }
        return *this;
    }

    ~TLmxComPtr() {
        if (m_ptr != nullptr) {
            T* old = m_ptr;
            m_ptr = nullptr;
            old->Release();
        }
    }

    operator T*() const { return m_ptr; }

    /** The object without its reference counting; call members through the raw pointer. */
    _NoAddRefReleaseOnLmxComPtr<T>* operator->() const {
        if (m_ptr == nullptr) throw std::runtime_error("TLmxComPtr::operator->() - Dereferencing NULL");
        return reinterpret_cast<_NoAddRefReleaseOnLmxComPtr<T>*>(m_ptr);
    }

    explicit operator bool() const { return m_ptr != nullptr; }

    /** The pointer slot, for a factory to fill; only an empty holder may be filled. */
    T** GetPointerAdress() {
        if (m_ptr != nullptr) throw std::runtime_error("TLmxComPtr::GetPointerAdress() - Bad usage");
        return &m_ptr;
    }

    static IUnknown* asIUnknown(T* inPtr) { return inPtr; }

private:
    T* m_ptr = nullptr;
};

}  // namespace KrLmx
