// A document's geometry as triangles grouped by material, the form both view tools draw from.
#pragma once

#include <string>
#include <vector>

#include "platform/doc/LmxDocument.h"
#include "tools/lmx-view/Vec3.h"

namespace KrLmx::view {

/** A property as a surface: colour fractions from 0 to 1 and an opacity (1 opaque, 0 clear). */
struct Material {
    std::string name;
    double red = 0.5;
    double green = 0.5;
    double blue = 0.5;
    double alpha = 1.0;

    bool translucent() const { return alpha < 1.0; }
};

struct SceneMesh {
    /** One per property of each instance's component, in document order. */
    std::vector<Material> materials;
    /** Per material: three corners per triangle, in document units (centimetres). */
    std::vector<std::vector<Vec3>> triangles;
    /** The smallest and largest corner coordinates; both (0, 0, 0) without triangles. */
    Vec3 low;
    Vec3 high;

    std::size_t triangleCount() const;
};

/**
 * Each instance shows its definition's polygons, fanned into triangles, with the properties of its
 * component (the definition's when the component has none). A polygon's material index names one of
 * those properties; an index outside them takes the last, as the exporter gives faces without a
 * material. Polygons of fewer than three corners draw nothing.
 */
SceneMesh sceneMesh(const doc::Document& inDocument);

/** The property's colours read as a surface; docs/lmx-file-format.md says how. */
Material materialOf(const doc::Property& inProperty);

}  // namespace KrLmx::view
