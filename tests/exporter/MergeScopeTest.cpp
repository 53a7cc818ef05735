// Merge scopes of the scene: a vertex merges only with vertices of its own scope, by the same key
// rule as without scopes, however many scopes and vertices there are.
#include "XCScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Vertex = XCScene::Vertex;

TEST(MergeScope, EqualVerticesOfTwoScopesStayTwoAndTheKeyRuleHoldsWithinEach) {
    XCScene scene;
    EXPECT_EQ(scene.addVertex({1, 2, 3}), 0);  // before any scope
    scene.beginMergeScope();
    EXPECT_EQ(scene.addVertex({1, 2, 3}), 1);
    EXPECT_EQ(scene.addVertex({0, 0, 0}), 2);
    EXPECT_EQ(scene.addVertex({1e-18, 0, 0}), 2);  // prints as (0, 0, 0)
    EXPECT_EQ(scene.addVertex({-0.0, 0, 0}), 3);   // prints with its sign
    EXPECT_EQ(scene.addVertex({1, 2, 3}), 1);
    scene.beginMergeScope();
    EXPECT_EQ(scene.addVertex({0, 0, 0}), 4);
    EXPECT_EQ(scene.addVertex({1, 2, 3}), 5);
    EXPECT_EQ(scene.addVertex({1, 2, 3}), 5);
    EXPECT_EQ(scene.vertexCount(), 6u);

    // A scope begun while the current one holds no vertex is that one: nothing changes.
    scene.beginMergeScope();
    scene.beginMergeScope();
    std::vector<uint32_t> indices;
    const Vertex batch[] = {{7, 8, 9}, {7, 8, 9}, {1, 2, 3}};
    scene.addVertices(batch, 3, indices);
    EXPECT_EQ(indices, (std::vector<uint32_t>{6, 6, 7}));

    // The faces' corners are the indices given; the box covers every scope.
    EXPECT_TRUE(scene.addTriangle({0, 0, 0}, {1, 2, 3}, {7, 8, 9}, -1));
    const XCScene::FaceView face = scene.faceAt(0);
    EXPECT_EQ(face.vertexIndexAt(0), 8u);
    EXPECT_EQ(face.vertexIndexAt(1), 7u);
    EXPECT_EQ(face.vertexIndexAt(2), 6u);
    EXPECT_TRUE(scene.hasBox());
    EXPECT_EQ(scene.bboxmax().z, 9.0);
}

TEST(MergeScope, ManyScopesOfTheSameVerticesEachFindTheirOwnAcrossGrowth) {
    // The same corners in every scope: each scope's lookups find its own vertices only, also after
    // the index has grown, and a long run of scopes of equal corners stays one vertex per corner.
    XCScene scene;
    const auto corner = [](uint32_t k) { return Vertex(k * 0.5, -1.0 * (k % 7), 3.25); };
    constexpr uint32_t kLarge = 60000;
    for (int scope = 0; scope < 3; ++scope) {
        scene.beginMergeScope();
        const uint32_t first = scene.vertexCount();
        for (uint32_t k = 0; k < kLarge; ++k) ASSERT_EQ(scene.addVertex(corner(k)), static_cast<int32_t>(first + k));
        for (uint32_t k = 0; k < kLarge; k += 7) ASSERT_EQ(scene.addVertex(corner(k)), static_cast<int32_t>(first + k));
    }
    constexpr uint32_t kSmall = 100000;
    const uint32_t first = scene.vertexCount();
    for (uint32_t s = 0; s < kSmall; ++s) {
        scene.beginMergeScope();
        for (uint32_t again = 0; again < 2; ++again)
            for (uint32_t k = 0; k < 3; ++k) ASSERT_EQ(scene.addVertex(corner(k)), static_cast<int32_t>(first + 3 * s + k));
    }
    EXPECT_EQ(scene.vertexCount(), 3 * kLarge + 3 * kSmall);
}

}  // namespace
