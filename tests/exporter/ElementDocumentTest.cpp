// Elements through the real document library, read back from the file: a table of element cases,
// each the calls a host makes and what the document must hold (layers, instances with their names
// and layers, each definition's points and polygons, each component's materials, the views' layers).
// Misuse is part of the table: a call that fails must change nothing, so the document is that of the
// calls that succeeded.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
// The check stands below the standard headers because __GLIBC__ is defined by the C library's own
// headers, not by the compiler. AddressSanitizer puts its own allocator in place of malloc, so
// glibc's heap figures would say nothing there. Where the macro stays undefined, the #if further
// down reads it as 0 and the memory test is left out.
#define LMX_TEST_HEAP_COUNT 1
#endif

#include "LmxDocumentReader.h"
#include "LmxExporter.h"
#include "TestFolder.h"

using namespace KrLmx;
using LmxTest::TestFolder;

namespace {

using Vertex = XCScene::Vertex;

// The scene materials every case starts with; the export appends "DEFAULT" (3), the last.
constexpr int32_t kBrick = 0;
// These values must follow the order of the AddMaterial calls in the test body, which asserts each
// returned index against its constant.
constexpr int32_t kGlass = 1;
constexpr int32_t kSteel = 2;
// The model object's component carries all four in every case, used or not, so a scene index is
// also a position in this list. An element lists just the materials it uses.
const std::vector<std::string> kAllMaterials = {"Brick", "Glass", "Steel", "DEFAULT"};

// Five distinct positions, so points merge only where a case names the same letter twice. The
// coordinates are exact in binary.
const Vertex a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0.5), e(2, 1, -0.25);

// Both numbers are local to the object: corners index its own points, and material indexes its own
// materials list. Steel is 2 in the scene but 0 in an element that uses only steel.
struct Polygon {
    std::vector<int32_t> corners;
    int32_t material;  // as the document must hold it
};

/** One instance with the definition it shows. */
struct Object {
    std::string name;
    std::string layer;
    std::vector<Vertex> points;  // host units
    std::vector<Polygon> polygons;
    std::vector<std::string> materials;  // the component's properties, by name
};

// The test adds the scene materials and two views first, then runs collect, then exports. Collect
// must therefore leave no element open, or that export would fail. Layers and objects are compared
// in order, not as sets.
struct Case {
    const char* name;
    // The folder is for a case that tries an export of its own and looks at what it left on disk.
    std::function<void(LmxExporter&, const TestFolder&)> collect;
    std::vector<std::string> layers;
    std::vector<Object> objects;  // the model object first
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

// With no arguments it describes a model object without geometry: its instance and definition are
// expected even when everything was sent inside elements.
Object model(std::vector<Vertex> points = {}, std::vector<Polygon> polygons = {}) {
    return Object{"ModelObject", "Revit", std::move(points), std::move(polygons), kAllMaterials};
}

// Each row of triangles is three vertex indexes followed by the material. The wide signed type
// lets unsigned indexes and a material such as -1 share a row, and the casts bring them back to
// the types of the call.
void mesh(LmxExporter& x, const std::vector<Vertex>& vertices, const std::vector<std::vector<int64_t>>& triangles) {
    x.BeginMesh();
    for (const Vertex& v : vertices) x.AddMeshVertex(v);
    for (const auto& t : triangles)
        x.AddMeshTriangle(static_cast<uint32_t>(t[0]), static_cast<uint32_t>(t[1]), static_cast<uint32_t>(t[2]),
                          static_cast<int32_t>(t[3]));
    x.EndMesh();
}

/** call throws std::runtime_error with exactly text. */
void fails(const std::function<void()>& call, const std::string& text) {
    // A call that doesn't throw is recorded as a failure and the case goes on. An exception that
    // isn't a std::runtime_error isn't caught here, so GoogleTest reports it and ends the test.
    try {
        call();
        ADD_FAILURE() << "no failure, expected: " << text;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), text);
    }
}

