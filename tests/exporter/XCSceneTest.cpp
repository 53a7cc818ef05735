/*
 * Checks a scene container by adding vertices, faces, texture coordinates and materials and
 * reading them back by index. Each test builds its own objects, so nothing carries over from one
 * test to the next. Faces and materials go in as raw pointers, and the result of the add call
 * decides who holds them: after true the test lets go of the object, after false the test still
 * has to free it. The helpers at the top build faces and turn stored ones back into plain vectors,
 * so that what comes out can be compared with the lists that went in.
 */
#include "XCScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Vertex = XCScene::Vertex;
using Face = XCScene::Face;

// Read as a signed 32-bit number this is -1, the one corner value that addFace and addTriangleFace
// refuse.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Compares bit patterns, because == takes -0.0 for 0.0, and the merge and box tests depend on
// which of the two was kept.
void expectVertex(const Vertex& actual, const Vertex& expected) {
    EXPECT_EQ(std::bit_cast<uint64_t>(actual.x), std::bit_cast<uint64_t>(expected.x));
    EXPECT_EQ(std::bit_cast<uint64_t>(actual.y), std::bit_cast<uint64_t>(expected.y));
    EXPECT_EQ(std::bit_cast<uint64_t>(actual.z), std::bit_cast<uint64_t>(expected.z));
}

// Returns a heap object that the caller must hand to a scene or delete. The counts of corners and
// textures are not compared here, which lets a test build faces that addFace has to refuse.
Face* newFace(int32_t material, std::vector<uint32_t> corners, std::vector<uint32_t> textures = {}) {
    Face* face = new Face(material);
    for (uint32_t c : corners) face->addVertexIndex(c);
    for (uint32_t t : textures) face->addVertexTextureIndex(t);
    return face;
}

// Reads as many corners as the view reports, so a lost or surplus corner shows up as a difference
// in length when the vectors are compared.
std::vector<uint32_t> cornersOf(const XCScene::FaceView& face) {
    std::vector<uint32_t> corners;
    for (uint32_t k = 0; k < face.vertexIndexCount(); ++k) corners.push_back(face.vertexIndexAt(k));
    return corners;
}

std::vector<uint32_t> texturesOf(const XCScene::FaceView& face) {
    std::vector<uint32_t> textures;
    for (uint32_t k = 0; k < face.vertexTextureIndexCount(); ++k) textures.push_back(face.vertexTextureIndexAt(k));
    return textures;
}

// In an empty scene index 0 is already past the end: the accessors answer with a null pointer, or
// for faces with a view that tests false. The box reads as zeros, so callers need vertexCount to
// tell an empty scene from one with a vertex at the origin.
TEST(XCScene, EmptySceneHasNothingToRead) {
    XCScene scene;
    EXPECT_EQ(scene.vertexCount(), 0u);
    EXPECT_EQ(scene.faceCount(), 0u);
    EXPECT_EQ(scene.materialCount(), 0u);
    EXPECT_EQ(scene.vertexTextureCount(), 0u);
    EXPECT_EQ(scene.vertexAt(0), nullptr);
    EXPECT_FALSE(scene.faceAt(0));
    EXPECT_EQ(scene.materialAt(0), nullptr);
    EXPECT_EQ(scene.vertexTextureAt(0), nullptr);
    expectVertex(scene.bboxmin(), {0, 0, 0});
    expectVertex(scene.bboxmax(), {0, 0, 0});
}

TEST(XCScene, AddVertexMergesByPrintedCoordinatesAndKeepsTheFirstValue) {
    XCScene scene;
    EXPECT_EQ(scene.addVertex({1, 2, 3}), 0);
    EXPECT_EQ(scene.addVertex({1, 2, 3}), 0);
    // This is the next double above 3, and it still gets its own index: the printed form separates
    // neighbouring values near 3, yet shows 1e-18 as zero.
    EXPECT_EQ(scene.addVertex({1, 2, 3.0000000000000004}), 1);
    EXPECT_EQ(scene.addVertex({1e-18, 0, 0}), 2);
    EXPECT_EQ(scene.addVertex({0, 0, 0}), 2);      // prints as 1e-18 does
    EXPECT_EQ(scene.addVertex({-0.0, 0, 0}), 3);   // the sign shows
    EXPECT_EQ(scene.addVertex({-1e-18, 0, 0}), 3);
    EXPECT_EQ(scene.addVertex({0, 0, -0.0}), 4);
    EXPECT_EQ(scene.vertexCount(), 5u);
    // Index 2 was also returned for 0 and index 3 for -1e-18, but the stored values are those of
    // the first call, neither replaced nor rounded to the printed form.
    expectVertex(*scene.vertexAt(2), {1e-18, 0, 0});
    expectVertex(*scene.vertexAt(3), {-0.0, 0, 0});
    EXPECT_EQ(scene.vertexAt(5), nullptr);
}

