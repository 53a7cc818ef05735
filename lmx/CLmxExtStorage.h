// The storage side of the geometry exchange: hands out reader and writer objects to the document
// library, keeps count of those still alive, and routes their calls to twelve virtual operations.
#pragma once

#include "ILmxExtStorage.h"

namespace KrLmx {

class ILmxMgr;
class ILmxPolygon;

class CLmxExtStorage : public ILmxExtStorageReader, public ILmxExtStorageWriter {
public:
    explicit CLmxExtStorage(ILmxMgr* inMgr);
    /** Reports reader and writer objects still alive on standard output; throws nothing. */
    ~CLmxExtStorage();

    CLmxExtStorage(const CLmxExtStorage&) = delete;
    CLmxExtStorage& operator=(const CLmxExtStorage&) = delete;

    IReader* createGeometryReader(const CLmxUUID& inId, bool inFromModeler, bool inHasNormals) override;
    IReader* createGeometryReader(const CLmxUUID& inId, bool inFromModeler) override;

    /** The selection hook: called when a request names another component than the last one. */
    virtual bool setCurrentInternalComponentInstance(ILmxMgr* inMgr, const CLmxUUID& inId,
                                                     unsigned inGeometryLevel, bool);
    virtual bool setCurrentInternalComponentInstance(ILmxMgr* inMgr, const CLmxUUID& inId,
                                                     unsigned inGeometryLevel) = 0;

    // Incoming geometry (reader side).
    virtual void setNbPoints(ILmxMgr* mgr, int nbPoints) = 0;
    virtual bool takePoint(ILmxMgr* mgr, const CLmxPoint& point, int i) = 0;
    virtual void setNbPolygons(ILmxMgr* mgr, int nbPolys) = 0;
    virtual bool takePolygon(ILmxMgr* mgr, ILmxPolygon& polygon, int i) = 0;

    // Outgoing geometry (writer side).
    virtual int getNbPoints(ILmxMgr* mgr) = 0;
    virtual bool fillPoint(ILmxMgr* mgr, CLmxPoint* point, int i) = 0;
    virtual int getNbPolygons(ILmxMgr* mgr) = 0;
    virtual bool fillPolygon(ILmxMgr* mgr, ILmxPolygon* polygon, int i) = 0;

    IWriter* createGeometryWriter(const CLmxUUID& inId) override;

    ILmxMgr* getLmxMgr() const { return m_mgr; }
    void setLmxMgr(ILmxMgr* inMgr) { m_mgr = inMgr; }
    void decReader() { --m_liveReaders; }
    void decWriter() { --m_liveWriters; }

    int32_t liveReaders() const { return m_liveReaders; }
    int32_t liveWriters() const { return m_liveWriters; }
    const CLmxUUID& currentId() const { return m_currentId; }

private:
    ILmxMgr* m_mgr;
    int32_t m_liveReaders = 0;
    int32_t m_liveWriters = 0;
    CLmxUUID m_currentId;
};

}  // namespace KrLmx
