// The view tools on documents no host sends through the exporter: stray points, views no picture
// can be drawn through, a document of nothing, many instances of one definition, documents made to
// exhaust time or memory. lmx-to-gltf's files are checked here for what the glTF validator rejects
// (scripts/test-view.sh runs the validator on the same documents); lmx-render's pictures must show
// the scene whatever else is in it.
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "ViewDocuments.h"
#include "ViewTestSupport.h"

using namespace LmxViewTest;
using LmxTest::TestFolder;

namespace {

const std::string kRender = LMX_RENDER;
const std::string kToGltf = LMX_TO_GLTF;

using LmxTest::kCanLimitMemory;

/** inProgram with inArguments through bash, killed after 60 s, its address space limited to inKiB where that can be. */
ToolRun runBounded(const std::string& inProgram, std::vector<std::string> inArguments, long inKiB) {
    const std::string limit = kCanLimitMemory ? "ulimit -v " + std::to_string(inKiB) + "; " : "";
    inArguments.insert(inArguments.begin(), {"-c", limit + "exec timeout 60 \"$0\" \"$@\"", inProgram});
    return runTool("bash", inArguments);
}

std::string write(const TestFolder& folder, const std::string& name, const DocumentContent& content) {
    const std::string path = folder.file(name + ".lmx");
    LmxTest::writeBytes(path, documentBytes(content));
    return path;
}

tinygltf::Model loadGlb(const std::string& path) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromFile(&model, &err, &warn, path)) ADD_FAILURE() << path << ": " << err;
    return model;
}

std::string leftOutLines(const std::string& tool, const std::string& doc, std::size_t faces, std::size_t views) {
    std::string lines;
    if (faces > 0)
        lines += tool + ": " + doc + ": " + std::to_string(faces) + (faces == 1 ? " face" : " faces") +
                 " left out: a corner has no usable position\n";
    if (views > 0 && tool == "lmx-to-gltf")
        lines += tool + ": " + doc + ": " + std::to_string(views) + (views == 1 ? " view" : " views") +
                 " left out: no glTF camera can show it (position, target, focal length or size out of range)\n";
    return lines;
}

/** The pixels that are not the white background. */
std::vector<bool> drawn(const Picture& picture) {
    std::vector<bool> out(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.at(x, y);
            out[static_cast<std::size_t>(y) * picture.width + x] = p[0] < 250 || p[1] < 250 || p[2] < 250;
        }
    return out;
}

/** How many of the pixels drawn in inExpected are drawn in inSeen too, as a fraction. */
double kept(const std::vector<bool>& inExpected, const std::vector<bool>& inSeen) {
    long expected = 0, both = 0;
    for (std::size_t i = 0; i < inExpected.size(); ++i) {
        expected += inExpected[i];
        both += inExpected[i] && inSeen[i];
    }
    return expected == 0 ? 0.0 : static_cast<double>(both) / expected;
}

}  // namespace

TEST(HostileDocuments, LmxToGltfLeavesOutWhatNoValidFileHoldsAndSaysSo) {
    TestFolder folder;
    for (const NamedDocument& d : hostileDocuments()) {
        SCOPED_TRACE(d.name);
        const std::string doc = write(folder, d.name, d.content);
        const std::string out = folder.file(d.name + ".glb");
        const ToolRun run = runTool(kToGltf, {doc, out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, leftOutLines("lmx-to-gltf", doc, d.facesLeftOut, d.viewsLeftOut));

        const tinygltf::Model model = loadGlb(out);
        ASSERT_EQ(model.scenes.size(), 1u);
        EXPECT_EQ(model.cameras.size(), d.content.views.size() - d.viewsLeftOut);
        EXPECT_EQ(model.scenes[0].nodes.size(), model.nodes.size());
        for (const tinygltf::Accessor& a : model.accessors)
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_TRUE(std::isfinite(static_cast<float>(a.minValues.at(k))));
                EXPECT_TRUE(std::isfinite(static_cast<float>(a.maxValues.at(k))));
            }
        for (const tinygltf::Node& n : model.nodes)
            for (const double t : n.translation) EXPECT_TRUE(std::isfinite(static_cast<float>(t)));
        for (const tinygltf::Camera& c : model.cameras) {
            if (c.type == "orthographic") {
                EXPECT_GT(static_cast<float>(c.orthographic.xmag), 0.0f);
                EXPECT_TRUE(std::isfinite(static_cast<float>(c.orthographic.xmag)));
                EXPECT_GT(c.orthographic.zfar, c.orthographic.znear);
            } else {
                EXPECT_GT(c.perspective.zfar, c.perspective.znear);
                EXPECT_TRUE(std::isfinite(static_cast<float>(c.perspective.zfar)));
                EXPECT_GT(c.perspective.yfov, 0.0);
                EXPECT_LT(c.perspective.yfov, M_PI);
            }
        }
        // A node per instance that draws something (every instance of a definition that has faces
        // left), then one per camera.
        std::size_t drawing = d.content.triangles.size() > d.facesLeftOut ? d.content.instances : 0;
        for (const DocElement& e : d.content.elements) drawing += e.faces.empty() ? 0 : 1;
        EXPECT_EQ(model.nodes.size(), drawing + model.cameras.size());
        // The box's twelve triangles stay, and the stray one unless its corner fits a float.
        const std::size_t triangles = d.content.triangleCount() - d.facesLeftOut;
        std::size_t corners = 0;
        for (const tinygltf::Accessor& a : model.accessors) corners += a.count;
        EXPECT_EQ(corners, 3 * triangles);
    }
}

