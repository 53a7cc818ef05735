// See SceneElements.h.
#include "SceneElements.h"

#include <algorithm>
#include <string_view>

#include "HeldBytes.h"
#include "ReserveFor.h"
#include "XCAssert.h"

SceneElements::SceneElements() = default;

SceneElements::~SceneElements() = default;

XCScene& SceneElements::begin(const char* name, const char* category) {
    if (m_open) XCAssert::Failed("SceneElements::begin - an element is open");
    // The texts first: the open element's strings keep their room from one element to the next.
    m_openName.assign(name);
    m_openCategory.assign(category);
    if (!m_scene) m_scene = std::make_unique<XCScene>();
    m_scene->beginMergeScope();
    m_openFirstVertex = m_scene->vertexCount();
    m_openFirstFace = m_scene->faceCount();
    m_open = true;
    return *m_scene;
}

void SceneElements::end() {
    if (!m_open) XCAssert::Failed("SceneElements::end - no element is open");
    const uint32_t endFace = m_scene->faceCount();
    if (endFace == m_openFirstFace) {
        m_open = false;  // nothing to keep
        return;
    }

    // Room everywhere before anything is kept, so that a failed allocation keeps the element open
    // (a category entered before such a failure stays unused).
    reserveFor(m_elements, 1);
    const size_t nameAt = m_names.size();
    if (m_names.capacity() - nameAt < m_openName.size() + 1)
        m_names.reserve(std::max(m_names.capacity() * 2, nameAt + m_openName.size() + 1));
    auto found = m_categories.find(std::string_view(m_openCategory));
    if (found == m_categories.end()) {
        reserveFor(m_categoryNames, 1);
        found = m_categories.emplace(m_openCategory, static_cast<uint32_t>(m_categoryNames.size())).first;
        m_categoryNames.push_back(&found->first);
        // The node holds the key and its index beside its links and colour, about four pointers.
        m_categoryBytes += ::heldBytes(found->first) + sizeof(*found) + 4 * sizeof(void*);
    }

    m_names.append(m_openName).push_back('\0');
    m_elements.push_back(Record{m_openFirstVertex, m_scene->vertexCount(), m_openFirstFace, endFace, found->second, nameAt});
    m_open = false;
}

SceneElements::Element SceneElements::at(size_t index) const {
    const Record& r = m_elements[index];
    return Element{r.firstVertex, r.endVertex, r.firstFace, r.endFace, r.category, m_names.data() + r.name};
}

size_t SceneElements::heldBytes() const {
    const size_t scene = m_scene ? sizeof(XCScene) + m_scene->heldBytes() : 0;
    return scene + ::heldBytes(m_elements) + ::heldBytes(m_names) + m_categoryBytes + ::heldBytes(m_categoryNames) +
           ::heldBytes(m_openName) + ::heldBytes(m_openCategory);
}
