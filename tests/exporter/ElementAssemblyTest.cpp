// The element phase against the document library's double: where it runs among the phases, what it
// asks of the library for each element, and which geometry each definition's writer serves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeLmxDoc.h"
#include "LmxExporter.h"
#include "TestFolder.h"

using namespace KrLmx;
using LmxTest::TestFolder;

namespace {

// Collects a small scene before each test: one triangle outside any element, a "Wall" of two glass
// triangles, a "Roof" whose category and material need special treatment, a sun study and one
// view. The first test exports it and reads the double's log and the manager it left behind; the
// second drives the exporter's storage directly, with a manager of its own. Both rest on the
// counts collected here, so a change in SetUp changes their expected numbers.
class ElementAssembly : public ::testing::Test {
protected:
    // The roof's category is the name of the layer the model object uses, so it must add no layer;
    // its material -1 has to be resolved by the export.
    void SetUp() override {
        LmxFake::reset();
        const int32_t brick = exporter.AddMaterial("Brick", 0.5, 0.25, 0.125, 0.0);
        const int32_t glass = exporter.AddMaterial("Glass", 0.1, 0.2, 0.3, 0.6);
        exporter.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, brick);
        exporter.BeginElement("Wall", "Walls");
        exporter.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, glass);
        exporter.AddTriangle({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, glass);
        exporter.EndElement();
        exporter.BeginElement("Roof", "Revit");
        exporter.AddTriangle({0, 0, 3}, {1, 0, 3}, {0, 1, 4}, -1);
        exporter.EndElement();
        exporter.AddHeliodon("Noon", 0.8, 0.1, 1.0);
        exporter.AddView("Front", true, true, 0, 100, {0, -10, 5}, {0, 1, 0}, {0, 0, 1});
    }
    // The check for misuse has to read the double's record before the reset that follows it.
    void TearDown() override {
        EXPECT_TRUE(LmxFake::misuse().empty());
        LmxFake::reset();
    }

    LmxExporter exporter;
    TestFolder folder;
};

TEST_F(ElementAssembly, ComesAfterTheMaterialsAndBeforeTheSunAndMakesEachElementInTurn) {
    ASSERT_TRUE(exporter.Export(folder.file("fake.lmx").c_str()));
    const LmxFake::FakeMgr& mgr = LmxFake::lastManager();
    EXPECT_TRUE(LmxFake::containsInOrder(
        mgr.log(), {"instances[0].component.properties.createAt(-1)", "getPropertyMgr()",  // the material phase
                    "layers.createAt(-1)", "layers[1].setName(Walls)", "definitions.createAt(-1)",
                    "instances.createAt(-1)", "instances[1].setLayer(layers[1])", "instances[1].setObjectName(Wall)",
                    "instances[1].component.setDefinition(definitions[1])",
                    "instances[1].component.properties.createAt(-1)", "definitions.createAt(-1)",
                    "instances.createAt(-1)", "instances[2].setLayer(layers[0])", "instances[2].setObjectName(Roof)",
                    "instances[2].component.setDefinition(definitions[2])", "getHeliodonMgr()", "getCameraMgr()"}));
    // The model object's layer is 0 and "Walls" is 1.
    ASSERT_EQ(mgr.layers.size(), 2);  // "Revit" holds the roof
    ASSERT_EQ(mgr.cameras.size(), 1);
    ASSERT_EQ(mgr.cameras.at(0).viewInfo.layers.size(), 2);
    EXPECT_EQ(mgr.cameras.at(0).viewInfo.layers.at(0), mgr.layers.at(0).uuid());
    EXPECT_EQ(mgr.cameras.at(0).viewInfo.layers.at(1), mgr.layers.at(1).uuid());

    // Each writer served its own definition's geometry; the roof's face had no material, the last.
    ASSERT_EQ(mgr.definitions.size(), 3);
    // The wall sends six corners, two of them repeated along the shared edge, so its definition
    // holds 6 - 2 = 4 points for 2 polygons.
    const std::vector<size_t> points = {3, 4, 3}, polygons = {1, 2, 1};
    // The indexes are positions in each component's own properties: glass is scene material 1, yet
    // 0 in the wall, which uses nothing else.
    const std::vector<int> firstMaterial = {0, 0, 0};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(mgr.definitions.at(d).points.size(), points[d]);
        ASSERT_EQ(mgr.definitions.at(d).polygons.size(), polygons[d]);
        EXPECT_EQ(mgr.definitions.at(d).polygons[0].materialIndex, firstMaterial[d]);
    }
    // The roof's third corner has height 4, so the point must be 121.92; the same product on both
    // sides allows an exact comparison.
    EXPECT_EQ(mgr.definitions.at(2).points[2].z, 4 * 30.48);
    ASSERT_EQ(mgr.instances.at(2).component.properties.size(), 1);
    EXPECT_EQ(mgr.instances.at(2).component.properties.at(0).name(), "DEFAULT");
}

TEST_F(ElementAssembly, AWriterForAnyOtherIdentifierServesTheModelObject) {
    // As before elements: the library may ask with an identifier of its own.
    LmxFake::reset();
    ILmxMgr* raw = nullptr;
    newLmxMgr(&raw, eVersionLMX50, nullptr);
    LmxFake::FakeMgr& mgr = LmxFake::lastManager();
    XCRevitExtStorage& storage = exporter.storage();
    // The element's definition exists in the manager only once the storage is initialised, so its
    // identifier can be read only after this.
    storage.initialise(&mgr);
    ILmxExtStorageWriter& writers = storage;
    const CLmxUUID elementId = mgr.definitions.at(1).uuid();
    // An identifier the storage didn't hand out and a default one both get the model object's
    // counts, 3 points and 1 polygon; the wall's own gets 4 and 2.
    for (const CLmxUUID& id : {CLmxUUID{{7, 7, 7, 7}}, elementId, CLmxUUID{}}) {
        ILmxExtStorageWriter::IWriter* writer = writers.createGeometryWriter(id);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->getNbPoints(), id == elementId ? 4u : 3u);
        EXPECT_EQ(writer->getNbPolygons(), id == elementId ? 2u : 1u);
        // Each writer is given back through its own destroy(), before the storage ends the export.
        writer->destroy();
    }
    // The storage was set up with this manager, so it lets go before the manager is released.
    storage.endExport();
    raw->Release();
}

}  // namespace
