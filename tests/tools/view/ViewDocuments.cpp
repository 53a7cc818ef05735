// See ViewDocuments.h.
#include "ViewDocuments.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "ILmxExtStorage.h"
#include "ILmxMgr.h"
#include "LmxDocTestSupport.h"
#include "LmxUuidHash.h"

namespace LmxViewTest {

using namespace KrLmx;

namespace {

/** Serves each definition's own geometry, by its identifier. */
class DefinitionStorage final : public ILmxExtStorageWriter {
public:
    // The geometry is moved in and kept for the life of the storage. emplace keeps the first
    // entry, so adding the same identifier twice leaves the earlier geometry in place.
    void add(const CLmxUUID& inDefinition, test::TestGeometry inGeometry) {
        m_geometry.emplace(inDefinition, std::move(inGeometry));
    }

    // Looks the definition up by its identifier; one that was never added gives null. The caller
    // owns the returned writer and ends it with destroy().
    IWriter* createGeometryWriter(const CLmxUUID& inId) override {
        const auto found = m_geometry.find(inId);
        return found == m_geometry.end() ? nullptr : new Writer(found->second);
    }

private:
    // Borrows its geometry from the map by reference, so the storage must outlive it. Entries of
    // an unordered_map stay put when others are added, which keeps the reference valid. The
    // destructor is private, so a writer has to be made with new and ended through destroy().
    class Writer final : public IWriter {
    public:
        explicit Writer(const test::TestGeometry& inGeometry) : m_geometry(inGeometry) {}
        void destroy() override { delete this; }
        unsigned getNbPoints() override { return static_cast<unsigned>(m_geometry.points.size()); }
        bool getPoint(CLmxPoint* outPoint, unsigned inIndex) override {
            if (inIndex >= m_geometry.points.size()) return false;
            *outPoint = m_geometry.points[inIndex];
            return true;
        }
        unsigned getNbPolygons() override { return static_cast<unsigned>(m_geometry.polygons.size()); }
        // Adds one vertex per corner to whatever outPolygon already holds, and copies just the
        // point index and the material index. When a vertex cannot be made it returns false and
        // leaves the earlier ones in the polygon.
        bool getPolygon(ILmxPolygon* outPolygon, unsigned inIndex) override {
            if (inIndex >= m_geometry.polygons.size()) return false;
            const test::TestPolygon& polygon = m_geometry.polygons[inIndex];
            for (const CLmxVertex& c : polygon.corners) {
                CLmxVertex* made = outPolygon->getVertexMgr()->createAt(-1);
                if (made == nullptr) return false;
                made->setIndex(c.getIndex());
            }
            outPolygon->setMaterialIndex(polygon.material);
            return true;
        }

    private:
        ~Writer() = default;
        const test::TestGeometry& m_geometry;
    };

    std::unordered_map<CLmxUUID, test::TestGeometry, LmxUuidHash> m_geometry;
};

// Faces refer to a property by its index in the manager, so callers must add materials in the
// order those indices count.
void addProperty(TLmxObjectMgr<ILmxProperty>* inProperties, const DocMaterial& inMaterial) {
    ILmxProperty* property = inProperties->createAt(-1);
    property->getBasicData()->setName(inMaterial.name.c_str());
    property->setDiffuse(TLmxColor<unsigned char>(inMaterial.red, inMaterial.green, inMaterial.blue, 0));
    // Zero leaves the property's transparency unset; any other value goes to all three channels
    // alike.
    if (inMaterial.transparency > 0) {
        const unsigned char t = inMaterial.transparency;
        property->setTransparency(TLmxColor<unsigned char>(t, t, t, 0));
    }
}

test::TestPolygon triangle(int a, int b, int c, int material) {
    test::TestPolygon polygon;
    polygon.material = material;
    polygon.corners = {test::corner(a), test::corner(b), test::corner(c)};
    return polygon;
}

/** The eight corners and twelve triangles of a box, of material inMaterial. */
void addBox(DocElement& ioElement, const CLmxPoint& inCentre, double inHalf, int inMaterial) {
    // Faces index the whole element's points, so the box's own numbering is shifted by what is
    // already there: after 8 earlier points its corners are 8 to 15.
    const int first = static_cast<int>(ioElement.points.size());
    // The bits of k pick the corner: 4 is the x side, 2 the y side, 1 the z side. So k = 5 gives
    // +x, -y, +z.
    for (int k = 0; k < 8; ++k)
        ioElement.points.emplace_back(inCentre.x + ((k & 4) ? inHalf : -inHalf), inCentre.y + ((k & 2) ? inHalf : -inHalf),
                                      inCentre.z + ((k & 1) ? inHalf : -inHalf));
    // Sides in the order -x, +x, -y, +y, -z, +z, with corners running anticlockwise seen from
    // outside. Changing the corner numbering above breaks this table.
    const int sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& s : sides) {
        // Each side is split along the diagonal from its first to its third corner, so both
        // triangles keep the side's winding.
        ioElement.faces.push_back({first + s[0], first + s[1], first + s[2], inMaterial});
        ioElement.faces.push_back({first + s[0], first + s[2], first + s[3], inMaterial});
    }
}

}  // namespace

