// See GltfBuilding.h. The positions follow the sample's conversion: nodes without a transform keep
// their coordinates bit for bit; others go through the world matrix in doubles.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "GltfBuilding.h"

#include <tiny_gltf.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// Exact by definition of the international foot; hostPoint divides by it, so 3.048 m becomes 10
// ft.
constexpr double kMetresPerFoot = 0.3048;

using Matrix = std::array<double, 16>;  // column-major, as glTF stores it

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Returns a * b, which applies b to a point first and a second. Element (row r, column c) sits at
// 4 * c + r. The sums accumulate with +=, so m has to start zeroed.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
    return m;
}

Matrix localMatrix(const tinygltf::Node& node) {
    // A full matrix takes precedence: translation, rotation and scale are then not looked at.
    if (node.matrix.size() == 16) {
        Matrix m;
        for (int i = 0; i < 16; ++i) m[i] = node.matrix[i];
        return m;
    }
    Matrix t = kIdentity, r = kIdentity, s = kIdentity;
    if (node.translation.size() == 3)
        for (int i = 0; i < 3; ++i) t[12 + i] = node.translation[i];
    if (node.rotation.size() == 4) {
        const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        // Each source row below is one column of the matrix. The formula holds for a unit
        // quaternion (x, y, z, w). A quarter turn about Y, (0, 0.7071, 0, 0.7071), gives the first
        // column (0, 0, -1), so +X turns to -Z.
        r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
             2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
             2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
             0,                       0,                       0,                       1};
    }
    if (node.scale.size() == 3)
        for (int i = 0; i < 3; ++i) s[5 * i] = node.scale[i];
    // Scale acts first, then rotation, then translation, the order glTF prescribes; swapping them
    // would scale or rotate the offset too.
    return multiply(t, multiply(r, s));
}

// For example (0.3048, 0.6096, -0.3048) in metres becomes (1, 1, 2) in feet. Negating z keeps the
// system right-handed when the axes swap.
XCScene::Vertex hostPoint(double x, double y, double z) {
    return {x / kMetresPerFoot, -z / kMetresPerFoot, y / kMetresPerFoot};
}

// Reads the i-th index as tightly packed, widened to 32 bits. The memcpy calls avoid misaligned
// reads, as the offsets are only known at run time. i must be below accessor.count; it is not
// checked here.
uint32_t indexAt(const tinygltf::Model& model, const tinygltf::Accessor& accessor, size_t i) {
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    const unsigned char* data = model.buffers[view.buffer].data.data() + view.byteOffset + accessor.byteOffset;
    switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return data[i];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, data + 2 * i, 2);
            return v;
        }
        default: {
            uint32_t v;
            std::memcpy(&v, data + 4 * i, 4);
            return v;
        }
    }
}

// Walks the hierarchy depth first, the node's own mesh before its children. A mesh used by several
// nodes is appended once per node, each time with that node's world matrix.
void addNode(const tinygltf::Model& model, int nodeIndex, const Matrix& parent, GltfBuilding& out) {
    const tinygltf::Node& node = model.nodes[nodeIndex];
    // parent is compared exactly, so a plain node below a transformed one still counts as moved.
    // When nothing moved, world stays the identity and the children can take the exact path as
    // well.
    const bool moved = !node.matrix.empty() || !node.translation.empty() || !node.rotation.empty() ||
                       !node.scale.empty() || parent != kIdentity;
    const Matrix world = moved ? multiply(parent, localMatrix(node)) : parent;
    if (node.mesh >= 0) {
        for (const tinygltf::Primitive& primitive : model.meshes[node.mesh].primitives) {
            const auto position = primitive.attributes.find("POSITION");
            if (position == primitive.attributes.end() || primitive.mode != TINYGLTF_MODE_TRIANGLES) continue;
            const tinygltf::Accessor& accessor = model.accessors[position->second];
            const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
            // A stride of 0 means tightly packed: three 4-byte floats. With an interleaved stride
            // of 24, vertex 2 starts at byte 48.
            const size_t stride = view.byteStride != 0 ? view.byteStride : 12;
            const unsigned char* data = model.buffers[view.buffer].data.data() + view.byteOffset + accessor.byteOffset;

            GltfPrimitive p;
            p.material = primitive.material;
            for (size_t i = 0; i < accessor.count; ++i) {
                float f[3];
                std::memcpy(f, data + i * stride, sizeof f);
                const double x = f[0], y = f[1], z = f[2];
                if (!moved) {
                    p.vertices.push_back(hostPoint(x, y, z));
                } else {
                    const Matrix& m = world;
                    p.vertices.push_back(hostPoint(x * m[0] + y * m[4] + z * m[8] + m[12],
                                                   x * m[1] + y * m[5] + z * m[9] + m[13],
                                                   x * m[2] + y * m[6] + z * m[10] + m[14]));
                }
            }
            if (primitive.indices >= 0) {
                const tinygltf::Accessor& indices = model.accessors[primitive.indices];
                // An incomplete triple at the end is dropped: 7 indices give the triangles at 0
                // and 3.
                for (size_t i = 0; i + 2 < indices.count; i += 3)
                    for (size_t k = 0; k < 3; ++k) p.triangles.push_back(indexAt(model, indices, i + k));
            } else {
                for (uint32_t i = 0; i + 2 < accessor.count; ++i) p.triangles.push_back(i);
            }
            // A primitive left without triangles is dropped along with its vertices, so
            // meshVertices does not contain them either.
            if (!p.triangles.empty()) out.primitives.push_back(std::move(p));
        }
    }
    for (int child : node.children) addNode(model, child, world, out);
}

}  // namespace

size_t GltfBuilding::triangleCount() const {
    size_t n = 0;
    for (const GltfPrimitive& p : primitives) n += p.triangles.size() / 3;
    return n;
}

// Indices are local to their primitive, so each is looked up in p.vertices and must be below its
// size. Shared vertices are repeated: a quad of 4 vertices and 6 indices yields 6 corners.
std::vector<XCScene::Vertex> GltfBuilding::soup() const {
    std::vector<XCScene::Vertex> corners;
    corners.reserve(3 * triangleCount());
    for (const GltfPrimitive& p : primitives)
        for (uint32_t index : p.triangles) corners.push_back(p.vertices[index]);
    return corners;
}

// Triangle indices are not rebased to this list: after a first primitive of 4 vertices, local
// index 1 of the second is found at 5.
std::vector<XCScene::Vertex> GltfBuilding::meshVertices() const {
    std::vector<XCScene::Vertex> vertices;
    for (const GltfPrimitive& p : primitives) vertices.insert(vertices.end(), p.vertices.begin(), p.vertices.end());
    return vertices;
}

GltfBuilding loadGltfBuilding(const std::string& path) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    // The length test keeps size() - 4 from wrapping around on short paths. The comparison is
    // case-sensitive; any other ending goes to the text loader.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                           : loader.LoadASCIIFromFile(&model, &error, &warning, path);
    if (!ok) throw std::runtime_error(path + ": " + error);

    GltfBuilding building;
    // Keeps one name per glTF material in file order, so a primitive's material number indexes
    // this list. An unnamed material 3 becomes "Material 3".
    for (size_t i = 0; i < model.materials.size(); ++i)
        building.materialNames.push_back(model.materials[i].name.empty() ? "Material " + std::to_string(i)
                                                                         : model.materials[i].name);
    // A negative defaultScene means the file names none, and the first scene is used. A file
    // without scenes yields material names but no primitives.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (scene < static_cast<int>(model.scenes.size()))
        for (int node : model.scenes[scene].nodes) addNode(model, node, kIdentity, building);
    return building;
}
