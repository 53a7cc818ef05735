// See GltfJson.h.
#include "GltfJson.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace KrLmx::gltf {

namespace {

// Writes a GltfLayout and its scene as JSON text, piece by piece, without building a document in
// memory. writeGltfJson sets the order of the top-level members and calls one function per list,
// all appending to the same JsonText, which passes full pieces to the sink. Entries refer to each
// other by index, so each list must keep the order of the layout or scene vector it comes from.
// Commas and brackets are written by hand: a new member has to bring its own.
constexpr int kFloat = 5126;         // GL_FLOAT
constexpr int kArrayBuffer = 34962;  // GL_ARRAY_BUFFER
// Separate triangles. The primitives have no indices, so each three successive corners of an
// accessor make one triangle.
constexpr int kTriangles = 4;

/** JSON text gathered in a buffer and handed to the sink in pieces of about 64 KiB. */
class JsonText {
public:
    // The extra 1024 bytes let short additions run past a full piece without growing the buffer.
    explicit JsonText(ByteSink& inSink) : m_sink(inSink) { m_text.reserve(kPiece + 1024); }

    // Appends without escaping, so it is meant for punctuation and text that is already valid
    // JSON. Other text goes through string().
    JsonText& raw(std::string_view inText) {
        m_text += inText;
        if (m_text.size() >= kPiece) flush();
        return *this;
    }

    JsonText& string(std::string_view inText) {
        m_text += '"';
        for (const char c : inText) {
            if (c == '"' || c == '\\') {
                m_text += '\\';
                m_text += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                m_text += escape;
            } else {
                m_text += c;
            }
        }
        return raw("\"");
    }

    // JSON has no infinity or NaN, so those throw. std::to_chars ignores the locale, so the
    // decimal sign stays a point, and it needs at most 24 characters for a double in its shortest
    // form, which is why its error code is not looked at.
    JsonText& number(double inValue) {
        if (!std::isfinite(inValue)) throw std::logic_error("a glTF number is not finite");
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, inValue).ptr;
        return raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    JsonText& integer(std::uint64_t inValue) {
        // The largest 64-bit value has 20 digits.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, inValue).ptr;
        return raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    /** "key": */
    JsonText& key(std::string_view inKey) { return string(inKey).raw(":"); }

    template <std::size_t N>
    JsonText& numbers(const std::array<double, N>& inValues) {
        raw("[");
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0) raw(",");
            number(inValues[i]);
        }
        return raw("]");
    }

    // Needed before anything else writes to the same sink, and once at the end: there is no
    // destructor that does it.
    void flush() {
        m_sink.write(m_text);
        m_text.clear();
    }

private:
    static constexpr std::size_t kPiece = 64 * 1024;

    ByteSink& m_sink;
    std::string m_text;
};

/** Calls inEach(i) for i from 0 below inCount, with commas between, inside brackets. */
template <typename Each>
void list(JsonText& out, std::size_t inCount, Each inEach) {
    out.raw("[");
    for (std::size_t i = 0; i < inCount; ++i) {
        if (i > 0) out.raw(",");
        inEach(i);
    }
    out.raw("]");
}

