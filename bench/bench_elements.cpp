// Elements: what collecting element by element costs against the same triangles without elements,
// and how the export grows with the number of elements.
//
// Run (optimised build):  build/bench/bench_elements [folder] [rounds]
//
// - Each .glb of the folder (default: the shared building fixtures) goes in as the sample sends it
//   (per glTF mesh primitive beginMesh, its vertices, its triangles, endMesh), once without elements
//   and once with one element per glTF node (named by the node's extras.name or its name, of the
//   category extras.ifcType). The two take turns round after round; each time is a median, and
//   elements_vs_plain is their ratio. The documents' sizes and export times follow.
// - 10,000 elements of 12 triangles among 50 scene materials, each element using 1 or 12 of them,
//   and the same triangles without elements: the documents' bytes, and what the elements' records
//   and their components' materials add per element.
// - 12,500 to 100,000 elements of 12 triangles (a box each, sent as a mesh): collecting and export
//   time per element, the bytes held per element, and the process's peak memory over both.
// Each of these runs in a process of its own, whose peak is Linux's high-water mark of resident
// memory above what the process held before the case.
// As GltfBuilding.cpp, which holds tinygltf's implementation, includes it.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "GltfBuilding.h"
#include "LmxExporter.h"

namespace {

using Vertex = XCScene::Vertex;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Resident memory in bytes: the current figure and the high-water mark since the last reset.
size_t statusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::strtoull(line.c_str() + prefix.size(), nullptr, 10) << 10;
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

/** One glTF node with geometry: its name, its category and how many of the building's primitives it has. */
struct Node {
    std::string name;
    std::string category;
    size_t primitives = 0;
};

/**
 * The nodes of a building in the order GltfBuilding walks them, each with the count of primitives
 * it keeps there (triangles with positions and at least one triangle), so that its primitives follow
 * one another in GltfBuilding::primitives.
 */
std::vector<Node> nodesOf(const std::string& path) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    if (!loader.LoadBinaryFromFile(&model, &error, &warning, path)) throw std::runtime_error(path + ": " + error);
    std::vector<Node> nodes;
    const std::function<void(int)> walk = [&](int index) {
        const tinygltf::Node& node = model.nodes[index];
        if (node.mesh >= 0) {
            Node out;
            out.name = node.name;
            if (node.extras.Has("name") && node.extras.Get("name").IsString()) out.name = node.extras.Get("name").Get<std::string>();
            if (node.extras.Has("ifcType") && node.extras.Get("ifcType").IsString())
                out.category = node.extras.Get("ifcType").Get<std::string>();
            for (const tinygltf::Primitive& p : model.meshes[node.mesh].primitives) {
                const auto position = p.attributes.find("POSITION");
                if (position == p.attributes.end() || p.mode != TINYGLTF_MODE_TRIANGLES) continue;
                const size_t corners = p.indices >= 0 ? model.accessors[p.indices].count : model.accessors[position->second].count;
                if (corners >= 3) ++out.primitives;
            }
            if (out.primitives > 0) nodes.push_back(out);
        }
        for (int child : node.children) walk(child);
    };
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (scene < static_cast<int>(model.scenes.size()))
        for (int node : model.scenes[scene].nodes) walk(node);
    return nodes;
}

void sendMesh(LmxExporter& exporter, const GltfPrimitive& p) {
    exporter.BeginMesh();
    for (const Vertex& v : p.vertices) exporter.AddMeshVertex(v);
    const uint32_t* t = p.triangles.data();
    for (size_t k = 0; k + 2 < p.triangles.size(); k += 3) exporter.AddMeshTriangle(t[k], t[k + 1], t[k + 2], p.material);
    exporter.EndMesh();
}

std::unique_ptr<LmxExporter> collectBuilding(const GltfBuilding& building, const std::vector<Node>* nodes) {
    auto exporter = std::make_unique<LmxExporter>();
    for (size_t i = 0; i < building.materialNames.size(); ++i)
        exporter->AddMaterial((building.materialNames[i] + " #" + std::to_string(i)).c_str(), 0.5, 0.5, 0.5, 0.0);
    if (nodes == nullptr) {
        for (const GltfPrimitive& p : building.primitives) sendMesh(*exporter, p);
        return exporter;
    }
    size_t next = 0;
    for (const Node& node : *nodes) {
        exporter->BeginElement(node.name.c_str(), node.category.c_str());
        for (size_t k = 0; k < node.primitives; ++k) sendMesh(*exporter, building.primitives[next++]);
        exporter->EndElement();
    }
    return exporter;
}

