// The first export from end to end: triangles and meshes go in, the real document library writes
// the file, and the reader (and lmx-inspect) show the skeleton and every point and polygon.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "LmxExporter.h"
#include "LmxDocumentReader.h"
#include "ChildProcess.h"
#include "TestFolder.h"

#include <nlohmann/json.hpp>

using namespace KrLmx;
using LmxTest::TestFolder;

namespace {

struct Triangle {
    XCScene::Vertex a, b, c;
    int32_t material;
};

// GoogleTest builds a new fixture object for each test, so each one starts from this same scene
// and its own folder. The scene holds four triangles over seven distinct points; expectedPoints()
// and expectedPolygons() spell out by hand what it must export to, so a change in SetUp() has to
// be repeated there.
class ExportEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        brick = exporter.AddMaterial("Brick", 0.5, 0.25, 0.125, 0.0);
        glass = exporter.AddMaterial("Glass", 0.1, 0.2, 0.3, 0.6);
        exporter.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, brick);
        // Only (1, 1, 0.5) is new here and becomes point 3; the other two corners weld to points 1
        // and 2 of the first triangle.
        exporter.AddTriangle({1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}, -1);
        // A mesh sharing one vertex with the free triangles: local 0 is the earlier (1, 0, 0).
        exporter.BeginMesh();
        for (const XCScene::Vertex& v : {XCScene::Vertex(1, 0, 0), XCScene::Vertex(2, 0, 0),
                                         XCScene::Vertex(2, 1, -1.25), XCScene::Vertex(-3.5, 1e-3, 100)})
            exporter.AddMeshVertex(v);
        // Mesh triangles use indices local to the mesh. Local 0 resolves to scene point 1 and
        // locals 1, 2, 3 to points 4, 5, 6, so this triangle comes out as {1, 4, 5} and the next
        // as {1, 5, 6}.
        exporter.AddMeshTriangle(0, 1, 2, glass);
        exporter.AddMeshTriangle(0, 2, 3, -1);
        exporter.EndMesh();
    }

    /** The points and polygons that must come out, in scene order. */
    static std::vector<XCScene::Vertex> expectedPoints() {
        // Points stand in the order they were first added, with repeats left out. The corner
        // indices in expectedPolygons() refer to positions in this list.
        return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5}, {2, 0, 0}, {2, 1, -1.25}, {-3.5, 1e-3, 100}};
    }
    struct ExpectedPolygon {
        std::vector<int32_t> corners;
        int32_t material;  // -1: the last material
    };
    // Not static, unlike expectedPoints(), because it reads the material indices that SetUp()
    // stored in the fixture.
    std::vector<ExpectedPolygon> expectedPolygons() const {
        return {{{0, 1, 2}, brick}, {{1, 3, 2}, -1}, {{1, 4, 5}, glass}, {{1, 5, 6}, -1}};
    }

    LmxExporter exporter;
    TestFolder folder;
    int32_t brick = -1;
    int32_t glass = -1;
};

// Checks the parts that don't depend on the geometry, so an empty scene passes it too. It returns
// void because the ASSERT macros leave through a plain return.
void expectSkeleton(const doc::Document& document) {
    ASSERT_EQ(document.definitions.size(), 1u);
    ASSERT_EQ(document.instances.size(), 1u);
    ASSERT_EQ(document.layers.size(), 1u);
    const doc::Instance& instance = document.instances[0];
    EXPECT_EQ(instance.objectName, "ModelObject");
    EXPECT_EQ(document.layers[0].name, "Revit");
    // Identifiers are random per document, so a reference can only be checked against the
    // identifier of the object it should name, not against a fixed value.
    EXPECT_EQ(instance.layer, document.layers[0].uuid);
    EXPECT_EQ(instance.component.definition, document.definitions[0].uuid);
}

}  // namespace

TEST_F(ExportEndToEnd, TheFileHoldsTheSkeletonAndEveryPointAndPolygon) {
    const std::string target = folder.file("model.lmx");
    ASSERT_TRUE(exporter.Export(target.c_str()));
    // The folder holds the target and nothing else, so a successful export leaves no temporary
    // behind.
    EXPECT_EQ(folder.list(), std::vector<std::string>{"model.lmx"});

    const doc::Document document = doc::readDocumentFile(target);
    EXPECT_EQ(document.version, 50u);
    expectSkeleton(document);

    const doc::Definition& definition = document.definitions[0];
    const std::vector<XCScene::Vertex> points = expectedPoints();
    ASSERT_EQ(definition.pointCount, points.size());
    // The stated count and the list actually read are checked separately; the loop below indexes
    // the list by the expected size and needs both to match.
    ASSERT_EQ(definition.points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // Coordinates are written multiplied by 30.48, so (2, 1, -1.25) becomes (60.96, 30.48,
        // -38.1). EXPECT_EQ on doubles is exact: the expected value must be formed by the same
        // single multiplication, with no tolerance to hide a different rounding.
        EXPECT_EQ(definition.points[i].x, points[i].x * 30.48);
        EXPECT_EQ(definition.points[i].y, points[i].y * 30.48);
        EXPECT_EQ(definition.points[i].z, points[i].z * 30.48);
    }

    // Must be read after Export(), which appends a "DEFAULT" material to the scene. With Brick and
    // Glass that makes three, so a triangle given -1 is expected to carry index 2.
    const uint32_t materialCount = exporter.storage().scene().materialCount();
    const std::vector<ExpectedPolygon> polygons = expectedPolygons();
    ASSERT_EQ(definition.polygonCount, polygons.size());
    ASSERT_EQ(definition.polygons.size(), polygons.size());
    for (size_t i = 0; i < polygons.size(); ++i) {
        SCOPED_TRACE(i);
        const doc::Polygon& polygon = definition.polygons[i];
        ASSERT_EQ(polygon.corners.size(), polygons[i].corners.size());
        for (size_t k = 0; k < polygon.corners.size(); ++k) {
            EXPECT_EQ(polygon.corners[k].point, polygons[i].corners[k]);
            EXPECT_FALSE(polygon.corners[k].hasUV());
        }
        const int32_t material =
            polygons[i].material == -1 ? static_cast<int32_t>(materialCount) - 1 : polygons[i].material;
        EXPECT_EQ(polygon.material, material);
    }
}

