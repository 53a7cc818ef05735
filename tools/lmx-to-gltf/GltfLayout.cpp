// See GltfLayout.h.
#include "GltfLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace KrLmx::gltf {

namespace {

using view::Vec3;

// Works out where everything goes in the glTF file before a byte is written: buffer views,
// accessors, meshes and cameras, with the indices that tie them together. gltfLayout first gives
// each definition its stretch of the buffer and the bounds of its runs, then builds meshes from
// the shapes, and finally the cameras. Points and directions pass through axes(), and points also
// take this scale, which makes a document unit a centimetre. GltfFile.cpp later writes the corners
// in the order assumed here.
constexpr double kMetresPerUnit = 0.01;
constexpr std::uint64_t kPositionBytes = 3 * sizeof(float);

/** A document direction in glTF axes: Z up becomes Y up, (x, y, z) -> (x, z, -y). */
Vec3 axes(const Vec3& v) { return {v.x, v.z, -v.y}; }

/** The rotation whose matrix has the columns x, y, z, as a unit quaternion (x, y, z, w). */
std::array<double, 4> quaternion(const Vec3& x, const Vec3& y, const Vec3& z) {
    // The first digit is the row and the second the column. The columns must be perpendicular unit
    // vectors forming a right-handed system, or no quaternion matches them.
    const double m00 = x.x, m10 = x.y, m20 = x.z;
    const double m01 = y.x, m11 = y.y, m21 = y.z;
    const double m02 = z.x, m12 = z.y, m22 = z.z;
    double qx, qy, qz, qw;
    const double trace = m00 + m11 + m22;
    // Each branch divides by four times one component, and the choice keeps that component away
    // from zero. No rotation has trace 3, so s = 4 and qw = 1. A half turn about x has trace -1
    // and takes the next branch, with s = 4 and qx = 1.
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    // Removes the rounding error, as glTF wants unit quaternions.
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return {qx / n, qy / n, qz / n, qw / n};
}

/** The farthest point of the scene's box along the view's line of sight, in metres; at least 1 m. */
double depthOf(const view::ViewFrame& v, const view::SceneMesh& scene) {
    double far = 0.0;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose high or low per axis, 4 for x, 2 for y and 1 for z: 5 is high x,
        // low y, high z.
        const Vec3 corner{(i & 4) ? scene.high.x : scene.low.x, (i & 2) ? scene.high.y : scene.low.y,
                          (i & 1) ? scene.high.z : scene.low.z};
        // Corners behind the eye give negative values and drop out against the starting 0. The
        // result below gets a 1% margin, so 5000 units become 50.5 m, while 50 units would be
        // 0.505 m and are raised to 1 m.
        far = std::max(far, view::dot(corner - v.eye, v.sight));
    }
    // A model's values are single precision.
    return std::min(std::max(far * 1.01 * kMetresPerUnit, 1.0), static_cast<double>(std::numeric_limits<float>::max()));
}

Bounds noBounds() {
    // Inverted infinities, so that the first value taken replaces them and merging a run without
    // corners changes nothing.
    const double inf = std::numeric_limits<double>::infinity();
    return {{inf, inf, inf}, {-inf, -inf, -inf}};
}

void take(Bounds& ioBounds, const Bounds& inOther) {
    for (int k = 0; k < 3; ++k) {
        ioBounds.low[k] = std::min(ioBounds.low[k], inOther.low[k]);
        ioBounds.high[k] = std::max(ioBounds.high[k], inOther.high[k]);
    }
}

/** The bounds of each run of a definition, as the floats written for its corners give them. */
std::vector<Bounds> runBounds(const view::DefinitionMesh& inDefinition) {
    std::vector<Bounds> out;
    // runStart counts triangles and has one entry more than there are runs. With {0, 2, 5}, run 0
    // has corners 0 to 5 and run 1 has corners 6 to 14.
    for (std::size_t r = 0; r + 1 < inDefinition.runStart.size(); ++r) {
        Bounds bounds = noBounds();
        for (std::size_t c = 3 * inDefinition.runStart[r]; c < 3 * inDefinition.runStart[r + 1]; ++c) {
            const Vec3 p = gltfPoint(inDefinition.corners[c]);
            // Goes through float on purpose: bounds from the unrounded doubles could differ
            // slightly from the values in the buffer.
            const double xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
            for (int k = 0; k < 3; ++k) {
                bounds.low[k] = std::min(bounds.low[k], xyz[k]);
                bounds.high[k] = std::max(bounds.high[k], xyz[k]);
            }
        }
        out.push_back(bounds);
    }
    return out;
}

