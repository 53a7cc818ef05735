// A document's geometry as the view tools draw it: each definition's faces once, as triangles in runs
// by material index, and the instances that show them with their materials.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "LmxDocument.h"
#include "Vec3.h"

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

/** Triangles [first, first + count) of a definition. */
struct TriangleRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

/**
 * One definition's faces fanned into triangles, three corners each, in document units
 * (centimetres). The triangles lie in runs of one material index each, the indexes from 0 up and
 * the negative ones last, so that for any number n of materials the triangles of each material are
 * one range: index k below n - 1 its own run, and n - 1 every index from n - 1 up and every negative
 * one (faces whose index names no material take the last, as the exporter gives faces without one).
 * A run exists only for an index that has faces: every run holds at least one triangle.
 */
struct DefinitionMesh {
    std::vector<Vec3> corners;
    /** The material index of each run, and where each run starts (one more entry: the end). */
    std::vector<std::int32_t> runMaterial;
    std::vector<std::size_t> runStart;
    /** The smallest and largest corner coordinates; both (0, 0, 0) without triangles. */
    Vec3 low;
    Vec3 high;

    std::size_t triangleCount() const { return corners.size() / 3; }
    /** The runs [first, last) that material inSlot of inCount (at least 1) draws. */
    std::pair<std::size_t, std::size_t> runsOf(std::size_t inSlot, std::size_t inCount) const;
    /** The triangles that material inSlot of inCount (at least 1) draws. */
    TriangleRange rangeOf(std::size_t inSlot, std::size_t inCount) const;
};

/** A definition drawn with one list of materials; the instances that share that list share it. */
struct Shape {
    std::size_t definition = 0;
    /** The materials, SceneMesh::materials[firstMaterial, firstMaterial + materialCount); at least one. */
    std::size_t firstMaterial = 0;
    std::size_t materialCount = 1;
    /** How many instances draw it. */
    std::size_t instanceCount = 0;
    /** The object name of the first instance that draws it. */
    std::string name;
};

/** An instance that draws something: its shape, its object name and its layer. */
struct ShapeInstance {
    static constexpr std::size_t kNoLayer = static_cast<std::size_t>(-1);

    std::size_t shape = 0;
    std::string name;
    /** Its position in SceneMesh::layers, or kNoLayer. */
    std::size_t layer = kNoLayer;
};

struct SceneMesh {
    /** The definitions' properties (for the instances that have none of their own) and the instances' own, in document order. */
    std::vector<Material> materials;
    /** Every definition that an instance shows and that has triangles to draw. */
    std::vector<DefinitionMesh> definitions;
    std::vector<Shape> shapes;
    std::vector<ShapeInstance> instances;
    /** The names of the document's layers, in document order; empty for a layer without one. */
    std::vector<std::string> layers;
    /** The smallest and largest corner coordinates of the definitions drawn; both (0, 0, 0) without triangles. */
    Vec3 low;
    Vec3 high;
    /** Faces of the definitions drawn that were left out because a corner has no usable position. */
    std::size_t facesLeftOut = 0;

    /** The triangles drawn, every instance counted. */
    std::size_t triangleCount() const;
};

/**
 * A position the tools can draw: every coordinate finite and, in metres, within the range of a
 * float, so that a model's single-precision positions hold it.
 */
bool usablePoint(const CLmxPoint& inPoint);

/**
 * Each instance shows its definition's polygons, fanned into triangles, with the properties of its
 * component (the definition's when the component has none, grey when neither has any). Polygons of
 * fewer than three corners draw nothing; a polygon with a corner whose position is not usable is
 * left out and counted. A definition is held once, however many instances show it.
 */
SceneMesh sceneMesh(const doc::Document& inDocument);

/** The property's colours read as a surface; docs/lmx-file-format.md says how. */
Material materialOf(const doc::Property& inProperty);

}  // namespace KrLmx::view