TEST(XCScene, BoundingBoxFollowsNewVerticesOnly) {
    XCScene scene;
    scene.addVertex({5, 6, 7});
    expectVertex(scene.bboxmin(), {5, 6, 7});  // the first vertex sets both corners
    expectVertex(scene.bboxmax(), {5, 6, 7});

    // Minimum and maximum are taken for each coordinate separately, so a box corner need not be a
    // vertex: from (1, 5, -2) and (3, -1, 0) the lower corner becomes (1, -1, -2).
    XCScene other;
    other.addVertex({1, 5, -2});
    other.addVertex({3, -1, 0});
    other.addVertex({1, 5, -2});
    expectVertex(other.bboxmin(), {1, -1, -2});
    expectVertex(other.bboxmax(), {3, 5, 0});

    // A vertex that merges leaves the box alone, although its own value would extend it.
    XCScene merged;
    merged.addVertex({-0.0, 1, 1});
    merged.addVertex({1, 2, 2});
    EXPECT_EQ(merged.addVertex({-1e-18, 1, 1}), 0);
    // -1e-18 lies below -0.0, so if the merged value had reached the box, the bits of x would
    // differ here.
    expectVertex(merged.bboxmin(), {-0.0, 1, 1});

    // Vertices not finite are vertices of the scene, but not of its box; the first finite one sets it.
    const double inf = std::numeric_limits<double>::infinity();
    // Until a finite vertex arrives the box stays at zeros, even though vertexCount is already 2.
    XCScene stray;
    stray.addVertex({inf, 0, 0});
    stray.addVertex({0, std::nan(""), 0});
    EXPECT_EQ(stray.vertexCount(), 2u);
    expectVertex(stray.bboxmin(), {0, 0, 0});
    expectVertex(stray.bboxmax(), {0, 0, 0});
    stray.addVertex({4, 5, 6});
    // One infinite coordinate keeps the whole vertex out of the box. Otherwise its x of 1 would
    // lower the minimum from 4, and its z of 9 would raise the maximum from 6.
    stray.addVertex({1, -inf, 9});
    stray.addVertex({1e300, -1e300, 6});
    expectVertex(stray.bboxmin(), {4, -1e300, 6});
    expectVertex(stray.bboxmax(), {1e300, 5, 6});
}

