/*
 * Answers requests for geometry by asking the storage, with the manager fetched anew each time.
 * Every call into the storage sits in a try block, so a failure reaches the caller only as a
 * return value.
 */
#include "CLmxExtStorageWriter.h"

#include "CLmxExtStorage.h"

namespace KrLmx {

void CLmxExtStorageWriter::destroy() {
    try {
        m_storage->decWriter();
    } catch (...) {
    }
    // Outside the try, so the object is freed even if the count update throws.
    delete this;
}

unsigned CLmxExtStorageWriter::getNbPoints() {
    try {
        // A count of -1 converts to 4294967295, the same answer as a failure.
        return static_cast<unsigned>(m_storage->getNbPoints(m_storage->getLmxMgr()));
    } catch (...) {
        return kLmxFailedCount;
    }
}

bool CLmxExtStorageWriter::getPoint(CLmxPoint* outPoint, unsigned inIndex) {
    try {
        return m_storage->fillPoint(m_storage->getLmxMgr(), outPoint, static_cast<int>(inIndex));
    } catch (...) {
        return false;
    }
}

unsigned CLmxExtStorageWriter::getNbPolygons() {
    try {
        return static_cast<unsigned>(m_storage->getNbPolygons(m_storage->getLmxMgr()));
    } catch (...) {
        return kLmxFailedCount;
    }
}

bool CLmxExtStorageWriter::getPolygon(ILmxPolygon* outPolygon, unsigned inIndex) {
    try {
        return m_storage->fillPolygon(m_storage->getLmxMgr(), outPolygon, static_cast<int>(inIndex));
    } catch (...) {
        return false;
    }
}

}  // namespace KrLmx