// The model object's triangles count once, however many instances the document has.
std::size_t DocumentContent::triangleCount() const {
    std::size_t n = triangles.size();
    for (const DocElement& e : elements) n += e.faces.size();
    return n;
}

// Builds the model object first, then the elements, then the views, and serialises them at the
// end. Objects are tied together by identifier, and geometry stays outside the manager in the
// storage, under its definition's identifier. Both must therefore still be alive when the document
// is written.
std::string documentBytes(const DocumentContent& inContent) {
    TLmxComPtr<ILmxMgr> mgr = test::newManager();
    DefinitionStorage storage;
    ILmxLayer* layer = mgr->getLayerMgr()->createAt(-1);
    layer->getBasicData()->setName("Revit");
    ILmxLmxObjectDefinition* definition = mgr->getObjectDefinitionMgr()->createAt(-1);
    // The definition's one property, which the model's polygons name as material 0.
    addProperty(definition->getPropertyMgr(), {"Red", 255, 0, 0});
    for (std::size_t i = 0; i < inContent.instances; ++i) {
        ILmxObjectInstance* instance = mgr->getObjectInstanceMgr()->createAt(-1);
        instance->setObjectName("ModelObject");
        instance->setLayer(layer->getBasicData()->getUUID());
        ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
        component->setDefinition(definition->getBasicData()->getUUID());
        // Picks the last ownMaterial instances: with 5 instances and 2 of their own, i = 3 and i =
        // 4 pass. Adding on the left avoids the unsigned wrap that instances - ownMaterial would
        // give when ownMaterial is the larger; then every instance turns blue.
        if (i + inContent.ownMaterial >= inContent.instances) addProperty(component->getPropertyMgr(), {"Blue", 0, 0, 255});
    }
    test::TestGeometry model;
    model.points = inContent.points;
    for (const std::vector<int>& t : inContent.triangles) {
        test::TestPolygon polygon;
        polygon.material = 0;
        for (const int p : t) polygon.corners.push_back(test::corner(p));
        model.polygons.push_back(polygon);
    }
    // Added even when the model has no points, so the lookup by this identifier finds an empty
    // geometry instead of giving null.
    storage.add(definition->getBasicData()->getUUID(), std::move(model));

    // A layer per category, in the order of first use.
    std::vector<std::pair<std::string, ILmxLayer*>> categories;
    for (const DocElement& element : inContent.elements) {
        ILmxLayer* on = nullptr;
        // The list starts empty and never holds the model object's layer, so an element whose
        // category is "Revit" gets a second layer of that name.
        for (const auto& [name, made] : categories)
            if (name == element.category) on = made;
        if (on == nullptr) {
            on = mgr->getLayerMgr()->createAt(-1);
            on->getBasicData()->setName(element.category.c_str());
            categories.emplace_back(element.category, on);
        }
        ILmxLmxObjectDefinition* own = mgr->getObjectDefinitionMgr()->createAt(-1);
        ILmxObjectInstance* instance = mgr->getObjectInstanceMgr()->createAt(-1);
        instance->setObjectName(element.name.c_str());
        instance->setLayer(on->getBasicData()->getUUID());
        ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
        component->setDefinition(own->getBasicData()->getUUID());
        // The materials sit on the instance's component, not on the definition, and in list order,
        // because each face's material is an index into them.
        for (const DocMaterial& m : element.materials) addProperty(component->getPropertyMgr(), m);
        test::TestGeometry geometry;
        geometry.points = element.points;
        for (const DocFace& f : element.faces) geometry.polygons.push_back(triangle(f.a, f.b, f.c, f.material));
        storage.add(own->getBasicData()->getUUID(), std::move(geometry));
    }

    // True for the first view alone. If that one is a camera it becomes current; if it is a
    // parallel view, no camera is made current, even when one follows.
    bool current = true;
    for (const DocView& v : inContent.views) {
        if (v.perspective) {
            ILmxCamera* camera = mgr->getCameraMgr()->createAt(-1);
            camera->getBasicData()->setName(v.name.c_str());
            if (current) camera->makeCurrent();
            camera->setPosition(v.position);
            camera->setTarget(v.target);
            camera->setRoll(0.0);
            camera->setFocal(v.focal);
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

    test::CMemoryStream stream;
    // The storage is handed over here to supply the geometry, so every definition must have been
    // added to it by now.
    if (!mgr->writeDocument(&stream, &storage)) throw std::runtime_error("the document library wrote no document");
    // The explicit length keeps zero bytes, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(stream.bytes.data()), stream.bytes.size());
}

// hostileDocuments builds on this layout: the points are 0 to 7, so an appended one is 8, and the
// camera is view 0.
DocumentContent boxDocument() {
    DocumentContent content;
    for (int k = 0; k < 8; ++k)
        content.points.emplace_back((k & 4) ? 100.0 : -100.0, (k & 2) ? 100.0 : -100.0, (k & 1) ? 100.0 : -100.0);
    const int sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& s : sides) {
        content.triangles.push_back({s[0], s[1], s[2]});
        content.triangles.push_back({s[0], s[2], s[3]});
    }
    content.views = {{"Camera", true, CLmxPoint(300, -1200, 500), CLmxPoint(0, 0, 0)},
                  {"Plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), 400.0}};
    return content;
}

std::vector<NamedDocument> hostileDocuments() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<NamedDocument> out;
    // One more triangle, from two of the box's corners to the stray point.
    for (const auto& [name, value] : {std::pair{"corner-nan", nan}, std::pair{"corner-inf", inf},
                                      std::pair{"corner-minus-inf", -inf}, std::pair{"corner-1e300", 1e300},
                                      std::pair{"corner-1e38", 1e38}}) {
        // Expects one face left out for every value but 1e38. The isfinite test is needed for
        // minus infinity, which would pass the comparison by itself.
        NamedDocument d{name, boxDocument(), std::isfinite(value) && value < 1e39 ? 0u : 1u, 0, true};
        d.content.points.emplace_back(value, 0.0, value);
        d.content.triangles.push_back({0, 1, 8});
        out.push_back(d);
    }
    {
        // The first point read is NaN, and only the stray triangle uses it.
        NamedDocument d{"first-point-nan", boxDocument(), 1, 0, true};
        d.content.points.insert(d.content.points.begin(), CLmxPoint(nan, nan, nan));
        // The point put in front moves each box corner up by one, so the indices follow: triangle
        // 0, 1, 3 becomes 1, 2, 4.
        for (std::vector<int>& t : d.content.triangles)
            for (int& p : t) ++p;
        d.content.triangles.push_back({0, 1, 2});
        out.push_back(d);
    }
    // The fields are given by position, so a camera that sets its focal length must fill the
    // unused size with 0.0 first.
    const std::vector<DocView> views = {{"Camera at NaN", true, CLmxPoint(nan, -1200, 500), CLmxPoint(0, 0, 0)},
                                        {"Camera at Inf", true, CLmxPoint(300, -inf, 500), CLmxPoint(0, 0, 0)},
                                        {"Target at NaN", true, CLmxPoint(300, -1200, 500), CLmxPoint(0, nan, 0)},
                                        {"Infinite focal", true, CLmxPoint(300, -1200, 500), CLmxPoint(0, 0, 0), 0.0, inf},
                                        {"Tiny plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), 5e-324},
                                        {"Huge plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), 1e300},
                                        {"Infinite plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), inf}};
    // Each of these views is expected to be left out. They go after the box's own two, so the
    // first view is still the box's camera.
    NamedDocument d{"bad-views", boxDocument(), 0, views.size(), true};
    d.content.views.insert(d.content.views.end(), views.begin(), views.end());
    out.push_back(d);
    // The exporter's own target for a scene with a corner far off lies that far along the line of
    // sight; that corner's face is left out, and the view still looks along its line.
    for (const auto& [name, distance] : {std::pair{"target-1e102", 1e102}, std::pair{"target-1e302", 1e302}}) {
        NamedDocument far{name, boxDocument(), 1, 0, true};
        far.content.points.emplace_back(distance, 0.0, distance);
        far.content.triangles.push_back({0, 1, 8});
        DocView& camera = far.content.views[0];
        const double length = std::sqrt(300.0 * 300.0 + 1200.0 * 1200.0 + 500.0 * 500.0);
        const double scale = distance / length;
        // The box's camera looks at the origin, so its line of sight runs along minus its
        // position. A scale of 1 would give the origin again; for 1e102 the length of about 1334
        // gives a scale near 7.5e98 and a target x near -2.2e101. Squaring 1e302 overflows a
        // double, while squaring 1e102 does not.
        camera.target = CLmxPoint(camera.position.x - camera.position.x * scale, camera.position.y - camera.position.y * scale,
                                  camera.position.z - camera.position.z * scale);
        out.push_back(far);
    }
    {
        // A lens so short that its field of view rounds to 180 degrees.
        NamedDocument wide{"focal-1e-300", boxDocument(), 0, 0, true};
        wide.content.views.push_back({"Wide", true, CLmxPoint(300, -1200, 500), CLmxPoint(0, 0, 0), 0.0, 1e-300});
        out.push_back(wide);
    }
    {
        // One triangle whose depth from the eye is all but nothing (288 bytes).
        NamedDocument flat{"depth-1e-318", DocumentContent{}, 0, 0};
        // The eye stands on point 0 and looks along +y, so point 2 alone has any depth. The
        // triangle also lies in the plane z = 0 that holds the line of sight, and is seen edge on.
        flat.content.points = {CLmxPoint(0, 0, 0), CLmxPoint(1, 0, 0), CLmxPoint(0, 1e-318, 0)};
        flat.content.triangles = {{0, 1, 2}};
        flat.content.views = {{"Camera", true, CLmxPoint(0, 0, 0), CLmxPoint(0, 1, 0)}};
        out.push_back(flat);
    }
    out.push_back({"elements", elementsDocument(), 0, 0});
    NamedDocument empty{"nothing", DocumentContent{}, 0, 0};
    // The model object is still there as one instance of a definition without geometry, and there
    // are no views.
    empty.content.instances = 1;
    out.push_back(empty);
    return out;
}

DocumentContent instancesDocument(std::size_t inCount) {
    DocumentContent content;
    constexpr int kAcross = 12, kDeep = 18;
    // Both bounds are inclusive, since 12 x 18 squares need 13 x 19 = 247 points. They are stored
    // row by row with x running fastest.
    for (int j = 0; j <= kDeep; ++j)
        for (int i = 0; i <= kAcross; ++i)
            content.points.emplace_back(i * 100.0, j * 100.0, 50.0 * std::sin(i * 0.7) * std::cos(j * 0.5));
    for (int j = 0; j < kDeep; ++j)
        for (int i = 0; i < kAcross; ++i) {
            // A row holds kAcross + 1 points. For j = 1, i = 2 the square starts at 15, and its
            // other corners are 16, 29 and 28.
            const int a = j * (kAcross + 1) + i;
            content.triangles.push_back({a, a + 1, a + kAcross + 2});
            content.triangles.push_back({a, a + kAcross + 2, a + kAcross + 1});
        }
    content.instances = inCount;
    // The target is the middle of the 1200 by 1800 cm terrain.
    content.views = {{"Camera", true, CLmxPoint(-1500, -2500, 2000), CLmxPoint(600, 900, 0)}};
    return content;
}

DocumentContent elementsDocument() {
    DocumentContent content;
    const struct {
        const char* name;
        const char* category;
        DocMaterial material;
    } boxes[] = {{"Wall 1", "Walls", {"Red", 255, 0, 0}},
                 {"Wall 2", "Walls", {"Green", 0, 255, 0}},
                 {"Door", "Doors", {"Blue", 0, 0, 255}},
                 {"Window", "Windows", {"Yellow", 255, 255, 0}}};
    for (int k = 0; k < 4; ++k) {
        // Points and faces start empty and addBox fills them; the element's one material is index
        // 0, which is what addBox is given.
        DocElement element{boxes[k].name, boxes[k].category, {}, {}, {boxes[k].material}};
        addBox(element, CLmxPoint(300.0 * (k - 1.5), 0.0, 0.0), 50.0, 0);
        content.elements.push_back(element);
    }
    // The boxes reach from x = -500 to x = 500, within the plan's size of 1300.
    content.views = {{"Camera", true, CLmxPoint(0, -2500, 300), CLmxPoint(0, 0, 0)},
                     {"Plan", false, CLmxPoint(0, 0, 1000), CLmxPoint(0, 0, -1000), 1300.0}};
    return content;
}

}  // namespace LmxViewTest
