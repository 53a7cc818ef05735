// See MeshVertices.h.
#include "MeshVertices.h"

#include <algorithm>

void MeshVertices::mergePending(XCScene& scene) {
    const size_t before = m_sceneIndices.size();
    try {
        scene.addVertices(m_pending.data(), m_pendingCount, m_sceneIndices);
    } catch (...) {
        // Those merged keep their local indices; the rest wait as they were.
        const size_t merged = m_sceneIndices.size() - before;
        std::copy(m_pending.begin() + merged, m_pending.begin() + m_pendingCount, m_pending.begin());
        m_pendingCount -= merged;
        throw;
    }
    m_pendingCount = 0;
}
