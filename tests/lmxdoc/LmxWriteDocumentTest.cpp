// writeDocument: the pull of each definition's geometry, its failures, and streaming output.
#include <gtest/gtest.h>

#include <cstring>

#include "CLmxByteWriter.h"
#include "LmxDocumentReader.h"
#include "LmxDocTestSupport.h"

namespace KrLmx {
namespace {

using test::CMemoryStream;
using test::CTestStorage;
using test::corner;

// The storage serves the same geometry for each definition and logs the calls it receives, so a
// test sets storage up first, then calls write, then looks at the log and at the stream's bytes.
struct Fixture {
    TLmxComPtr<ILmxMgr> mgr = test::newManager();
    CMemoryStream stream;
    CTestStorage storage;

    ILmxLmxObjectDefinition* addDefinition() { return mgr->getObjectDefinitionMgr()->createAt(-1); }
    // The smart pointer is cast to the plain interface pointer before the call; stream and storage
    // are lent to writeDocument for its duration and stay members here.
    bool write() { return static_cast<ILmxMgr*>(mgr)->writeDocument(&stream, &storage); }
};

TEST(LmxWriteDocument, PullsCountsPointsAndPolygonsOfEachDefinitionThenDestroysTheWriter) {
    Fixture f;
    ILmxLmxObjectDefinition* first = f.addDefinition();
    ILmxLmxObjectDefinition* second = f.addDefinition();
    f.storage.geometry.points = {CLmxPoint(1, 2, 3), CLmxPoint(4, 5, 6), CLmxPoint(7, 8, 9)};
    f.storage.geometry.polygons = {{2, true, {corner(0), corner(1), corner(2)}}};

    ASSERT_TRUE(f.write());
    // The order for one definition: the point count, the points by rising index, the polygon
    // count, the polygons, then destroy. The counts come first because they say how many fills
    // follow.
    const std::vector<std::string> one = {"points", "point 0", "point 1", "point 2", "polygons", "polygon 0",
                                          "destroy"};
    std::vector<std::string> expected = {"create " + doc::uuidToHex(first->getBasicData()->getUUID())};
    expected.insert(expected.end(), one.begin(), one.end());
    // The second create comes after the first destroy, so two writers are never alive together and
    // a storage can hold one definition's data at a time.
    expected.push_back("create " + doc::uuidToHex(second->getBasicData()->getUUID()));
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(f.storage.calls, expected);
    EXPECT_EQ(f.storage.liveWriters, 0);

    const doc::Document read = doc::readDocument(f.stream.bytes);
    ASSERT_EQ(read.definitions.size(), 2u);
    // Both definitions read back the same geometry because the storage answers each request with
    // the same points and polygon.
    for (const doc::Definition& d : read.definitions) {
        ASSERT_EQ(d.points.size(), 3u);
        EXPECT_EQ(d.points[2].z, 9.0);
        ASSERT_EQ(d.polygons.size(), 1u);
        EXPECT_EQ(d.polygons[0].material, 2);
        ASSERT_EQ(d.polygons[0].corners.size(), 3u);
        EXPECT_EQ(d.polygons[0].corners[1].point, 1);
    }
}

TEST(LmxWriteDocument, ADocumentWithoutDefinitionsAsksForNoWriter) {
    Fixture f;
    // A declined writer makes writeDocument fail, so success here proves that none was asked for.
    f.storage.decline = true;
    ASSERT_TRUE(f.write());
    EXPECT_TRUE(f.storage.calls.empty());
    EXPECT_NO_THROW(doc::readDocument(f.stream.bytes));
}

TEST(LmxWriteDocument, AFailedPullAnswersFalseAndWritesNothingMore) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; each one
        // spoils a single thing in a storage that would otherwise succeed.
        void (*spoil)(CTestStorage&);
        std::vector<std::string> lastCalls;  // the end of the call log
    };
    // A refused writer leaves nothing to destroy, so its tail is empty; each later failure must
    // end in destroy. With three points the valid corner indices are 0 to 2, which makes 3 the
    // first bad one. failPointAt = 1 lets point 0 through, so the log ends in point 0, point 1,
    // destroy.
    const Case cases[] = {
        {"writer declined", [](CTestStorage& s) { s.decline = true; }, {}},
        {"bad point count", [](CTestStorage& s) { s.badPointCount = true; }, {"points", "destroy"}},
        {"point fill", [](CTestStorage& s) { s.failPointAt = 1; }, {"point 0", "point 1", "destroy"}},
        {"bad polygon count", [](CTestStorage& s) { s.badPolygonCount = true; }, {"polygons", "destroy"}},
        {"polygon fill", [](CTestStorage& s) { s.failPolygonAt = 0; }, {"polygons", "polygon 0", "destroy"}},
        {"corner naming no point",
         [](CTestStorage& s) { s.geometry.polygons[0].corners[2] = corner(3); },
         {"polygons", "polygon 0", "destroy"}},
        {"negative corner",
         [](CTestStorage& s) { s.geometry.polygons[0].corners[0] = corner(-1); },
         {"polygons", "polygon 0", "destroy"}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the log, the stream and the spoiled settings of one
        // failure out of the next.
        Fixture f;
        f.addDefinition();
        // The second definition is there to be left alone: without it, a single request in the log
        // would not show that writing stopped.
        f.addDefinition();
        f.storage.geometry.points = {CLmxPoint(1, 2, 3), CLmxPoint(4, 5, 6), CLmxPoint(7, 8, 9)};
        f.storage.geometry.polygons = {{0, true, {corner(0), corner(1), corner(2)}},
                                       {0, true, {corner(2), corner(1), corner(0)}}};
        c.spoil(f.storage);

        EXPECT_FALSE(f.write()) << c.what;
        EXPECT_EQ(f.storage.liveWriters, 0) << c.what;
        // Only the first definition was asked for: nothing more happened after the failure.
        EXPECT_EQ(f.storage.requested.size(), 1u) << c.what;
        // This check must be fatal, because the iterator below would otherwise point before the
        // start of a shorter log.
        ASSERT_GE(f.storage.calls.size(), c.lastCalls.size()) << c.what;
        const std::vector<std::string> tail(f.storage.calls.end() - c.lastCalls.size(), f.storage.calls.end());
        EXPECT_EQ(tail, c.lastCalls) << c.what;
        // What reached the stream is never a complete document.
        EXPECT_THROW(doc::readDocument(f.stream.bytes), doc::DocumentError) << c.what;
    }
}

TEST(LmxWriteDocument, NullStreamOrNullStorageAnswersFalse) {
    Fixture f;
    f.addDefinition();
    ILmxMgr* mgr = f.mgr;
    // Each call passes one null and one usable argument, so both are checked by themselves, and
    // before the storage is called or a byte is written.
    EXPECT_FALSE(mgr->writeDocument(nullptr, &f.storage));
    EXPECT_FALSE(mgr->writeDocument(&f.stream, nullptr));
    EXPECT_TRUE(f.storage.calls.empty());
    EXPECT_TRUE(f.stream.bytes.empty());
}

TEST(LmxWriteDocument, AReferenceToNoObjectAnswersFalseBeforeWritingAnything) {
    // inStranger is the identifier of an object of another kind: a definition's where a layer
    // belongs, a layer's where a definition belongs.
    struct Case {
        const char* what;
        // True when the spoiled reference should name a definition; the stranger is then the
        // layer's identifier, and the definition's otherwise.
        bool namesDefinition;
        void (*spoil)(ILmxMgr&, const CLmxUUID& inStranger);
    };
    // The first four cases put an object of the wrong kind into each place that holds a reference.
    // The fifth leaves the references alone and removes their target, and the last names nothing.
    const Case cases[] = {
        {"instance layer", false, [](ILmxMgr& m, const CLmxUUID& s) { m.getObjectInstanceMgr()->getAt(0)->setLayer(s); }},
        {"component definition", true,
         [](ILmxMgr& m, const CLmxUUID& s) {
             m.getObjectInstanceMgr()->getAt(0)->getInternalComponentInstance()->setDefinition(s);
         }},
        {"camera layer", false,
         [](ILmxMgr& m, const CLmxUUID& s) { *m.getCameraMgr()->getAt(0)->getViewInfo()->getLayerUUIDMgr()->createAt(-1) = s; }},
        {"parallel view layer", false,
         [](ILmxMgr& m, const CLmxUUID& s) {
             *m.getParallelViewMgr()->getAt(0)->getViewInfo()->getLayerUUIDMgr()->createAt(-1) = s;
         }},
        {"removed layer", false, [](ILmxMgr& m, const CLmxUUID&) { m.getLayerMgr()->removeAt(0); }},
        {"null identifier", false, [](ILmxMgr& m, const CLmxUUID&) { m.getObjectInstanceMgr()->getAt(0)->setLayer(CLmxUUID()); }},
    };
    // Each round builds a document whose references all resolve and then breaks it through spoil,
    // so the false answer comes from that one change.
    for (const Case& c : cases) {
        Fixture f;
        ILmxMgr& mgr = *static_cast<ILmxMgr*>(f.mgr);
        ILmxLayer* layer = mgr.getLayerMgr()->createAt(-1);
        ILmxLmxObjectDefinition* definition = f.addDefinition();
        ILmxObjectInstance* instance = mgr.getObjectInstanceMgr()->createAt(-1);
        instance->setLayer(layer->getBasicData()->getUUID());
        instance->getInternalComponentInstance()->setDefinition(definition->getBasicData()->getUUID());
        *mgr.getCameraMgr()->createAt(-1)->getViewInfo()->getLayerUUIDMgr()->createAt(-1) =
            layer->getBasicData()->getUUID();
        // This view starts without layers, and the cases reach it as index 0, like the instance
        // and the camera; the objects must exist before spoil runs.
        mgr.getParallelViewMgr()->createAt(-1);
        // The stranger does exist in the document, so a lookup that ignores the kind of object
        // would find it and wrongly accept the reference.
        const CLmxUUID stranger =
            c.namesDefinition ? layer->getBasicData()->getUUID() : definition->getBasicData()->getUUID();
        c.spoil(mgr, stranger);

        EXPECT_FALSE(f.write()) << c.what;
        // References are checked before the first byte and the first geometry request. A failed
        // pull is different: it is found midway and may leave an incomplete document in the
        // stream.
        EXPECT_TRUE(f.stream.bytes.empty()) << c.what;
        EXPECT_TRUE(f.storage.calls.empty()) << c.what;
    }
}

TEST(LmxWriteDocument, PolygonsGetACornerCollectionAndMaterialMinusOneWhenNeverSet) {
    Fixture f;
    f.addDefinition();
    f.storage.geometry.points = {CLmxPoint(), CLmxPoint(), CLmxPoint()};
    // The flag says whether the storage sets the material. It is false for the first polygon, so
    // its 4 is never passed on and -1 must be written; the second sets 4 but has no corners, which
    // is allowed.
    f.storage.geometry.polygons = {{4, false, {corner(0), corner(1), corner(2)}}, {4, true, {}}};
    ASSERT_TRUE(f.write());
    const doc::Document read = doc::readDocument(f.stream.bytes);
    const auto& polygons = read.definitions[0].polygons;
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].material, -1);
    EXPECT_EQ(polygons[0].corners.size(), 3u);
    EXPECT_EQ(polygons[1].material, 4);
    EXPECT_TRUE(polygons[1].corners.empty());  // corners of one polygon never carry into the next
}

