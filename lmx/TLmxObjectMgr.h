// The ordered object collection of the document library.
#pragma once

namespace KrLmx {

/**
 * An ordered collection of document objects (or of plain values such as corners and identifiers).
 * Indices run from 0. createAt(-1) appends a new element and returns it; a pointer that
 * getAt or createAt returns stays valid until the next createAt or removeAt on the same collection.
 * The elements belong to the collection: callers never delete them.
 */
template <typename T>
class TLmxObjectMgr {
public:
    virtual int getCount() const = 0;
    virtual void removeAt(int inIndex) = 0;
    /** The element at inIndex, or null when inIndex is out of range. */
    virtual T* getAt(int inIndex) = 0;
    /** A new element inserted at inIndex (-1: appended), or null when none can be made. */
    virtual T* createAt(int inIndex) = 0;

protected:
    ~TLmxObjectMgr() = default;
};

}  // namespace KrLmx
