// The storage side of the geometry exchange: both factories with their identifier steps, the
// forwarding objects and their live counts, and the points and polygons served from the scene.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "XCRevitExtStorage.h"
#include "FakeLmxDoc.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, while GCC defines __SANITIZE_ADDRESS__. The inner test sits
// on its own line because a compiler without __has_feature could not parse it in a combined
// condition. If both apply, the second definition is identical and therefore allowed.
#define LMX_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LMX_TEST_ASAN 1
#endif
#if defined(LMX_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

using namespace KrLmx;

namespace {

// Only one word is set and the rest stay as the constructor leaves them. The tests pass non-zero
// numbers, so none of these identifiers equals the null one.
CLmxUUID uuid(uint32_t n) {
    CLmxUUID id;
    id.m_words[1] = n;
    return id;
}

/** The storage with its selection hook and data operations observed. */
class SpyStorage : public XCRevitExtStorage {
public:
    struct HookCall {
        ILmxMgr* mgr;
        CLmxUUID id;
        unsigned level;
        bool hasNormals;
    };

    // Records the request, then calls the base version by its qualified name, since a plain call
    // would come straight back here. The base version's answer follows the three-argument overload
    // below, which is how hookAnswer decides whether a writer or reader is handed out.
    bool setCurrentInternalComponentInstance(ILmxMgr* inMgr, const CLmxUUID& inId, unsigned inGeometryLevel,
                                             bool inHasNormals) override {
        hookCalls.push_back({inMgr, inId, inGeometryLevel, inHasNormals});
        return CLmxExtStorage::setCurrentInternalComponentInstance(inMgr, inId, inGeometryLevel, inHasNormals);
    }
    bool setCurrentInternalComponentInstance(ILmxMgr*, const CLmxUUID&, unsigned) override { return hookAnswer; }

    // The data operations note the manager before they throw or forward, so a test can see which
    // one was passed even when the call fails.
    int getNbPoints(ILmxMgr* mgr) override {
        seenMgr = mgr;
        if (throwing) throw std::runtime_error("points");
        return XCRevitExtStorage::getNbPoints(mgr);
    }
    bool fillPoint(ILmxMgr* mgr, CLmxPoint* point, int i) override {
        seenMgr = mgr;
        // The kinds of exception differ on purpose: a runtime_error, a bad_alloc and, for the
        // polygon count, a plain int. A writer that caught only std::exception would let the int
        // escape.
        if (throwing) throw std::bad_alloc();
        return XCRevitExtStorage::fillPoint(mgr, point, i);
    }
    int getNbPolygons(ILmxMgr* mgr) override {
        seenMgr = mgr;
        if (throwing) throw 42;
        return XCRevitExtStorage::getNbPolygons(mgr);
    }
    bool fillPolygon(ILmxMgr* mgr, ILmxPolygon* polygon, int i) override {
        seenMgr = mgr;
        if (throwing) throw std::runtime_error("polygon");
        return XCRevitExtStorage::fillPolygon(mgr, polygon, i);
    }
    bool takePoint(ILmxMgr* mgr, const CLmxPoint& point, int i) override {
        seenMgr = mgr;
        if (throwing) throw std::runtime_error("takePoint");
        return XCRevitExtStorage::takePoint(mgr, point, i);
    }

    std::vector<HookCall> hookCalls;
    // Returned by the three-argument hook. False makes the storage refuse to create writers and
    // readers.
    bool hookAnswer = true;
    // Affects the data operations only, so writers and readers can still be created while it is
    // set.
    bool throwing = false;
    ILmxMgr* seenMgr = nullptr;
};

/** Destroys a writer or reader at scope end. */
template <typename T>
struct Destroyer {
    // Writers and readers end through destroy(), which also lowers the storage's live count; the
    // tests read that count after the pointers have gone out of scope.
    void operator()(T* object) const {
        if (object != nullptr) object->destroy();
    }
};
using WriterPtr = std::unique_ptr<ILmxExtStorageWriter::IWriter, Destroyer<ILmxExtStorageWriter::IWriter>>;
using ReaderPtr = std::unique_ptr<ILmxExtStorageReader::IReader, Destroyer<ILmxExtStorageReader::IReader>>;

// Asks through the interface, as the document library does. The result is null if the hook
// refuses. The pointer must go before the storage does, which holds for locals of a test body
// because the storage is a member of the fixture.
WriterPtr writerOf(XCRevitExtStorage& storage, const CLmxUUID& id = uuid(1)) {
    ILmxExtStorageWriter& face = storage;
    return WriterPtr(face.createGeometryWriter(id));
}

/** A storage wired to a fake manager, as document assembly leaves it. */
class GeometryExchange : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears managers and settings left by an earlier test, so lastManager() can only mean the
        // one made two lines further on. It is fetched from the fake because the factory hands out
        // just the interface type.
        LmxFake::reset();
        KrLmx::ILmxMgr* raw = nullptr;
        KrLmx::newLmxMgr(&raw, eVersionLMX50, nullptr);
        mgr = &LmxFake::lastManager();
        storage.setLmxMgr(mgr);
    }
    void TearDown() override {
        EXPECT_TRUE(LmxFake::misuse().empty());
        LmxFake::reset();
    }

    // Builds a polygon outside any document but with the manager's context, so calls on it appear
    // in the manager's log with the label in front, such as "refused.setMaterialIndex(0)".
    LmxFake::FakePolygon polygon(const std::string& label = "polygon") {
        return LmxFake::FakePolygon(LmxFake::Context(mgr), label);
    }

    LmxFake::FakeMgr* mgr = nullptr;
    SpyStorage storage;
};

}  // namespace

