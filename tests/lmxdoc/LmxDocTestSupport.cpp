/*
 * Stands in for the host side of a document export: a stream that collects the output in memory,
 * and storages whose writers answer the library's requests for points and polygons. A manager is
 * filled with sample data, then writeDocument pulls the geometry through a writer from the storage
 * and pushes bytes to the stream. Writers are allocated with new and end in destroy(), which
 * deletes them. The recording writer shares its storage's geometry, failure switches and call log,
 * so that storage must outlive it, while the strip writer computes its answers from the index
 * alone.
 */
#include "LmxDocTestSupport.h"

#include <algorithm>
#include <stdexcept>

#include "ILmxExtStorage.h"
#include "LmxDocumentReader.h"

namespace KrLmx::test {

// Appends, so the bytes of successive calls join in call order. The largest single size is kept
// beside the call count, which lets a test see how the output was split up.
void CMemoryStream::write(const void* inBuffer, size_t inNbBytes) {
    const auto* at = static_cast<const std::byte*>(inBuffer);
    bytes.insert(bytes.end(), at, at + inNbBytes);
    ++writes;
    largestWrite = std::max(largestWrite, inNbBytes);
}

CLmxVertex corner(int inPoint) {
    CLmxVertex v;
    v.setIndex(inPoint);
    return v;
}

// The flag marks the UV as in use. It is set apart from the coordinates, so a corner at UV (0, 0)
// still differs from one without UV.
CLmxVertex corner(int inPoint, float inU, float inV) {
    CLmxVertex v = corner(inPoint);
    v.setUseUV(true);
    v.setUV(inU, inV);
    return v;
}

namespace {

// Keeps a reference to the storage and counts itself in liveWriters from construction to
// destroy(). A count of 0 after a write means that each writer handed out was destroyed.
class CTestWriter final : public ILmxExtStorageWriter::IWriter {
public:
    explicit CTestWriter(CTestStorage& inStorage) : m_storage(inStorage) { ++m_storage.liveWriters; }

    void destroy() override {
        // Everything that touches the storage comes before the delete, since m_storage is a member
        // of the object being deleted.
        note("destroy");
        --m_storage.liveWriters;
        delete this;
    }

    unsigned getNbPoints() override {
        note("points");
        // Reports the library's failure value in place of a count, which is different from an
        // empty geometry's valid 0.
        if (m_storage.badPointCount) return KrLmx::kLmxFailedCount;
        return static_cast<unsigned>(m_storage.geometry.points.size());
    }

    bool getPoint(CLmxPoint* outPoint, unsigned inIndex) override {
        // note() tests log as well; testing it here first avoids building a string for each point
        // when logging is off.
        if (m_storage.log) note("point " + std::to_string(inIndex));
        // With failPointAt at 2, points 0 and 1 are served and the third request fails, which
        // breaks the pull midway.
        if (static_cast<long>(inIndex) == m_storage.failPointAt) return false;
        if (outPoint == nullptr || inIndex >= m_storage.geometry.points.size()) return false;
        *outPoint = m_storage.geometry.points[inIndex];
        return true;
    }

    unsigned getNbPolygons() override {
        note("polygons");
        if (m_storage.badPolygonCount) return KrLmx::kLmxFailedCount;
        return static_cast<unsigned>(m_storage.geometry.polygons.size());
    }

    bool getPolygon(ILmxPolygon* outPolygon, unsigned inIndex) override {
        if (m_storage.log) note("polygon " + std::to_string(inIndex));
        if (static_cast<long>(inIndex) == m_storage.failPolygonAt) return false;
        if (outPolygon == nullptr || inIndex >= m_storage.geometry.polygons.size()) return false;
        const TestPolygon& polygon = m_storage.geometry.polygons[inIndex];
        TLmxObjectMgr<CLmxVertex>* corners = outPolygon->getVertexMgr();
        if (corners == nullptr) return false;
        // Corners are made one by one in the stored order, which is the polygon's winding.
        for (const CLmxVertex& c : polygon.corners) {
            CLmxVertex* made = corners->createAt(-1);
            if (made == nullptr) return false;
            made->setIndex(c.getIndex());
            // The flags carry whether the UV is in use. The coordinates are copied in either case,
            // so a corner without UV passes on its unused values too.
            made->setFlags(c.getFlags());
            made->setUV(c.getU(), c.getV());
        }
        // When the call is left out, the polygon keeps the material index it arrived with, and the
        // value in the test data goes nowhere.
        if (polygon.setsMaterial) outPolygon->setMaterialIndex(polygon.material);
        return true;
    }

private:
    // Private, so that code outside the class can end a writer only through destroy().
    ~CTestWriter() = default;

