// Flattening a document into triangles by definition and material; see SceneMesh.h.
#include "SceneMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "LmxUuidHash.h"

namespace KrLmx::view {

namespace {

/** Centimetres in the document; the models the tools write are in metres. */
constexpr double kLargestCoordinate = static_cast<double>(FLT_MAX) * 100.0;

// The limit is 100 times FLT_MAX because coordinates are centimetres: once multiplied by 0.01 to
// give metres, the largest accepted value still fits a float. NaN and infinities are refused.
bool usableCoordinate(double inValue) { return std::isfinite(inValue) && std::fabs(inValue) <= kLargestCoordinate; }

/** Runs in order: material indexes from 0 up, then the negative ones. */
bool runsBefore(std::int32_t a, std::int32_t b) { return (a < 0) != (b < 0) ? b < 0 : a < b; }

struct Built {
    DefinitionMesh mesh;
    std::size_t leftOut = 0;
};

// Works in two passes over the polygons. The first picks those that can be drawn and counts their
// triangles per material index; the second writes corners straight into the places those counts
// reserve. Each corner's point must be a valid index into the definition's points, as it is used
// here without a check.
Built buildDefinition(const doc::Definition& inDefinition) {
    Built built;
    DefinitionMesh& mesh = built.mesh;
    auto drawable = [&](const doc::Polygon& polygon) {
        for (const doc::Corner& c : polygon.corners)
            if (!usablePoint(inDefinition.points[static_cast<std::size_t>(c.point)])) return false;
        return true;
    };

    // Count first, so that the corners take exactly their room, each run in its place.
    std::unordered_map<std::int32_t, std::size_t> perMaterial;
    // Keeps the first pass's choice so that the second writes exactly the polygons that were
    // counted; any other set would overrun a run or leave gaps in it.
    std::vector<bool> drawn(inDefinition.polygons.size(), false);
    for (std::size_t p = 0; p < inDefinition.polygons.size(); ++p) {
        const doc::Polygon& polygon = inDefinition.polygons[p];
        // Too few corners to make a triangle: skipped without adding to leftOut, which counts only
        // faces with an unusable position.
        if (polygon.corners.size() < 3) continue;
        if (!drawable(polygon)) {
            ++built.leftOut;
            continue;
        }
        drawn[p] = true;
        // A fan over n corners gives n - 2 triangles, so a pentagon adds 3.
        perMaterial[polygon.material] += polygon.corners.size() - 2;
    }
    for (const auto& entry : perMaterial) mesh.runMaterial.push_back(entry.first);
    // The map yields its keys in no set order, and the binary search in runsOf needs them sorted:
    // indexes -1, 2, 0 become 0, 2, -1.
    std::sort(mesh.runMaterial.begin(), mesh.runMaterial.end(), runsBefore);
    std::unordered_map<std::int32_t, std::size_t> next;
    std::size_t total = 0;
    for (const std::int32_t m : mesh.runMaterial) {
        mesh.runStart.push_back(total);
        // runStart counts triangles, while next counts corners. With 2 triangles of material 0 and
        // 3 of material 2, runStart becomes 0, 2, 5 and next starts at 0 and 6, in 15 corners.
        next[m] = 3 * total;
        total += perMaterial[m];
    }
    mesh.runStart.push_back(total);
    mesh.corners.resize(3 * total);

    bool any = false;
    for (std::size_t p = 0; p < inDefinition.polygons.size(); ++p) {
        if (!drawn[p]) continue;
        const doc::Polygon& polygon = inDefinition.polygons[p];
        // A reference, so that the next polygon of the same material carries on where this one
        // stops.
        std::size_t& at = next[polygon.material];
        auto corner = [&](std::size_t i) {
            const CLmxPoint& c = inDefinition.points[static_cast<std::size_t>(polygon.corners[i].point)];
            return Vec3{c.x, c.y, c.z};
        };
        // Every triangle starts at corner 0: a quad gives (0, 1, 2) and (0, 2, 3), which keeps the
        // polygon's winding.
        for (std::size_t i = 1; i + 1 < polygon.corners.size(); ++i) {
            for (const Vec3& v : {corner(0), corner(i), corner(i + 1)}) {
                // The first corner seeds both bounds; starting from the default (0, 0, 0) would
                // stretch them to the origin.
                if (!any) {
                    mesh.low = mesh.high = v;
                    any = true;
                }
                mesh.low = {std::min(mesh.low.x, v.x), std::min(mesh.low.y, v.y), std::min(mesh.low.z, v.z)};
                mesh.high = {std::max(mesh.high.x, v.x), std::max(mesh.high.y, v.y), std::max(mesh.high.z, v.z)};
                mesh.corners[at++] = v;
            }
        }
    }
    return built;
}

}  // namespace

bool usablePoint(const CLmxPoint& inPoint) {
    return usableCoordinate(inPoint.x) && usableCoordinate(inPoint.y) && usableCoordinate(inPoint.z);
}

// With runs of index 0, 2, 5, -1 and three materials, slot 0 gets runs [0, 1), slot 1 the empty
// [1, 1), and slot 2 gets [1, 4), taking in 5 and -1 as well.
std::pair<std::size_t, std::size_t> DefinitionMesh::runsOf(std::size_t inSlot, std::size_t inCount) const {
    const std::size_t runs = runMaterial.size();
    // The first run of index inSlot or more; negative indexes run last.
    const auto from = static_cast<std::size_t>(
        std::lower_bound(runMaterial.begin(), runMaterial.end(), static_cast<std::int64_t>(inSlot),
                         [](std::int32_t m, std::int64_t slot) { return m >= 0 && m < slot; }) -
        runMaterial.begin());
    if (inSlot + 1 >= inCount) return {from, runs};
    const bool own = from < runs && runMaterial[from] >= 0 && static_cast<std::size_t>(runMaterial[from]) == inSlot;
    return {from, own ? from + 1 : from};
}

// The end entry of runStart makes last valid even when it equals the number of runs; an empty run
// range gives a count of 0.
TriangleRange DefinitionMesh::rangeOf(std::size_t inSlot, std::size_t inCount) const {
    const auto [first, last] = runsOf(inSlot, inCount);
    return {runStart[first], runStart[last] - runStart[first]};
}

std::size_t SceneMesh::triangleCount() const {
    std::size_t n = 0;
    for (const Shape& s : shapes) n += definitions[s.definition].triangleCount() * s.instanceCount;
    return n;
}

// A property without a diffuse colour keeps the default grey, and one without transparency stays
// opaque.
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
        // The three channels are averaged: (51, 51, 51) gives 1 - 153 / 765 = 0.8.
        m.alpha = 1.0 - (t.r + t.g + t.b) / (3.0 * 255.0);
    }
    return m;
}