TEST_F(GeometryExchange, WriterRequestsForTheSameIdentifierAlternateTheHook) {
    // Each step builds on the current identifier the step before left behind, so their order
    // matters. In the fifth, null differs from uuid(2), so the hook is called and null becomes
    // current; in the sixth, null equals the current one and the hook is skipped.
    struct Step {
        CLmxUUID id;
        bool hookCalled;
        CLmxUUID currentAfter;
    };
    // The second request for the current identifier clears it, so a third one selects again; a null
    // identifier is treated like any other.
    const Step steps[] = {
        {uuid(1), true, uuid(1)}, {uuid(1), false, CLmxUUID()}, {uuid(1), true, uuid(1)},
        {uuid(2), true, uuid(2)}, {CLmxUUID(), true, CLmxUUID()}, {CLmxUUID(), false, CLmxUUID()},
    };
    for (const Step& step : steps) {
        const size_t before = storage.hookCalls.size();
        // Lives for one round of the loop, so the live count is back to zero before the next
        // request and reads 1 in each round.
        WriterPtr writer = writerOf(storage, step.id);
        ASSERT_NE(writer, nullptr);
        ASSERT_EQ(storage.hookCalls.size(), before + (step.hookCalled ? 1 : 0));
        if (step.hookCalled) {
            const SpyStorage::HookCall& call = storage.hookCalls.back();
            EXPECT_EQ(call.mgr, mgr);
            EXPECT_EQ(call.id, step.id);
            // A writer request has no arguments for level or normals; the storage passes level 0
            // and no normals.
            EXPECT_EQ(call.level, 0u);
            EXPECT_FALSE(call.hasNormals);
        }
        EXPECT_EQ(storage.currentId(), step.currentAfter);
        EXPECT_EQ(storage.liveWriters(), 1);
    }
    EXPECT_EQ(storage.liveWriters(), 0);
}

TEST_F(GeometryExchange, ReaderRequestsSkipTheStepsForANullIdentifier) {
    ILmxExtStorageReader& face = storage;
    {
        // With a null identifier the reader is created without asking the hook. This differs from
        // writers, where null goes through the same steps as other identifiers.
        ReaderPtr reader(face.createGeometryReader(CLmxUUID(), true, true));
        ASSERT_NE(reader, nullptr);
        EXPECT_TRUE(storage.hookCalls.empty());
        EXPECT_EQ(storage.liveReaders(), 1);
    }
    {
        ReaderPtr reader(face.createGeometryReader(uuid(5), false, true));
        ASSERT_EQ(storage.hookCalls.size(), 1u);
        // The second argument chooses the level: false gives 1 and true gives 0. The third is
        // passed on as the normals flag and is false when left out, as the last block shows.
        EXPECT_EQ(storage.hookCalls[0].level, 1u);
        EXPECT_TRUE(storage.hookCalls[0].hasNormals);
        EXPECT_EQ(storage.currentId(), uuid(5));
    }
    {
        ReaderPtr reader(face.createGeometryReader(CLmxUUID(), false));
        EXPECT_EQ(storage.hookCalls.size(), 1u);
        EXPECT_EQ(storage.currentId(), uuid(5));  // a null identifier leaves it alone
    }
    {
        // Asking again for the current identifier clears it without calling the hook, just as for
        // a writer. The count stays at 1 and a reader is still handed out.
        ReaderPtr reader(face.createGeometryReader(uuid(5), true));
        EXPECT_EQ(storage.hookCalls.size(), 1u);
        EXPECT_TRUE(storage.currentId().IsNULL());
    }
    {
        ReaderPtr reader(face.createGeometryReader(uuid(6), true));
        ASSERT_EQ(storage.hookCalls.size(), 2u);
        EXPECT_EQ(storage.hookCalls[1].level, 0u);
        EXPECT_FALSE(storage.hookCalls[1].hasNormals);
    }
    EXPECT_EQ(storage.liveReaders(), 0);
}

