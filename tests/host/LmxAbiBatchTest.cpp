// The batch calls against the per-call sequence they stand for: the same documents byte for byte
// (identifiers masked), the same emptiness and the same last mesh; and their argument and state
// errors, which collect nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AbiExporter.h"
#include "LmxExporterHandle.h"
#include "lmxexporter.h"
#include "TestFolder.h"

extern "C" {
#include "DocumentMask.h"
}

namespace {

using LmxTest::TestFolder;

using Exporter = LmxTest::AbiExporter;

// Sends the same meshes through two routes, one call per vertex or triangle and one call for the
// whole batch, and requires equal results. The meshes function supplies ordinary and degenerate
// input, outcomeOf plays one mesh on a fresh exporter and keeps the emptiness answers and masked
// document, and expectSameOutcome pairs the two routes. Calls that must fail go through
// expectNothingCollected instead, which compares the scene's counts before and after and then adds
// a triangle to the mesh collected earlier.
struct Mesh {
    const char* name;
    std::vector<double> vertices;     // x, y, z per vertex
    std::vector<uint32_t> triangles;  // three positions per triangle
    int32_t material;

    uint32_t vertexCount() const { return static_cast<uint32_t>(vertices.size() / 3); }
    uint32_t triangleCount() const { return static_cast<uint32_t>(triangles.size() / 3); }

    /** The corners of the triangles whose positions all name a vertex: nine coordinates each. */
    std::vector<double> soup() const {
        std::vector<double> corners;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            // Free triangles carry coordinates, not positions, so one that names a missing vertex
            // has no corners to send. With four vertices, {0, 1, 4} is skipped because 4 >= 4,
            // while the repeated {3, 3, 3} stays; the out-of-range mesh keeps 4 of its 8
            // triangles, 36 coordinates.
            if (triangles[t] >= vertexCount() || triangles[t + 1] >= vertexCount() || triangles[t + 2] >= vertexCount())
                continue;
            for (size_t k = 0; k < 3; ++k)
                corners.insert(corners.end(), vertices.begin() + 3 * triangles[t + k],
                               vertices.begin() + 3 * triangles[t + k] + 3);
        }
        return corners;
    }
};

/** An n x n grid of quads in the z = 0 plane, its corner at the origin, spacing 1/4. */
Mesh grid(const char* name, int n, int32_t material) {
    Mesh mesh{name, {}, {}, material};
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) mesh.vertices.insert(mesh.vertices.end(), {i * 0.25, j * 0.25, 0.0});
    // Vertices were appended row by row, n + 1 to a row, so for n = 3 the vertex at i = 1, j = 1
    // is 1 * 4 + 1 = 5.
    const auto at = [&](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
    // Each quad is cut along the diagonal from (i, j) to (i + 1, j + 1), both halves wound the
    // same way. For n = 3 the first quad gives 0, 1, 5 and 0, 5, 4.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            mesh.triangles.insert(mesh.triangles.end(),
                                  {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    return mesh;
}

// The NaN mesh uses this value, its negation and a NaN with another payload, so three vertices
// differ in their bits though no NaN compares equal to anything.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every vertex and triangle list here must have a length divisible by three, since perCallMesh
// reads k + 1 and k + 2 without a bounds check.
std::vector<Mesh> meshes() {
    return {
        // 441 vertices: more than the per-call path keeps waiting at once; some meet the scene's own.
        grid("ordinary", 20, 1),
        {"empty", {}, {}, 0},
        {"vertices only", {5, 5, 5, 6, 5, 5, 5, 6, 5}, {}, 0},
        {"triangles only", {}, {0, 1, 2, 2, 1, 0}, 1},
        {"out-of-range and repeated indices",
         {0, 0, 0, 3, 0, 0, 0, 3, 0, 3, 3, 0},
         {0, 0, 1, 0, 1, 4, UINT32_MAX, 1, 2, 0x80000000u, 0, 1, 3, 3, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6},
         0},
        {"NaN and -0.0 coordinates",
         {-0.0, 0, 0, 0, 0, 0, 0, -0.0, -0.0, kNaN, 1, 1, -kNaN, 1, 1, std::nan("0x12345"), 1, 1, 1e-18, 0, 0, -1e-18,
          0, 0, kInf, -kInf, 0},
         {0, 1, 2, 3, 4, 5, 6, 7, 0, 8, 3, 1, 2, 7, 6},
         1},
        {"material -1", grid("", 3, -1).vertices, grid("", 3, -1).triangles, -1},
        {"material out of range", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 2, 1, 0}, 7},
        {"lowest material", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2}, INT32_MIN},
    };
}

