#include "exporter/LmxExporter.h"

#include <gtest/gtest.h>

namespace {

using Vertex = XCScene::Vertex;

TEST(LmxExporter, IsEmptyUntilAFaceHasThreeVertices) {
    LmxExporter exporter;
    EXPECT_TRUE(exporter.IsEmpty());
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
    EXPECT_EQ(exporter.AddMaterial("Brick", 1, 1, 1, 0), 0);
    EXPECT_EQ(exporter.AddMaterial("brick", 1, 1, 1, 0), 1);

    exporter.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1);
    exporter.BeginMesh();
    exporter.AddMeshVertex({1, 0, 0});
    exporter.AddMeshVertex({2, 0, 0});
    exporter.AddMeshVertex({2, 2, 0});
    exporter.AddMeshTriangle(0, 1, 2, 0);
    exporter.AddMeshTriangle(0, 1, 3, 0);  // names no mesh vertex: dropped
    exporter.EndMesh();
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