// A refusal must leave no trace: no object, no live count and no current identifier. Because the
// first refusal clears the identifier, the reader request starts from null, and uuid(4) leads to a
// second hook call.
TEST_F(GeometryExchange, AHookAnsweringFalseGivesNoObjectAndClearsTheIdentifier) {
    storage.hookAnswer = false;
    ILmxExtStorageWriter& writerFace = storage;
    ILmxExtStorageReader& readerFace = storage;
    EXPECT_EQ(writerFace.createGeometryWriter(uuid(3)), nullptr);
    EXPECT_TRUE(storage.currentId().IsNULL());
    EXPECT_EQ(readerFace.createGeometryReader(uuid(4), true), nullptr);
    EXPECT_TRUE(storage.currentId().IsNULL());
    EXPECT_EQ(storage.liveWriters(), 0);
    EXPECT_EQ(storage.liveReaders(), 0);
    EXPECT_EQ(storage.hookCalls.size(), 2u);
}

TEST_F(GeometryExchange, TheStoragesOwnHookAcceptsEverything) {
    // A plain storage is used because the spy replaces both overloads. Neither a null manager nor
    // a null identifier makes the storage's own hook refuse.
    XCRevitExtStorage plain;
    EXPECT_TRUE(plain.setCurrentInternalComponentInstance(nullptr, uuid(9), 1u));
    EXPECT_TRUE(plain.setCurrentInternalComponentInstance(nullptr, CLmxUUID(), 0u, true));
}

TEST_F(GeometryExchange, WriterForwardsWithTheManagerHeldAtTheTimeOfTheCall) {
    storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1);
    WriterPtr writer = writerOf(storage);
    EXPECT_EQ(writer->getNbPoints(), 3u);
    EXPECT_EQ(storage.seenMgr, mgr);

    // The writer already exists when the manager is taken away. That the next call sees null shows
    // that it asks the storage each time and keeps no pointer of its own.
    storage.setLmxMgr(nullptr);
    // The count comes from the scene and needs no manager, whereas filling a polygon does.
    EXPECT_EQ(writer->getNbPolygons(), 1u);
    EXPECT_EQ(storage.seenMgr, nullptr);
    LmxFake::FakePolygon p = polygon();
    EXPECT_FALSE(writer->getPolygon(&p, 0));  // no manager recorded: no polygon
}

TEST_F(GeometryExchange, WriterTurnsEveryExceptionIntoAFailureValue) {
    storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1);
    storage.throwing = true;
    WriterPtr writer = writerOf(storage);
    CLmxPoint point(7, 8, 9);
    LmxFake::FakePolygon p = polygon();
    // The counts are unsigned, so -1 as a failure value arrives as 4294967295. A caller has to
    // tell it apart from a real count before looping up to it.
    EXPECT_EQ(writer->getNbPoints(), 4294967295u);
    EXPECT_FALSE(writer->getPoint(&point, 0));
    EXPECT_EQ(writer->getNbPolygons(), 4294967295u);
    EXPECT_FALSE(writer->getPolygon(&p, 0));
    // A failed getPoint() leaves the caller's point as it was.
    EXPECT_EQ(point.x, 7.0);
}

TEST_F(GeometryExchange, ReaderLetsExceptionsThroughAndTheStorageDeclinesGeometry) {
    ILmxExtStorageReader& face = storage;
    ReaderPtr reader(face.createGeometryReader(uuid(1), true));
    LmxFake::FakePolygon p = polygon();
    // Both announcements are accepted but have no effect: no points exist afterwards, and the
    // point and polygon that follow are declined with false.
    reader->setNbPoints(3);
    reader->setNbPolygons(1);
    EXPECT_FALSE(reader->setPoint(CLmxPoint(1, 2, 3), 0));
    EXPECT_FALSE(reader->setPolygon(p, 0));
    EXPECT_EQ(storage.seenMgr, mgr);
    EXPECT_EQ(storage.getNbPoints(mgr), 0);  // nothing was taken in

    storage.throwing = true;
    // Unlike a writer, a reader does not catch. The caller gets the storage's own exception and
    // has to handle it.
    EXPECT_THROW(reader->setPoint(CLmxPoint(1, 2, 3), 0), std::runtime_error);
}