// The texts are compared whole, including the class and method that refused the call: begin and
// end are refused by the storage, the export by the exporter itself.
const std::string kNested = "XCRevitExtStorage::beginElement - an element is open (beginElement without endElement)";
const std::string kEndWithout = "XCRevitExtStorage::endElement - no element is open (endElement without beginElement)";
const std::string kExportInside = "LmxExporter::Export - an element is open (BeginElement without EndElement)";
const std::string kBeginInMesh = "XCRevitExtStorage::beginElement - a mesh is open (beginMesh without endMesh)";
const std::string kEndInMesh = "XCRevitExtStorage::endElement - a mesh is open (beginMesh without endMesh)";

// Initialised at start-up in the order of this file. The calls to model() copy kAllMaterials, and
// the rows copy the vertices, so those constants must stay defined above the table.
const Case kCases[] = {
    {"NoElement",
     [](LmxExporter& x, const TestFolder&) {
         x.AddTriangle(a, b, c, kBrick);
         // b and c are already points 1 and 2, so only d is added and the polygon reads 1, 2, 3.
         // Material -1 becomes "DEFAULT", position 3.
         x.AddTriangle(b, c, d, -1);
     },
     {"Revit"},
     {model({a, b, c, d}, {{{0, 1, 2}, kBrick}, {{1, 2, 3}, 3}})}},

    {"OneElement",
     [](LmxExporter& x, const TestFolder&) {
         x.BeginElement("Basic Wall: 200mm [1234]", "Walls");
         // Glass is used first, but the component lists materials in scene order, so brick gets
         // position 0 and glass 1.
         mesh(x, {a, b, c, d}, {{0, 1, 2, kGlass}, {1, 3, 2, kBrick}});
         x.EndElement();
     },
     {"Revit", "Walls"},
     {model(), {"Basic Wall: 200mm [1234]", "Walls", {a, b, c, d}, {{{0, 1, 2}, 1}, {{1, 3, 2}, 0}}, {"Brick", "Glass"}}}},

    {"SharedCornersAreNotMergedAcrossElements",
     [](LmxExporter& x, const TestFolder&) {
         x.AddTriangle(a, b, c, kBrick);
         x.BeginElement("Wall", "Walls");
         x.AddTriangle(a, b, c, kBrick);
         x.AddTriangle(b, d, c, kBrick);  // merges with the wall's own corners
         x.EndElement();
         x.BeginElement("Door", "Doors");
         // b, d and c are points 1, 3 and 2 of the wall, yet the door numbers them 0, 1, 2 in its
         // own definition.
         x.AddTriangle(b, d, c, kGlass);
         x.EndElement();
     },
     {"Revit", "Walls", "Doors"},
     {model({a, b, c}, {{{0, 1, 2}, kBrick}}),
      {"Wall", "Walls", {a, b, c, d}, {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}}, {"Brick"}},
      {"Door", "Doors", {b, d, c}, {{{0, 1, 2}, 0}}, {"Glass"}}}},

    {"RepeatedNamesAndCategoriesAndTheCategoryRevit",
     [](LmxExporter& x, const TestFolder&) {
         // Three elements have the same name and category, and still each must give an instance of
         // its own. Layers are reused instead: "Walls" is made once, "Revit" is the model
         // object's, and "Doors" comes third, in order of first use.
         const char* calls[][2] = {{"A", "Walls"}, {"A", "Walls"}, {"B", "Revit"}, {"C", "Doors"}, {"A", "Walls"}};
         // A different height for each element shows which geometry reached which instance, as
         // equal names couldn't.
         double z = 0;
         for (const auto& call : calls) {
             x.BeginElement(call[0], call[1]);
             x.AddTriangle({0, 0, z}, {1, 0, z}, {0, 1, z}, kSteel);
             x.EndElement();
             z += 1;
         }
     },
     {"Revit", "Walls", "Doors"},
     {model(),
      {"A", "Walls", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, 0}}, {"Steel"}},
      {"A", "Walls", {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{{0, 1, 2}, 0}}, {"Steel"}},
      {"B", "Revit", {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, {{{0, 1, 2}, 0}}, {"Steel"}},
      {"C", "Doors", {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}}, {{{0, 1, 2}, 0}}, {"Steel"}},
      {"A", "Walls", {{0, 0, 4}, {1, 0, 4}, {0, 1, 4}}, {{{0, 1, 2}, 0}}, {"Steel"}}}},

    {"EmptyElementsMakeNothing",
     [](LmxExporter& x, const TestFolder&) {
         // None of these categories may appear among the layers: a layer comes only with an
         // element that has something to show.
         x.BeginElement("nothing", "Empty");
         x.EndElement();
         x.BeginElement("vertices only", "Vertices");
         mesh(x, {a, b, c}, {});
         x.EndElement();
         x.BeginElement("every triangle dropped", "Dropped");
         // The mesh has a single vertex, so index 0 is good while 1 and 2 are out of range; that
         // is enough to drop the whole triangle, and with it the element.
         mesh(x, {d}, {{0, 1, 2, kBrick}});  // names no vertex of the mesh
         x.EndElement();
         x.BeginElement("kept", "Walls");
         x.AddTriangle(a, b, c, kGlass);
         x.EndElement();
         x.BeginElement("nothing", "Empty");
         x.EndElement();
     },
     {"Revit", "Walls"},
     {model(), {"kept", "Walls", {a, b, c}, {{{0, 1, 2}, 0}}, {"Glass"}}}},

    {"InsideAndOutsideAndMeshesEndAtTheBoundary",
     [](LmxExporter& x, const TestFolder&) {
         mesh(x, {a, b, c}, {{0, 1, 2, kBrick}});
         x.BeginElement("E", "Walls");
         // The indexes would be good in the mesh sent before the element, so only the boundary can
         // be what drops the triangle.
         x.AddMeshTriangle(0, 1, 2, kGlass);  // the model object's mesh ended: dropped
         x.AddTriangle(b, c, d, kSteel);
         // Mesh vertices merge with corners the element already has: d is its point 2 and e
         // becomes point 3, so mesh indexes 0, 1, 0 are stored as 2, 3, 2.
         mesh(x, {d, e}, {{0, 1, 0, kGlass}});
         x.EndElement();
         x.AddMeshTriangle(0, 1, 0, kGlass);  // the element's mesh ended: dropped
         // Back outside, the model object goes on with the points it had: c is found again as
         // point 2, while d and e are added as 3 and 4.
         x.AddTriangle(c, d, e, -1);
     },
     {"Revit", "Walls"},
     {model({a, b, c, d, e}, {{{0, 1, 2}, kBrick}, {{2, 3, 4}, 3}}),
      {"E", "Walls", {b, c, d, e}, {{{0, 1, 2}, 1}, {{2, 3, 2}, 0}}, {"Glass", "Steel"}}}},

    {"BatchesBelongToTheirElement",
     [](LmxExporter& x, const TestFolder&) {
         const double outside[] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
         x.AddTriangles(outside, 1, kBrick);
         x.BeginElement("Batch", "Walls");
         const double vertices[] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, d.x, d.y, d.z};
         const uint32_t triangles[] = {0, 1, 2, 1, 3, 2};
         // The batch stands for a whole mesh and leaves none open, or the EndElement below would
         // be refused.
         x.AddMesh(vertices, 4, triangles, 2, kGlass);
         const double corners[] = {b.x, b.y, b.z, d.x, d.y, d.z, e.x, e.y, e.z};
         // Loose triangles look up the mesh's points too: b and d are found as 1 and 3, and e is
         // added as 4.
         x.AddTriangles(corners, 1, kSteel);
         // The loose batch in between hasn't ended the mesh: 2, 1, 0 still mean its c, b and a.
         // Material -1 adds "DEFAULT" as the element's third property.
         x.AddMeshTriangle(2, 1, 0, -1);  // the batch's mesh, in its element
         x.EndElement();
         x.AddMeshTriangle(2, 1, 0, kBrick);  // the element's mesh ended: dropped
     },
     {"Revit", "Walls"},
     {model({a, b, c}, {{{0, 1, 2}, kBrick}}),
      {"Batch", "Walls", {a, b, c, d, e}, {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}, {{1, 3, 4}, 1}, {{2, 1, 0}, 2}},
       {"Glass", "Steel", "DEFAULT"}}}},

    {"MaterialsAreTheUsedOnesInSceneOrder",
     [](LmxExporter& x, const TestFolder&) {
         x.BeginElement("M", "Walls");
         // Steel is sent first but gets position 1, since brick, used later, precedes it in the
         // scene. Five triangles with five different material values give three properties: -1, 99
         // and -7 all end at "DEFAULT", position 2.
         x.AddTriangle(a, b, c, kSteel);
         x.AddTriangle(a, b, d, -1);  // the last material at export: "DEFAULT"
         x.AddTriangle(a, c, d, 99);  // names no material: the last, as the view tools draw it
         x.AddTriangle(b, c, d, kBrick);
         x.AddTriangle(b, c, e, -7);
         x.EndElement();
     },
     {"Revit", "Walls"},
     {model(),
      {"M", "Walls", {a, b, c, d, e},
       {{{0, 1, 2}, 1}, {{0, 1, 3}, 2}, {{0, 2, 3}, 2}, {{1, 2, 3}, 0}, {{1, 2, 4}, 2}},
       {"Brick", "Steel", "DEFAULT"}}}},

    {"MisuseFailsNamingTheStateAndChangesNothing",
     [](LmxExporter& x, const TestFolder& folder) {
         // Each refused call is followed by calls that work only if the state was left alone, so a
         // side effect would show in the document as well as in the message.
         fails([&] { x.EndElement(); }, kEndWithout);
         x.BeginElement("first", "Walls");
         x.AddTriangle(a, b, c, kBrick);
         // "first" must stay open and keep its name, and "Doors" must not become a layer.
         fails([&] { x.BeginElement("nested", "Doors"); }, kNested);
         const std::string target = folder.file("inside.lmx");
         fails([&] { x.Export(target.c_str()); }, kExportInside);
         // The refusal comes before anything is written, so not even a partial file may be there.
         EXPECT_TRUE(folder.list().empty());
         x.BeginMesh();
         x.AddMeshVertex(d);
         fails([&] { x.EndElement(); }, kEndInMesh);
         // The mesh is still open after the refused EndElement: d is its vertex 0 and e its vertex
         // 1. The element already has a, b and c, so the triangle 0, 1, 0 is stored as 3, 4, 3.
         x.AddMeshVertex(e);
         x.AddMeshTriangle(0, 1, 0, kGlass);  // still the element's mesh
         x.EndMesh();
         x.EndElement();
         fails([&] { x.EndElement(); }, kEndWithout);
         x.BeginMesh();
         x.AddMeshVertex(a);
         fails([&] { x.BeginElement("in a mesh", "Doors"); }, kBeginInMesh);
         x.AddMeshVertex(b);
         // Had the refused BeginElement taken effect, this triangle would belong to another
         // object. Its repeated corner is kept as sent: 0, 1, 1.
         x.AddMeshTriangle(0, 1, 1, kSteel);  // still the model object's mesh
         x.EndMesh();
     },
     {"Revit", "Walls"},
     {model({a, b}, {{{0, 1, 1}, kSteel}}),
      {"first", "Walls", {a, b, c, d, e}, {{{0, 1, 2}, 0}, {{3, 4, 3}, 1}}, {"Brick", "Glass"}}}},
};