Camera cameraOf(const view::ViewFrame& v, const view::SceneMesh& scene) {
    // A glTF camera looks along its -Z with +Y up.
    const Vec3 eye = gltfPoint(v.eye);
    // Looking along -Z makes the camera's Z axis the reverse of the line of sight. The camera
    // keeps a pointer to v, which must therefore refer to the caller's view, not to a copy.
    return Camera{&v, depthOf(v, scene), {eye.x, eye.y, eye.z}, quaternion(axes(v.right), axes(v.up), axes(-v.sight))};
}

}  // namespace

// The one conversion for both the buffer and its bounds: (100, 200, 300) becomes (1, 3, -2).
Vec3 gltfPoint(const Vec3& inPoint) { return axes(inPoint) * kMetresPerUnit; }

GltfLayout gltfLayout(const view::SceneMesh& inScene, const std::vector<view::ViewFrame>& inViews) {
    GltfLayout layout;
    std::vector<std::vector<Bounds>> bounds;
    for (const view::DefinitionMesh& definition : inScene.definitions) {
        const std::uint64_t length = definition.corners.size() * kPositionBytes;
        // One view per definition, in order, so that a definition's index is also its buffer
        // view's index. The accessors below rely on it.
        layout.bufferViews.push_back({layout.bufferLength, length});
        layout.bufferLength += length;
        bounds.push_back(runBounds(definition));
    }

    // An accessor per run of runs that a material draws, shared by the shapes of one definition.
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::size_t> accessorOf;
    for (std::size_t s = 0; s < inScene.shapes.size(); ++s) {
        const view::Shape& shape = inScene.shapes[s];
        const view::DefinitionMesh& definition = inScene.definitions[shape.definition];
        Mesh mesh{s, {}};
        for (std::size_t slot = 0; slot < shape.materialCount; ++slot) {
            const auto [first, last] = definition.runsOf(slot, shape.materialCount);
            if (first == last) continue;
            // The material is not part of the key, so shapes that differ just in their materials
            // share the accessor.
            const auto key = std::make_tuple(shape.definition, first, last);
            auto found = accessorOf.find(key);
            if (found == accessorOf.end()) {
                // The offset is relative to the definition's view. If the runs start at triangle 2
                // and end at 5, the offset is 2 * 3 * 12 = 72 bytes and the count 9 corners.
                Accessor accessor{shape.definition, definition.runStart[first] * 3 * kPositionBytes,
                                  (definition.runStart[last] - definition.runStart[first]) * 3, noBounds()};
                for (std::size_t r = first; r < last; ++r) take(accessor.bounds, bounds[shape.definition][r]);
                found = accessorOf.emplace(key, layout.accessors.size()).first;
                layout.accessors.push_back(accessor);
            }
            mesh.primitives.push_back({found->second, shape.firstMaterial + slot});
        }
        // Added for each shape, even one whose slots draw nothing, because nodes use the shape's
        // index as the mesh's.
        layout.meshes.push_back(std::move(mesh));
    }

    if (!inViews.empty()) {
        const std::size_t current = view::currentViewIndex(inViews);
        auto add = [&](const view::ViewFrame& v) {
            if (v.problem.empty()) layout.cameras.push_back(cameraOf(v, inScene));
            else ++layout.viewsLeftOut;
        };
        // Comes first to be camera 0. If it has a problem it is counted as left out, and the next
        // usable view takes that place.
        add(inViews[current]);
        for (const view::ViewFrame& v : inViews)
            if (v.position != current) add(v);
    }
    return layout;
}

}  // namespace KrLmx::gltf
