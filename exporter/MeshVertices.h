// The vertices of the current mesh: the scene index that each local index became, the newest few
// possibly not merged into the scene yet.
//
// A mesh vertex arrives alone, and its lookup in the vertex index is a cache miss that nothing
// overlaps. So the vertices wait in a small batch of fixed size until it is full or until the owner
// of the scene merges them; the batch then merges them together, their lookups started at once, in
// the order given: the scene ends exactly as if each vertex had been merged on arrival.
//
// While the scene holds fewer than 3 vertices, a vertex merges on arrival: whether a scene is empty
// (fewer than 3 vertices or no face) then never depends on what waits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "XCScene.h"

class MeshVertices {
public:
    static constexpr size_t kBatchSize = 128;
    /** Below this many scene vertices, a vertex merges on arrival. */
    static constexpr uint32_t kMergedAtOnceBelow = 3;

    /**
     * Adds the mesh's next vertex; it reaches scene at the next merge at the latest. On failure the
     * vertex is not added.
     */
    void add(XCScene& scene, const XCScene::Vertex& vertex) {
        if (scene.vertexCount() < kMergedAtOnceBelow) {
            // Nothing waits while the scene is this small.
            scene.addVertices(&vertex, 1, m_sceneIndices);
            return;
        }
        if (m_pendingCount == kBatchSize) merge(scene);
        m_pending[m_pendingCount++] = vertex;
    }

    /**
     * Merges the waiting vertices into scene, in order. On failure the vertices merged so far keep
     * their indices and the others still wait.
     */
    void merge(XCScene& scene) {
        if (m_pendingCount != 0) mergePending(scene);
    }

    /** Starts the next mesh: merges what waits, then forgets the local indices. */
    void restart(XCScene& scene) {
        merge(scene);
        m_sceneIndices.clear();
    }

    /**
     * Starts the next mesh with count vertices given as x, y, z each, merged at once. On failure the
     * vertices merged before it keep their local indices.
     */
    void restartWith(XCScene& scene, const double* coordinates, size_t count) {
        restart(scene);
        scene.addVertices(coordinates, count, m_sceneIndices);
    }

    /** The bytes of memory the local indices take. */
    size_t heldBytes() const { return m_sceneIndices.capacity() * sizeof(uint32_t); }

    /** The scene index of local vertex local, or XCScene::kNoVertex; nothing may wait. */
    uint32_t sceneIndex(uint32_t local) const {
        return local < m_sceneIndices.size() ? m_sceneIndices[local] : XCScene::kNoVertex;
    }

private:
    void mergePending(XCScene& scene);

    std::vector<uint32_t> m_sceneIndices;
    std::array<XCScene::Vertex, kBatchSize> m_pending;
    size_t m_pendingCount = 0;
};
