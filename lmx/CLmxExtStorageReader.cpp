/*
 * Passes geometry pushed into a reader on to its storage, converting unsigned counts and indices
 * to int. The manager is fetched from the storage at each call, so a later setLmxMgr also reaches
 * readers already handed out.
 */
#include "CLmxExtStorageReader.h"

#include "CLmxExtStorage.h"

namespace KrLmx {

void CLmxExtStorageReader::destroy() {
    // Must precede the delete, since m_storage is a member of the object being destroyed.
    m_storage->decReader();
    delete this;
}

void CLmxExtStorageReader::setNbPoints(unsigned inNbPoints) {
    m_storage->setNbPoints(m_storage->getLmxMgr(), static_cast<int>(inNbPoints));
}

bool CLmxExtStorageReader::setPoint(const CLmxPoint& inPoint, unsigned inIndex) {
    return m_storage->takePoint(m_storage->getLmxMgr(), inPoint, static_cast<int>(inIndex));
}

void CLmxExtStorageReader::setNbPolygons(unsigned inNbPolygons) {
    m_storage->setNbPolygons(m_storage->getLmxMgr(), static_cast<int>(inNbPolygons));
}

bool CLmxExtStorageReader::setPolygon(const ILmxPolygon& inPolygon, unsigned inIndex) {
    // The storage's interface takes the polygon as modifiable, as the library's callers declare it.
    return m_storage->takePolygon(m_storage->getLmxMgr(), const_cast<ILmxPolygon&>(inPolygon),
                                  static_cast<int>(inIndex));
}

}  // namespace KrLmx
