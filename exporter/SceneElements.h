// The elements a host collects between BeginElement and EndElement: each becomes one object of the
// document (a definition and an instance), named by the host, on the layer of its category.
//
// Their geometry lives in one scene of its own, made with the first element, in which every element
// is a merge scope: its vertices merge with each other by the scene's rule, never with another
// element's and never with the model object's (which has the storage's own scene). An element's
// vertices and faces are therefore one run of that scene's lists each, and all that is kept per
// element is a small record: where its runs lie, its category and its name. An element that gets no
// face keeps no record and no category; its vertices, if any, stay in the scene unused, as a mesh's
// unused vertices stay in the model object's scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "XCScene.h"

class SceneElements {
public:
    /** One kept element: runs of the elements' scene, [first, end). */
    struct Element {
        uint32_t firstVertex;
        uint32_t endVertex;
        uint32_t firstFace;
        uint32_t endFace;
        uint32_t category;  // a position among the categories
        const char* name;   // valid until the next end()
    };

    SceneElements();
    ~SceneElements();
    SceneElements(const SceneElements&) = delete;
    SceneElements& operator=(const SceneElements&) = delete;

    bool isOpen() const { return m_open; }
    /**
     * Opens an element and answers the scene its geometry goes into, with the element's merge scope
     * begun. No element may be open. On failure nothing is open.
     */
    XCScene& begin(const char* name, const char* category);
    /**
     * Closes the open element, which is kept when it got a face. On failure the element stays open
     * as it was.
     */
    void end();

    /** The kept elements, in the order they were closed. */
    size_t count() const { return m_elements.size(); }
    Element at(size_t index) const;
    /** The distinct categories of the kept elements, in their first element's order. */
    uint32_t categoryCount() const { return static_cast<uint32_t>(m_categoryNames.size()); }
    const std::string& category(uint32_t index) const { return *m_categoryNames[index]; }

    /** The elements' scene; null before the first element. */
    const XCScene* scene() const { return m_scene.get(); }

    /** The bytes of memory taken besides this object: the scene, the records, names and categories. */
    size_t heldBytes() const;

private:
    struct Record {
        uint32_t firstVertex;
        uint32_t endVertex;
        uint32_t firstFace;
        uint32_t endFace;
        uint32_t category;
        uint64_t name;  // where the name starts in m_names
    };

    std::unique_ptr<XCScene> m_scene;
    std::vector<Record> m_elements;
    std::string m_names;  // every kept element's name, each ended by a NUL
    std::map<std::string, uint32_t, std::less<>> m_categories;
    std::vector<const std::string*> m_categoryNames;  // the keys of m_categories by position
    size_t m_categoryBytes = 0;                       // the categories' map nodes and names

    // The open element.
    bool m_open = false;
    std::string m_openName;
    std::string m_openCategory;
    uint32_t m_openFirstVertex = 0;
    uint32_t m_openFirstFace = 0;
};