// data() of an empty vector may or may not be null. Passing nullptr explicitly makes the empty
// meshes exercise a NULL array with count 0, which the batch calls must accept.
const double* orNull(const std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }
const uint32_t* orNull(const std::vector<uint32_t>& v) { return v.empty() ? nullptr : v.data(); }

// Triangles with positions outside the mesh are sent too, and each call must still return 0.
// ASSERT leaves only this function, so outcomeOf carries on after a failure here.
void perCallMesh(lmx_exporter* e, const Mesh& mesh) {
    ASSERT_EQ(lmx_exporter_begin_mesh(e), 0);
    for (size_t k = 0; k < mesh.vertices.size(); k += 3)
        ASSERT_EQ(lmx_exporter_add_mesh_vertex(e, mesh.vertices[k], mesh.vertices[k + 1], mesh.vertices[k + 2]), 0);
    for (size_t k = 0; k < mesh.triangles.size(); k += 3)
        ASSERT_EQ(lmx_exporter_add_mesh_triangle(e, mesh.triangles[k], mesh.triangles[k + 1], mesh.triangles[k + 2],
                                                 mesh.material), 0);
    ASSERT_EQ(lmx_exporter_end_mesh(e), 0);
}

// The counts passed are vertices and triangles, not array lengths: nine doubles are 3 vertices.
void batchMesh(lmx_exporter* e, const Mesh& mesh) {
    ASSERT_EQ(lmx_exporter_add_mesh(e, orNull(mesh.vertices), mesh.vertexCount(), orNull(mesh.triangles),
                                    mesh.triangleCount(), mesh.material), 0)
        << lmx_last_error();
}

// Sends nine coordinates per call. When soup() is empty no call is made at all, whereas batchSoup
// still makes one with NULL and 0; the two must come out alike.
void perCallSoup(lmx_exporter* e, const Mesh& mesh) {
    const std::vector<double> c = mesh.soup();
    for (size_t k = 0; k < c.size(); k += 9)
        ASSERT_EQ(lmx_exporter_add_triangle(e, c[k], c[k + 1], c[k + 2], c[k + 3], c[k + 4], c[k + 5], c[k + 6], c[k + 7],
                                            c[k + 8], mesh.material), 0);
}

void batchSoup(lmx_exporter* e, const Mesh& mesh) {
    const std::vector<double> c = mesh.soup();
    ASSERT_EQ(lmx_exporter_add_triangles(e, orNull(c), static_cast<uint32_t>(c.size() / 9), mesh.material), 0)
        << lmx_last_error();
}

using Play = void (*)(lmx_exporter*, const Mesh&);

/** What a host sees of one way of sending the mesh: the emptiness after each step, and the document. */
struct Outcome {
    // Two answers when the mesh is sent alone, three amid other collecting.
    std::vector<int> empty;
    std::string document;  // identifiers masked
};

/**
 * The mesh alone, or amid other collecting: materials, a free triangle and a mesh that share
 * vertices with it before, and after it a mesh triangle (which names the last mesh) and another free
 * triangle.
 */
Outcome outcomeOf(const Mesh& mesh, Play play, bool amid, const TestFolder& folder) {
    Outcome outcome;
    Exporter e;
    int32_t index = -1;
    // Materials are added only here, so in the runs alone a mesh with material 1 names one that
    // was never added.
    if (amid) {
        EXPECT_EQ(lmx_exporter_add_material(e.get(), u"Brick", 0.5, 0.25, 0.125, 0, &index), 0);
        EXPECT_EQ(lmx_exporter_add_material(e.get(), u"Glass", 0.1, 0.2, 0.3, 0.6, &index), 0);
        EXPECT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 0.25, 0, 0, 0, 0.25, 0, 0), 0);
        // Setup goes through the per-call route whichever route is being tested, so a difference
        // between outcomes can only come from play.
        perCallMesh(e.get(), {"before", {0.25, 0.25, 0, 9, 9, 9, 0, 0, 0, 1, 2, 3}, {0, 1, 2, 3, 2, 1}, 1});
    }
    outcome.empty.push_back(e.isEmpty());
    play(e.get(), mesh);
    outcome.empty.push_back(e.isEmpty());
    if (amid) {
        // Positions 2, 1, 0 refer to the last mesh. For the mesh routes that is the one just
        // played, so a batch that failed to become the last mesh would change the document; for
        // the free triangle routes it is still "before". The call must return 0 even if that mesh
        // has no vertices.
        EXPECT_EQ(lmx_exporter_add_mesh_triangle(e.get(), 2, 1, 0, 0), 0);
        EXPECT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 5, 5, 5, -0.0, 0, 0, -1), 0);
        outcome.empty.push_back(e.isEmpty());
    }
    // Each run in a folder exports to this same name, so the bytes have to be read into the
    // outcome before the next run replaces the file.
    const std::string target = folder.file("scene.lmx");
    int written = -1;
    EXPECT_EQ(lmx_exporter_export(e.get(), LmxTest::pathOf(target).u16string().c_str(), &written), 0)
        << lmx_last_error();
    EXPECT_EQ(written, 1);
    outcome.document = LmxTest::readBytes(target);
    size_t offset = 0;
    // Masking overwrites the identifiers in place, because they may differ between two exports of
    // equal scenes and would spoil the byte comparison.
    EXPECT_EQ(lmx_mask_identifiers(reinterpret_cast<unsigned char*>(outcome.document.data()), outcome.document.size(),
                                   &offset), 0)
        << "malformed at " << offset;
    return outcome;
}

