// Test doubles around the document library: a memory stream, storages that serve geometry (or
// refuse to), and a sample document that sets every kind of value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ILmxExtStorage.h"
#include "ILmxMgr.h"
#include "ILmxWriteStream.h"
#include "TLmxComPtr.h"

namespace KrLmx::test {

/** Keeps every byte written, and how the stream was called. */
class CMemoryStream final : public ILmxWriteStream {
public:
    void write(const void* inBuffer, size_t inNbBytes) override;

    std::vector<std::byte> bytes;
    size_t writes = 0;
    size_t largestWrite = 0;
};

struct TestPolygon {
    int material = 0;
    /** false: the storage never calls setMaterialIndex. */
    bool setsMaterial = true;
    std::vector<CLmxVertex> corners;
};

struct TestGeometry {
    std::vector<CLmxPoint> points;
    std::vector<TestPolygon> polygons;
};

/** A corner naming inPoint, without UV. */
CLmxVertex corner(int inPoint);
/** A corner naming inPoint, with UV. */
CLmxVertex corner(int inPoint, float inU, float inV);

/**
 * Serves one geometry to every writer it hands out, and can fail each step of the pull. Logs the
 * calls ("create <uuid hex>", "points", "point 0", "polygons", "polygon 0", "destroy") when log is set.
 */
class CTestStorage final : public ILmxExtStorageWriter {
public:
    IWriter* createGeometryWriter(const CLmxUUID& inId) override;

    TestGeometry geometry;
    bool log = true;
    bool decline = false;
    bool badPointCount = false;
    bool badPolygonCount = false;
    long failPointAt = -1;
    long failPolygonAt = -1;

    std::vector<std::string> calls;
    std::vector<CLmxUUID> requested;
    int liveWriters = 0;
};

/**
 * A storage of inTriangles triangles over inTriangles + 2 points, computed on each call and never
 * held in memory (a strip: triangle i uses points i, i+1, i+2; material i % 7).
 */
class CStripStorage final : public ILmxExtStorageWriter {
public:
    explicit CStripStorage(unsigned inTriangles) : m_triangles(inTriangles) {}
    IWriter* createGeometryWriter(const CLmxUUID& inId) override;

    unsigned triangles() const { return m_triangles; }

private:
    unsigned m_triangles;
};

/** A new manager from the library's factory; fails the calling test when there is none. */
TLmxComPtr<ILmxMgr> newManager();

/**
 * Fills inMgr with a document that sets every kind of value: two layers, a definition with a
 * property, an instance on the first layer, a second heliodon, a camera and a parallel view; and
 * returns the geometry a storage should serve for it (points, polygons with and without UV).
 */
TestGeometry fillSampleDocument(ILmxMgr& inMgr);

/** The bytes of inMgr's document written with a storage serving inGeometry; empty if it failed. */
std::vector<std::byte> writtenBytes(ILmxMgr& inMgr, const TestGeometry& inGeometry);

/** The bytes of the sample document (fillSampleDocument) in a new manager; empty if it failed. */
std::vector<std::byte> sampleDocumentBytes();

}  // namespace KrLmx::test
