/*
 * Drives an exporter through its public calls and compares what it reports with what its storage
 * then holds. Two tests check the memory figure, one against glibc's heap counters where these can
 * be read, the other against fixed limits. The rest check when an exporter counts as empty and how
 * names, values and indexes arrive in the storage. Each test builds its own exporter, but the heap
 * counters belong to the whole process, so any other allocation still held at the second reading
 * counts as the exporter's.
 */
#include "LmxExporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
// mallinfo2 belongs to glibc, and AddressSanitizer replaces malloc with an allocator of its own.
// Where the name stays undefined, #if reads it as 0 and the test still checks that the figure
// never falls.
#define LMX_TEST_HEAP_COUNT 1
#endif

namespace {

using Vertex = XCScene::Vertex;

#if LMX_TEST_HEAP_COUNT
// What the process has taken from malloc, in arenas and in mapped blocks.
size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks can be mapped outside the arenas and then show up in hblkhd alone, so uordblks
    // by itself would miss big vectors.
    return info.uordblks + info.hblkhd;
}
#endif

TEST(LmxExporter, HeldBytesFollowWhatTheHeapGaveIt) {
    // Each step adds to one exporter; after each, what it says it holds is what the heap gave it.
    const std::string longName(200, 'n');
    struct Step {
        const char* what;
        void (*add)(LmxExporter&, const std::string&);
    };
    const Step steps[] = {
        {"nothing", [](LmxExporter&, const std::string&) {}},
        {"one triangle", [](LmxExporter& e, const std::string&) { e.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1); }},
        {"300,000 triangles of new corners",
         [](LmxExporter& e, const std::string&) {
             for (int t = 0; t < 300000; ++t) {
                 // Halves are exact in binary and the corners differ in y and z, so none repeats:
                 // 900,000 new vertices.
                 const double x = t * 0.5;
                 e.AddTriangle({x, 1, 2}, {x, 3, 4}, {x, 5, 6}, -1);
             }
         }},
        {"a mesh of 50,000 vertices",
         [](LmxExporter& e, const std::string&) {
             e.BeginMesh();
             for (int v = 0; v < 50000; ++v) e.AddMeshVertex({v * 0.25, -1, -2});
             // The indexes count within the mesh, not the scene: v = 2 gives (0, 1, 2), and so on
             // for 49,998 triangles.
             for (uint32_t v = 2; v < 50000; ++v) e.AddMeshTriangle(v - 2, v - 1, v, -1);
             e.EndMesh();
         }},
        {"long names",
         [](LmxExporter& e, const std::string& name) {
             for (int k = 0; k < 100; ++k) {
                 // The number keeps each name distinct, as a repeated material name would add
                 // nothing. At over 200 characters the text outgrows a string's inline buffer and
                 // needs a heap block.
                 const std::string unique = name + std::to_string(k);
                 e.AddMaterial(unique.c_str(), 0.5, 0.5, 0.5, 0);
                 e.AddView(unique.c_str(), false, true, -1, 1, {}, {}, {});
                 e.AddHeliodon(unique.c_str(), 0, 0, 0);
             }
         }},
    };

#if LMX_TEST_HEAP_COUNT
    // Read before the exporter is made, so that the exporter object, itself on the heap, counts as
    // taken.
    const size_t before = heapBytes();
#endif
    auto exporter = std::make_unique<LmxExporter>();
    size_t last = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.add(*exporter, longName);
        const size_t held = exporter->HeldBytes();
        EXPECT_GE(held, last);
        last = held;
#if LMX_TEST_HEAP_COUNT
        const double taken = static_cast<double>(heapBytes() - before);
        // The 2 percent leaves room for block headers and rounding; the fixed 4096 bytes keep the
        // first small steps from failing on them.
        EXPECT_NEAR(static_cast<double>(held), taken, 0.02 * taken + 4096.0) << "held " << held;
#endif
    }
}

