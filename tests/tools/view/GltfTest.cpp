// lmx-to-gltf's model read back through tinygltf equals what the host sent: positions in metres with
// Y up, a material per host material, a camera per view placed and turned as the host's, the current
// view first.
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "ViewTestSupport.h"

using namespace LmxViewTest;
using LmxTest::TestFolder;

namespace {

constexpr double kMetresPerFoot = 0.3048;
using P = std::array<double, 3>;

/** A host point (feet, Z up) in glTF terms: metres, Y up, (x, y, z) -> (x, z, -y). */
P gltfPoint(double x, double y, double z) { return {x * kMetresPerFoot, z * kMetresPerFoot, -y * kMetresPerFoot}; }
P gltfDirection(double x, double y, double z) {
    const double l = std::sqrt(x * x + y * y + z * z);
    return {x / l, z / l, -y / l};
}

/** The quaternion (x, y, z, w) applied to v. */
P rotate(const std::vector<double>& q, const P& v) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // v + 2w (q x v) + 2 q x (q x v)
    const P t{2 * (y * v[2] - z * v[1]), 2 * (z * v[0] - x * v[2]), 2 * (x * v[1] - y * v[0])};
    return {v[0] + w * t[0] + (y * t[2] - z * t[1]), v[1] + w * t[1] + (z * t[0] - x * t[2]),
            v[2] + w * t[2] + (x * t[1] - y * t[0])};
}

void expectNear(const P& a, const P& b, double tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

std::vector<P> positions(const tinygltf::Model& model, const tinygltf::Primitive& primitive) {
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(primitive.attributes.at("POSITION"))];
    EXPECT_EQ(accessor.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
    EXPECT_EQ(accessor.type, TINYGLTF_TYPE_VEC3);
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    const unsigned char* data =
        model.buffers[static_cast<std::size_t>(view.buffer)].data.data() + view.byteOffset + accessor.byteOffset;
    std::vector<P> out;
    for (std::size_t i = 0; i < accessor.count; ++i) {
        float f[3];
        std::memcpy(f, data + 12 * i, 12);
        out.push_back({f[0], f[1], f[2]});
    }
    return out;
}

}  // namespace