TEST(HostileDocuments, LmxRenderDrawsTheBoxWhateverElseIsInTheDocument) {
    TestFolder folder;
    const std::vector<std::string> size = {"--width", "320", "--height", "200", "--view", "Camera"};
    auto render = [&](const std::string& doc, const std::string& name) {
        std::vector<std::string> args = {doc, "--out", folder.file(name)};
        args.insert(args.end(), size.begin(), size.end());
        return runTool(kRender, args);
    };
    const ToolRun clean = render(write(folder, "box", boxDocument()), "box");
    ASSERT_EQ(clean.status, 0) << clean.err;
    const std::vector<bool> box = drawn(readPicture(folder.file("box/01-Camera.png")));
    ASSERT_GT(std::count(box.begin(), box.end(), true), 2000);

    for (const NamedDocument& d : hostileDocuments()) {
        if (!d.boxCamera) continue;
        SCOPED_TRACE(d.name);
        const std::string doc = write(folder, d.name, d.content);
        const ToolRun run = render(doc, d.name);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, leftOutLines("lmx-render", doc, d.facesLeftOut, 0));
        // The box as drawn alone: exactly so when the stray face is left out; a stray face that fits a
        // float is drawn too, stretching away from the box's edge.
        const std::vector<bool> seen = drawn(readPicture(folder.file(d.name + "/01-Camera.png")));
        if (d.facesLeftOut > 0) EXPECT_EQ(seen, box);
        else EXPECT_GT(kept(box, seen), 0.98);
    }
}

