// See GltfExport.h.
#include "tools/lmx-to-gltf/GltfExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "tools/lmx-view/FileOutput.h"
#include "tools/lmx-view/SceneMesh.h"
#include "tools/lmx-view/ViewFrame.h"

namespace KrLmx::gltf {

namespace {

using view::Vec3;

constexpr double kMetresPerUnit = 0.01;

/** A document direction in glTF axes: Z up becomes Y up, (x, y, z) -> (x, z, -y). */
Vec3 axes(const Vec3& v) { return {v.x, v.z, -v.y}; }
/** A document point in glTF axes and metres. */
Vec3 place(const Vec3& p) { return axes(p) * kMetresPerUnit; }

/** The rotation whose matrix has the columns x, y, z, as a unit quaternion (x, y, z, w). */
std::vector<double> quaternion(const Vec3& x, const Vec3& y, const Vec3& z) {
    const double m00 = x.x, m10 = x.y, m20 = x.z;
    const double m01 = y.x, m11 = y.y, m21 = y.z;
    const double m02 = z.x, m12 = z.y, m22 = z.z;
    double qx, qy, qz, qw;
    const double trace = m00 + m11 + m22;
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return {qx / n, qy / n, qz / n, qw / n};
}

/** The farthest point of the scene's box along the view's line of sight, in metres; at least 1 m. */
double depthOf(const view::ViewFrame& v, const view::SceneMesh& mesh) {
    double far = 0.0;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 4) ? mesh.high.x : mesh.low.x, (i & 2) ? mesh.high.y : mesh.low.y,
                          (i & 1) ? mesh.high.z : mesh.low.z};
        far = std::max(far, view::dot(corner - v.eye, v.sight));
    }
    return std::max(far * 1.01 * kMetresPerUnit, 1.0);
}

void addMaterials(tinygltf::Model& model, const view::SceneMesh& mesh) {
    for (const view::Material& m : mesh.materials) {
        tinygltf::Material material;
        material.name = m.name;
        material.pbrMetallicRoughness.baseColorFactor = {m.red, m.green, m.blue, m.alpha};
        material.pbrMetallicRoughness.metallicFactor = 0.0;
        material.pbrMetallicRoughness.roughnessFactor = 1.0;
        if (m.translucent()) material.alphaMode = "BLEND";
        // The document's polygons keep no consistent winding.
        material.doubleSided = true;
        model.materials.push_back(material);
    }
}

/** The mesh: one primitive per material that has triangles, positions only, in one buffer. */
int addMesh(tinygltf::Model& model, const view::SceneMesh& scene, const std::string& name) {
    tinygltf::Buffer buffer;
    tinygltf::Mesh mesh;
    mesh.name = name;
    for (std::size_t m = 0; m < scene.triangles.size(); ++m) {
        const std::vector<Vec3>& corners = scene.triangles[m];
        if (corners.empty()) continue;

        std::vector<float> positions;
        positions.reserve(corners.size() * 3);
        std::vector<double> low(3, std::numeric_limits<double>::infinity());
        std::vector<double> high(3, -std::numeric_limits<double>::infinity());
        for (const Vec3& c : corners) {
            const Vec3 p = place(c);
            const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
            for (int k = 0; k < 3; ++k) {
                positions.push_back(xyz[k]);
                low[k] = std::min(low[k], static_cast<double>(xyz[k]));
                high[k] = std::max(high[k], static_cast<double>(xyz[k]));
            }
        }

        tinygltf::BufferView bufferView;
        bufferView.buffer = 0;
        bufferView.byteOffset = buffer.data.size();
        bufferView.byteLength = positions.size() * sizeof(float);
        bufferView.target = TINYGLTF_TARGET_ARRAY_BUFFER;
        const auto* bytes = reinterpret_cast<const unsigned char*>(positions.data());
        buffer.data.insert(buffer.data.end(), bytes, bytes + bufferView.byteLength);
        model.bufferViews.push_back(bufferView);

        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = TINYGLTF_TYPE_VEC3;
        accessor.count = corners.size();
        accessor.minValues = low;
        accessor.maxValues = high;
        model.accessors.push_back(accessor);

        tinygltf::Primitive primitive;
        primitive.attributes["POSITION"] = static_cast<int>(model.accessors.size() - 1);
        primitive.material = static_cast<int>(m);
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        mesh.primitives.push_back(primitive);
    }
    if (mesh.primitives.empty()) return -1;
    model.buffers.push_back(buffer);
    model.meshes.push_back(mesh);
    return static_cast<int>(model.meshes.size() - 1);
}

void addCamera(tinygltf::Model& model, const view::ViewFrame& v, const view::SceneMesh& mesh) {
    tinygltf::Camera camera;
    camera.name = v.name;
    if (v.perspective) {
        camera.type = "perspective";
        camera.perspective.yfov = v.verticalFov;
        camera.perspective.znear = 0.01;
        camera.perspective.zfar = depthOf(v, mesh);
    } else {
        camera.type = "orthographic";
        camera.orthographic.xmag = v.size * 0.5 * kMetresPerUnit;
        camera.orthographic.ymag = v.size * 0.5 * kMetresPerUnit;
        camera.orthographic.znear = 0.0;
        camera.orthographic.zfar = depthOf(v, mesh);
    }
    model.cameras.push_back(camera);

    // A glTF camera looks along its -Z with +Y up.
    tinygltf::Node node;
    node.name = v.name;
    node.camera = static_cast<int>(model.cameras.size() - 1);
    const Vec3 eye = place(v.eye);
    node.translation = {eye.x, eye.y, eye.z};
    node.rotation = quaternion(axes(v.right), axes(v.up), axes(-v.sight));
    model.nodes.push_back(node);
}

}  // namespace

tinygltf::Model gltfModel(const doc::Document& inDocument) {
    const view::SceneMesh mesh = view::sceneMesh(inDocument);
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "lmx-to-gltf";

    addMaterials(model, mesh);
    std::string meshName = "Model";
    if (!inDocument.instances.empty() && inDocument.instances[0].objectName)
        meshName = *inDocument.instances[0].objectName;
    tinygltf::Scene scene;
    if (const int m = addMesh(model, mesh, meshName); m >= 0) {
        tinygltf::Node node;
        node.name = meshName;
        node.mesh = m;
        model.nodes.push_back(node);
    }

    const std::vector<view::ViewFrame> views = view::viewFrames(inDocument);
    if (!views.empty()) {
        const std::size_t current = view::currentViewIndex(views);
        addCamera(model, views[current], mesh);
        for (const view::ViewFrame& v : views)
            if (v.position != current) addCamera(model, v, mesh);
    }

    for (std::size_t i = 0; i < model.nodes.size(); ++i) scene.nodes.push_back(static_cast<int>(i));
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return model;
}

bool isGltfPath(const std::string& inPath) {
    std::string lower = inPath;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto endsWith = [&](const std::string& s) {
        return lower.size() > s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    return endsWith(".glb") || endsWith(".gltf");
}

void writeGltf(const doc::Document& inDocument, const std::string& inPath) {
    std::string lower = inPath;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool binary = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".glb") == 0;

    const tinygltf::Model model = gltfModel(inDocument);
    std::ostringstream out(std::ios::binary);
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, out, !binary, binary))
        throw std::runtime_error("cannot write " + inPath + ": the glTF library failed");
    view::writeFileWhole(inPath, out.str());
}

}  // namespace KrLmx::gltf
