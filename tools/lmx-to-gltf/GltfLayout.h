// What a glTF model of a document holds, and where: a material per property, a mesh per shape with a
// primitive per material that has faces, an accessor per run of positions the primitives draw, a
// buffer view per definition over its positions in the one buffer, a node per instance and per view
// that can be shown (the current one first), a camera per such view. The layout holds indexes and
// numbers only; names and positions stay in the scene it was made from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SceneMesh.h"
#include "ViewFrame.h"

namespace KrLmx::gltf {

/** The smallest and largest position of an accessor, in glTF's axes and metres, as floats give them. */
struct Bounds {
    std::array<double, 3> low;
    std::array<double, 3> high;
};

struct Accessor {
    std::size_t bufferView = 0;
    /** Bytes from the start of its buffer view. */
    std::uint64_t byteOffset = 0;
    /** Positions (three floats each). */
    std::uint64_t count = 0;
    Bounds bounds;
};

/** A definition's positions, three floats each, in the buffer. */
struct BufferView {
    std::uint64_t byteOffset = 0;
    std::uint64_t byteLength = 0;
};

struct Primitive {
    std::size_t accessor = 0;
    /** An index into SceneMesh::materials, as glTF's materials follow them one to one. */
    std::size_t material = 0;
};

/** The mesh of SceneMesh::shapes[shape]. */
struct Mesh {
    std::size_t shape = 0;
    std::vector<Primitive> primitives;
};

/** A view's camera and the node that places it. */
struct Camera {
    const view::ViewFrame* view = nullptr;
    double zfar = 1.0;
    std::array<double, 3> translation;
    /** A unit quaternion (x, y, z, w). */
    std::array<double, 4> rotation;
};

struct GltfLayout {
    /** Per shape of the scene, its mesh, in the shapes' order. */
    std::vector<Mesh> meshes;
    std::vector<Accessor> accessors;
    std::vector<BufferView> bufferViews;
    /** The buffer's length in bytes: the definitions' positions one after another. */
    std::uint64_t bufferLength = 0;
    /** The cameras, the current view's first; their nodes follow the instances' nodes in this order. */
    std::vector<Camera> cameras;
    /** Views left out because no glTF camera can show them (ViewFrame::problem). */
    std::size_t viewsLeftOut = 0;
};

/** The layout of inScene and inViews, which must outlive it. */
GltfLayout gltfLayout(const view::SceneMesh& inScene, const std::vector<view::ViewFrame>& inViews);

/** A document point in glTF's axes and metres: Z up becomes Y up, (x, y, z) -> (x, z, -y), centimetres x 0.01. */
view::Vec3 gltfPoint(const view::Vec3& inPoint);

}  // namespace KrLmx::gltf