/** Where two documents first differ, for the failure message. */
std::string firstDifference(const std::string& a, const std::string& b) {
    // When one document is a prefix of the other, i stops at the shorter length: "abc" against
    // "abcd" gives 3.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(i);
}

void expectSameOutcome(Play perCall, Play batch) {
    TestFolder folder{"lmx-batch-"};
    for (const Mesh& mesh : meshes()) {
        for (const bool amid : {false, true}) {
            SCOPED_TRACE(std::string(mesh.name) + (amid ? ", amid other collecting" : ", alone"));
            const Outcome expected = outcomeOf(mesh, perCall, amid, folder);
            const Outcome got = outcomeOf(mesh, batch, amid, folder);
            EXPECT_EQ(got.empty, expected.empty);
            // Comparing inside EXPECT_TRUE keeps a failure from printing both whole documents;
            // firstDifference reports the sizes and the offset.
            EXPECT_TRUE(got.document == expected.document) << firstDifference(got.document, expected.document);
        }
    }
}

TEST(LmxAbiBatch, AMeshInOneCallGivesTheDocumentOfItsPerCallSequence) { expectSameOutcome(perCallMesh, batchMesh); }

TEST(LmxAbiBatch, TrianglesInOneCallGiveTheDocumentOfOneCallEach) { expectSameOutcome(perCallSoup, batchSoup); }

// The text is matched in full, so a change to an error message has to be made here as well.
struct Failing {
    const char* name;
    std::function<int(lmx_exporter*)> call;
    int status;
    std::string text;
};

/** Every failing batch leaves the scene, and the mesh that later mesh triangles name, as they were. */
void expectNothingCollected(const Failing& c, bool insideMesh) {
    SCOPED_TRACE(std::string(c.name) + (insideMesh ? ", inside an open mesh" : ""));
    Exporter e;
    ASSERT_EQ(lmx_exporter_begin_mesh(e.get()), 0);
    // Squaring x keeps the three points distinct and off a single line: (0, 0, 1), (1, 1, 1) and
    // (2, 4, 1).
    for (double x : {0.0, 1.0, 2.0}) ASSERT_EQ(lmx_exporter_add_mesh_vertex(e.get(), x, x * x, 1), 0);
    if (!insideMesh) {
        ASSERT_EQ(lmx_exporter_end_mesh(e.get()), 0);
    }
    const uint32_t vertices = e.scene().vertexCount();
    const uint32_t faces = e.scene().faceCount();

    EXPECT_EQ(c.call(e.get()), c.status);
    // Read before any further lmx call, because a successful one leaves the text empty.
    EXPECT_EQ(std::string(lmx_last_error()), c.text);
    EXPECT_EQ(e.scene().vertexCount(), vertices);
    EXPECT_EQ(e.scene().faceCount(), faces);
    EXPECT_EQ(e.get()->exporter.IsMeshOpen(), insideMesh);
    // The mesh collected before is still the one mesh triangles name.
    ASSERT_EQ(lmx_exporter_add_mesh_triangle(e.get(), 0, 1, 2, 0), 0);
    ASSERT_EQ(e.scene().faceCount(), faces + 1);
    // The scene was fresh, so the mesh's position 2 is also scene vertex 2. A failed batch that
    // had replaced the last mesh would show up here.
    EXPECT_EQ(e.scene().faceAt(faces).vertexIndexAt(2), 2u);
}