// Both files come from one exporter, so this also shows that exporting does not use up or alter
// the collected scene. Whole files can't be compared byte for byte because their identifiers
// differ; the contents are compared instead.
TEST_F(ExportEndToEnd, AnExistingTargetIsReplacedAndTwoExportsGiveTheSameDocument) {
    const std::string first = folder.file("first.lmx");
    const std::string second = folder.file("second.lmx");
    LmxTest::writeBytes(first, "an older file\n");
    ASSERT_TRUE(exporter.Export(first.c_str()));
    ASSERT_TRUE(exporter.Export(second.c_str()));
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"first.lmx", "second.lmx"}));

    const doc::Document a = doc::readDocumentFile(first);
    const doc::Document b = doc::readDocumentFile(second);
    expectSkeleton(a);
    expectSkeleton(b);
    const doc::Definition& da = a.definitions[0];
    const doc::Definition& db = b.definitions[0];
    ASSERT_EQ(da.points.size(), db.points.size());
    for (size_t i = 0; i < da.points.size(); ++i) {
        EXPECT_EQ(da.points[i].x, db.points[i].x);
        EXPECT_EQ(da.points[i].y, db.points[i].y);
        EXPECT_EQ(da.points[i].z, db.points[i].z);
    }
    ASSERT_EQ(da.polygons.size(), db.polygons.size());
    for (size_t i = 0; i < da.polygons.size(); ++i) {
        EXPECT_EQ(da.polygons[i].material, db.polygons[i].material);
        ASSERT_EQ(da.polygons[i].corners.size(), db.polygons[i].corners.size());
        for (size_t k = 0; k < da.polygons[i].corners.size(); ++k)
            EXPECT_EQ(da.polygons[i].corners[k].point, db.polygons[i].corners[k].point);
    }
    // Equal counts show that the second export reuses the "DEFAULT" material added by the first
    // instead of appending another.
    EXPECT_EQ(a.instances[0].component.properties.size(), b.instances[0].component.properties.size());
    EXPECT_EQ(a.heliodons.size(), b.heliodons.size());
    EXPECT_EQ(a.cameras.size() + a.parallelViews.size(), b.cameras.size() + b.parallelViews.size());
}

TEST_F(ExportEndToEnd, AnEmptyExporterStillWritesADocument) {
    // A local exporter is used because the fixture's own has already been filled by SetUp().
    LmxExporter empty;
    const std::string target = folder.file("empty.lmx");
    ASSERT_TRUE(empty.Export(target.c_str()));
    const doc::Document document = doc::readDocumentFile(target);
    expectSkeleton(document);
    EXPECT_EQ(document.definitions[0].pointCount, 0u);
    EXPECT_EQ(document.definitions[0].polygonCount, 0u);
}

// Checks the same document through the inspector's JSON output, run as a separate process, so the
// tool's field names and number formatting are covered as well.
TEST_F(ExportEndToEnd, LmxInspectShowsTheExportedDocument) {
    const std::string target = folder.file("model.lmx");
    ASSERT_TRUE(exporter.Export(target.c_str()));

    const LmxTest::ToolRun run = LmxTest::runTool(LmxTest::builtProgram(LMX_INSPECT), {target});
    // The tool's error output is attached, since without it a non-zero status would say nothing
    // about the cause.
    ASSERT_EQ(run.status, 0) << run.err;

    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json["layers"].size(), 1u);
    ASSERT_EQ(json["definitions"].size(), 1u);
    ASSERT_EQ(json["instances"].size(), 1u);
    EXPECT_EQ(json["layers"][0]["name"], "Revit");
    const nlohmann::json& instance = json["instances"][0];
    EXPECT_EQ(instance["objectName"], "ModelObject");
    EXPECT_EQ(instance["layer"], json["layers"][0]["uuid"]);
    EXPECT_EQ(instance["component"]["definition"], json["definitions"][0]["uuid"]);

    const nlohmann::json& definition = json["definitions"][0];
    const std::vector<XCScene::Vertex> points = expectedPoints();
    ASSERT_EQ(definition["pointCount"], points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Exact equality holds only if the tool prints enough digits for a double to survive the
        // trip through text.
        EXPECT_EQ(definition["points"][i][0].get<double>(), points[i].x * 30.48);
        EXPECT_EQ(definition["points"][i][2].get<double>(), points[i].z * 30.48);
    }
    const std::vector<ExpectedPolygon> polygons = expectedPolygons();
    ASSERT_EQ(definition["polygonCount"], polygons.size());
    for (size_t i = 0; i < polygons.size(); ++i) {
        const nlohmann::json& corners = definition["polygons"][i]["corners"];
        ASSERT_EQ(corners.size(), polygons[i].corners.size());
        for (size_t k = 0; k < corners.size(); ++k) {
            EXPECT_EQ(corners[k]["point"], polygons[i].corners[k]);
            // A corner without texture coordinates is shown as an explicit null.
            EXPECT_TRUE(corners[k]["uv"].is_null());
        }
    }
}
