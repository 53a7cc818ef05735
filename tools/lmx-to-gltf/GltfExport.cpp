// See GltfExport.h.
#include "GltfExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "FileOutput.h"

namespace KrLmx::gltf {

namespace {

using view::Vec3;

// Turns a scene and its views into a glTF model and writes that model to a file. Materials go in
// first, then one buffer with every definition's positions, meshes whose primitives point into it,
// a node per instance and a camera node per usable view. These parts refer to each other by index,
// so materials, meshes and nodes must keep the order in which they are added. Points are turned to
// Y up and scaled by the factor below, while directions are only turned. Writing is a separate
// step that builds the whole output in memory before it touches the disk.
constexpr double kMetresPerUnit = 0.01;

/** A document direction in glTF axes: Z up becomes Y up, (x, y, z) -> (x, z, -y). */
Vec3 axes(const Vec3& v) { return {v.x, v.z, -v.y}; }
/** A document point in glTF axes and metres. */
Vec3 place(const Vec3& p) { return axes(p) * kMetresPerUnit; }

/** The rotation whose matrix has the columns x, y, z, as a unit quaternion (x, y, z, w). */
std::vector<double> quaternion(const Vec3& x, const Vec3& y, const Vec3& z) {
    // The first digit is the row and the second the column, so x fills m00, m10 and m20. The
    // columns must be perpendicular unit vectors with x cross y equal to z, or the matrix is no
    // rotation.
    const double m00 = x.x, m10 = x.y, m20 = x.z;
    const double m01 = y.x, m11 = y.y, m21 = y.z;
    const double m02 = z.x, m12 = z.y, m22 = z.z;
    double qx, qy, qz, qw;
    const double trace = m00 + m11 + m22;
    // The branches pick a component that is not near zero, since the others are divided by it
    // through s. The identity has trace 3, so s = 4, qw = 1 and the rest 0. A half turn about x
    // has the diagonal 1, -1, -1 and trace -1: the second branch gives s = 4 and qx = 1, where the
    // first would take the root of 0 and divide by it.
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
    // Takes out rounding error, as glTF asks for unit quaternions.
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return {qx / n, qy / n, qz / n, qw / n};
}

/** The farthest point of the scene's box along the view's line of sight, in metres; at least 1 m. */
double depthOf(const view::ViewFrame& v, const view::SceneMesh& scene) {
    // Starting from 0 leaves corners behind the eye without effect, since their distance along the
    // sight is negative.
    double far = 0.0;
    // Each bit of i chooses the low or high side on one axis: i = 5 is binary 101, which takes
    // high x, low y and high z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 4) ? scene.high.x : scene.low.x, (i & 2) ? scene.high.y : scene.low.y,
                          (i & 1) ? scene.high.z : scene.low.z};
        far = std::max(far, view::dot(corner - v.eye, v.sight));
    }
    // A model's values are single precision.
    return std::min(std::max(far * 1.01 * kMetresPerUnit, 1.0), static_cast<double>(std::numeric_limits<float>::max()));
}

// Adds the materials in scene order, one for one, because addMeshes uses scene material indices
// directly as model indices.
void addMaterials(tinygltf::Model& model, const view::SceneMesh& scene) {
    for (const view::Material& m : scene.materials) {
        tinygltf::Material material;
        material.name = m.name;
        material.pbrMetallicRoughness.baseColorFactor = {m.red, m.green, m.blue, m.alpha};
        // Both factors are set because glTF's default metallic factor of 1 would make the surfaces
        // look like metal.
        material.pbrMetallicRoughness.metallicFactor = 0.0;
        material.pbrMetallicRoughness.roughnessFactor = 1.0;
        // Otherwise the mode stays at glTF's default, OPAQUE, in which alpha is ignored.
        if (m.translucent()) material.alphaMode = "BLEND";
        // The document's polygons keep no consistent winding.
        material.doubleSided = true;
        model.materials.push_back(material);
    }
}