TEST(LmxWriteDocument, APolygonLargerThanTheOutputBufferIsWrittenWhole) {
    Fixture f;
    f.addDefinition();
    f.storage.log = false;
    f.storage.geometry.points.resize(7);
    // A corner without UV takes 8 bytes and the record's head another 8, so 5000 corners need at
    // least 40008 bytes in a single polygon record.
    test::TestPolygon large{3, true, {}};
    for (int k = 0; k < 5000; ++k) {
        // Odd corners have no UV and even ones do, so the corners vary within the record: k = 3
        // gives point 3 alone, k = 4 gives point 4 with 2.0 and -1.0. k % 7 stays within the seven
        // points.
        large.corners.push_back(k % 2 ? corner(k % 7) : corner(k % 7, k * 0.5f, -k * 0.25f));
    }
    f.storage.geometry.polygons = {large, {1, true, {corner(6), corner(5), corner(4)}}};
    ASSERT_TRUE(f.write());

    const doc::Document read = doc::readDocument(f.stream.bytes);
    const auto& polygons = read.definitions[0].polygons;
    ASSERT_EQ(polygons.size(), 2u);
    ASSERT_EQ(polygons[0].corners.size(), 5000u);
    for (int k = 0; k < 5000; ++k) {
        const doc::Corner& c = polygons[0].corners[k];
        ASSERT_EQ(c.point, k % 7) << k;
        ASSERT_EQ(c.hasUV(), k % 2 == 0) << k;
        if (c.hasUV()) {
            // Multiples of 0.25 in this range are exact in float, so plain equality is enough.
            ASSERT_EQ(c.v, -k * 0.25f) << k;
        }
    }
    // The small polygon after the large one shows that the output goes on at the right place once
    // the oversized record is done.
    EXPECT_EQ(polygons[1].corners[0].point, 6);
}

