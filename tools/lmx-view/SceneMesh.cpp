// Flattening a document into triangles by material; see SceneMesh.h.
#include "tools/lmx-view/SceneMesh.h"

#include <algorithm>
#include <unordered_map>

#include "platform/doc/LmxUuidHash.h"

namespace KrLmx::view {

// Flattens a document into lists of triangles, one list per material. sceneMesh finds definitions
// by UUID, then walks the instances in document order, appending a block of materials for an
// instance and the triangles of its definition's polygons to the lists of that block. Entry k of
// triangles belongs to entry k of materials, and triangleCount sums the finished lists.
std::size_t SceneMesh::triangleCount() const {
    std::size_t n = 0;
    for (const auto& group : triangles) n += group.size() / 3;
    return n;
}

Material materialOf(const doc::Property& inProperty) {
    Material m;
    m.name = inProperty.name.value_or("");
    if (inProperty.diffuse) {
        m.red = inProperty.diffuse->r / 255.0;
        m.green = inProperty.diffuse->g / 255.0;
        m.blue = inProperty.diffuse->b / 255.0;
    }
    // The transparency colour is the light let through: 255 clear, 0 opaque.
    if (inProperty.transparency) {
        const doc::Color& t = *inProperty.transparency;
        // The channels weigh the same: (51, 51, 51) sums to 153 of 765, which gives an alpha of
        // 0.8.
        m.alpha = 1.0 - (t.r + t.g + t.b) / (3.0 * 255.0);
    }
    return m;
}

SceneMesh sceneMesh(const doc::Document& inDocument) {
    SceneMesh mesh;
    std::unordered_map<CLmxUUID, const doc::Definition*, LmxUuidHash> definitions;
    // When two definitions share a UUID, emplace keeps the first.
    for (const doc::Definition& d : inDocument.definitions) definitions.emplace(d.uuid, &d);

    bool any = false;
    for (const doc::Instance& instance : inDocument.instances) {
        if (!instance.component.definition) continue;
        const auto found = definitions.find(*instance.component.definition);
        if (found == definitions.end()) continue;
        const doc::Definition& definition = *found->second;

        const std::vector<doc::Property>& properties =
            instance.component.properties.empty() ? definition.properties : instance.component.properties;
        const std::size_t first = mesh.materials.size();
        for (const doc::Property& p : properties) mesh.materials.push_back(materialOf(p));
        // The grey entry keeps count at least 1, so that count - 1 below cannot wrap around.
        if (properties.empty()) mesh.materials.push_back(Material{"", 0.5, 0.5, 0.5, 1.0});
        const std::size_t count = mesh.materials.size() - first;
        // Sized before the polygons are read, so the reference to a group stays valid while
        // corners are added.
        mesh.triangles.resize(mesh.materials.size());

        for (const doc::Polygon& polygon : definition.polygons) {
            if (polygon.corners.size() < 3) continue;
            // With first at 4 and three materials, index 7 gives local 2 and so group 6.
            const std::size_t local = polygon.material >= 0 && static_cast<std::size_t>(polygon.material) < count
                                          ? static_cast<std::size_t>(polygon.material)
                                          : count - 1;
            std::vector<Vec3>& group = mesh.triangles[first + local];
            auto corner = [&](std::size_t i) {
                const CLmxPoint& p = definition.points[static_cast<std::size_t>(polygon.corners[i].point)];
                return Vec3{p.x, p.y, p.z};
            };
            // Five corners give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4).
            for (std::size_t i = 1; i + 1 < polygon.corners.size(); ++i) {
                for (const Vec3& v : {corner(0), corner(i), corner(i + 1)}) {
                    if (!any) {
                        // Starting from a real corner keeps the origin out of the bounds.
                        mesh.low = mesh.high = v;
                        any = true;
                    }
                    mesh.low = {std::min(mesh.low.x, v.x), std::min(mesh.low.y, v.y), std::min(mesh.low.z, v.z)};
                    mesh.high = {std::max(mesh.high.x, v.x), std::max(mesh.high.y, v.y), std::max(mesh.high.z, v.z)};
                    group.push_back(v);
                }
            }
        }
    }
    return mesh;
}

}  // namespace KrLmx::view