/** Each definition's positions once, and accessors over its runs as the shapes ask for them. */
class Geometry {
public:
    // Copies the corners of all definitions into one buffer, with one buffer view per definition,
    // and keeps the bounds of each run so that accessor() need not read the points again. A corner
    // takes 12 bytes.
    Geometry(tinygltf::Model& inModel, const view::SceneMesh& inScene) : m_model(inModel), m_scene(inScene) {
        tinygltf::Buffer buffer;
        for (const view::DefinitionMesh& definition : inScene.definitions) {
            Views views;
            views.bufferView = static_cast<int>(m_model.bufferViews.size());
            tinygltf::BufferView bufferView;
            // The buffer joins the model only at the end of the constructor and must become its
            // first, so the model may hold no buffer beforehand.
            bufferView.buffer = 0;
            bufferView.byteOffset = buffer.data.size();
            bufferView.byteLength = definition.corners.size() * 3 * sizeof(float);
            // The runs' accessors share the view, which glTF allows only with its stride given.
            bufferView.byteStride = 3 * sizeof(float);
            bufferView.target = TINYGLTF_TARGET_ARRAY_BUFFER;
            m_model.bufferViews.push_back(bufferView);

            buffer.data.resize(buffer.data.size() + bufferView.byteLength);
            // Taken after the resize, which may move the data.
            unsigned char* out = buffer.data.data() + bufferView.byteOffset;
            for (std::size_t r = 0; r + 1 < definition.runStart.size(); ++r) {
                Bounds bounds;
                // runStart counts triangles and has one entry more than there are runs. With {0,
                // 2, 5}, run 1 covers corners 6 to 14, which lie at bytes 72 to 179 of the
                // definition's view.
                for (std::size_t c = 3 * definition.runStart[r]; c < 3 * definition.runStart[r + 1]; ++c) {
                    const Vec3 p = place(definition.corners[c]);
                    const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
                    std::memcpy(out + c * sizeof xyz, xyz, sizeof xyz);
                    // The bounds come from the rounded floats that are stored, not from the
                    // doubles, so that an accessor's minimum and maximum match its data exactly.
                    bounds.take(xyz);
                }
                views.runBounds.push_back(bounds);
            }
            m_definitions.push_back(std::move(views));
        }
        if (!m_model.bufferViews.empty()) m_model.buffers.push_back(std::move(buffer));
    }

    /** The accessor of material inSlot of the shape, or -1 when it draws nothing. */
    int accessor(const view::Shape& inShape, std::size_t inSlot) {
        const view::DefinitionMesh& definition = m_scene.definitions[inShape.definition];
        // The runs from first up to but not including last belong to this slot. They lie next to
        // each other in the buffer, so one accessor can span them.
        const auto [first, last] = definition.runsOf(inSlot, inShape.materialCount);
        if (first == last) return -1;
        // Slots and shapes that come down to the same runs of the same definition share one
        // accessor, even when their materials differ.
        const auto key = std::make_tuple(inShape.definition, first, last);
        if (const auto found = m_accessors.find(key); found != m_accessors.end()) return found->second;

        const Views& views = m_definitions[inShape.definition];
        Bounds bounds;
        for (std::size_t r = first; r < last; ++r) bounds.take(views.runBounds[r]);
        tinygltf::Accessor accessor;
        accessor.bufferView = views.bufferView;
        // A triangle is 3 corners of 3 floats, 36 bytes. For runs that cover triangles 2 to 4, the
        // offset is 72 and the count 9.
        accessor.byteOffset = definition.runStart[first] * 3 * 3 * sizeof(float);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = TINYGLTF_TYPE_VEC3;
        accessor.count = (definition.runStart[last] - definition.runStart[first]) * 3;
        accessor.minValues = {bounds.low[0], bounds.low[1], bounds.low[2]};
        accessor.maxValues = {bounds.high[0], bounds.high[1], bounds.high[2]};
        m_model.accessors.push_back(accessor);
        const int index = static_cast<int>(m_model.accessors.size() - 1);
        m_accessors.emplace(key, index);
        return index;
    }

private:
    // Begins inside out, with low at plus infinity and high at minus infinity, so the first point
    // taken sets both sides and merging the bounds of an empty run changes nothing.
    struct Bounds {
        double low[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::infinity()};
        double high[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
        void take(const float* inXyz) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], static_cast<double>(inXyz[k]));
                high[k] = std::max(high[k], static_cast<double>(inXyz[k]));
            }
        }
        void take(const Bounds& inOther) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], inOther.low[k]);
                high[k] = std::max(high[k], inOther.high[k]);
            }
        }
    };
    // What accessor() needs of a definition once its points are in the buffer; m_definitions holds
    // these in the scene's definition order.
    struct Views {
        int bufferView = -1;
        std::vector<Bounds> runBounds;
    };

    tinygltf::Model& m_model;
    const view::SceneMesh& m_scene;
    std::vector<Views> m_definitions;
    // From definition, first run and the run after the last to an index in the model's accessors.
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, int> m_accessors;
};

/** A mesh per shape: a primitive per material that has triangles, over the definition's positions. */
std::vector<int> addMeshes(tinygltf::Model& model, const view::SceneMesh& scene) {
    Geometry geometry(model, scene);
    // Filled in shape order, so entry i is the mesh of shape i.
    std::vector<int> meshOf;
    for (const view::Shape& shape : scene.shapes) {
        tinygltf::Mesh mesh;
        mesh.name = shape.name.empty() ? "Model" : shape.name;
        for (std::size_t slot = 0; slot < shape.materialCount; ++slot) {
            const int accessor = geometry.accessor(shape, slot);
            // A slot without triangles gets no primitive; the material numbers of later slots do
            // not move, as they are counted from the slot.
            if (accessor < 0) continue;
            tinygltf::Primitive primitive;
            primitive.attributes["POSITION"] = accessor;
            primitive.material = static_cast<int>(shape.firstMaterial + slot);
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            mesh.primitives.push_back(primitive);
        }
        model.meshes.push_back(mesh);
        meshOf.push_back(static_cast<int>(model.meshes.size() - 1));
    }
    return meshOf;
}