// Instances come first and cameras after them, so with 3 instances node 4 holds camera 1.
// writeGltfJson lists the node numbers by the same total.
void nodes(JsonText& out, const GltfLayout& layout, const view::SceneMesh& scene) {
    const std::size_t instances = scene.instances.size();
    list(out, instances + layout.cameras.size(), [&](std::size_t i) {
        out.raw("{");
        if (i < instances) {
            const view::ShapeInstance& instance = scene.instances[i];
            out.key("name").string(instance.name.empty() ? "Model" : instance.name);
            // A shape's index serves as its mesh's index because gltfLayout adds one mesh per
            // shape, in order. The node gets no transform: the corners in the buffer are already
            // in place.
            out.raw(",").key("mesh").integer(instance.shape);
            // The instance's layer is its category, the host's grouping of elements.
            if (instance.layer != view::ShapeInstance::kNoLayer && !scene.layers[instance.layer].empty())
                out.raw(",").key("extras").raw("{").key("category").string(scene.layers[instance.layer]).raw("}");
        } else {
            const std::size_t c = i - instances;
            const Camera& camera = layout.cameras[c];
            // The comma goes with the name, since a "camera" member follows in either case.
            if (!camera.view->name.empty()) out.key("name").string(camera.view->name).raw(",");
            out.key("camera").integer(c);
            // The pose belongs to the node; the camera object itself holds just the projection.
            out.raw(",").key("translation").numbers(camera.translation);
            out.raw(",").key("rotation").numbers(camera.rotation);
        }
        out.raw("}");
    });
}

void meshes(JsonText& out, const GltfLayout& layout, const view::SceneMesh& scene) {
    list(out, layout.meshes.size(), [&](std::size_t m) {
        const Mesh& mesh = layout.meshes[m];
        const std::string& name = scene.shapes[mesh.shape].name;
        out.raw("{").key("name").string(name.empty() ? "Model" : name).raw(",").key("primitives");
        list(out, mesh.primitives.size(), [&](std::size_t p) {
            const Primitive& primitive = mesh.primitives[p];
            // The accessor number indexes the layout's accessors, and the material number the
            // scene's materials, which materials() writes in full and in scene order.
            out.raw("{").key("attributes").raw("{").key("POSITION").integer(primitive.accessor).raw("}");
            out.raw(",").key("material").integer(primitive.material);
            out.raw(",").key("mode").integer(kTriangles).raw("}");
        });
        out.raw("}");
    });
}

void materials(JsonText& out, const view::SceneMesh& scene) {
    list(out, scene.materials.size(), [&](std::size_t i) {
        const view::Material& m = scene.materials[i];
        out.raw("{");
        if (!m.name.empty()) out.key("name").string(m.name).raw(",");
        out.key("pbrMetallicRoughness").raw("{").key("baseColorFactor");
        out.numbers(std::array<double, 4>{m.red, m.green, m.blue, m.alpha});
        // No metal and full roughness, so that surfaces look matt; glTF's default for both factors
        // is 1.
        out.raw(",").key("metallicFactor").integer(0).raw(",").key("roughnessFactor").integer(1).raw("}");
        // Without this the mode is OPAQUE, in which glTF ignores the alpha of the base colour.
        if (m.translucent()) out.raw(",").key("alphaMode").string("BLEND");
        // The document's polygons keep no consistent winding.
        out.raw(",").key("doubleSided").raw("true}");
    });
}

void cameras(JsonText& out, const GltfLayout& layout) {
    // The same scale as in GltfLayout.cpp. The two must change together, or parallel views no
    // longer fit the geometry.
    constexpr double kMetresPerUnit = 0.01;
    list(out, layout.cameras.size(), [&](std::size_t c) {
        const Camera& camera = layout.cameras[c];
        const view::ViewFrame& v = *camera.view;
        out.raw("{");
        if (!v.name.empty()) out.key("name").string(v.name).raw(",");
        if (v.perspective) {
            out.key("type").string("perspective").raw(",").key("perspective").raw("{");
            // glTF takes the angle in radians, and it is written as it stands. The near distance
            // must be above zero for a perspective camera and below zfar, which depthOf keeps at 1
            // m or more.
            out.key("yfov").number(v.verticalFov).raw(",").key("znear").number(0.01);
        } else {
            // glTF wants half the extent: a size of 500 units is 5 m, so both magnifications are
            // 2.5.
            const double half = v.size * 0.5 * kMetresPerUnit;
            out.key("type").string("orthographic").raw(",").key("orthographic").raw("{");
            out.key("xmag").number(half).raw(",").key("ymag").number(half).raw(",").key("znear").integer(0);
        }
        // Closes two objects, the projection and the camera.
        out.raw(",").key("zfar").number(camera.zfar).raw("}}");
    });
}