/** One polygon over 200 points whose corners are made by inserting, removing and reading back. */
class CEditingStorage final : public ILmxExtStorageWriter {
    class CWriter final : public IWriter {
    public:
        // The object is made with new in createGeometryWriter and ends itself here, so it must not
        // be touched after this call.
        void destroy() override { delete this; }
        // The highest corner index used below is 152, so 200 points keep every corner valid and
        // the polygon is not refused for its indices.
        unsigned getNbPoints() override { return 200; }
        bool getPoint(CLmxPoint* outPoint, unsigned) override {
            *outPoint = CLmxPoint();
            return true;
        }
        unsigned getNbPolygons() override { return 1; }
        // A broken collection rule answers false, which makes writeDocument fail and so reaches
        // the test's assertion.
        bool getPolygon(ILmxPolygon* outPolygon, unsigned) override {
            TLmxObjectMgr<CLmxVertex>& corners = *outPolygon->getVertexMgr();
            const auto make = [&](int at, int point) {
                CLmxVertex* made = corners.createAt(at);
                if (made == nullptr) return false;
                made->setIndex(point);
                return true;
            };
            // 2, then 0 and 1 in front of it, then 150 more inserted at the front (past any first room).
            if (!make(-1, 2) || !make(0, 0) || !make(1, 1)) return false;
            // Three corners exist now, so 4 is beyond the end and -2 is not the append mark; both
            // must be refused without changing the list.
            if (corners.createAt(4) != nullptr || corners.createAt(-2) != nullptr) return false;
            // Each new corner goes in front of the last, so the list ends up as 152, 151, down to
            // 3, then 0, 1, 2: 153 corners in all.
            for (int k = 0; k < 150; ++k) {
                if (!make(0, 3 + k)) return false;
            }
            // Drop the front one (152) and one out of range; read one back and change it.
            corners.removeAt(0);
            // The count itself is one past the last index, so this removal must do nothing.
            corners.removeAt(corners.getCount());
            if (corners.getAt(corners.getCount()) != nullptr || corners.getAt(-1) != nullptr) return false;
            // After the removal the front corner is point 151. It is changed through the pointer
            // from getAt, so the edit must reach the collection's own element and not a copy.
            corners.getAt(0)->setFlags(CLmxVertex::kUseUV);
            corners.getAt(0)->setUV(0.5f, 0.25f);
            return true;
        }