    void note(const std::string& inCall) {
        if (m_storage.log) m_storage.calls.push_back(inCall);
    }

    CTestStorage& m_storage;
};

// Holds just the triangle count, so a strip of millions of triangles costs no more memory here
// than a strip of one.
class CStripWriter final : public ILmxExtStorageWriter::IWriter {
public:
    explicit CStripWriter(unsigned inTriangles) : m_triangles(inTriangles) {}

    void destroy() override { delete this; }
    // The first triangle needs three points and each further one adds a single point: 1 triangle
    // has 3 points, 10 have 12.
    unsigned getNbPoints() override { return m_triangles + 2; }

    bool getPoint(CLmxPoint* outPoint, unsigned inIndex) override {
        // Valid indices run from 0 to m_triangles + 1. Points zigzag between two rows while x and
        // z grow: index 3 gives (91.44, 30.48, 1.5).
        if (inIndex >= m_triangles + 2) return false;
        *outPoint = CLmxPoint(inIndex * 30.48, (inIndex % 2) * 30.48, 0.5 * inIndex);
        return true;
    }

    unsigned getNbPolygons() override { return m_triangles; }

    bool getPolygon(ILmxPolygon* outPolygon, unsigned inIndex) override {
        if (inIndex >= m_triangles) return false;
        TLmxObjectMgr<CLmxVertex>* corners = outPolygon->getVertexMgr();
        // Triangle 4 gets corners 4, 5 and 6. The last triangle, m_triangles - 1, ends at point
        // m_triangles + 1, the last one there is.
        for (unsigned k = 0; k < 3; ++k) {
            CLmxVertex* made = corners->createAt(-1);
            if (made != nullptr) made->setIndex(static_cast<int>(inIndex + k));
        }
        outPolygon->setMaterialIndex(static_cast<int>(inIndex % 7));
        return true;
    }

private:
    ~CStripWriter() = default;