TEST_F(GeometryExchange, DestructorReportsObjectsStillAlive) {
    struct Case {
        int readers;
        int writers;
        std::string printed;
    };
    // Readers are reported before writers, each on a line of its own, and a count of zero prints
    // nothing.
    const Case cases[] = {
        {0, 0, ""},
        {0, 1, "CLmxExtStorage::~CLmxExtStorage - Remain 1 writers --> May crash later\n"},
        {2, 0, "CLmxExtStorage::~CLmxExtStorage - Remain 2 readers --> May crash later\n"},
        {1, 1,
         "CLmxExtStorage::~CLmxExtStorage - Remain 1 readers --> May crash later\n"
         "CLmxExtStorage::~CLmxExtStorage - Remain 1 writers --> May crash later\n"},
    };
    for (const Case& c : cases) {
        // Created on the heap so that its destructor can run at a chosen moment, between the start
        // and the end of the output capture.
        auto doomed = std::make_unique<XCRevitExtStorage>();
        std::vector<void*> leaked;
        ILmxExtStorageReader& readerFace = *doomed;
        ILmxExtStorageWriter& writerFace = *doomed;
        // A null identifier skips the selection steps, so repeated requests each give a reader and
        // the count reaches 2 without touching the current identifier.
        for (int i = 0; i < c.readers; ++i) leaked.push_back(readerFace.createGeometryReader(CLmxUUID(), true));
        for (int i = 0; i < c.writers; ++i) leaked.push_back(writerFace.createGeometryWriter(uuid(1)));
        ::testing::internal::CaptureStdout();
        doomed.reset();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        // Their storage is gone, so they must not be destroyed any more: left behind on purpose.
#if defined(LMX_TEST_ASAN)
        for (void* object : leaked) __lsan_ignore_object(object);
#endif
    }
}

TEST_F(GeometryExchange, EmptySceneHasNoPointsAndNoPolygons) {
    WriterPtr writer = writerOf(storage);
    EXPECT_EQ(writer->getNbPoints(), 0u);
    EXPECT_EQ(writer->getNbPolygons(), 0u);
    CLmxPoint point(7, 8, 9);
    // Index 0 is already out of range in an empty scene, so the first point and the first polygon
    // are refused like any other index past the end.
    EXPECT_FALSE(writer->getPoint(&point, 0));
    LmxFake::FakePolygon p = polygon();
    EXPECT_FALSE(writer->getPolygon(&p, 0));
}

TEST_F(GeometryExchange, PointsAreScaledToCentimetresAndOutOfRangeLeavesThemUntouched) {
    storage.addTriangle({1, 2, 3}, {-0.5, 0, 1e-3}, {0, 1, 0}, -1);
    WriterPtr writer = writerOf(storage);
    ASSERT_EQ(writer->getNbPoints(), 3u);

    CLmxPoint point;
    ASSERT_TRUE(writer->getPoint(&point, 0));
    EXPECT_EQ(point.x, 30.48);
    EXPECT_EQ(point.y, 60.96);
    // Written as a product because the expected value must carry the same rounding as the scaling
    // itself; the literal 91.44 need not be the same double. Doubling is exact, so 60.96 can stand
    // as a literal.
    EXPECT_EQ(point.z, 3.0 * 30.48);
    ASSERT_TRUE(writer->getPoint(&point, 1));
    EXPECT_EQ(point.x, -0.5 * 30.48);
    EXPECT_EQ(point.y, 0.0);
    EXPECT_EQ(point.z, 1e-3 * 30.48);

    CLmxPoint untouched(7, 8, 9);
    // With three points, 3 is the first index past the end. 4294967295 becomes -1 in the storage's
    // int parameter, so this covers the lower bound as well.
    for (unsigned index : {3u, 4294967295u}) {
        EXPECT_FALSE(writer->getPoint(&untouched, index));
        EXPECT_EQ(untouched.x, 7.0);
        EXPECT_EQ(untouched.y, 8.0);
        EXPECT_EQ(untouched.z, 9.0);
    }
}

