/*
 * Feeds faces into a FaceStore while keeping a parallel list of what went in, then reads them back
 * by index and compares corners, material and texture indices. The large test mixes plain
 * triangles with bigger and textured faces, so an error in locating one face shows up in the faces
 * after it. The small test starts with a four-cornered face, when no triangle has been stored yet.
 */
#include "FaceStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Expected {
    std::vector<uint32_t> corners;
    std::vector<uint32_t> textures;
    int32_t material;
};

// The size of the list is the index of the new face, so plain triangles at even indices go through
// appendTriangle() and the others through the general append(). Both ways in must give the same
// result on reading.
void append(FaceStore& store, std::vector<Expected>& expected, Expected face) {
    if (face.corners.size() == 3 && face.textures.empty() && expected.size() % 2 == 0) {
        store.appendTriangle(face.corners[0], face.corners[1], face.corners[2], face.material);
    } else {
        store.append(face.corners.data(), static_cast<uint32_t>(face.corners.size()), face.textures.data(),
                     static_cast<uint32_t>(face.textures.size()), face.material);
    }
    expected.push_back(std::move(face));
}

// Enough triangles to fill several segments, then faces of the side store and textured faces among
// them, then more triangles: every face reads back through its record, whatever came before it.
TEST(FaceStore, EveryFaceReadsBackAcrossSegmentsAndTheSideStore) {
    FaceStore store;
    std::vector<Expected> expected;
    // Materials cycle from -1 to 3, so "none" is covered too. For i = 7 the corners are 21, 22, 49
    // and the material is 1.
    auto triangle = [](uint32_t i) { return Expected{{3 * i, 3 * i + 1, 7 * i}, {}, static_cast<int32_t>(i % 5) - 1}; };
    for (uint32_t i = 0; i < 40000; ++i) append(store, expected, triangle(i));
    append(store, expected, {{1, 2, 3, 4, 5}, {}, 9});
    append(store, expected, {{6, 7, 8}, {2, 1, 0}, 3});
    append(store, expected, {{9, 10, 11, 12}, {0, 0, 1, 1}, -1});
    for (uint32_t i = 40000; i < 60000; ++i) append(store, expected, triangle(i));

    ASSERT_EQ(store.count(), expected.size());
    for (uint32_t i = 0; i < store.count(); ++i) {
        const XCSceneFaceView face = store.at(i);
        ASSERT_TRUE(face) << i;
        const Expected& e = expected[i];
        ASSERT_EQ(face.materialIndex(), e.material) << i;
        ASSERT_EQ(std::vector<uint32_t>(face.vertexIndices(), face.vertexIndices() + face.vertexIndexCount()), e.corners)
            << i;
        ASSERT_EQ(face.vertexTextureIndexCount(), e.textures.size()) << i;
        for (uint32_t k = 0; k < face.vertexTextureIndexCount(); ++k)
            ASSERT_EQ(face.vertexTextureIndexAt(k), e.textures[k]) << i;
    }
    // One past the last face gives a view that tests false.
    EXPECT_FALSE(store.at(store.count()));
}

TEST(FaceStore, APolygonFirstNeedsNoTriangleBeforeIt) {
    FaceStore store;
    const uint32_t square[4] = {0, 1, 2, 3};
    store.append(square, 4, nullptr, 0, 2);
    store.appendTriangle(4, 5, 6, 1);
    ASSERT_EQ(store.count(), 2u);
    EXPECT_EQ(store.at(0).vertexIndexCount(), 4u);
    EXPECT_EQ(store.at(0).vertexIndexAt(3), 3u);
    EXPECT_EQ(store.at(1).vertexIndexAt(0), 4u);
    EXPECT_EQ(store.at(1).materialIndex(), 1);
}

}  // namespace