    unsigned m_triangles;
};

}  // namespace

// The identifier is recorded before the decline check and whatever log says, so a refused request
// can be seen too. The caller takes over the writer and must end it with destroy().
ILmxExtStorageWriter::IWriter* CTestStorage::createGeometryWriter(const CLmxUUID& inId) {
    requested.push_back(inId);
    if (log) calls.push_back("create " + doc::uuidToHex(inId));
    if (decline) return nullptr;
    return new CTestWriter(*this);
}

ILmxExtStorageWriter::IWriter* CStripStorage::createGeometryWriter(const CLmxUUID&) {
    return new CStripWriter(m_triangles);
}

TLmxComPtr<ILmxMgr> newManager() {
    TLmxComPtr<ILmxMgr> mgr;
    // The factory writes straight into the empty holder's slot, so the manager's first reference
    // belongs to mgr without a further AddRef.
    newLmxMgr(mgr.GetPointerAdress(), eVersionLMX50, nullptr);
    if (!mgr) throw std::runtime_error("the library made no manager");
    return mgr;
}

// Layers and the definition are made before the instance and the views, because those refer to
// them by identifiers that must exist already.
TestGeometry fillSampleDocument(ILmxMgr& inMgr) {
    ILmxLayer* revit = inMgr.getLayerMgr()->createAt(-1);
    revit->getBasicData()->setName("Revit");
    // Its name stays unset on purpose of the sample: the camera below lists this layer by
    // identifier all the same.
    ILmxLayer* unnamed = inMgr.getLayerMgr()->createAt(-1);

    ILmxProperty* extra = inMgr.getPropertyMgr()->createAt(-1);
    extra->getBasicData()->setName("Extra");
    extra->setTransparency(TLmxColor<unsigned char>(7, 8, 9, 10));

    ILmxLmxObjectDefinition* definition = inMgr.getObjectDefinitionMgr()->createAt(-1);
    definition->getBasicData()->setName("Body");
    ILmxProperty* own = definition->getPropertyMgr()->createAt(-1);
    own->getBasicData()->setName("DefMat");
    own->setDiffuse(TLmxColor<unsigned char>(10, 20, 30, 40));

    ILmxObjectInstance* instance = inMgr.getObjectInstanceMgr()->createAt(-1);
    instance->setObjectName("ModelObject");
    instance->setLayer(revit->getBasicData()->getUUID());
    ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
    component->setDefinition(definition->getBasicData()->getUUID());
    ILmxProperty* wood = component->getPropertyMgr()->createAt(-1);
    // The two escaped bytes are the UTF-8 form of one accented letter, so the name has more bytes
    // than characters.
    wood->getBasicData()->setName("Wood \xC3\xA9");
    wood->setDiffuse(TLmxColor<unsigned char>(200, 100, 50, 0));
    wood->setTransparency(TLmxColor<unsigned char>(51, 51, 51, 0));
    component->getPropertyMgr()->createAt(-1);  // a property with nothing set

    ILmxHeliodon* sun = inMgr.getHeliodonMgr()->createAt(-1);
    sun->getBasicData()->setName("Sun");
    sun->getPlace().setLongitude(-1799);
    sun->getPlace().setLatitude(1799);
    sun->getPlace().setTimeZone(-300);
    sun->getTime().setHour(12);
    sun->getTime().setMinute(0);
    inMgr.getHeliodonMgr()->createAt(-1);  // a heliodon with nothing set

    ILmxCamera* camera = inMgr.getCameraMgr()->createAt(-1);
    camera->getBasicData()->setName("Cam");
    camera->makeCurrent();
    camera->setPosition(CLmxPoint(152.4, -1524.0, 76.2));
    camera->setTarget(CLmxPoint(152.4, 304.8, 76.2));
    // Negative zero compares equal to 0.0 and differs only in its sign bit, so a comparison of
    // values would miss its loss.
    camera->setRoll(-0.0);
    camera->setFocal(75.0);
    // Views refer to a heliodon by name, unlike layers, so this text must match the name given to
    // the heliodon above.
    camera->getViewInfo()->setHeliodonName("Sun");
    *camera->getViewInfo()->getLayerUUIDMgr()->createAt(-1) = revit->getBasicData()->getUUID();
    *camera->getViewInfo()->getLayerUUIDMgr()->createAt(-1) = unnamed->getBasicData()->getUUID();
    inMgr.getCameraMgr()->createAt(-1);  // a camera with nothing set

    ILmxParallelView* plan = inMgr.getParallelViewMgr()->createAt(-1);
    plan->setViewType(2);
    plan->getBasicData()->setName("Plan");
    plan->setCurrent(1);
    plan->setPosition(CLmxPoint(152.4, 304.8, 3000.0));
    plan->setTarget(CLmxPoint(152.4, 304.8, -1.5e-7));
    plan->setSize(609.6);
    plan->getViewInfo()->setHeliodonName("Sun");
    *plan->getViewInfo()->getLayerUUIDMgr()->createAt(-1) = revit->getBasicData()->getUUID();
    inMgr.getParallelViewMgr()->createAt(-1);  // a parallel view with nothing set

    TestGeometry g;
    // Besides plain coordinates, these include a negative zero, values near both ends of the
    // double range and 5e-324, the smallest positive double. Rounding or a detour through float
    // would change them.
    g.points = {CLmxPoint(0, 0, 0), CLmxPoint(30.48, 0, 0), CLmxPoint(0, 60.96, -0.0),
                CLmxPoint(1e300, -1e-300, 5e-324)};
    g.polygons.push_back(TestPolygon{2, true, {corner(0), corner(1), corner(2)}});
    g.polygons.push_back(TestPolygon{0, true, {corner(0, 0.25f, 0.25f), corner(1, 1.0f, 0.1f),
                                                corner(2, -0.0f, 0.5f), corner(3, 0.0f, 1.0f)}});
    // Material 5 is never passed on, because setsMaterial is false.
    g.polygons.push_back(TestPolygon{5, false, {corner(3), corner(2), corner(1)}});
    return g;
}

std::vector<std::byte> writtenBytes(ILmxMgr& inMgr, const TestGeometry& inGeometry) {
    CMemoryStream stream;
    CTestStorage storage;
    storage.log = false;
    storage.geometry = inGeometry;
    // A failed write gives an empty vector even if some bytes had already reached the stream, so
    // partial output is not mistaken for a document.
    if (!inMgr.writeDocument(&stream, &storage)) return {};
    return stream.bytes;
}

std::vector<std::byte> sampleDocumentBytes() {
    TLmxComPtr<ILmxMgr> mgr = newManager();
    if (!mgr) return {};
    const TestGeometry geometry = fillSampleDocument(*static_cast<ILmxMgr*>(mgr));
    return writtenBytes(*static_cast<ILmxMgr*>(mgr), geometry);
}

}  // namespace KrLmx::test
