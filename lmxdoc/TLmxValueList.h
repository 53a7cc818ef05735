// The ordered collection of plain values (a view's layer identifiers) behind a TLmxObjectMgr.
#pragma once

#include <new>
#include <vector>

#include "TLmxObjectMgr.h"

namespace KrLmx {

/**
 * A view of a std::vector<T> owned elsewhere, as a collection: createAt(i) inserts a default T at i
 * (0 to the count; -1 appends). Pointers handed out stay valid until the next createAt or removeAt.
 */
template <typename T>
class TLmxValueList final : public TLmxObjectMgr<T> {
public:
    explicit TLmxValueList(std::vector<T>& inValues) : m_values(inValues) {}
    TLmxValueList(const TLmxValueList&) = delete;
    TLmxValueList& operator=(const TLmxValueList&) = delete;
    ~TLmxValueList() = default;

    int getCount() const override { return static_cast<int>(m_values.size()); }

    void removeAt(int inIndex) override {
        if (inRange(inIndex)) m_values.erase(m_values.begin() + inIndex);
    }

    T* getAt(int inIndex) override { return inRange(inIndex) ? &m_values[inIndex] : nullptr; }

    T* createAt(int inIndex) override {
        if (inIndex < -1 || inIndex > getCount()) return nullptr;
        try {
            if (inIndex == -1) return &m_values.emplace_back();
            return &*m_values.insert(m_values.begin() + inIndex, T{});
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

private:
    bool inRange(int inIndex) const { return inIndex >= 0 && static_cast<size_t>(inIndex) < m_values.size(); }

    std::vector<T>& m_values;
};

}  // namespace KrLmx
