/*
 * Drives one storage object through the calls an exporter would make and checks what lands in its
 * lists and its scene. Heliodons and views are appended, while materials are merged by name and
 * vertices by value, so the tests follow returned indices and vertex numbers. Mesh calls depend on
 * order: vertices go to the current mesh, triangles name them by local index, and beginMesh starts
 * the numbering again. The later tests compare a storage with a plainly filled scene or a second
 * storage, because mesh vertices may still be waiting when something else reads or adds to the
 * scene.
 */
#include "XCRevitExtStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Vertex = XCScene::Vertex;

// Returns scene-wide vertex numbers in the face's own order, so a comparison catches wrong winding
// as well as a wrong local-to-scene mapping.
std::vector<uint32_t> cornersOf(const XCScene& scene, uint32_t face) {
    const XCScene::FaceView view = scene.faceAt(face);
    std::vector<uint32_t> corners;
    for (uint32_t k = 0; k < view.vertexIndexCount(); ++k) corners.push_back(view.vertexIndexAt(k));
    return corners;
}

TEST(XCRevitExtStorage, StartsEmpty) {
    XCRevitExtStorage storage;
    EXPECT_TRUE(storage.isEmpty());
    // The factor turns feet into centimetres, and 30.48 is compared exactly because the view
    // results depend on its last bit.
    EXPECT_EQ(storage.lengthFactor(), 30.48);
    EXPECT_EQ(storage.getLmxMgr(), nullptr);
    EXPECT_TRUE(storage.heliodons().empty());
    EXPECT_TRUE(storage.views().empty());
    EXPECT_EQ(storage.scene().materialCount(), 0u);
    EXPECT_EQ(storage.scene().vertexCount(), 0u);
}

TEST(XCRevitExtStorage, HeliodonsAndViewsAppendCopies) {
    XCRevitExtStorage storage;
    char name[] = "Summer";
    EXPECT_EQ(storage.addHeliodon(name, 0.8, -0.1, 2.0), 0);
    EXPECT_EQ(storage.addHeliodon(name, 0.1, 0.2, -5.5), 1);  // a name used before appends again
    // Overwrites the caller's buffer with a word of the same length, so it fits. The stored name
    // must still read "Summer" afterwards, which fails if the storage kept only the pointer.
    std::strcpy(name, "Winter");
    ASSERT_EQ(storage.heliodons().size(), 2u);
    const XCRevitExtStorage::Heliodon& h = storage.heliodons()[1];
    EXPECT_EQ(h.name, "Summer");
    EXPECT_EQ(h.latitude, 0.1);
    EXPECT_EQ(h.longitude, 0.2);
    EXPECT_EQ(h.timeZone, -5.5);

    EXPECT_EQ(storage.addView("3D", true, true, 0, 100, {1, 2, 3}, {0, 1, 0}, {0, 0, 1}), 0);
    // A sun setting that does not exist is not the view's concern.
    EXPECT_EQ(storage.addView("3D", false, false, 17, -4, {4, 5, 6}, {1, 0, 0}, {0, 1, 0}), 1);
    ASSERT_EQ(storage.views().size(), 2u);
    const XCRevitExtStorage::View& v = storage.views()[1];
    EXPECT_EQ(v.name, "3D");
    EXPECT_FALSE(v.isActive);
    EXPECT_FALSE(v.isPerspective);
    EXPECT_EQ(v.heliodonIndex, 17);
    EXPECT_EQ(v.scale, -4);
    EXPECT_EQ(v.eyePosition.z, 6.0);
    EXPECT_EQ(v.viewDirection.x, 1.0);
    EXPECT_EQ(v.upDirection.y, 1.0);
    EXPECT_TRUE(storage.views()[0].isActive && storage.views()[0].isPerspective);
}