TEST(LmxExporter, TakesTheVertexIndexOnlyWithTheFirstVertex) {
    LmxExporter exporter;
    const size_t empty = exporter.HeldBytes();
    EXPECT_LT(empty, size_t(64) << 10);
    exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0);
    exporter.BeginMesh();
    exporter.EndMesh();
    EXPECT_LT(exporter.HeldBytes(), size_t(64) << 10);
    exporter.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
    // 2 << 20 is 2,097,152 bytes, far above the 65,536 limit that materials and an empty mesh had
    // to stay under.
    EXPECT_GE(exporter.HeldBytes(), empty + (size_t(2) << 20));
    EXPECT_FALSE(exporter.IsEmpty());
}

TEST(LmxExporter, IsEmptyUntilAFaceHasThreeVertices) {
    LmxExporter exporter;
    EXPECT_TRUE(exporter.IsEmpty());
    // Equal corners merge into one vertex while the face is kept, so a face alone does not end
    // emptiness.
    exporter.AddTriangle({1, 2, 3}, {1, 2, 3}, {1, 2, 3}, -1);
    EXPECT_TRUE(exporter.IsEmpty());  // one vertex, one face

    LmxExporter other;
    other.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1);
    EXPECT_FALSE(other.IsEmpty());
}

TEST(LmxExporter, ForwardsEveryCollectingCallUnchanged) {
    LmxExporter exporter;
    EXPECT_EQ(exporter.AddHeliodon("Sun", 0.5, -1.25, 3.5), 0);
    EXPECT_EQ(exporter.AddHeliodon("Sun", 0.0, 0.0, 0.0), 1);
    EXPECT_EQ(exporter.AddView("Plan", false, false, 5, 48, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}), 0);
    EXPECT_EQ(exporter.AddView("Plan", true, true, -1, 0, {}, {}, {}), 1);
    EXPECT_EQ(exporter.AddMaterial("Brick", 0.5, 0.25, 0.125, 0.5), 0);
    // Materials merge by exact name and the first values win: opacity stays 1 - 0.5 = 0.5 below.
    // Sun settings and views with equal names stay separate.
    EXPECT_EQ(exporter.AddMaterial("Brick", 1, 1, 1, 0), 0);
    EXPECT_EQ(exporter.AddMaterial("brick", 1, 1, 1, 0), 1);

    exporter.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1);
    exporter.BeginMesh();
    // This corner equals scene vertex 1, so the mesh adds just vertices 3 and 4, and its first
    // face becomes 1, 3, 4.
    exporter.AddMeshVertex({1, 0, 0});
    exporter.AddMeshVertex({2, 0, 0});
    exporter.AddMeshVertex({2, 2, 0});
    exporter.AddMeshTriangle(0, 1, 2, 0);
    exporter.AddMeshTriangle(0, 1, 3, 0);  // names no mesh vertex: dropped
    exporter.EndMesh();
    // The ended mesh's vertices can still be named: 2, 1, 0 become scene vertices 4, 3, 1.
    exporter.AddMeshTriangle(2, 1, 0, -1);

    XCRevitExtStorage& storage = exporter.storage();
    ASSERT_EQ(storage.heliodons().size(), 2u);
    EXPECT_EQ(storage.heliodons()[0].name, "Sun");
    EXPECT_EQ(storage.heliodons()[0].longitude, -1.25);
    EXPECT_EQ(storage.heliodons()[0].timeZone, 3.5);
    ASSERT_EQ(storage.views().size(), 2u);
    EXPECT_EQ(storage.views()[0].heliodonIndex, 5);
    EXPECT_EQ(storage.views()[0].scale, 48);
    EXPECT_EQ(storage.views()[0].viewDirection.y, 5.0);
    EXPECT_TRUE(storage.views()[1].isActive);
    ASSERT_EQ(storage.scene().materialCount(), 2u);
    EXPECT_EQ(storage.scene().materialAt(0)->opacity(), 0.5);

    const XCScene& scene = storage.scene();
    EXPECT_EQ(scene.vertexCount(), 5u);
    ASSERT_EQ(scene.faceCount(), 3u);
    EXPECT_EQ(scene.faceAt(1).vertexIndexAt(0), 1u);
    EXPECT_EQ(scene.faceAt(1).vertexIndexAt(2), 4u);
    EXPECT_EQ(scene.faceAt(2).vertexIndexAt(0), 4u);
    EXPECT_EQ(scene.faceAt(2).materialIndex(), -1);
    EXPECT_FALSE(exporter.IsEmpty());
}

}  // namespace