void accessors(JsonText& out, const GltfLayout& layout) {
    list(out, layout.accessors.size(), [&](std::size_t i) {
        const Accessor& a = layout.accessors[i];
        out.raw("{").key("bufferView").integer(a.bufferView).raw(",").key("byteOffset").integer(a.byteOffset);
        out.raw(",").key("componentType").integer(kFloat).raw(",").key("count").integer(a.count);
        // glTF requires min and max for positions. The offset above counts from the start of the
        // buffer view, not of the buffer.
        out.raw(",").key("type").string("VEC3").raw(",").key("min").numbers(a.bounds.low);
        out.raw(",").key("max").numbers(a.bounds.high).raw("}");
    });
}

void bufferViews(JsonText& out, const GltfLayout& layout) {
    list(out, layout.bufferViews.size(), [&](std::size_t i) {
        const BufferView& v = layout.bufferViews[i];
        // There is one buffer, number 0, and the views divide it.
        out.raw("{").key("buffer").integer(0).raw(",").key("byteOffset").integer(v.byteOffset);
        out.raw(",").key("byteLength").integer(v.byteLength);
        // The runs' accessors share the view, which glTF allows only with its stride given.
        out.raw(",").key("byteStride").integer(3 * sizeof(float)).raw(",").key("target").integer(kArrayBuffer).raw("}");
    });
}

}  // namespace

void writeGltfJson(const GltfLayout& inLayout, const view::SceneMesh& inScene, ByteSink& inSink,
                   const std::function<void(ByteSink&)>& inBufferUri) {
    JsonText out(inSink);
    out.raw("{").key("asset").raw("{").key("version").string("2.0").raw(",").key("generator").string("lmx-to-gltf").raw("}");
    // The scene has a name, so that it is an object with a member even without nodes.
    const std::size_t nodeCount = inScene.instances.size() + inLayout.cameras.size();
    // Member functions return the JsonText itself, which lets the calls below write a key and pass
    // the result straight to a list function.
    out.raw(",").key("scene").integer(0).raw(",").key("scenes").raw("[{").key("name").string("Scene");
    if (nodeCount > 0) {
        out.raw(",").key("nodes");
        // Each node is a root of the scene; no node has children.
        list(out, nodeCount, [&](std::size_t i) { out.integer(i); });
    }
    out.raw("}]");
    // glTF has no empty lists: a list without entries is left out.
    if (nodeCount > 0) nodes(out.raw(",").key("nodes"), inLayout, inScene);
    if (!inLayout.meshes.empty()) meshes(out.raw(",").key("meshes"), inLayout, inScene);
    if (!inScene.materials.empty()) materials(out.raw(",").key("materials"), inScene);
    if (!inLayout.cameras.empty()) cameras(out.raw(",").key("cameras"), inLayout);
    if (!inLayout.accessors.empty()) accessors(out.raw(",").key("accessors"), inLayout);
    if (!inLayout.bufferViews.empty()) {
        bufferViews(out.raw(",").key("bufferViews"), inLayout);
        // The buffer comes last, so that an embedded one is written after everything else.
        out.raw(",").key("buffers").raw("[{").key("byteLength").integer(inLayout.bufferLength);
        // An empty function means that the data lies in the binary chunk, where a buffer has no
        // URI.
        if (inBufferUri) {
            out.raw(",").key("uri").raw("\"");
            // The URI's writer gets the sink itself, not this buffer. Text still held here would
            // otherwise land after the data it should precede.
            out.flush();
            inBufferUri(inSink);
            out.raw("\"");
        }
        out.raw("}]");
    }
    out.raw("}");
    // Without this the tail of the text would be missing from the file, and from the count that
    // writeGlb makes.
    out.flush();
}

}  // namespace KrLmx::gltf
