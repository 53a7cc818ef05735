// Documents written straight through the document library, for what no host sends through the
// exporter: stray points, views no picture can be drawn through, many instances of one definition;
// and documents of elements as the exporter writes them (a definition and an instance per element).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "LmxTypes.h"

namespace LmxViewTest {

using KrLmx::CLmxPoint;

/** A camera or parallel view as the document stores it (centimetres). */
struct DocView {
    std::string name;
    bool perspective = true;
    CLmxPoint position;
    CLmxPoint target;
    /** Parallel views only. */
    double size = 0.0;
    /** Cameras only. */
    double focal = 75.0;
};

/** A property: its name and its diffuse colour's bytes; a transparency byte above 0 lets light through. */
struct DocMaterial {
    std::string name;
    unsigned char red = 0, green = 0, blue = 0;
    unsigned char transparency = 0;
};

/** A triangle by point index, and the index of its material in the properties it is drawn with. */
struct DocFace {
    int a = 0, b = 0, c = 0;
    int material = 0;
};

/**
 * An element as the exporter writes it: a definition of its own and one instance named name on the
 * layer named category, whose component carries the properties its faces use.
 */
struct DocElement {
    std::string name;
    std::string category;
    std::vector<CLmxPoint> points;
    std::vector<DocFace> faces;
    std::vector<DocMaterial> materials;
};

struct DocumentContent {
    /** The model object ("ModelObject" on the layer "Revit"): its definition's one material, red. */
    std::vector<CLmxPoint> points;
    /** Triangles by point index, all of the definition's one material. */
    std::vector<std::vector<int>> triangles;
    /** Instances of the one definition, taking its material. */
    std::size_t instances = 1;
    /** Of those, the last ones with a blue material of their own. */
    std::size_t ownMaterial = 0;
    /** After the model object's instances, in order. */
    std::vector<DocElement> elements;
    std::vector<DocView> views;

    /** The triangles of the model object's definition and of every element's. */
    std::size_t triangleCount() const;
};

/** The document's bytes, as the document library writes them. */
std::string documentBytes(const DocumentContent& inContent);

/** A red box 200 cm wide, deep and high about the origin (8 points, 12 triangles), and a camera and a plan that frame it. */
DocumentContent boxDocument();

struct NamedDocument {
    std::string name;
    DocumentContent content;
    /** What each tool must leave out. */
    std::size_t facesLeftOut = 0;
    std::size_t viewsLeftOut = 0;
    /** The box is in it and its first view is the box's camera, looking along the same line. */
    bool boxCamera = false;
};

/**
 * The box with what a host or a damaged file can put beside it: a triangle with a corner at NaN,
 * ±Inf, 1e300 or 1e38, a NaN first point, views standing at NaN or Inf, a parallel view of size
 * 5e-324, 1e300 or +Inf, a camera of focal length 1e-300 or +Inf, a camera whose target lies
 * 1e102 or 1e302 cm away on its line of sight; a triangle no deeper than 1e-318 cm seen from its
 * corner; boxes as elements on several layers; nothing at all.
 */
std::vector<NamedDocument> hostileDocuments();

/** inCount instances of one definition of about 430 triangles (a terrain of 12 x 18 squares) and one camera. */
DocumentContent instancesDocument(std::size_t inCount);

/**
 * Four boxes of 100 cm as elements, one material each (red, green, blue, yellow), in the categories
 * Walls, Walls, Doors and Windows, after a model object of nothing; a camera and a plan that frame
 * them. Box k stands at x = 300 (k - 1.5) cm.
 */
DocumentContent elementsDocument();

}  // namespace LmxViewTest
