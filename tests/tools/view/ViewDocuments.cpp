// See ViewDocuments.h.
#include "ViewDocuments.h"

#include <cmath>
#include <limits>

#include "ILmxMgr.h"
#include "LmxDocTestSupport.h"

namespace LmxViewTest {

using namespace KrLmx;

// Builds the document in memory through the manager: one layer, one red definition, the instances
// that refer to both by UUID, then the views. The mesh is handed over separately at the end, when
// everything is written out. Layer and definition must exist before the loop, since each instance
// stores their UUIDs. Values are passed on unchecked, which is what lets callers put NaN or
// infinity into a file.
std::string documentBytes(const DocumentContent& inContent) {
    TLmxComPtr<ILmxMgr> mgr = test::newManager();
    ILmxLayer* layer = mgr->getLayerMgr()->createAt(-1);
    layer->getBasicData()->setName("Revit");
    ILmxLmxObjectDefinition* definition = mgr->getObjectDefinitionMgr()->createAt(-1);
    ILmxProperty* red = definition->getPropertyMgr()->createAt(-1);
    red->getBasicData()->setName("Red");
    red->setDiffuse(TLmxColor<unsigned char>(255, 0, 0, 0));
    for (std::size_t i = 0; i < inContent.instances; ++i) {
        ILmxObjectInstance* instance = mgr->getObjectInstanceMgr()->createAt(-1);
        instance->setObjectName("ModelObject");
        instance->setLayer(layer->getBasicData()->getUUID());
        ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
        component->setDefinition(definition->getBasicData()->getUUID());
        // The last ownMaterial instances get a blue property of their own. With 5 instances and
        // ownMaterial 2, i = 3 and i = 4 qualify. Adding on the left avoids the unsigned
        // wrap-around of instances - ownMaterial when ownMaterial is the larger; then every
        // instance is blue.
        if (i + inContent.ownMaterial >= inContent.instances) {
            ILmxProperty* blue = component->getPropertyMgr()->createAt(-1);
            blue->getBasicData()->setName("Blue");
            blue->setDiffuse(TLmxColor<unsigned char>(0, 0, 255, 0));
        }
    }
    // True for the first view only, whichever kind it is. If the list starts with a parallel view,
    // no camera is made current.
    bool current = true;
    for (const DocView& v : inContent.views) {
        if (v.perspective) {
            ILmxCamera* camera = mgr->getCameraMgr()->createAt(-1);
            camera->getBasicData()->setName(v.name.c_str());
            if (current) camera->makeCurrent();
            camera->setPosition(v.position);
            camera->setTarget(v.target);
            camera->setRoll(0.0);
            camera->setFocal(75.0);
        } else {
            ILmxParallelView* parallel = mgr->getParallelViewMgr()->createAt(-1);
            parallel->setViewType(2);
            parallel->getBasicData()->setName(v.name.c_str());
            parallel->setPosition(v.position);
            parallel->setTarget(v.target);
            parallel->setSize(v.size);
        }
        current = false;
    }

    test::TestGeometry geometry;
    geometry.points = inContent.points;
    for (const std::vector<int>& t : inContent.triangles) {
        test::TestPolygon polygon;
        polygon.material = 0;
        // Corners are zero-based indices into the points above.
        for (const int p : t) polygon.corners.push_back(test::corner(p));
        geometry.polygons.push_back(polygon);
    }
    const std::vector<std::byte> bytes = test::writtenBytes(*mgr, geometry);
    // The length is passed explicitly because the data is binary and may hold zero bytes, at which
    // a plain C string would end.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The well-formed document the hostile ones start from. The bits of k choose the signs of a
// corner: 4 for x, 2 for y, 1 for z, so corner 5 is (100, -100, 100).
DocumentContent boxDocument() {
    DocumentContent content;
    for (int k = 0; k < 8; ++k)
        content.points.emplace_back((k & 4) ? 100.0 : -100.0, (k & 2) ? 100.0 : -100.0, (k & 1) ? 100.0 : -100.0);
    // Each side lists its corners in order around the face, counter-clockwise seen from outside.
    // Splitting along the diagonal from the first to the third keeps that direction: {0, 1, 3, 2}
    // gives {0, 1, 3} and {0, 3, 2}. Another corner order would turn faces inwards or make the two
    // halves overlap.
    const int sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& s : sides) {
        content.triangles.push_back({s[0], s[1], s[2]});
        content.triangles.push_back({s[0], s[2], s[3]});
    }
    content.views = {{"Camera", true, CLmxPoint(300, -1200, 500), CLmxPoint(0, 0, 0)},
                  {"Plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), 400.0}};
    return content;
}

// Nearly every document is the good box with one thing spoiled, so the rest of it should still
// come through. The two numbers after the content count the stray triangles and the views that are
// unusable.
std::vector<NamedDocument> hostileDocuments() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<NamedDocument> out;
    // One more triangle, from two of the box's corners to the stray point.
    for (const auto& [name, value] : {std::pair{"corner-nan", nan}, std::pair{"corner-inf", inf},
                                      std::pair{"corner-minus-inf", -inf}, std::pair{"corner-1e300", 1e300},
                                      std::pair{"corner-1e38", 1e38}}) {
        // The limit 1e39 lies just above the largest single-precision value, about 3.4e38. So 1e38
        // counts as usable, while 1e300, though finite as a double, does not. The isfinite test is
        // needed for minus infinity, which would pass the comparison alone.
        NamedDocument d{name, boxDocument(), std::isfinite(value) && value < 1e39 ? 0u : 1u, 0};
        // The box has points 0 to 7, so this one becomes index 8, used by the triangle below.
        d.content.points.emplace_back(value, 0.0, value);
        d.content.triangles.push_back({0, 1, 8});
        out.push_back(d);
    }
    {
        // The first point read is NaN, and only the stray triangle uses it.
        NamedDocument d{"first-point-nan", boxDocument(), 1, 0};
        d.content.points.insert(d.content.points.begin(), CLmxPoint(nan, nan, nan));
        // Inserting at the front moved every corner up by one, so the box's triangles must follow.
        // The stray triangle is added only afterwards; added earlier, it would be shifted too and
        // miss point 0, the NaN.
        for (std::vector<int>& t : d.content.triangles)
            for (int& p : t) ++p;
        d.content.triangles.push_back({0, 1, 2});
        out.push_back(d);
    }
    // The last two sizes are positive and finite as doubles, but in single precision 5e-324
    // becomes zero and 1e300 overflows.
    const std::vector<DocView> views = {{"Camera at NaN", true, CLmxPoint(nan, -1200, 500), CLmxPoint(0, 0, 0)},
                                        {"Camera at Inf", true, CLmxPoint(300, -inf, 500), CLmxPoint(0, 0, 0)},
                                        {"Target at NaN", true, CLmxPoint(300, -1200, 500), CLmxPoint(0, nan, 0)},
                                        {"Tiny plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), 5e-324},
                                        {"Huge plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), 1e300}};
    NamedDocument d{"bad-views", boxDocument(), 0, views.size()};
    // Appended after the box's two good views, so the document mixes both kinds and the good
    // camera stays the current one.
    d.content.views.insert(d.content.views.end(), views.begin(), views.end());
    out.push_back(d);
    NamedDocument empty{"nothing", DocumentContent{}, 0, 0};
    // One instance of a definition with no points, no triangles and no views.
    empty.content.instances = 1;
    out.push_back(empty);
    return out;
}

// The mesh is the same for every count, a wavy sheet of 12 by 18 cells with 432 triangles; only
// the number of instances grows.
DocumentContent instancesDocument(std::size_t inCount) {
    DocumentContent content;
    constexpr int kAcross = 12, kDeep = 18;
    for (int j = 0; j <= kDeep; ++j)
        for (int i = 0; i <= kAcross; ++i)
            content.points.emplace_back(i * 100.0, j * 100.0, 50.0 * std::sin(i * 0.7) * std::cos(j * 0.5));
    for (int j = 0; j < kDeep; ++j)
        for (int i = 0; i < kAcross; ++i) {
            // Points were added row by row, 13 to a row, so the cell at i = 2, j = 1 starts at 15.
            // Its triangles are {15, 16, 29} and {15, 29, 28}, sharing the diagonal from 15 to 29.
            // Changing the loop order above would break this formula.
            const int a = j * (kAcross + 1) + i;
            content.triangles.push_back({a, a + 1, a + kAcross + 2});
            content.triangles.push_back({a, a + kAcross + 2, a + kAcross + 1});
        }
    content.instances = inCount;
    // The target is the middle of the sheet, which measures 1200 by 1800.
    content.views = {{"Camera", true, CLmxPoint(-1500, -2500, 2000), CLmxPoint(600, 900, 0)}};
    return content;
}

}  // namespace LmxViewTest