// Adds a camera and the node that places it. The node refers to the camera just added, so the
// camera must go in first.
void addCamera(tinygltf::Model& model, const view::ViewFrame& v, const view::SceneMesh& scene) {
    tinygltf::Camera camera;
    camera.name = v.name;
    if (v.perspective) {
        camera.type = "perspective";
        camera.perspective.yfov = v.verticalFov;
        // One centimetre. depthOf returns at least 1 m, so the far plane stays beyond it.
        camera.perspective.znear = 0.01;
        camera.perspective.zfar = depthOf(v, scene);
    } else {
        camera.type = "orthographic";
        // glTF takes half the extent: a size of 400 units gives 2, for a picture 4 m across.
        camera.orthographic.xmag = v.size * 0.5 * kMetresPerUnit;
        camera.orthographic.ymag = v.size * 0.5 * kMetresPerUnit;
        camera.orthographic.znear = 0.0;
        camera.orthographic.zfar = depthOf(v, scene);
    }
    model.cameras.push_back(camera);

    // A glTF camera looks along its -Z with +Y up.
    tinygltf::Node node;
    node.name = v.name;
    node.camera = static_cast<int>(model.cameras.size() - 1);
    const Vec3 eye = place(v.eye);
    node.translation = {eye.x, eye.y, eye.z};
    // Right, up and the reversed sight become the camera's X, Y and Z. axes() is itself a
    // rotation, so it keeps them right-handed, as quaternion() needs.
    node.rotation = quaternion(axes(v.right), axes(v.up), axes(-v.sight));
    model.nodes.push_back(node);
}

}  // namespace

GltfModel gltfModel(const view::SceneMesh& inScene, const std::vector<view::ViewFrame>& inViews) {
    GltfModel result;
    tinygltf::Model& model = result.model;
    model.asset.version = "2.0";
    model.asset.generator = "lmx-to-gltf";

    addMaterials(model, inScene);
    // glTF's own instancing: every instance a node of its shape's mesh.
    const std::vector<int> meshOf = addMeshes(model, inScene);
    for (const view::ShapeInstance& instance : inScene.instances) {
        tinygltf::Node node;
        node.name = instance.name.empty() ? "Model" : instance.name;
        node.mesh = meshOf[instance.shape];
        model.nodes.push_back(node);
    }
    result.facesLeftOut = inScene.facesLeftOut;

    if (!inViews.empty()) {
        const std::size_t current = view::currentViewIndex(inViews);
        // A view with a problem is only counted. If that is the current one, the first usable view
        // leads the cameras.
        auto add = [&](const view::ViewFrame& v) {
            if (v.problem.empty()) addCamera(model, v, inScene);
            else ++result.viewsLeftOut;
        };
        add(inViews[current]);
        // Skips the view added above by comparing its position with an index into inViews. The
        // list must therefore be complete and in position order; a filtered one could repeat or
        // lose a view.
        for (const view::ViewFrame& v : inViews)
            if (v.position != current) add(v);
    }

    tinygltf::Scene scene;
    // A scene with nothing in it still needs a member to be written as an object.
    scene.name = "Scene";
    // Every node is a root, as none is given children.
    for (std::size_t i = 0; i < model.nodes.size(); ++i) scene.nodes.push_back(static_cast<int>(i));
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return result;
}

// Ignores case and wants at least one character before the ending: "a.GLB" passes, ".glb" alone
// does not.
bool isGltfPath(const std::string& inPath) {
    std::string lower = inPath;
    // The parameter is unsigned because tolower is undefined for negative values, which bytes
    // beyond ASCII can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto endsWith = [&](const std::string& s) {
        return lower.size() > s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    return endsWith(".glb") || endsWith(".gltf");
}

// Only .glb selects the binary form; any other ending gives indented JSON, so callers check the
// path with isGltfPath first.
void writeGltf(const tinygltf::Model& inModel, const std::string& inPath) {
    std::string lower = inPath;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool binary = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".glb") == 0;

    std::ostringstream out(std::ios::binary);
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&inModel, out, !binary, binary))
        throw std::runtime_error("cannot write " + inPath + ": the glTF library failed");
    view::writeFileWhole(inPath, out.str());
}

}  // namespace KrLmx::gltf