const double kCorners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const uint32_t kTriangle[3] = {0, 1, 2};

TEST(LmxAbiBatch, BadArgumentsGiveStatus3AndCollectNothing) {
    // Only the argument under test is wrong in each case. With both arrays NULL the vertices are
    // reported, so they are checked first, and the count of UINT32_MAX is printed unsigned.
    const Failing cases[] = {
        {"vertices NULL", [](lmx_exporter* e) { return lmx_exporter_add_mesh(e, nullptr, 3, kTriangle, 1, 0); }, 3,
         "lmx_exporter_add_mesh - vertices is NULL and its count is 3"},
        {"triangles NULL", [](lmx_exporter* e) { return lmx_exporter_add_mesh(e, kCorners, 3, nullptr, 1, 0); }, 3,
         "lmx_exporter_add_mesh - triangles is NULL and its count is 1"},
        {"both NULL", [](lmx_exporter* e) { return lmx_exporter_add_mesh(e, nullptr, UINT32_MAX, nullptr, 7, 0); }, 3,
         "lmx_exporter_add_mesh - vertices is NULL and its count is 4294967295"},
        {"corners NULL", [](lmx_exporter* e) { return lmx_exporter_add_triangles(e, nullptr, 2, -1); }, 3,
         "lmx_exporter_add_triangles - corners is NULL and its count is 2"},
    };
    for (const Failing& c : cases) expectNothingCollected(c, false);
    // The same status 3 is expected inside an open mesh, so argument checks must come before the
    // check for an open mesh, which gives status 1.
    for (const Failing& c : cases) expectNothingCollected(c, true);

    // A NULL handle has no scene to compare, so these calls are checked directly.
    EXPECT_EQ(lmx_exporter_add_mesh(nullptr, kCorners, 3, kTriangle, 1, 0), 6);
    EXPECT_STREQ(lmx_last_error(), "lmx_exporter_add_mesh - e is NULL");
    EXPECT_EQ(lmx_exporter_add_triangles(nullptr, kCorners, 1, 0), 6);
    EXPECT_STREQ(lmx_last_error(), "lmx_exporter_add_triangles - e is NULL");
}

TEST(LmxAbiBatch, ABatchInsideAnOpenMeshFailsAndCollectsNothing) {
    // The empty mesh has valid arguments, NULL with count 0, and must still be refused: having
    // nothing to add does not excuse a call made inside an open mesh.
    const Failing cases[] = {
        {"mesh", [](lmx_exporter* e) { return lmx_exporter_add_mesh(e, kCorners, 3, kTriangle, 1, 0); }, 1,
         "XCRevitExtStorage::addMesh - a mesh is open (beginMesh without endMesh)"},
        {"empty mesh", [](lmx_exporter* e) { return lmx_exporter_add_mesh(e, nullptr, 0, nullptr, 0, 0); }, 1,
         "XCRevitExtStorage::addMesh - a mesh is open (beginMesh without endMesh)"},
        {"triangles", [](lmx_exporter* e) { return lmx_exporter_add_triangles(e, kCorners, 1, 0); }, 1,
         "XCRevitExtStorage::addTriangles - a mesh is open (beginMesh without endMesh)"},
    };
    for (const Failing& c : cases) expectNothingCollected(c, true);

    // Once the mesh is ended, the same calls collect; a stray end changes nothing.
    Exporter e;
    ASSERT_EQ(lmx_exporter_begin_mesh(e.get()), 0);
    // Beginning again while a mesh is open must also return 0.
    ASSERT_EQ(lmx_exporter_begin_mesh(e.get()), 0);
    ASSERT_EQ(lmx_exporter_end_mesh(e.get()), 0);
    ASSERT_EQ(lmx_exporter_end_mesh(e.get()), 0);
    EXPECT_EQ(lmx_exporter_add_mesh(e.get(), kCorners, 3, kTriangle, 1, 0), 0);
    EXPECT_EQ(lmx_exporter_add_triangles(e.get(), kCorners, 1, 0), 0);
    EXPECT_STREQ(lmx_last_error(), "");
    // Both batches hold the same three corners, yet each adds its own face: 1 + 1 = 2.
    EXPECT_EQ(e.scene().faceCount(), 2u);
    EXPECT_EQ(e.isEmpty(), 0);
}

}  // namespace