// A missing identifier, or one that matches no layer, gives a text no case expects, so the
// comparison fails with something readable.
std::string layerName(const doc::Document& document, const std::optional<CLmxUUID>& id) {
    for (const doc::Layer& layer : document.layers)
        if (id && layer.uuid == *id) return layer.name.value_or("(unnamed)");
    return "(no layer)";
}

// Kept in document order, so comparing a view's list with it checks that no layer is absent,
// repeated or out of place.
std::vector<CLmxUUID> layerIds(const doc::Document& document) {
    std::vector<CLmxUUID> ids;
    for (const doc::Layer& layer : document.layers) ids.push_back(layer.uuid);
    return ids;
}

class ElementDocument : public ::testing::TestWithParam<Case> {};

// Exports a case to a real file, reads it back and compares it object by object. Counts are
// asserted before elements are indexed, so a wrong count stops the test instead of reading past an
// end.
TEST_P(ElementDocument, HoldsTheObjectsTheirGeometryMaterialsAndLayers) {
    const Case& test = GetParam();
    TestFolder folder;
    LmxExporter exporter;
    ASSERT_EQ(exporter.AddMaterial("Brick", 0.5, 0.25, 0.125, 0.0), kBrick);
    ASSERT_EQ(exporter.AddMaterial("Glass", 0.1, 0.2, 0.3, 0.6), kGlass);
    ASSERT_EQ(exporter.AddMaterial("Steel", 0.7, 0.7, 0.75, 0.0), kSteel);
    // The two views give one camera and one parallel view. They are added before any element is
    // collected, yet must list the layers that elements bring later, so the lists can be settled
    // only at export.
    exporter.AddView("3D", true, true, -1, 100, {5, -50, 2.5}, {0, -1, 0}, {0, 0, 1});
    exporter.AddView("Plan", false, false, -1, 100, {5, 0, 30}, {0, 0, 1}, {0, 1, 0});
    test.collect(exporter, folder);
    const std::string target = folder.file("elements.lmx");
    ASSERT_TRUE(exporter.Export(target.c_str()));
    const doc::Document document = doc::readDocumentFile(target);

    std::vector<std::string> layers;
    for (const doc::Layer& layer : document.layers) layers.push_back(layer.name.value_or("(unnamed)"));
    EXPECT_EQ(layers, test.layers);
    for (const doc::Camera& camera : document.cameras) EXPECT_EQ(camera.viewInfo.layers, layerIds(document));
    for (const doc::ParallelView& view : document.parallelViews) EXPECT_EQ(view.viewInfo.layers, layerIds(document));

    // One definition per instance, in the same order; the manager's own collection stays empty.
    ASSERT_EQ(document.instances.size(), test.objects.size());
    ASSERT_EQ(document.definitions.size(), test.objects.size());
    EXPECT_TRUE(document.properties.empty());
    std::map<std::string, doc::Property> modelMaterials;
    // Every case puts the model object first, and its component has all the materials, which makes
    // it the reference for the elements' copies.
    for (const doc::Property& p : document.instances[0].component.properties) modelMaterials[p.name.value_or("")] = p;
    for (size_t i = 0; i < test.objects.size(); ++i) {
        const Object& expected = test.objects[i];
        const doc::Instance& instance = document.instances[i];
        const doc::Definition& definition = document.definitions[i];
        SCOPED_TRACE("object " + std::to_string(i) + " " + expected.name);
        EXPECT_EQ(instance.objectName, expected.name);
        EXPECT_EQ(layerName(document, instance.layer), expected.layer);
        // Matching positions aren't enough: the instance must also refer to this definition by its
        // identifier.
        EXPECT_EQ(instance.component.definition, definition.uuid);
        // Materials belong to the instance's component, so the definition must carry none.
        EXPECT_TRUE(definition.properties.empty());

        ASSERT_EQ(definition.points.size(), expected.points.size());
        for (size_t p = 0; p < expected.points.size(); ++p) {
            // No tolerance is given: the stored value must be the very double this product yields.
            // For e, x is 2 * 30.48 = 60.96 and z is -0.25 * 30.48 = -7.62.
            EXPECT_EQ(definition.points[p].x, expected.points[p].x * 30.48) << "point " << p;
            EXPECT_EQ(definition.points[p].y, expected.points[p].y * 30.48) << "point " << p;
            EXPECT_EQ(definition.points[p].z, expected.points[p].z * 30.48) << "point " << p;
        }
        ASSERT_EQ(definition.polygons.size(), expected.polygons.size());
        for (size_t p = 0; p < expected.polygons.size(); ++p) {
            std::vector<int32_t> corners;
            for (const doc::Corner& corner : definition.polygons[p].corners) corners.push_back(corner.point);
            EXPECT_EQ(corners, expected.polygons[p].corners) << "polygon " << p;
            EXPECT_EQ(definition.polygons[p].material, expected.polygons[p].material) << "polygon " << p;
        }

        // Each property is a copy of the model object's of that name.
        std::vector<std::string> materials;
        for (const doc::Property& property : instance.component.properties) {
            const std::string name = property.name.value_or("");
            materials.push_back(name);
            // A name the model object lacks gets an empty property here; the comparison of the
            // whole list after the loop is what checks the names.
            const doc::Property& original = modelMaterials[name];
            EXPECT_EQ(property.diffuse, original.diffuse) << name;
            EXPECT_EQ(property.transparency, original.transparency) << name;
        }
        // The order counts as much as the names, because the polygons refer to materials by
        // position.
        EXPECT_EQ(materials, expected.materials);
    }

    // A second export of the same collection gives the same document, identifiers aside.
    const std::string again = folder.file("again.lmx");
    // The first export must leave the collection as it was. If its added "DEFAULT" stayed in the
    // scene and another were appended, the model object's component would have five properties
    // here instead of four.
    ASSERT_TRUE(exporter.Export(again.c_str()));
    const doc::Document second = doc::readDocumentFile(again);
    ASSERT_EQ(second.instances.size(), document.instances.size());
    for (size_t i = 0; i < document.instances.size(); ++i) {
        EXPECT_EQ(second.instances[i].objectName, document.instances[i].objectName);
        EXPECT_EQ(second.definitions[i].points.size(), document.definitions[i].points.size());
        EXPECT_EQ(second.instances[i].component.properties.size(), document.instances[i].component.properties.size());
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ElementDocument, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ElementViews, FrameTheElementsAsTheyFrameTheSameTrianglesOutsideAny) {
    // The same triangles sent outside any element, all in elements, and split between both: the
    // views' targets and sizes come from the box of everything, so all three agree.
    const Vertex corners[][3] = {{{-3, 2, 0}, {4, 2, 0}, {4, 9, 1}}, {{0, -5, 2}, {1, -5, 2}, {1, 0, 7.5}},
                                 {{2, 2, -4}, {3, 2, -4}, {2, 3, -4}}};
    // Triangles numbered elementsFrom and above each get an element of their own. So 3 sends all
    // of them outside, 0 puts all in elements, and 1 and 2 mix both.
    const auto exportWith = [&](int elementsFrom, const TestFolder& folder) {
        LmxExporter exporter;
        EXPECT_TRUE(exporter.IsEmpty());
        exporter.AddView("3D", true, true, -1, 100, {5, -50, 2.5}, {0.3, -1, 0.2}, {0, 0, 1});
        exporter.AddView("Side", false, false, -1, 100, {-40, 0, 5}, {1, 0.1, 0}, {0, 0, 1});
        for (int t = 0; t < 3; ++t) {
            if (t >= elementsFrom) exporter.BeginElement(("element " + std::to_string(t)).c_str(), "Walls");
            exporter.AddTriangle(corners[t][0], corners[t][1], corners[t][2], -1);
            if (t >= elementsFrom) exporter.EndElement();
        }
        EXPECT_FALSE(exporter.IsEmpty());
        // The number in the name keeps the exports apart in the shared folder.
        const std::string target = folder.file("views-" + std::to_string(elementsFrom) + ".lmx");
        EXPECT_TRUE(exporter.Export(target.c_str()));
        // Only the views are compared, so the reader is asked for no more than counts of the
        // geometry.
        return doc::readDocumentFile(target, doc::ReadGeometry::eCountsOnly);
    };
    TestFolder folder;
    const doc::Document outside = exportWith(3, folder);
    for (int elementsFrom : {0, 1, 2}) {
        SCOPED_TRACE(elementsFrom);
        const doc::Document document = exportWith(elementsFrom, folder);
        ASSERT_EQ(document.cameras.size(), 1u);
        ASSERT_EQ(document.parallelViews.size(), 1u);
        for (const auto& [got, want] : {std::pair(*document.cameras[0].target, *outside.cameras[0].target),
                                        std::pair(*document.parallelViews[0].target, *outside.parallelViews[0].target)}) {
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.z, want.z);
        }
        // The size belongs to the parallel view alone and the roll to the camera, so each is
        // checked on its own kind.
        EXPECT_EQ(document.parallelViews[0].size, outside.parallelViews[0].size);
        EXPECT_EQ(document.cameras[0].roll, outside.cameras[0].roll);
    }
}