TEST(Gltf, TheModelReadBackEqualsWhatTheHostSent) {
    const double s = std::sqrt(0.5);
    const std::vector<Box> boxes = {{{0, 0, 0}, {1, 2, 3}, 1.0, 0.0, 0.0, 0.0},
                                    {{0, -5, 0}, {2, 0.05, 2}, 0.2, 0.4, 0.6, 0.6}};
    const std::vector<HostView> views = {{"Front", true, false, {0, -30, 5}, {0, -1, 0}, {s, 0, s}},
                                         {"Plan", false, true, {0, 0, 30}, {0, 0, 1}, {0, 1, 0}}};
    TestFolder folder;
    const std::string document = folder.file("scene.lmx");
    exportScene(boxes, views, document);

    for (const std::string name : {"scene.glb", "scene.gltf"}) {
        SCOPED_TRACE(name);
        const std::string out = folder.file(name);
        const ToolRun run = runTool(LMX_TO_GLTF, {document, out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");

        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string err, warn;
        const bool binary = name.ends_with(".glb");
        ASSERT_TRUE(binary ? loader.LoadBinaryFromFile(&model, &err, &warn, out)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, out))
            << err;
        EXPECT_EQ(model.asset.version, "2.0");

        // Each host material, then the exporter's DEFAULT; colours as the document's bytes give them.
        ASSERT_EQ(model.materials.size(), 3u);
        EXPECT_EQ(model.materials[0].name, "Box 0");
        EXPECT_EQ(model.materials[1].name, "Box 1");
        EXPECT_EQ(model.materials[2].name, "DEFAULT");
        for (std::size_t m = 0; m < boxes.size(); ++m) {
            const std::vector<double>& c = model.materials[m].pbrMetallicRoughness.baseColorFactor;
            EXPECT_NEAR(c[0], boxes[m].red, 1.0 / 255);
            EXPECT_NEAR(c[1], boxes[m].green, 1.0 / 255);
            EXPECT_NEAR(c[2], boxes[m].blue, 1.0 / 255);
            EXPECT_NEAR(c[3], 1.0 - boxes[m].transparency, 1.0 / 255);
        }
        EXPECT_EQ(model.materials[0].alphaMode, "OPAQUE");
        EXPECT_EQ(model.materials[1].alphaMode, "BLEND");

        // One mesh, a primitive per material that has faces, each holding its box's twelve triangles.
        ASSERT_EQ(model.meshes.size(), 1u);
        ASSERT_EQ(model.meshes[0].primitives.size(), 2u);
        for (std::size_t m = 0; m < boxes.size(); ++m) {
            const tinygltf::Primitive& primitive = model.meshes[0].primitives[m];
            EXPECT_EQ(primitive.material, static_cast<int>(m));
            EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
            const std::vector<P> corners = positions(model, primitive);
            ASSERT_EQ(corners.size(), 36u);
            std::set<std::array<long, 3>> seen, expected;
            auto key = [](const P& p) {
                return std::array<long, 3>{std::lround(p[0] * 1e5), std::lround(p[1] * 1e5), std::lround(p[2] * 1e5)};
            };
            for (const P& p : corners) seen.insert(key(p));
            const Box& b = boxes[m];
            for (int k = 0; k < 8; ++k)
                expected.insert(key(gltfPoint(b.centre.x + ((k & 4) ? b.half.x : -b.half.x),
                                              b.centre.y + ((k & 2) ? b.half.y : -b.half.y),
                                              b.centre.z + ((k & 1) ? b.half.z : -b.half.z))));
            EXPECT_EQ(seen, expected);
        }

        // The current view (the plan) first, then the others in document order.
        ASSERT_EQ(model.cameras.size(), 2u);
        const tinygltf::Camera& plan = model.cameras[0];
        const tinygltf::Camera& front = model.cameras[1];
        EXPECT_EQ(plan.name, "Plan");
        EXPECT_EQ(plan.type, "orthographic");
        // The exporter's size for the plan: the larger of the scene's x extent (4 ft) and z extent (6 ft).
        EXPECT_NEAR(plan.orthographic.xmag, 3 * kMetresPerFoot, 1e-9);
        EXPECT_NEAR(plan.orthographic.ymag, 3 * kMetresPerFoot, 1e-9);
        EXPECT_GT(plan.orthographic.zfar, 30 * kMetresPerFoot);
        EXPECT_EQ(front.name, "Front");
        EXPECT_EQ(front.type, "perspective");
        EXPECT_NEAR(front.perspective.yfov, 2 * std::atan(12.0 / 75.0), 1e-12);

        struct Expected {
            int camera;
            const HostView& view;
        };
        for (const Expected& e : {Expected{0, views[1]}, Expected{1, views[0]}}) {
            SCOPED_TRACE(e.view.name);
            const auto node = std::find_if(model.nodes.begin(), model.nodes.end(),
                                           [&](const tinygltf::Node& n) { return n.camera == e.camera; });
            ASSERT_NE(node, model.nodes.end());
            EXPECT_EQ(node->name, e.view.name);
            const Vertex& eye = e.view.eye;
            expectNear({node->translation[0], node->translation[1], node->translation[2]},
                       gltfPoint(eye.x, eye.y, eye.z), 1e-9);
            // A glTF camera looks along its -Z with +Y up; the host's view direction points back to the eye.
            const Vertex& d = e.view.direction;
            const Vertex& u = e.view.up;
            expectNear(rotate(node->rotation, {0, 0, -1}), gltfDirection(-d.x, -d.y, -d.z), 1e-9);
            expectNear(rotate(node->rotation, {0, 1, 0}), gltfDirection(u.x, u.y, u.z), 1e-9);
        }
        EXPECT_EQ(model.scenes.size(), 1u);
        EXPECT_EQ(model.scenes[0].nodes.size(), 3u);
    }
}