/** The export's time and the document's bytes. */
struct Exported {
    double seconds;
    uintmax_t bytes;
};

Exported exportTo(LmxExporter& exporter, const std::filesystem::path& file) {
    const Clock::time_point start = Clock::now();
    if (!exporter.Export(file.string().c_str())) throw std::runtime_error("the export failed");
    const double seconds = secondsSince(start);
    return {seconds, std::filesystem::file_size(file)};
}

void buildings(const std::filesystem::path& folder, int rounds, const std::filesystem::path& out) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".glb") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const GltfBuilding building = loadGltfBuilding(file.string());
        const std::vector<Node> nodes = nodesOf(file.string());
        size_t total = 0;
        for (const Node& node : nodes) total += node.primitives;
        if (total != building.primitives.size()) throw std::runtime_error(file.string() + ": the nodes' primitives do not add up");

        std::vector<double> plain, elements;
        for (int r = 0; r < rounds; ++r) {
            Clock::time_point start = Clock::now();
            collectBuilding(building, nullptr);
            plain.push_back(secondsSince(start));
            start = Clock::now();
            collectBuilding(building, &nodes);
            elements.push_back(secondsSince(start));
        }
        std::vector<double> plainExport, elementsExport;
        uintmax_t plainBytes = 0, elementsBytes = 0;
        size_t plainHeld = 0, elementsHeld = 0;
        for (int r = 0; r < std::max(1, rounds / 4); ++r) {
            auto a = collectBuilding(building, nullptr);
            auto b = collectBuilding(building, &nodes);
            plainHeld = a->HeldBytes();
            elementsHeld = b->HeldBytes();
            const Exported ea = exportTo(*a, out);
            const Exported eb = exportTo(*b, out);
            plainExport.push_back(ea.seconds);
            elementsExport.push_back(eb.seconds);
            plainBytes = ea.bytes;
            elementsBytes = eb.bytes;
        }
        const double p = median(plain), e = median(elements);
        std::printf("%s: triangles %zu, elements %zu, plain_ms %.3f, elements_ms %.3f, elements_vs_plain %.3f, "
                    "plain_held_bytes %zu, elements_held_bytes %zu, plain_document_bytes %ju, elements_document_bytes %ju, "
                    "plain_export_ms %.3f, elements_export_ms %.3f\n",
                    file.stem().string().c_str(), building.triangleCount(), nodes.size(), p * 1e3, e * 1e3, e / p,
                    plainHeld, elementsHeld, plainBytes, elementsBytes, median(plainExport) * 1e3,
                    median(elementsExport) * 1e3);
    }
}

// A box of 8 corners and 12 triangles at cell i of a grid three feet apart, as one mesh.
void sendBox(LmxExporter& exporter, size_t i, const std::function<int32_t(int)>& material) {
    static const uint32_t kTriangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                               {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}};
    const double x = static_cast<double>(i % 100) * 3, y = static_cast<double>(i / 100 % 100) * 3,
                 z = static_cast<double>(i / 10000) * 3;
    exporter.BeginMesh();
    for (int c = 0; c < 8; ++c)
        exporter.AddMeshVertex({x + (c == 1 || c == 2 || c == 5 || c == 6 ? 2 : 0), y + (c == 2 || c == 3 || c == 6 || c == 7 ? 1.5 : 0),
                                z + (c >= 4 ? 2.5 : 0)});
    for (int t = 0; t < 12; ++t) exporter.AddMeshTriangle(kTriangles[t][0], kTriangles[t][1], kTriangles[t][2], material(t));
    exporter.EndMesh();
}