TEST_F(GeometryExchange, PolygonHasItsCornersInOrderAndItsMaterial) {
    for (const char* name : {"a", "b", "c"}) storage.addMaterial(name, 0.1, 0.2, 0.3, 0.0);
    storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
    storage.addTriangle({0, 1, 0}, {1, 0, 0}, {1, 1, 0}, 2);
    WriterPtr writer = writerOf(storage);
    ASSERT_EQ(writer->getNbPolygons(), 2u);

    LmxFake::FakePolygon p = polygon();
    ASSERT_TRUE(writer->getPolygon(&p, 1));
    ASSERT_EQ(p.corners.size(), 3);
    // The first triangle creates vertices 0, 1 and 2. The second starts at (0,1,0), which is 2,
    // goes on to (1,0,0), which is 1, and adds (1,1,0) as 3. Sorted or restarted corners would not
    // give 2, 1, 3.
    const int expected[] = {2, 1, 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.corners.at(k).getIndex(), expected[k]);
        EXPECT_EQ(p.corners.at(k).getFlags(), 0);  // no UV without texture indices
    }
    EXPECT_TRUE(p.materialSet);
    EXPECT_EQ(p.materialIndex, 2);

    LmxFake::FakePolygon outOfRange = polygon();
    // The range is checked before the polygon is touched, so neither corners nor a material are
    // set. A null polygon is answered with false too.
    EXPECT_FALSE(writer->getPolygon(&outOfRange, 2));
    EXPECT_EQ(outOfRange.corners.size(), 0);
    EXPECT_FALSE(outOfRange.materialSet);
    EXPECT_FALSE(writer->getPolygon(nullptr, 0));
}

// The face keeps its -1, and the last index is worked out on each request: with no materials 0 - 1
// gives -1, with five it gives 4. The same writer and face serve both requests, so materials added
// later change the answer.
TEST_F(GeometryExchange, NoMaterialBecomesTheLastMaterialAtTheTimeOfTheCall) {
    storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1);
    WriterPtr writer = writerOf(storage);

    LmxFake::FakePolygon none = polygon();
    ASSERT_TRUE(writer->getPolygon(&none, 0));
    EXPECT_EQ(none.materialIndex, -1);  // no materials at all

    for (const char* name : {"a", "b", "c", "d", "e"}) storage.addMaterial(name, 0.1, 0.2, 0.3, 0.0);
    LmxFake::FakePolygon five = polygon();
    ASSERT_TRUE(writer->getPolygon(&five, 0));
    EXPECT_EQ(five.materialIndex, 4);
}

TEST_F(GeometryExchange, MissingOrRefusedCornersStillGiveTheMaterial) {
    storage.addMaterial("only", 0.1, 0.2, 0.3, 0.0);
    storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1);
    WriterPtr writer = writerOf(storage);

    // The polygon now has no corner collection at all. The fill still counts as successful and
    // sets material 0, the last of one.
    LmxFake::config().nullCollections.insert(LmxFake::Collection::Corners);
    LmxFake::FakePolygon noCorners = polygon();
    ASSERT_TRUE(writer->getPolygon(&noCorners, 0));
    EXPECT_EQ(noCorners.materialIndex, 0);

    // Clears the null collection first; otherwise the refusal set next would never be reached.
    LmxFake::config() = LmxFake::Config();
    LmxFake::config().refuse.insert(LmxFake::Collection::Corners);
    LmxFake::FakePolygon refused = polygon("refused");
    ASSERT_TRUE(writer->getPolygon(&refused, 0));
    EXPECT_EQ(refused.corners.size(), 0);
    // The whole log is compared, so its first entry belongs to the polygon without a corner
    // collection, which made no corner calls. A refused corner does not end the loop: there are
    // three attempts for three corners.
    const std::vector<std::string> expected = {
        "polygon.setMaterialIndex(0)",
        "refused.corners.createAt(-1) -> null",
        "refused.corners.createAt(-1) -> null",
        "refused.corners.createAt(-1) -> null",
        "refused.setMaterialIndex(0)",
    };
    EXPECT_EQ(mgr->log(), expected);  // every corner is tried, then the material is set
    EXPECT_EQ(refused.materialIndex, 0);
}