TEST(XCRevitExtStorage, MaterialsMergeByNameAndCarryOpacityOnlyWhenTransparent) {
    XCRevitExtStorage storage;
    EXPECT_EQ(storage.addMaterial("Glass", 0.1, 0.2, 0.3, 0.6), 0);
    EXPECT_EQ(storage.addMaterial("Glass", 0.9, 0.9, 0.9, 0.0), 0);  // the first colour stays
    // Names are matched by case, so "glass" is a new material and takes the next index.
    EXPECT_EQ(storage.addMaterial("glass", 0.1, 0.2, 0.3, 0.0), 1);
    EXPECT_EQ(storage.addMaterial("Clear", 1, 1, 1, 1.0), 2);
    // -0.0 compares equal to zero, so this material counts as opaque and gets no opacity entry,
    // just like 0.0.
    EXPECT_EQ(storage.addMaterial("Negative zero", 1, 1, 1, -0.0), 3);
    EXPECT_EQ(storage.addMaterial("", 0, 0, 0, 0.25), 4);
    ASSERT_EQ(storage.scene().materialCount(), 5u);

    const XCScene::Material* glass = storage.scene().materialAt(0);
    EXPECT_EQ(glass->name(), "Glass");
    ASSERT_TRUE(glass->hasDiffuse());
    EXPECT_EQ(glass->diffuse()[0], 0.1);
    EXPECT_EQ(glass->diffuse()[1], 0.2);
    EXPECT_EQ(glass->diffuse()[2], 0.3);
    ASSERT_TRUE(glass->hasOpacity());
    // The last argument of addMaterial is transparency and the scene holds opacity, hence the
    // subtraction. A transparency of 1.0 gives opacity 0.0, which is still present and differs
    // from having none.
    EXPECT_EQ(glass->opacity(), 1.0 - 0.6);

    EXPECT_FALSE(storage.scene().materialAt(1)->hasOpacity());
    EXPECT_TRUE(storage.scene().materialAt(2)->hasOpacity());
    EXPECT_EQ(storage.scene().materialAt(2)->opacity(), 0.0);
    EXPECT_FALSE(storage.scene().materialAt(3)->hasOpacity());
    EXPECT_EQ(storage.scene().materialAt(4)->opacity(), 0.75);
}

