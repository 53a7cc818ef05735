// lmx-render's pictures checked by what they must show. Boxes and views are given as a host gives
// them (feet; eye, view direction pointing back to the eye, up); where each box must appear is worked
// out here from those inputs alone: a pinhole of focal length 75 mm on a film 24 mm high for
// cameras, and for parallel views a square of the exporter's size spanning the picture's shorter side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "ViewTestSupport.h"

using namespace LmxViewTest;
using LmxTest::TestFolder;

namespace {

struct V {
    double x, y, z;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V unit(V a) { return a * (1.0 / std::sqrt(dot(a, a))); }
V asV(const Vertex& v) { return {v.x, v.y, v.z}; }

/** The host view's axes: the line of sight, up made perpendicular to it, and right. */
struct Axes {
    V sight, up, right;
};
Axes axesOf(const HostView& view) {
    Axes a;
    a.sight = unit(asV(view.direction) * -1.0);
    const V up = asV(view.up);
    a.up = unit(up - a.sight * dot(up, a.sight));
    a.right = cross(a.sight, a.up);
    return a;
}

/** Where the point falls in a width × height picture, in pixels from the top left. */
struct Pixel {
    double x, y;
};

Pixel project(const HostView& view, const std::vector<Box>& boxes, V point, int width, int height) {
    const Axes a = axesOf(view);
    const V rel = point - asV(view.eye);
    double pixelsPerFoot;
    double depth = 1.0;
    if (view.perspective) {
        depth = dot(rel, a.sight);
        pixelsPerFoot = (height / 2.0) * (75.0 / 12.0);
    } else {
        // The exporter's size: the scene's box taken through the view's axes X = up x d and Z = d
        // (d the view direction as given), each corner c to c.x X + c.y Y + c.z Z with Y = d x X; the
        // larger of the spans of the first and third components, in feet.
        const V d = unit(asV(view.direction));
        const V X = unit(cross(unit(asV(view.up)), d));
        const V Y = cross(d, X);
        double lowX = 1e300, highX = -1e300, lowZ = 1e300, highZ = -1e300;
        for (const Box& b : boxes)
            for (int k = 0; k < 8; ++k) {
                const V c{b.centre.x + ((k & 4) ? b.half.x : -b.half.x), b.centre.y + ((k & 2) ? b.half.y : -b.half.y),
                          b.centre.z + ((k & 1) ? b.half.z : -b.half.z)};
                const double px = c.x * X.x + c.y * Y.x + c.z * d.x;
                const double pz = c.x * X.z + c.y * Y.z + c.z * d.z;
                lowX = std::min(lowX, px);
                highX = std::max(highX, px);
                lowZ = std::min(lowZ, pz);
                highZ = std::max(highZ, pz);
            }
        const double size = std::max(highX - lowX, highZ - lowZ);
        pixelsPerFoot = std::min(width, height) / size;
    }
    return {width / 2.0 + dot(rel, a.right) / depth * pixelsPerFoot,
            height / 2.0 - dot(rel, a.up) / depth * pixelsPerFoot};
}

/** The centre of the pixels of each hue, and how many there are. */
struct Spot {
    double x = 0, y = 0;
    long count = 0;
};
std::vector<Spot> spots(const Picture& picture) {
    std::vector<Spot> s(4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (const int h = hueOf(picture.at(x, y)); h >= 0) {
                s[h].x += x + 0.5;
                s[h].y += y + 0.5;
                ++s[h].count;
            }
    for (Spot& spot : s)
        if (spot.count > 0) {
            spot.x /= spot.count;
            spot.y /= spot.count;
        }
    return s;
}

const std::string kRender = LMX_RENDER;

std::vector<Box> fourBoxes() {
    // Red, green, blue, yellow; 2 ft cubes apart in every axis, so no view hides one behind another.
    return {{{-6, 0, -3}, {1, 1, 1}, 1, 0, 0, 0},
            {{6, 2, 3}, {1, 1, 1}, 0, 1, 0, 0},
            {{-2, 4, 5}, {1, 1, 1}, 0, 0, 1, 0},
            {{3, -3, -5}, {1, 1, 1}, 1, 1, 0, 0}};
}

}  // namespace

TEST(Pictures, EachBoxShowsWhereTheHostViewPutsIt) {
    const double s = std::sqrt(0.5);
    const std::vector<HostView> views = {
        // A camera turned 45 degrees about its line of sight: up leans towards +x.
        {"Rolled camera", true, true, {0, -60, 0}, {0, -1, 0}, {s, 0, s}},
        // Looking down at the origin; up is +Z made perpendicular to the line of sight.
        {"Camera from the north-east, above", true, false, {40, 45, 30}, {40, 45, 30}, {-40, -45, 3625.0 / 30}},
        {"South elevation", false, false, {0, -40, 0}, {0, -1, 0}, {0, 0, 1}},
        {"East elevation", false, false, {40, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"Plan", false, false, {0, 0, 40}, {0, 0, 1}, {0, 1, 0}},
    };
    const std::vector<Box> boxes = fourBoxes();
    TestFolder folder;
    const std::string document = folder.file("boxes.lmx");
    exportScene(boxes, views, document);

    const int width = 320, height = 200;
    const ToolRun run = runTool(kRender, {document, "--out", folder.file("pictures"), "--width", std::to_string(width),
                                          "--height", std::to_string(height)});
    ASSERT_EQ(run.status, 0) << run.err;

    // Cameras come first in the document, then parallel views, each in the order the host gave them.
    const std::vector<std::string> names = {"01-Rolled_camera.png", "02-Camera_from_the_north-east_above.png",
                                            "03-South_elevation.png", "04-East_elevation.png", "05-Plan.png"};
    std::string lines;
    for (const std::string& n : names) lines += folder.file("pictures/" + n) + "\n";
    EXPECT_EQ(run.out, lines);

    for (std::size_t v = 0; v < views.size(); ++v) {
        SCOPED_TRACE(views[v].name);
        const Picture picture = readPicture(folder.file("pictures/" + names[v]));
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        const std::vector<Spot> seen = spots(picture);
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            SCOPED_TRACE("box " + std::to_string(b));
            const Pixel expected = project(views[v], boxes, asV(boxes[b].centre), width, height);
            ASSERT_GT(seen[b].count, 20);
            EXPECT_NEAR(seen[b].x, expected.x, 0.02 * width);
            EXPECT_NEAR(seen[b].y, expected.y, 0.02 * width);
        }
    }
}

TEST(Pictures, APlanShowsTheSquareOfItsSizeAcrossThePicturesShorterSide) {
    // A 20 ft floor plate, and a red 5 ft square on it, its centre 5 ft east and 5 ft north of the
    // plate's: the view's size is the plate's 20 ft, so the red square spans a quarter of the
    // shorter side, up and to the right of the centre.
    const std::vector<Box> boxes = {{{0, 0, 0}, {10, 10, 0.25}, 0.6, 0.6, 0.6, 0},
                                    {{5, 5, 0.5}, {2.5, 2.5, 0.25}, 1, 0, 0, 0}};
    const std::vector<HostView> views = {{"Plan", false, true, {0, 0, 30}, {0, 0, 1}, {0, 1, 0}}};
    TestFolder folder;
    const std::string document = folder.file("plan.lmx");
    exportScene(boxes, views, document);

    for (const auto& [width, height] : {std::pair{320, 180}, std::pair{180, 320}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::string out = folder.file("p" + std::to_string(width));
        const ToolRun run = runTool(kRender, {document, "--out", out, "--width", std::to_string(width), "--height",
                                              std::to_string(height)});
        ASSERT_EQ(run.status, 0) << run.err;
        const Picture picture = readPicture(out + "/01-Plan.png");

        long plate = 0;
        int redLeft = width, redRight = -1, redTop = height, redBottom = -1;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = picture.at(x, y);
                if (p[0] < 250 || p[1] < 250 || p[2] < 250) ++plate;
                if (hueOf(p) == 0) {
                    redLeft = std::min(redLeft, x);
                    redRight = std::max(redRight, x);
                    redTop = std::min(redTop, y);
                    redBottom = std::max(redBottom, y);
                }
            }
        const int side = std::min(width, height);
        // The plate fills a square of the shorter side.
        EXPECT_NEAR(static_cast<double>(plate) / (static_cast<double>(width) * height),
                    static_cast<double>(side) * side / (static_cast<double>(width) * height), 0.02);
        // The red square: a quarter of the side, its centre a quarter of the side right of and above the centre.
        EXPECT_NEAR(redRight - redLeft + 1, side / 4.0, 2.0);
        EXPECT_NEAR(redBottom - redTop + 1, side / 4.0, 2.0);
        EXPECT_NEAR((redLeft + redRight + 1) / 2.0, width / 2.0 + side / 4.0, 2.0);
        EXPECT_NEAR((redTop + redBottom + 1) / 2.0, height / 2.0 - side / 4.0, 2.0);
    }
}

TEST(Pictures, ABoxBehindAClearPaneShowsThroughItBlended) {
    // A red box, and in front of it (towards the eye at -y) a wider blue pane whose two faces each let
    // through half the light: a quarter of what lies behind it comes through.
    const std::vector<Box> boxes = {{{0, 0, 0}, {1, 1, 1}, 1, 0, 0, 0}, {{0, -3, 0}, {3, 0.05, 3}, 0, 0, 1, 0.5}};
    const std::vector<HostView> views = {{"Front", true, true, {0, -40, 0}, {0, -1, 0}, {0, 0, 1}}};
    TestFolder folder;
    const std::string document = folder.file("pane.lmx");
    exportScene(boxes, views, document);
    const ToolRun run = runTool(kRender, {document, "--out", folder.path().string(), "--width", "200", "--height", "200"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture = readPicture(folder.file("01-Front.png"));

    // Through the pane onto the box: red and blue mixed, no green.
    const std::uint8_t* box = picture.at(100, 100);
    EXPECT_GT(box[0], 30) << "the box shows through";
    EXPECT_LT(box[0], 100) << "dimmed by the pane";
    EXPECT_GT(box[2], 60) << "the pane tints it";
    EXPECT_LT(box[1], 30);
    // Through the pane onto the white background (the pane spans ±3 ft, the box ±1 ft): white mixed
    // with blue, so green as well as blue.
    const Pixel beside{100 + 2.0 / 37.0 * 100 * 75.0 / 12.0, 100};
    const std::uint8_t* pane = picture.at(static_cast<int>(beside.x), static_cast<int>(beside.y));
    EXPECT_GT(pane[1], 40);
    EXPECT_LT(pane[1], 100);
    EXPECT_GT(pane[2], pane[1] + 60);
}

TEST(Pictures, AViewWithoutADirectionLooksAlongYTurnedAQuarter) {
    // The host gave no view direction: the target is the eye, so the camera looks along +Y, and its
    // roll of -3pi/2 turns the picture a quarter: what is above the line of sight shows to its right.
    const std::vector<Box> boxes = {{{0, 0, 0}, {1, 1, 1}, 1, 0, 0, 0}, {{0, 0, 5}, {1, 1, 1}, 0, 0, 1, 0}};
    const std::vector<HostView> views = {{"No direction", true, true, {0, -30, 0}, {0, 0, 0}, {0, 0, 1}}};
    TestFolder folder;
    const std::string document = folder.file("zero.lmx");
    exportScene(boxes, views, document);
    const ToolRun run = runTool(kRender, {document, "--out", folder.file("p"), "--width", "320", "--height", "200"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Spot> seen = spots(readPicture(folder.file("p/01-No_direction.png")));
    ASSERT_GT(seen[0].count, 20);
    ASSERT_GT(seen[2].count, 20);
    const double pixelsPerFoot = 100.0 * 75.0 / 12.0 / 30.0;
    EXPECT_NEAR(seen[0].x, 160, 3);
    EXPECT_NEAR(seen[0].y, 100, 3);
    EXPECT_NEAR(seen[2].x, 160 + 5 * pixelsPerFoot, 4);
    EXPECT_NEAR(seen[2].y, 100, 3);
}