TEST(HostileDocuments, APictureWithNothingToDrawSaysSo) {
    TestFolder folder;
    DocumentContent views;
    for (const NamedDocument& d : hostileDocuments())
        if (d.name == "bad-views") views = d.content;
    const std::string doc = write(folder, "views", views);
    DocumentContent empty;
    empty.views = boxDocument().views;
    empty.views.push_back({"Away", true, CLmxPoint(0, -1200, 0), CLmxPoint(0, -2400, 0)});
    const std::string nothing = write(folder, "nothing", empty);

    const std::string out = folder.file("p");
    ToolRun run = runTool(kRender, {doc, "--out", out, "--width", "64", "--height", "40"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The box's own two views are drawn; each of the others is a white picture and a line.
    const std::vector<std::string> reasons = {"01-Camera.png", "", "02-Camera_at_NaN.png", "its position is not a usable point",
                                              "03-Camera_at_Inf.png", "its position is not a usable point",
                                              "04-Target_at_NaN.png", "its target is not a finite point",
                                              "05-Infinite_focal.png", "its focal length is out of range",
                                              "06-Plan.png", "", "07-Tiny_plan.png", "its size is out of range",
                                              "08-Huge_plan.png", "its size is out of range",
                                              "09-Infinite_plan.png", "its size is out of range"};
    std::string err, lines;
    for (std::size_t i = 0; i < reasons.size(); i += 2) {
        const std::string path = out + "/" + reasons[i];
        lines += path + "\n";
        const std::vector<bool> pixels = drawn(readPicture(path));
        const bool any = std::count(pixels.begin(), pixels.end(), true) > 0;
        EXPECT_EQ(any, reasons[i + 1].empty()) << path;
        if (!reasons[i + 1].empty())
            err += "lmx-render: " + path + " shows nothing: the view cannot be drawn: " + reasons[i + 1] + "\n";
    }
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, err);

    run = runTool(kRender, {nothing, "--out", out, "--width", "64", "--height", "40"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "lmx-render: " + out + "/01-Camera.png shows nothing: the document has no face to draw\n"
                       "lmx-render: " + out + "/02-Away.png shows nothing: the document has no face to draw\n"
                       "lmx-render: " + out + "/03-Plan.png shows nothing: the document has no face to draw\n");

    DocumentContent away = boxDocument();
    away.views = {{"Away", true, CLmxPoint(0, -1200, 0), CLmxPoint(0, -2400, 0)}};
    run = runTool(kRender, {write(folder, "away", away), "--out", out, "--width", "64", "--height", "40"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "lmx-render: " + out + "/01-Away.png shows nothing: no face lies in front of the view\n");
}

TEST(Instances, EveryInstanceOfADefinitionSharesItsOneCopy) {
    // 1,000 instances, the last 100 with a material of their own.
    DocumentContent content = instancesDocument(1000);
    content.ownMaterial = 100;
    TestFolder folder;
    const std::string doc = write(folder, "instances", content);
    const std::string out = folder.file("instances.glb");
    const ToolRun run = runTool(kToGltf, {doc, out});
    ASSERT_EQ(run.status, 0) << run.err;
    const tinygltf::Model model = loadGlb(out);

    // One copy of the positions; a mesh for the definition's material and one per own material,
    // all over the same accessor; a node per instance, then the camera's.
    ASSERT_EQ(model.buffers.size(), 1u);
    EXPECT_EQ(model.buffers[0].data.size(), content.triangles.size() * 3 * 3 * sizeof(float));
    ASSERT_EQ(model.accessors.size(), 1u);
    ASSERT_EQ(model.meshes.size(), 101u);
    for (const tinygltf::Mesh& mesh : model.meshes) {
        ASSERT_EQ(mesh.primitives.size(), 1u);
        EXPECT_EQ(mesh.primitives[0].attributes.at("POSITION"), 0);
    }
    EXPECT_EQ(model.materials[static_cast<std::size_t>(model.meshes[0].primitives[0].material)].name, "Red");
    EXPECT_EQ(model.materials[static_cast<std::size_t>(model.meshes[100].primitives[0].material)].name, "Blue");
    ASSERT_EQ(model.nodes.size(), 1001u);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(model.nodes[i].mesh, i < 900 ? 0 : static_cast<int>(i - 899));
    EXPECT_EQ(model.nodes[1000].camera, 0);

    // The instances stand in one place: the picture covers what one instance covers.
    DocumentContent one = instancesDocument(1);
    const ToolRun single = runTool(kRender, {write(folder, "one", one), "--out", folder.file("one"), "--width", "160", "--height", "100"});
    const ToolRun many = runTool(kRender, {doc, "--out", folder.file("many"), "--width", "160", "--height", "100"});
    ASSERT_EQ(single.status, 0) << single.err;
    ASSERT_EQ(many.status, 0) << many.err;
    const std::vector<bool> a = drawn(readPicture(folder.file("one/01-Camera.png")));
    const std::vector<bool> b = drawn(readPicture(folder.file("many/01-Camera.png")));
    EXPECT_GT(std::count(a.begin(), a.end(), true), 1000);
    EXPECT_EQ(a, b);
}

TEST(ViewTools, OutputFilesKeepTheirModeTakeLongNamesAndPrintSafely) {
    TestFolder folder;
    const std::string doc = write(folder, "box", boxDocument());

    // An existing private target stays private.
    const std::string glb = folder.file("private.glb");
    const std::string picture = folder.file("pictures/01-Camera.png");
    std::filesystem::create_directories(folder.file("pictures"));
    for (const std::string& target : {glb, picture}) {
        LmxTest::writeBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    }
    ASSERT_EQ(runTool(kToGltf, {doc, glb}).status, 0);
    ASSERT_EQ(runTool(kRender, {doc, "--out", folder.file("pictures"), "--view", "Camera", "--width", "32", "--height", "20"}).status, 0);
    for (const std::string& target : {glb, picture}) {
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << target;
        EXPECT_NE(LmxTest::readBytes(target), "old");
    }

    // A name of 250 bytes, as long as a folder takes less a few: the temporary name beside it is short.
    const std::string name = std::string(246, 'n') + ".glb";
    ToolRun run = runTool(kToGltf, {doc, folder.file(name)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file(name)));
    EXPECT_EQ(folder.list().size(), 4u) << "nothing left beside the targets";

    // A folder named with a line break and an escape prints as one line per picture.
    const std::string odd = folder.file("odd\nname\x1b[2J");
    run = runTool(kRender, {doc, "--out", odd, "--width", "32", "--height", "20"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string shown = folder.file("odd\\nname\\x1b[2J");
    EXPECT_EQ(run.out, shown + "/01-Camera.png\n" + shown + "/02-Plan.png\n");
    EXPECT_TRUE(std::filesystem::exists(odd + "/02-Plan.png"));
}

TEST(HostileDocuments, ATriangleOfNoDepthEndsWithAPictureOfNothing) {
    // Before, the depth ranges of a scene no deeper than a denormal never grew, and the tool took all
    // memory.
    TestFolder folder;
    DocumentContent flat;
    for (const NamedDocument& d : hostileDocuments())
        if (d.name == "depth-1e-318") flat = d.content;
    ASSERT_FALSE(flat.views.empty());
    flat.views.push_back({"Side", false, CLmxPoint(0, 0, 0), CLmxPoint(0, 1, 0), 1e-3});
    const std::string out = folder.file("p");
    const ToolRun run = runBounded(kRender, {write(folder, "flat", flat), "--out", out, "--width", "64", "--height", "40"},
                                   4L << 20);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "lmx-render: " + out + "/01-Camera.png shows nothing: no face lies in front of the view\n"
                       "lmx-render: " + out + "/02-Side.png shows nothing: no face lies in front of the view\n");
}

TEST(HostileDocuments, AWallShowsInTheExportersViewWhereverAStrayCornerLies) {
    // The exporter puts the target at the eye's distance from the scene's centre, so a corner far off
    // puts it far off too; the corner's face is left out, and the wall is drawn as it is without it.
    const std::vector<Box> wall = {{{0, 0, 5}, {10, 0.5, 5}, 0.8, 0.2, 0.2, 0}};
    const std::vector<HostView> views = {{"Camera", true, true, {20, -30, 12}, {20, -30, 7}, {0, 0, 1}}};
    TestFolder folder;
    auto picture = [&](const std::string& name, const std::vector<Triangle>& stray) {
        const std::string doc = folder.file(name + ".lmx");
        exportScene(wall, views, doc, stray);
        const ToolRun run = runTool(kRender, {doc, "--out", folder.file(name), "--width", "160", "--height", "100"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, stray.empty() ? "" : leftOutLines("lmx-render", doc, 1, 0));
        const ToolRun gltf = runTool(kToGltf, {doc, folder.file(name + ".glb")});
        EXPECT_EQ(gltf.status, 0) << gltf.err;
        EXPECT_EQ(loadGlb(folder.file(name + ".glb")).cameras.size(), 1u);
        return drawn(readPicture(folder.file(name + "/01-Camera.png")));
    };
    const std::vector<bool> alone = picture("alone", {});
    ASSERT_GT(std::count(alone.begin(), alone.end(), true), 1000);
    for (const double far : {1e100, 1e300}) {
        SCOPED_TRACE(far);
        const std::vector<bool> seen = picture("far", {{{-10, 0, 0}, {10, 0, 0}, {far, 0, 0}}});
        EXPECT_GT(kept(alone, seen), 0.99);
        EXPECT_GT(kept(seen, alone), 0.99);
    }
}

TEST(HostileDocuments, LmxToGltfFailsWithOneLineWhenMemoryRunsOut) {
    if (!kCanLimitMemory) GTEST_SKIP() << "needs a limit on the address space";
    // Many instances with materials of their own, converted with less and less room: each run writes
    // a whole file or fails with one line, never dies and never leaves a part of a file.
    DocumentContent content = instancesDocument(20000);
    content.ownMaterial = content.instances;
    TestFolder folder;
    const std::string doc = write(folder, "own", content);
    for (const std::string name : {"out.glb", "out.gltf"}) {
        const std::string out = folder.file(name);
        int failed = 0;
        for (long mib = 8; mib <= 200; mib += 8) {
            SCOPED_TRACE(name + " in " + std::to_string(mib) + " MiB");
            const ToolRun run = runBounded(kToGltf, {doc, out}, mib << 10);
            if (run.status == 0) continue;
            ++failed;
            ASSERT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.err, "lmx-to-gltf: " + doc + ": not enough memory\n");
            EXPECT_FALSE(std::filesystem::exists(out));
        }
        EXPECT_GT(failed, 0) << "no limit was tight enough";
        const ToolRun run = runTool(kToGltf, {doc, out});
        ASSERT_EQ(run.status, 0) << run.err;
        std::filesystem::remove(out);
    }
    EXPECT_EQ(folder.list(), std::vector<std::string>{"own.lmx"});
}