TEST(XCRevitExtStorage, TrianglesMergeTheirCorners) {
    XCRevitExtStorage storage;
    storage.addTriangle({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 3);
    EXPECT_EQ(storage.scene().vertexCount(), 1u);
    EXPECT_EQ(storage.scene().faceCount(), 1u);
    EXPECT_EQ(cornersOf(storage.scene(), 0), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(storage.scene().faceAt(0).materialIndex(), 3);
    // One face exists, yet the storage counts as empty: the answer follows the number of distinct
    // vertices, here 1, and not the number of faces.
    EXPECT_TRUE(storage.isEmpty());

    XCRevitExtStorage shared;
    shared.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1);
    EXPECT_FALSE(shared.isEmpty());
    shared.addTriangle({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 0);
    EXPECT_EQ(shared.scene().vertexCount(), 4u);
    EXPECT_EQ(shared.scene().faceCount(), 2u);
    // (1, 0, 0) and (0, 1, 0) are already vertices 1 and 2, and only (1, 1, 0) is new and becomes
    // 3, which gives 1, 3, 2.
    EXPECT_EQ(cornersOf(shared.scene(), 1), (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_EQ(shared.scene().faceAt(0).materialIndex(), -1);
}

TEST(XCRevitExtStorage, MeshIndicesAreLocalToTheCurrentMesh) {
    XCRevitExtStorage storage;
    storage.addTriangle({0, 0, 0}, {5, 5, 5}, {6, 6, 6}, 0);  // vertices 0, 1, 2

    storage.beginMesh();
    storage.addMeshVertex({5, 5, 5});  // an earlier vertex: local 0 is scene vertex 1
    storage.addMeshVertex({7, 0, 0});
    storage.addMeshVertex({8, 0, 0});
    storage.addMeshVertex({9, 0, 0});
    // Comes after four mesh vertices, so those must be numbered first: 7, 8 and 9 on the x axis
    // become scene vertices 3, 4 and 5, and (10, 0, 0) becomes 6. This triangle is face 1, so the
    // mesh's faces are 2 and 3.
    storage.addTriangle({0, 0, 0}, {6, 6, 6}, {10, 0, 0}, 0);  // a free triangle does not shift local indices
    storage.addMeshTriangle(0, 1, 2, 4);
    storage.addMeshTriangle(3, 2, 0, 4);
    storage.endMesh();
    EXPECT_EQ(storage.scene().vertexCount(), 7u);
    EXPECT_EQ(cornersOf(storage.scene(), 2), (std::vector<uint32_t>{1, 3, 4}));
    EXPECT_EQ(cornersOf(storage.scene(), 3), (std::vector<uint32_t>{5, 4, 1}));
    EXPECT_EQ(storage.scene().faceAt(3).materialIndex(), 4);

    storage.beginMesh();
    storage.addMeshVertex({20, 0, 0});
    storage.addMeshVertex({21, 0, 0});
    storage.addMeshVertex({22, 0, 0});
    storage.addMeshTriangle(2, 1, 0, -1);
    storage.endMesh();
    storage.addMeshTriangle(0, 1, 2, -1);  // after endMesh: still the last mesh
    // The second mesh's vertices are scene vertices 7, 8 and 9, so local 2, 1, 0 reads 9, 8, 7. A
    // mapping left over from the first mesh would give other numbers.
    EXPECT_EQ(cornersOf(storage.scene(), 4), (std::vector<uint32_t>{9, 8, 7}));
    EXPECT_EQ(cornersOf(storage.scene(), 5), (std::vector<uint32_t>{7, 8, 9}));
}

TEST(XCRevitExtStorage, VerticesBeforeTheFirstBeginMeshFormTheFirstMesh) {
    XCRevitExtStorage storage;
    storage.addMeshVertex({1, 0, 0});
    storage.addMeshVertex({0, 1, 0});
    storage.addMeshVertex({0, 0, 1});
    storage.addMeshTriangle(0, 1, 2, 0);
    EXPECT_EQ(cornersOf(storage.scene(), 0), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(XCRevitExtStorage, MeshTriangleNamingNoMeshVertexIsDropped) {
    XCRevitExtStorage storage;
    storage.beginMesh();
    storage.addMeshTriangle(0, 0, 0, 0);  // no mesh vertex yet
    EXPECT_EQ(storage.scene().faceCount(), 0u);

    storage.addMeshVertex({1, 0, 0});
    storage.addMeshVertex({0, 1, 0});
    storage.addMeshVertex({0, 0, 1});
    // Local indices 0 to 2 exist, so 3 is the first one outside, tried in each position. The two
    // large values would turn negative as signed 32-bit numbers and could slip past a signed
    // upper-bound check. One bad corner drops the whole triangle.
    const uint32_t outside[][3] = {{3, 1, 2}, {0, 3, 2}, {0, 1, 3}, {0xFFFFFFFFu, 1, 2}, {0, 1, 0x80000000u}};
    for (const auto& t : outside) storage.addMeshTriangle(t[0], t[1], t[2], 0);
    EXPECT_EQ(storage.scene().faceCount(), 0u);

    // A new mesh forgets the old one's vertices.
    storage.beginMesh();
    // These indices were valid in the previous mesh and the scene still holds its three vertices,
    // so only the reset by beginMesh makes them invalid.
    storage.addMeshTriangle(0, 1, 2, 0);
    EXPECT_EQ(storage.scene().faceCount(), 0u);
    EXPECT_EQ(storage.scene().vertexCount(), 3u);
    storage.addMeshVertex({0, 0, 1});
    storage.addMeshTriangle(0, 0, 0, 0);
    ASSERT_EQ(storage.scene().faceCount(), 1u);
    // (0, 0, 1) merges with scene vertex 2, so local 0 of the new mesh stands for 2.
    EXPECT_EQ(cornersOf(storage.scene(), 0), (std::vector<uint32_t>{2, 2, 2}));
}

// Mesh vertices may wait in a batch before they are merged: whatever comes in between (a free
// triangle, a read, a new mesh, more vertices than one batch holds), the scene must end as if each
// vertex had been merged on arrival.
TEST(XCRevitExtStorage, MeshVerticesMergeInTheOrderGiven) {
    XCRevitExtStorage storage;
    XCScene reference;
    uint32_t seed = 12345;
    // A fixed seed and unsigned wrap-around make every run produce the same sequence. Callers
    // shift by 16 because the low bits of such a generator repeat quickly.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Only 40 × 3 = 120 positions are possible, so longer meshes are bound to repeat vertices. The
    // z of -0.0 lets the byte comparison below notice a lost sign.
    auto someVertex = [&] { return Vertex(double((next() >> 16) % 40), double((next() >> 16) % 3), -0.0); };
    // One mesh well short of 1000 vertices, one filling a batch exactly, one spilling a single
    // vertex over, and one of 1000.
    const size_t meshSizes[] = {5, MeshVertices::kBatchSize, MeshVertices::kBatchSize + 1, 1000};
    for (size_t m = 0; m < std::size(meshSizes); ++m) {
        storage.beginMesh();
        std::vector<uint32_t> local;
        for (size_t k = 0; k < meshSizes[m]; ++k) {
            const Vertex v = someVertex();
            storage.addMeshVertex(v);
            // Keeps the scene number of each local index, since the reference scene is given scene
            // numbers where the storage is given local ones.
            local.push_back(static_cast<uint32_t>(reference.addVertex(v)));
            if (k % 97 == 3) {
                // x of c is at least 1000003 while someVertex stays below 40, so c cannot merge
                // with a mesh vertex. If waiting vertices were merged after this triangle, the
                // numbering would differ from the reference.
                const Vertex a = someVertex(), b = someVertex(), c = {1e6 + double(k), 0, 0};
                storage.addTriangle(a, b, c, 1);
                reference.addTriangle(a, b, c, 1);
            }
            // A read in mid-mesh must already count the vertices given so far; the first one comes
            // at k = 7.
            if (k % 211 == 7) {
                EXPECT_EQ(storage.scene().vertexCount(), reference.vertexCount());
            }
        }
        // The last mesh's vertices are left waiting for the reads below.
        if (m + 1 == std::size(meshSizes)) break;
        // Stepping by two makes neighbouring triangles share a corner. Writing k + 2 < size avoids
        // the unsigned underflow that size - 2 would risk on a tiny mesh.
        for (size_t k = 0; k + 2 < local.size(); k += 2) {
            storage.addMeshTriangle(uint32_t(k), uint32_t(k + 1), uint32_t(k + 2), 0);
            reference.addTriangleFace(local[k], local[k + 1], local[k + 2], 0);
        }
        storage.endMesh();
    }
    // The last free triangle came at k = 973, so the 26 vertices after it may still be waiting,
    // and no endMesh has been called. This read has to bring them in.
    const XCScene& scene = storage.scene();
    ASSERT_EQ(scene.vertexCount(), reference.vertexCount());
    for (uint32_t i = 0; i < scene.vertexCount(); ++i)
        ASSERT_EQ(std::memcmp(scene.vertexAt(i), reference.vertexAt(i), sizeof(Vertex)), 0) << "vertex " << i;
    ASSERT_EQ(scene.faceCount(), reference.faceCount());
    for (uint32_t f = 0; f < scene.faceCount(); ++f) ASSERT_EQ(cornersOf(scene, f), cornersOf(reference, f)) << "face " << f;
    const Vertex max = scene.bboxmax(), referenceMax = reference.bboxmax();
    EXPECT_EQ(std::memcmp(&max, &referenceMax, sizeof(Vertex)), 0);
}

// The view target and size read the scene's box: a mesh's vertices count there from the moment they
// are given, before any triangle of the mesh, exactly as after the mesh ends.
TEST(XCRevitExtStorage, ViewsComputedMidMeshSeeEveryVertexGiven) {
    const Vertex corners[] = {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {0, 0, 5}, {10, 20, 5}, {10, 20, 0}};
    XCRevitExtStorage midMesh, ended;
    for (XCRevitExtStorage* s : {&midMesh, &ended}) {
        s->addView("camera", true, true, 0, 1, {5, -50, 2.5}, {0, -1, 0}, {0, 0, 1});
        s->addView("parallel", false, false, 0, 1, {5, -50, 2.5}, {0, -1, 0}, {0, 0, 1});
        s->beginMesh();
        for (const Vertex& v : corners) s->addMeshVertex(v);
    }
    // Only this storage ends its mesh. Nothing is read from midMesh before the computations below,
    // so they are the first to need its vertices.
    ended.endMesh();
    ASSERT_EQ(ended.scene().vertexCount(), std::size(corners));
    for (const XCRevitExtStorage::View& view : ended.views()) {
        SCOPED_TRACE(view.name);
        const KrLmx::CLmxPoint target = midMesh.computeTarget(view), expected = ended.computeTarget(view);
        EXPECT_EQ(target.x, expected.x);
        EXPECT_EQ(target.y, expected.y);
        EXPECT_EQ(target.z, expected.z);
        EXPECT_EQ(midMesh.computeSize(view), ended.computeSize(view));
    }
    // 609.6 is 20 × 30.48, the box's y extent in centimetres; a box missing the later corners
    // would not give it.
    EXPECT_EQ(midMesh.computeSize(ended.views()[1]), 609.6);  // the box (0, 0, 0) to (10, 20, 5)
}

// isEmpty reads the scene without merging what waits: what waits must never change its answer.
TEST(XCRevitExtStorage, IsEmptyMidMeshCountsTheVerticesGiven) {
    XCRevitExtStorage storage;
    // Leaves a face in the scene from the start, so an answer based on faces would already be
    // wrong below.
    storage.addTriangle({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, -1);  // one vertex, one face
    storage.beginMesh();
    storage.addMeshVertex({1, 1, 1});
    storage.addMeshVertex({2, 1, 1});
    EXPECT_TRUE(storage.isEmpty());
    storage.addMeshVertex({2, 1, 1});
    // Four vertices have been given but only two are distinct. Adding the number waiting to the
    // scene's count would wrongly report the storage as filled.
    EXPECT_TRUE(storage.isEmpty());
    storage.addMeshVertex({3, 1, 1});
    // (3, 1, 1) is the third distinct vertex, the point at which the storage stops being empty.
    EXPECT_FALSE(storage.isEmpty());
}

}  // namespace
