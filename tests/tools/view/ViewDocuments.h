// Documents written straight through the document library, for what no host sends through the
// exporter: stray points, views no picture can be drawn through, many instances of one definition.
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
};

struct DocumentContent {
    std::vector<CLmxPoint> points;
    /** Triangles by point index, all of the definition's one material. */
    std::vector<std::vector<int>> triangles;
    /** Instances of the one definition, taking its material. */
    std::size_t instances = 1;
    /** Of those, the last ones with a blue material of their own. */
    std::size_t ownMaterial = 0;
    std::vector<DocView> views;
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
};

/**
 * The box with what a host or a damaged file can put beside it: a triangle with a corner at NaN,
 * ±Inf, 1e300 or 1e38, a NaN first point, views standing at NaN or Inf, a parallel view of size
 * 5e-324 or 1e300.
 */
std::vector<NamedDocument> hostileDocuments();

/** inCount instances of one definition of about 430 triangles (a terrain of 12 x 18 squares) and one camera. */
DocumentContent instancesDocument(std::size_t inCount);

}  // namespace LmxViewTest
