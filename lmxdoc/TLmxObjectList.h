// The ordered collection of document objects behind every TLmxObjectMgr of objects.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "TLmxObjectMgr.h"
#include "CLmxUuidSource.h"

namespace KrLmx {

/**
 * Objects of type Impl seen as I. Each object is made with the document's identifier source and
 * keeps its address until it is removed. createAt(i) inserts at i (0 to the count; -1 appends).
 */
template <typename I, typename Impl>
class TLmxObjectList final : public TLmxObjectMgr<I> {
public:
    explicit TLmxObjectList(CLmxUuidSource& inIds) : m_ids(inIds) {}
    TLmxObjectList(const TLmxObjectList&) = delete;
    TLmxObjectList& operator=(const TLmxObjectList&) = delete;
    ~TLmxObjectList() = default;

    int getCount() const override { return static_cast<int>(m_items.size()); }

    void removeAt(int inIndex) override {
        if (inRange(inIndex)) m_items.erase(m_items.begin() + inIndex);
    }

    I* getAt(int inIndex) override { return inRange(inIndex) ? m_items[inIndex].get() : nullptr; }

    I* createAt(int inIndex) override {
        if (inIndex < -1 || inIndex > getCount()) return nullptr;
        try {
            auto item = std::make_unique<Impl>(m_ids);
            Impl* made = item.get();
            if (inIndex == -1) {
                m_items.push_back(std::move(item));
            } else {
                m_items.insert(m_items.begin() + inIndex, std::move(item));
            }
            return made;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    size_t size() const { return m_items.size(); }
    const Impl& operator[](size_t inIndex) const { return *m_items[inIndex]; }

private:
    bool inRange(int inIndex) const { return inIndex >= 0 && static_cast<size_t>(inIndex) < m_items.size(); }

    CLmxUuidSource& m_ids;
    std::vector<std::unique_ptr<Impl>> m_items;
};

}  // namespace KrLmx