TEST_F(GeometryExchange, AThrowInsideThePolygonFillAnswersFalse) {
    storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1);
    LmxFake::config().throwOnCreate.insert(LmxFake::Collection::Corners);
    WriterPtr writer = writerOf(storage);
    LmxFake::FakePolygon p = polygon();
    EXPECT_FALSE(writer->getPolygon(&p, 0));
    // Position 0 means that the failing corner was the first call made on the polygon, so no
    // material had been set when the writer turned the exception into false.
    EXPECT_EQ(LmxFake::indexOf(mgr->log(), "polygon.corners.createAt(-1) -> throw"), 0);
}

TEST_F(GeometryExchange, TrianglesBeforeAndAfterALargerFaceKeepTheirCorners) {
    // A face of more corners lives in the face store's side store; the triangles around it do not.
    storage.addMaterial("a", 0.1, 0.2, 0.3, 0.0);
    storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
    // scene() gives read access only, so the cast is needed to put a four-cornered face directly
    // into the scene.
    XCScene& scene = const_cast<XCScene&>(storage.scene());
    // Becomes index 3, after the three vertices of the first triangle.
    scene.addVertex(XCScene::Vertex(1, 1, 0));
    // addFace() takes the raw pointer, and nothing here deletes it afterwards. The face needs its
    // corners before it is added.
    auto* quad = new XCScene::Face(-1);
    for (uint32_t k : {0u, 1u, 3u, 2u}) quad->addVertexIndex(k);
    ASSERT_TRUE(scene.addFace(quad));
    // All three positions exist already, including the one added directly to the scene, so the
    // corners are 3, 2, 1 and no new vertex appears.
    storage.addTriangle({1, 1, 0}, {0, 1, 0}, {1, 0, 0}, 0);

    WriterPtr writer = writerOf(storage);
    const std::vector<std::vector<int>> expected = {{0, 1, 2}, {0, 1, 3, 2}, {3, 2, 1}};
    ASSERT_EQ(writer->getNbPolygons(), expected.size());
    for (unsigned i = 0; i < expected.size(); ++i) {
        LmxFake::FakePolygon p = polygon();
        ASSERT_TRUE(writer->getPolygon(&p, i));
        std::vector<int> corners;
        for (int k = 0; k < p.corners.size(); ++k) corners.push_back(p.corners.at(k).getIndex());
        EXPECT_EQ(corners, expected[i]) << i;
        EXPECT_EQ(p.materialIndex, 0) << i;  // -1 is the last material, here the only one
    }
    LmxFake::FakePolygon past = polygon();
    EXPECT_FALSE(writer->getPolygon(&past, 3));
}

TEST_F(GeometryExchange, TextureVertexGivesUVWithVFlipped) {
    // The storage takes no texture vertices from the host; the scene itself does.
    XCScene& scene = const_cast<XCScene&>(storage.scene());
    for (const XCScene::Vertex& v : {XCScene::Vertex(0, 0, 0), XCScene::Vertex(1, 0, 0), XCScene::Vertex(0, 1, 0)})
        scene.addVertex(v);
    ASSERT_TRUE(scene.addVertexTexture(XCScene::VertexTexture(0.25, 0.75)));
    ASSERT_TRUE(scene.addVertexTexture(XCScene::VertexTexture(0.1, 0.3)));
    auto* face = new XCScene::Face(-1);
    // Corners 0 and 1 share texture vertex 0, and corner 2 uses texture vertex 1. Position and
    // texture indices therefore differ, and mixing them up would show.
    for (uint32_t k = 0; k < 3; ++k) {
        face->addVertexIndex(k);
        face->addVertexTextureIndex(k == 2 ? 1 : 0);
    }
    ASSERT_TRUE(scene.addFace(face));

    WriterPtr writer = writerOf(storage);
    LmxFake::FakePolygon p = polygon();
    ASSERT_TRUE(writer->getPolygon(&p, 0));
    ASSERT_EQ(p.corners.size(), 3);
    const CLmxVertex& first = p.corners.at(0);
    EXPECT_EQ(first.getFlags(), CLmxVertex::kUseUV);
    EXPECT_EQ(first.getU(), 0.25f);
    // V is turned over as 1 - v, so 0.75 becomes 0.25, while U is passed on as it is.
    EXPECT_EQ(first.getV(), 0.25f);
    const CLmxVertex& last = p.corners.at(2);
    EXPECT_EQ(last.getIndex(), 2);
    EXPECT_EQ(last.getU(), 0.1f);
    // Repeats the steps of the conversion: the value is held as a float, subtracted from 1.0 in
    // double and narrowed again. A literal 0.7f might differ in the last bit.
    EXPECT_EQ(last.getV(), static_cast<float>(1.0 - static_cast<double>(0.3f)));
}