    private:
        // Being private, the destructor can be reached from outside only through destroy, which
        // rules out a writer on the stack or a plain delete by the caller.
        ~CWriter() = default;
    };

public:
    // Each call hands over a new object that the receiver ends with destroy; the storage keeps no
    // pointer to it.
    IWriter* createGeometryWriter(const CLmxUUID&) override { return new CWriter; }
};

TEST(LmxWriteDocument, CornersInsertedAndRemovedAnywhereAreWrittenInTheCollectionsOrder) {
    auto mgr = test::newManager();
    mgr->getObjectDefinitionMgr()->createAt(-1);
    CEditingStorage storage;
    CMemoryStream stream;
    ASSERT_TRUE(static_cast<ILmxMgr*>(mgr)->writeDocument(&stream, &storage));

    const doc::Document read = doc::readDocument(stream.bytes);
    const auto& corners = read.definitions[0].polygons[0].corners;
    // 3 corners plus 150 inserted minus 1 removed leaves 152.
    ASSERT_EQ(corners.size(), 152u);
    // The inserted corners run downwards: index 0 holds 151 and index 148 holds 3, followed by the
    // first three in their order 0, 1, 2.
    for (size_t k = 0; k < 149; ++k) EXPECT_EQ(corners[k].point, static_cast<int>(151 - k)) << k;
    EXPECT_EQ(corners[149].point, 0);
    EXPECT_EQ(corners[150].point, 1);
    EXPECT_EQ(corners[151].point, 2);
    EXPECT_TRUE(corners[0].hasUV());
    EXPECT_EQ(corners[0].u, 0.5f);
    // The UV was set on the front corner alone, so its neighbour must not have picked it up.
    EXPECT_FALSE(corners[1].hasUV());
}

TEST(LmxWriteDocument, GeometryReachesTheStreamInFewLargeWrites) {
    auto mgr = test::newManager();
    mgr->getObjectDefinitionMgr()->createAt(-1);
    test::CStripStorage storage(200000);
    CMemoryStream stream;
    ASSERT_TRUE(static_cast<ILmxMgr*>(mgr)->writeDocument(&stream, &storage));

    // 200002 points of 24 bytes and 200000 polygons of 8 + 3 * 8 bytes.
    EXPECT_GT(stream.bytes.size(), 200000u * 56u);
    EXPECT_LE(stream.largestWrite, CLmxByteWriter::kCapacity);
    // Full buffers give size / kCapacity writes, and the 1 allows for a last, partly filled one; a
    // write for each record would exceed this bound by far.
    EXPECT_LE(stream.writes, stream.bytes.size() / CLmxByteWriter::kCapacity + 1u);

    const doc::Document read = doc::readDocument(stream.bytes);
    const doc::Definition& d = read.definitions[0];
    ASSERT_EQ(d.pointCount, 200002u);
    ASSERT_EQ(d.polygons.size(), 200000u);
    // Exact equality holds because a double passes through the file unchanged and the expected
    // value is the same product.
    EXPECT_EQ(d.points[199999].x, 199999 * 30.48);
    // 199999 % 7 is 2, so a material lost on the way, which reads back as -1, or one reset to 0
    // would show.
    EXPECT_EQ(d.polygons[199999].material, 199999 % 7);
    // The last triangle's third corner names the last point: 200002 points end at index 200001.
    EXPECT_EQ(d.polygons[199999].corners[2].point, 200001);
}

}  // namespace
}  // namespace KrLmx