std::unique_ptr<LmxExporter> collectBoxes(size_t count, bool asElements, int materialsPerElement) {
    auto exporter = std::make_unique<LmxExporter>();
    for (int m = 0; m < 50; ++m) exporter->AddMaterial(("Material " + std::to_string(m)).c_str(), m / 50.0, 0.5, 0.25, 0.0);
    exporter->AddView("3D", true, true, -1, 100, {-50, -50, 30}, {-1, -1, 0.5}, {0, 0, 1});
    std::string name;
    for (size_t i = 0; i < count; ++i) {
        const auto material = [&](int t) { return static_cast<int32_t>((i + static_cast<size_t>(t % materialsPerElement)) % 50); };
        if (asElements) {
            name = "Generic Model: Box [" + std::to_string(100000 + i) + "]";
            exporter->BeginElement(name.c_str(), ("Category " + std::to_string(i % 20)).c_str());
        }
        sendBox(*exporter, i, material);
        if (asElements) exporter->EndElement();
    }
    return exporter;
}

void materialCost(const std::filesystem::path& out) {
    const size_t count = 10000;
    uintmax_t plain = 0;
    {
        auto exporter = collectBoxes(count, false, 1);
        plain = exportTo(*exporter, out).bytes;
    }
    uintmax_t bytes[2] = {};
    const int used[2] = {1, 12};
    for (int k = 0; k < 2; ++k) {
        auto exporter = collectBoxes(count, true, used[k]);
        bytes[k] = exportTo(*exporter, out).bytes;
    }
    const double perProperty = static_cast<double>(bytes[1] - bytes[0]) / (count * (used[1] - used[0]));
    std::printf("10000 elements of 50 materials: plain_document_bytes %ju, elements_1_material_bytes %ju, "
                "elements_12_materials_bytes %ju, bytes_per_element_1_material %.1f, bytes_per_property %.1f, "
                "every_material_per_element_bytes %.0f\n",
                plain, bytes[0], bytes[1], static_cast<double>(bytes[0] - plain) / count, perProperty,
                static_cast<double>(bytes[0]) + perProperty * count * (50 - used[0]));
}

/** One case of the scaling, alone in this process, so that its peak memory is its own. */
void boxes(size_t count, bool asElements, const std::filesystem::path& out) {
    const size_t before = statusBytes("VmRSS");
    resetPeak();
    Clock::time_point start = Clock::now();
    auto exporter = collectBoxes(count, asElements, 1);
    const double collect = secondsSince(start);
    const size_t held = exporter->HeldBytes();
    const Exported exported = exportTo(*exporter, out);
    exporter.reset();
    const size_t peak = statusBytes("VmHWM") - before;
    std::printf("%s %zu boxes of 12 triangles: collect_ms %.2f, collect_us_per_box %.3f, export_ms %.2f, "
                "export_us_per_box %.3f, held_bytes %zu, held_bytes_per_box %.0f, document_bytes %ju, peak_mib %.1f, "
                "peak_bytes_per_box %.0f\n",
                asElements ? "elements" : "plain", count, collect * 1e3, collect * 1e6 / count, exported.seconds * 1e3,
                exported.seconds * 1e6 / count, held, static_cast<double>(held) / count, exported.bytes,
                peak / 1048576.0, static_cast<double>(peak) / count);
    std::fflush(stdout);
}

/** Each case of the scaling in a process of its own (this program again, with --boxes). */
void scaling(const char* self) {
    for (const char* kind : {"plain", "elements"}) {
        for (const char* count : {"12500", "25000", "50000", "100000"}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                execl(self, self, "--boxes", count, kind, static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                throw std::runtime_error(std::string("the case of ") + count + " " + kind + " failed");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("bench-elements-" + std::to_string(::getpid()) + ".lmx");
    try {
        if (argc == 4 && std::string(argv[1]) == "--boxes") {
            boxes(std::strtoull(argv[2], nullptr, 10), std::string(argv[3]) == "elements", out);
        } else {
            const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1])
                                                          : std::filesystem::path(LMX_SHARED_DIR) / "fixtures" / "buildings";
            const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
            if (std::filesystem::is_directory(folder)) buildings(folder, rounds, out);
            else std::printf("bench_elements: no folder %s, buildings skipped\n", folder.string().c_str());
            materialCost(out);
            scaling("/proc/self/exe");
        }
    } catch (const std::exception& e) {
        std::filesystem::remove(out);
        std::fprintf(stderr, "bench_elements: %s\n", e.what());
        return 1;
    }
    std::filesystem::remove(out);
    return 0;
}
