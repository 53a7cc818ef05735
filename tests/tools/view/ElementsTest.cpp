// Elements as the exporter writes them: a definition and an instance per element, on a layer per
// category, each component carrying the properties its polygons use. lmx-to-gltf writes a node per
// instance, named by it, with its category; lmx-render draws every instance; lmx-inspect prints
// every one.
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "ViewDocuments.h"
#include "ViewTestSupport.h"

using namespace LmxViewTest;
using LmxTest::TestFolder;

namespace {

// Element i has its name here, its category in kCategories and its colour in the tests' own
// tables, all at the same index. The order has to follow that of elementsDocument().
const std::vector<std::string> kNames = {"Wall 1", "Wall 2", "Door", "Window"};
// Two elements share "Walls", so four elements need just three category layers.
const std::vector<std::string> kCategories = {"Walls", "Walls", "Doors", "Windows"};

// Saves the sample document in the test's folder and returns its path, so the folder has to
// outlive each use of the path.
std::string writeElements(const TestFolder& folder) {
    const std::string path = folder.file("elements.lmx");
    LmxTest::writeBytes(path, documentBytes(elementsDocument()));
    return path;
}

}  // namespace

TEST(Elements, LmxToGltfWritesANamedNodePerInstanceWithItsCategory) {
    TestFolder folder;
    const std::string doc = writeElements(folder);
    // Red, green, blue and yellow in the order of kNames. The components are all 0 or 1, which
    // lets the material's colour be compared exactly below.
    const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (const std::string name : {"elements.glb", "elements.gltf"}) {
        SCOPED_TRACE(name);
        const ToolRun run = runTool(LMX_TO_GLTF, {doc, folder.file(name)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string err, warn;
        ASSERT_TRUE(name.ends_with(".glb") ? loader.LoadBinaryFromFile(&model, &err, &warn, folder.file(name))
                                           : loader.LoadASCIIFromFile(&model, &err, &warn, folder.file(name)))
            << err;

        // The model object draws nothing and gets no node; each element its node and its mesh, then the views.
        ASSERT_EQ(model.nodes.size(), kNames.size() + 2);
        // Mesh i belongs to node i, and the loop relies on that when it indexes both lists; hence
        // ASSERT on the sizes, which stops before an index could run past the end.
        ASSERT_EQ(model.meshes.size(), kNames.size());
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            SCOPED_TRACE(kNames[i]);
            const tinygltf::Node& node = model.nodes[i];
            EXPECT_EQ(node.name, kNames[i]);
            ASSERT_TRUE(node.extras.IsObject());
            ASSERT_TRUE(node.extras.Has("category"));
            EXPECT_EQ(node.extras.Get("category").Get<std::string>(), kCategories[i]);
            ASSERT_EQ(node.mesh, static_cast<int>(i));
            const tinygltf::Mesh& mesh = model.meshes[i];
            EXPECT_EQ(mesh.name, kNames[i]);
            ASSERT_EQ(mesh.primitives.size(), 1u);
            // Twelve triangles with three corners each make 36 positions, although the element's
            // definition holds 8 points: corners are not shared between triangles here.
            EXPECT_EQ(model.accessors[static_cast<std::size_t>(mesh.primitives[0].attributes.at("POSITION"))].count, 36u);
            const std::vector<double>& colour =
                model.materials[static_cast<std::size_t>(mesh.primitives[0].material)].pbrMetallicRoughness.baseColorFactor;
            EXPECT_EQ(colour, (std::vector<double>{colours[i][0], colours[i][1], colours[i][2], 1.0}));
        }
        // The nodes after the elements are the two views. Each refers to a camera, which tinygltf
        // would give as -1 if absent, and carries no category.
        for (std::size_t i = kNames.size(); i < model.nodes.size(); ++i) {
            EXPECT_GE(model.nodes[i].camera, 0);
            EXPECT_FALSE(model.nodes[i].extras.IsObject());
        }
    }
}

// Identifies the elements in each picture by colour and compares their mean x, so the test depends
// on their order from left to right and not on exact pixels.
TEST(Elements, LmxRenderDrawsEveryInstance) {
    TestFolder folder;
    const std::string doc = writeElements(folder);
    const ToolRun run = runTool(LMX_RENDER, {doc, "--out", folder.file("p"), "--width", "320", "--height", "180"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::string name : {"01-Camera.png", "02-Plan.png"}) {
        SCOPED_TRACE(name);
        const Picture picture = readPicture(folder.file("p/" + name));
        // Each element in its colour, from left to right as they stand along x.
        std::vector<double> sumX(4, 0.0);
        std::vector<long> count(4, 0);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (const int h = hueOf(picture.at(x, y)); h >= 0) {
                    // The hue is the element's index, 0 to 3, and serves directly as the index
                    // into both sums. Pixels with a negative hue belong to no element and are
                    // passed over.
                    sumX[h] += x;
                    ++count[h];
                }
        for (int h = 0; h < 4; ++h) {
            // An ASSERT, because the means below divide by this count: an element that was not
            // drawn ends the test here before a division by zero.
            ASSERT_GT(count[h], 100) << "element " << h;
            if (h > 0) {
                EXPECT_LT(sumX[h - 1] / count[h - 1], sumX[h] / count[h]) << "element " << h;
            }
        }
    }
}

TEST(Elements, LmxInspectPrintsEveryInstanceOnItsLayer) {
    TestFolder folder;
    const ToolRun run = runTool(LMX_INSPECT, {writeElements(folder)});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);

    // Instances name their layer by identifier, so the map resolves it to a name. The vector
    // beside it keeps the document's order, which a map sorted by identifier would lose.
    std::map<std::string, std::string> layerName;
    std::vector<std::string> layers;
    for (const auto& l : json["layers"]) {
        layerName[l["uuid"].get<std::string>()] = l["name"].get<std::string>();
        layers.push_back(l["name"].get<std::string>());
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"Revit", "Walls", "Doors", "Windows"}));
    std::map<std::string, nlohmann::json> definition;
    for (const auto& d : json["definitions"]) definition[d["uuid"].get<std::string>()] = d;
    // The four elements and the model object. As the map is keyed by identifier, a size of 5 also
    // shows that no two definitions share one.
    ASSERT_EQ(definition.size(), 5u);

    const auto& instances = json["instances"];
    ASSERT_EQ(instances.size(), 5u);
    EXPECT_EQ(instances[0]["objectName"], "ModelObject");
    EXPECT_EQ(layerName[instances[0]["layer"].get<std::string>()], "Revit");
    // The model object's definition is present but empty, which is why it gets no node in the glTF
    // model.
    EXPECT_EQ(definition[instances[0]["component"]["definition"].get<std::string>()]["pointCount"], 0);
    const std::vector<std::string> colours = {"Red", "Green", "Blue", "Yellow"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        SCOPED_TRACE(kNames[i]);
        // Instance 0 is the model object, so element i is found at i + 1.
        const auto& instance = instances[i + 1];
        EXPECT_EQ(instance["objectName"], kNames[i]);
        EXPECT_EQ(layerName[instance["layer"].get<std::string>()], kCategories[i]);
        const auto& own = definition[instance["component"]["definition"].get<std::string>()];
        EXPECT_EQ(own["pointCount"], 8);
        ASSERT_EQ(own["polygons"].size(), 12u);
        // The material is an index into the component's own properties, not into a list for the
        // whole document. Each component carries one property, so its polygons all say 0 and still
        // differ in colour between elements.
        for (const auto& polygon : own["polygons"]) EXPECT_EQ(polygon["material"], 0);
        ASSERT_EQ(instance["component"]["properties"].size(), 1u);
        EXPECT_EQ(instance["component"]["properties"][0]["name"], colours[i]);
    }
}
