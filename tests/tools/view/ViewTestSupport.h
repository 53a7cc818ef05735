// What the view tools' tests share: scenes of boxes sent through the exporter as a host sends them,
// and the pictures read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LmxExporter.h"

namespace LmxViewTest {

using Vertex = XCScene::Vertex;

/** An axis-aligned box in host units (feet), its material made by the host. */
struct Box {
    Vertex centre;
    Vertex half;
    double red, green, blue, transparency;
};

/** A host view: eye, view direction (from the scene back towards the eye) and up, in host terms. */
struct HostView {
    std::string name;
    bool perspective;
    bool active;
    Vertex eye, direction, up;
};

/** A free triangle's three corners, in host units. */
struct Triangle {
    Vertex a, b, c;
};

/**
 * Sends the boxes (each a mesh of 12 triangles with its own material), the free triangles (without
 * a material) and the views, then exports to inPath.
 */
void exportScene(const std::vector<Box>& inBoxes, const std::vector<HostView>& inViews, const std::string& inPath,
                 const std::vector<Triangle>& inTriangles = {});

// The tools run through tests/common's runner.
using LmxTest::runTool;
using LmxTest::ToolRun;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

/** The PNG file's pixels as RGB; throws when it cannot be read. */
Picture readPicture(const std::string& inPath);

/** Which colour an RGB pixel shows, by its strongest channels: 0 red, 1 green, 2 blue, 3 yellow, -1 none. */
int hueOf(const std::uint8_t* inPixel);

}  // namespace LmxViewTest