// One texture coordinate is registered, so texture index 0 resolves and 1 does not. The rejected
// cases then cover, in turn, fewer than three corners, a texture count that is neither zero nor
// the corner count, a missing corner and an unresolved texture.
TEST(XCScene, AddFaceAppliesItsTestsInOrder) {
    XCScene scene;
    scene.addVertex({0, 0, 0});
    scene.addVertexTexture({0.5, 0.5});

    EXPECT_FALSE(scene.addFace(nullptr));
    struct Case {
        const char* what;
        std::vector<uint32_t> corners;
        std::vector<uint32_t> textures;
    };
    const Case rejected[] = {
        {"two corners", {0, 0}, {}},
        {"texture count differs", {0, 0, 0}, {0, 0}},
        {"corner -1", {0, kNone, 0}, {}},
        {"unresolved texture", {0, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : rejected) {
        // The unique_ptr frees the face after the refusal. Passing get() fits only because a
        // refusal is expected; a face that is accepted must be released to the scene, as in the
        // calls below.
        std::unique_ptr<Face> face(newFace(1, c.corners, c.textures));
        EXPECT_FALSE(scene.addFace(face.get())) << c.what;  // the caller keeps it
    }
    EXPECT_EQ(scene.faceCount(), 0u);

    // Degenerate faces are accepted; corners are not compared with the vertex count.
    EXPECT_TRUE(scene.addFace(newFace(-1, {0, 0, 0})));
    // Material 7 is accepted although the scene has no materials, so that index is not checked
    // either. The four texture indices are all 0 because those must resolve.
    EXPECT_TRUE(scene.addFace(newFace(7, {0, 5, 9, 2}, {0, 0, 0, 0})));
    EXPECT_EQ(scene.faceCount(), 2u);
}

TEST(XCScene, AddTriangleFaceRejectsOnlyTheMissingCorner) {
    XCScene scene;
    EXPECT_FALSE(scene.addTriangleFace(kNone, 0, 0, 0));
    EXPECT_FALSE(scene.addTriangleFace(0, kNone, 0, 0));
    EXPECT_FALSE(scene.addTriangleFace(0, 0, kNone, 0));
    EXPECT_EQ(scene.faceCount(), 0u);
    // 0xFFFFFFFE is the largest corner that is accepted. It is stored as given, although the scene
    // has no vertices at all.
    EXPECT_TRUE(scene.addTriangleFace(0, 0xFFFFFFFEu, 3, 12));
    const XCScene::FaceView face = scene.faceAt(0);
    ASSERT_TRUE(face);
    EXPECT_EQ(cornersOf(face), (std::vector<uint32_t>{0, 0xFFFFFFFEu, 3}));
    EXPECT_EQ(face.materialIndex(), 12);
}

TEST(XCScene, FacesOfEveryShapeReadBackInOrder) {
    XCScene scene;
    // The faces below use texture indices up to 3, and addFace refuses a face with an index the
    // table lacks, so four entries must exist first.
    for (int i = 0; i < 4; ++i) scene.addVertexTexture({0.25 * i, 0.0});
    struct Expected {
        int32_t material;
        std::vector<uint32_t> corners;
        std::vector<uint32_t> textures;
    };
    // Triangles first (the compact layout), then polygons and textured faces among them.
    const std::vector<Expected> faces = {
        {0, {0, 1, 2}, {}},          {-1, {2, 1, 3}, {}},        {3, {4, 5, 6, 7}, {}},
        {2, {1, 2, 3}, {3, 2, 1}},   {-1, {8, 9, 10}, {}},        {5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 0}},
        {1, {11, 12, 13}, {}},
    };
    for (size_t i = 0; i < faces.size(); ++i) {
        const Expected& f = faces[i];
        // Plain triangles take both ways in: those at positions 0, 4 and 6 go through
        // addTriangleFace, the one at position 1 through addFace. They must read back alike
        // whichever call stored them.
        if (f.corners.size() == 3 && f.textures.empty() && i % 2 == 0) {
            EXPECT_TRUE(scene.addTriangleFace(f.corners[0], f.corners[1], f.corners[2], f.material));
        } else {
            EXPECT_TRUE(scene.addFace(newFace(f.material, f.corners, f.textures)));
        }
    }
    ASSERT_EQ(scene.faceCount(), faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        const XCScene::FaceView face = scene.faceAt(static_cast<uint32_t>(i));
        ASSERT_TRUE(face) << i;
        EXPECT_EQ(face.materialIndex(), faces[i].material) << i;
        EXPECT_EQ(cornersOf(face), faces[i].corners) << i;
        EXPECT_EQ(texturesOf(face), faces[i].textures) << i;
        // The scene's own accessor must agree with the view, for each way a face can be stored.
        for (uint32_t k = 0; k < face.vertexIndexCount(); ++k)
            EXPECT_EQ(scene.vertexIndexAt(face, k, true), static_cast<int32_t>(faces[i].corners[k]));
    }
    EXPECT_FALSE(scene.faceAt(static_cast<uint32_t>(faces.size())));
}

TEST(XCScene, TextureIndicesResolveThroughTheTable) {
    XCScene scene;
    EXPECT_TRUE(scene.addVertexTexture({0.1, 0.2}));
    EXPECT_TRUE(scene.addVertexTexture({0.3, 0.4}));
    EXPECT_EQ(scene.vertexTextureCount(), 2u);
    EXPECT_EQ(scene.vertexTextureAt(1)->u, 0.3);
    EXPECT_EQ(scene.vertexTextureAt(2), nullptr);

    Face face(0);
    for (uint32_t c : {0u, 1u, 2u}) face.addVertexIndex(c);
    // The table has two entries, so 1 resolves while 2, one past the end, and 0xFFFFFFFF do not.
    // The face itself takes all three values; the lookup through the scene turns the last two into
    // -1.
    for (uint32_t t : {1u, 2u, 0xFFFFFFFFu}) face.addVertexTextureIndex(t);
    EXPECT_EQ(scene.vertexTextureIndexAt(face, 0, true), 1);
    EXPECT_EQ(scene.vertexTextureIndexAt(face, 0, false), 1);
    EXPECT_EQ(scene.vertexTextureIndexAt(face, 1, true), -1);
    EXPECT_EQ(scene.vertexTextureIndexAt(face, 2, true), -1);
}

TEST(XCScene, MaterialsAreFoundByExactName) {
    XCScene scene;
    int32_t index = 99;
    EXPECT_FALSE(scene.addMaterial(nullptr, index));
    // A refused material leaves the caller's index as it was, here 99 and further down 42.
    // findMaterial differs: when it finds nothing it writes -1.
    EXPECT_EQ(index, 99);

    auto* wood = new XCScene::Material("Wood");
    wood->setDiffuse(0.5, 0.25, 0.125);
    EXPECT_TRUE(scene.addMaterial(wood, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(scene.addMaterial(new XCScene::Material("wood"), index));
    EXPECT_EQ(index, 1);

    auto again = std::make_unique<XCScene::Material>("Wood");
    index = 42;
    EXPECT_FALSE(scene.addMaterial(again.get(), index));  // the caller keeps it
    EXPECT_EQ(index, 42);
    EXPECT_EQ(scene.materialCount(), 2u);

    EXPECT_TRUE(scene.findMaterial("wood", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(scene.findMaterial("WOOD", index));
    EXPECT_EQ(index, -1);
    // The string has five characters, the last a NUL, so it differs from the four of "Wood". A
    // comparison that stopped at the NUL would wrongly find it.
    EXPECT_FALSE(scene.findMaterial(std::string("Wood\0", 5), index));
    // The scene keeps the very object it was given, not a copy, so pointers to an accepted
    // material still refer to the stored one.
    EXPECT_EQ(scene.materialAt(0), wood);
    EXPECT_EQ(scene.materialAt(2), nullptr);
}

TEST(XCScene, MaterialPropertiesAreAbsentUntilSet) {
    XCScene::Material m("Glass");
    EXPECT_EQ(m.name(), "Glass");
    EXPECT_FALSE(m.hasAmbient() || m.hasDiffuse() || m.hasSpecular() || m.hasSpecularity() || m.hasOpacity() ||
                 m.hasRefractionIndex() || m.hasTextureFilename());
    // The getters can be called before anything is set: opacity and refraction index then read 1
    // and specularity 0. Only the has functions tell such a default from a value that was set.
    EXPECT_EQ(m.opacity(), 1.0);
    EXPECT_EQ(m.refractionIndex(), 1.0);
    EXPECT_EQ(m.specularity(), 0.0);

    m.setAmbient(0.1, 0.2, 0.3);
    m.setDiffuse(0.4, 0.5, 0.6);
    m.setSpecular(0.7, 0.8, 0.9);
    m.setSpecularity(12.0);
    // Zero is a value like any other: hasOpacity must become true although the number set is 0.
    m.setOpacity(0.0);
    m.setRefractionIndex(1.5);
    m.setTextureFilename("glass.png");
    EXPECT_TRUE(m.hasAmbient() && m.hasDiffuse() && m.hasSpecular() && m.hasSpecularity() && m.hasOpacity() &&
                m.hasRefractionIndex() && m.hasTextureFilename());
    EXPECT_EQ(m.ambient()[2], 0.3);
    EXPECT_EQ(m.diffuse()[0], 0.4);
    EXPECT_EQ(m.specular()[1], 0.8);
    EXPECT_EQ(m.specularity(), 12.0);
    EXPECT_EQ(m.opacity(), 0.0);
    EXPECT_EQ(m.refractionIndex(), 1.5);
    EXPECT_EQ(m.textureFilename(), "glass.png");
}

TEST(XCScene, ManyVerticesKeepTheirIndicesAcrossGrowth) {
    // A welded grid: every vertex is given again by its neighbours' triangles after the index grows.
    XCScene scene;
    const int n = 300;
    // The steps 0.3125 and 0.0625 are 5/16 and 1/16, which doubles hold exactly, so both passes
    // compute identical coordinates for a grid point and no two points come near each other.
    auto at = [](int i, int j) { return Vertex(100.0 + i * 0.3125, -20.0 + j * 0.0625, 8.5); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) ASSERT_EQ(scene.addVertex(at(i, j)), j * n + i);
    // The second pass runs backwards over all 90000 vertices and must add none: the first lookup,
    // at(299, 299), has to return 299 * 300 + 299 = 89999. ASSERT stops at the first wrong index
    // instead of reporting thousands.
    for (int j = n - 1; j >= 0; --j)
        for (int i = n - 1; i >= 0; --i) ASSERT_EQ(scene.addVertex(at(i, j)), j * n + i);
    EXPECT_EQ(scene.vertexCount(), static_cast<uint32_t>(n * n));
    expectVertex(scene.bboxmin(), {100.0, -20.0, 8.5});
    expectVertex(scene.bboxmax(), at(n - 1, n - 1));
}

}  // namespace
