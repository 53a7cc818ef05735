// See ElementMaterials.h.
#include "ElementMaterials.h"

#include <algorithm>

#include "HeldBytes.h"

// Gathers the distinct materials of a face range and numbers them by ascending scene index. The
// per-material tables are not cleared between calls: a material counts as seen only if its stamp
// equals the current round. A changed material count or an exhausted round counter resets them.
void ElementMaterials::collect(const XCScene& faces, uint32_t firstFace, uint32_t endFace, uint32_t materialCount) {
    if (materialCount != m_materialCount || m_round == UINT32_MAX) {
        m_seen.assign(materialCount, 0);
        m_position.assign(materialCount, -1);
        m_materialCount = materialCount;
        m_round = 0;
    }
    ++m_round;
    m_used.clear();
    for (uint32_t f = firstFace; f < endFace; ++f) {
        const int32_t material = sceneMaterial(faces.faceAt(f).materialIndex());
        if (material < 0 || m_seen[static_cast<uint32_t>(material)] == m_round) continue;
        m_seen[static_cast<uint32_t>(material)] = m_round;
        m_used.push_back(static_cast<uint32_t>(material));
    }
    std::sort(m_used.begin(), m_used.end());
    // Used materials 2, 5 and 9 get positions 0, 1 and 2; other entries may hold positions from
    // earlier rounds.
    for (size_t k = 0; k < m_used.size(); ++k) m_position[m_used[k]] = static_cast<int32_t>(k);
}

void ElementMaterials::release() {
    std::vector<uint32_t>().swap(m_used);
    std::vector<uint32_t>().swap(m_seen);
    std::vector<int32_t>().swap(m_position);
    m_materialCount = 0;
    m_round = 0;
}

size_t ElementMaterials::heldBytes() const {
    return ::heldBytes(m_used) + ::heldBytes(m_seen) + ::heldBytes(m_position);
}
