// The callback contract through which the document library exchanges geometry with a storage.
//
// The library calls these tables of virtual operations, so their order and argument types are part
// of the contract. None has a virtual destructor: reader and writer objects end through destroy().
#pragma once

#include "LmxTypes.h"

namespace KrLmx {

class ILmxPolygon;

class ILmxExtStorageReader {
public:
    /** Receives geometry from the library. */
    class IReader {
    public:
        virtual void destroy() = 0;
        virtual void setNbPoints(unsigned inNbPoints) = 0;
        virtual bool setPoint(const CLmxPoint& inPoint, unsigned inIndex) = 0;
        virtual void setNbPolygons(unsigned inNbPolygons) = 0;
        virtual bool setPolygon(const ILmxPolygon& inPolygon, unsigned inIndex) = 0;

    protected:
        ~IReader() = default;
    };

    virtual IReader* createGeometryReader(const CLmxUUID& inId, bool inFromModeler, bool) {
        return createGeometryReader(inId, inFromModeler);
    }
    virtual IReader* createGeometryReader(const CLmxUUID& inId, bool inFromModeler) = 0;

protected:
    ~ILmxExtStorageReader() = default;
};

/** The point or polygon count a geometry writer answers when it cannot give one. */
inline constexpr unsigned kLmxFailedCount = 4294967295u;

class ILmxExtStorageWriter {
public:
    /** Hands geometry to the library: counts, then points and polygons by index. */
    class IWriter {
    public:
        virtual void destroy() = 0;
        virtual unsigned getNbPoints() = 0;
        virtual bool getPoint(CLmxPoint* outPoint, unsigned inIndex) = 0;
        virtual unsigned getNbPolygons() = 0;
        virtual bool getPolygon(ILmxPolygon* outPolygon, unsigned inIndex) = 0;

    protected:
        ~IWriter() = default;
    };

    /** A writer for the component inId, or null when the storage declines. */
    virtual IWriter* createGeometryWriter(const CLmxUUID& inId) = 0;

protected:
    ~ILmxExtStorageWriter() = default;
};

}  // namespace KrLmx
