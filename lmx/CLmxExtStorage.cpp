/*
 * Creates the readers and writers through which geometry is exchanged, first selecting the
 * component each is to work on. A request whose id differs from m_currentId goes through the
 * selection hook; a repeated id skips the hook and resets m_currentId, so a third request in a row
 * selects again. Creation raises the live counts, each object's destroy lowers them, and the
 * destructor prints what remains.
 */
#include "CLmxExtStorage.h"

#include <cstdio>

#include "CLmxExtStorageReader.h"
#include "CLmxExtStorageWriter.h"

namespace KrLmx {

CLmxExtStorage::CLmxExtStorage(ILmxMgr* inMgr) : m_mgr(inMgr) {}

CLmxExtStorage::~CLmxExtStorage() {
    if (m_liveReaders != 0)
        std::printf("CLmxExtStorage::~CLmxExtStorage - Remain %d readers --> May crash later\n", m_liveReaders);
    if (m_liveWriters != 0)
        std::printf("CLmxExtStorage::~CLmxExtStorage - Remain %d writers --> May crash later\n", m_liveWriters);
    std::fflush(stdout);
}

ILmxExtStorageReader::IReader* CLmxExtStorage::createGeometryReader(const CLmxUUID& inId, bool inFromModeler,
                                                                   bool inHasNormals) {
    // A null id selects nothing and leaves m_currentId alone. createGeometryWriter has no such
    // test.
    if (!inId.IsNULL()) {
        if (inId != m_currentId) {
            m_currentId = inId;
            // The level is 0 for the modeler, otherwise 1. On refusal the id is reset so that a
            // retry asks again.
            if (!setCurrentInternalComponentInstance(m_mgr, inId, inFromModeler ? 0u : 1u, inHasNormals)) {
                m_currentId = CLmxUUID();
                return nullptr;
            }
        } else {
            m_currentId = CLmxUUID();
        }
    }
    IReader* reader = new CLmxExtStorageReader(this);
    ++m_liveReaders;
    return reader;
}

ILmxExtStorageReader::IReader* CLmxExtStorage::createGeometryReader(const CLmxUUID& inId, bool inFromModeler) {
    return createGeometryReader(inId, inFromModeler, false);
}

bool CLmxExtStorage::setCurrentInternalComponentInstance(ILmxMgr* inMgr, const CLmxUUID& inId,
                                                         unsigned inGeometryLevel, bool) {
    return setCurrentInternalComponentInstance(inMgr, inId, inGeometryLevel);
}

ILmxExtStorageWriter::IWriter* CLmxExtStorage::createGeometryWriter(const CLmxUUID& inId) {
    if (inId != m_currentId) {
        m_currentId = inId;
        if (!setCurrentInternalComponentInstance(m_mgr, inId, 0u, false)) {
            m_currentId = CLmxUUID();
            return nullptr;
        }
    } else {
        m_currentId = CLmxUUID();
    }
    // Counted only after new succeeds, so a failed allocation leaves the count right.
    IWriter* writer = new CLmxExtStorageWriter(this);
    ++m_liveWriters;
    return writer;
}

}  // namespace KrLmx