TEST(ElementViews, AnElementOfOneDegenerateTriangleLeavesTheScenesEmpty) {
    // Each of the model object's and the elements' geometry is judged as one scene, by the rule
    // without elements: fewer than 3 vertices or no face is empty.
    LmxExporter exporter;
    exporter.BeginElement("point", "Walls");
    // The three corners merge into one vertex: there is a face, but too few vertices.
    exporter.AddTriangle(a, a, a, -1);
    EXPECT_TRUE(exporter.IsEmpty());
    exporter.EndElement();
    // The model object now has 2 vertices and the element 1. Counted together they would make 3
    // vertices and 2 faces, which isn't empty, so the answer shows that the two are judged apart.
    exporter.AddTriangle(b, c, c, -1);
    EXPECT_TRUE(exporter.IsEmpty());
    exporter.BeginElement("triangle", "Walls");
    exporter.AddTriangle(b, c, d, -1);
    EXPECT_FALSE(exporter.IsEmpty());  // inside the element already
}

#if LMX_TEST_HEAP_COUNT
// Compares the exporter's own count of its memory with the growth of the process heap, at three
// moments: almost empty, with 20,000 elements, and after an export.
TEST(ElementMemory, HeldBytesFollowWhatTheHeapGaveItAndAnExportGivesItsShareBack) {
    const auto heapBytes = [] {
        const struct mallinfo2 info = mallinfo2();
        // Large blocks are mapped by malloc outside its arenas and counted in hblkhd alone, so the
        // big arrays would be missed without it.
        return info.uordblks + info.hblkhd;
    };
    const size_t before = heapBytes();
    // Made on the heap, after the first reading, so that the object itself is part of the growth
    // as well.
    auto exporter = std::make_unique<LmxExporter>();
    const auto expectHeld = [&](const char* what) {
        SCOPED_TRACE(what);
        const double taken = static_cast<double>(heapBytes() - before);
        // The 2 percent leaves room for the allocator's overhead on large totals, and the fixed
        // 4096 bytes for the first check, where the total is small.
        EXPECT_NEAR(static_cast<double>(exporter->HeldBytes()), taken, 0.02 * taken + 4096.0);
    };
    exporter->AddMaterial("Brick", 0.5, 0.25, 0.125, 0.0);
    exporter->AddMaterial("DEFAULT", 0.5, 0.5, 0.5, 0.0);  // so that the export adds no material
    exporter->AddTriangle(a, b, c, -1);
    expectHeld("the model object");
    // Too long to be stored inside a std::string, so every kept name costs a heap block that the
    // count has to include.
    const std::string longName(200, 'n');
    for (int i = 0; i < 20000; ++i) {
        // The names all differ while the categories repeat every 50 elements, so names make up
        // most of the text held.
        exporter->BeginElement((longName + std::to_string(i)).c_str(), ("category " + std::to_string(i % 50)).c_str());
        exporter->AddTriangle({i * 1.0, 0, 0}, {i * 1.0, 1, 0}, {i * 1.0, 0, 1}, 0);
        exporter->EndElement();
        exporter->BeginElement("empty", "empty");  // leaves nothing
        exporter->EndElement();
    }
    expectHeld("20,000 elements");
    const size_t held = exporter->HeldBytes();
    TestFolder folder;
    ASSERT_TRUE(exporter->Export(folder.file("memory.lmx").c_str()));
    // The exporter's own figure must be exactly the same; the check below then shows that the heap
    // got back what the export had used.
    EXPECT_EQ(exporter->HeldBytes(), held);
    expectHeld("after the export");
}
#endif

}  // namespace