SceneMesh sceneMesh(const doc::Document& inDocument) {
    SceneMesh scene;
    std::unordered_map<CLmxUUID, std::size_t, LmxUuidHash> definitionAt;
    // emplace keeps the first entry, so of definitions sharing a uuid the earliest is used.
    for (std::size_t d = 0; d < inDocument.definitions.size(); ++d) definitionAt.emplace(inDocument.definitions[d].uuid, d);
    std::unordered_map<CLmxUUID, std::size_t, LmxUuidHash> layerAt;
    for (const doc::Layer& layer : inDocument.layers) {
        layerAt.emplace(layer.uuid, scene.layers.size());
        scene.layers.push_back(layer.name.value_or(""));
    }

    // Per document definition: its mesh in the scene (or none to draw) and the shape of the
    // instances that take its properties.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> meshOf(inDocument.definitions.size(), kNone);
    // Kept apart from meshOf, since a definition with nothing to draw stays at kNone there;
    // without this flag each further instance would build it again and count its left-out faces
    // again.
    std::vector<bool> built(inDocument.definitions.size(), false);
    std::vector<std::size_t> sharedShape(inDocument.definitions.size(), kNone);

    bool any = false;
    auto addMaterials = [&](const std::vector<doc::Property>& properties) {
        const std::size_t first = scene.materials.size();
        for (const doc::Property& p : properties) scene.materials.push_back(materialOf(p));
        // Adds one default grey material, so that a shape has at least the one material that
        // runsOf requires.
        if (properties.empty()) scene.materials.push_back(Material{});
        return first;
    };

    for (const doc::Instance& instance : inDocument.instances) {
        if (!instance.component.definition) continue;
        const auto found = definitionAt.find(*instance.component.definition);
        if (found == definitionAt.end()) continue;
        const std::size_t d = found->second;
        const doc::Definition& definition = inDocument.definitions[d];

        if (!built[d]) {
            built[d] = true;
            Built b = buildDefinition(definition);
            scene.facesLeftOut += b.leftOut;
            if (b.mesh.triangleCount() > 0) {
                if (!any) {
                    scene.low = b.mesh.low;
                    scene.high = b.mesh.high;
                    any = true;
                }
                const Vec3 &l = b.mesh.low, &h = b.mesh.high;
                scene.low = {std::min(scene.low.x, l.x), std::min(scene.low.y, l.y), std::min(scene.low.z, l.z)};
                scene.high = {std::max(scene.high.x, h.x), std::max(scene.high.y, h.y), std::max(scene.high.z, h.z)};
                meshOf[d] = scene.definitions.size();
                scene.definitions.push_back(std::move(b.mesh));
            }
        }
        // Instances with nothing to draw are dropped, so positions in scene.instances can differ
        // from those in the document.
        if (meshOf[d] == kNone) continue;

        // An instance with its own properties gets a new shape and new materials, even if another
        // lists the same ones; the rest share one shape per definition, made at the first of them.
        const bool own = !instance.component.properties.empty();
        std::size_t shape = own ? kNone : sharedShape[d];
        if (shape == kNone) {
            const std::vector<doc::Property>& properties = own ? instance.component.properties : definition.properties;
            Shape s;
            s.definition = meshOf[d];
            s.firstMaterial = addMaterials(properties);
            s.materialCount = scene.materials.size() - s.firstMaterial;
            s.name = instance.objectName.value_or("");
            shape = scene.shapes.size();
            scene.shapes.push_back(std::move(s));
            if (!own) sharedShape[d] = shape;
        }
        ++scene.shapes[shape].instanceCount;
        const auto layer = instance.layer ? layerAt.find(*instance.layer) : layerAt.end();
        scene.instances.push_back(ShapeInstance{shape, instance.objectName.value_or(""),
                                                layer == layerAt.end() ? ShapeInstance::kNoLayer : layer->second});
    }
    return scene;
}

}  // namespace KrLmx::view
