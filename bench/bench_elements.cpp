// Elements through liblmxexporter, as a host sends them: what collecting element by element costs
// against the same triangles without elements, and how the export grows with the number of elements.
//
// Run (optimised build):  build/bench/bench_elements [folder] [rounds]
//
// - Each .glb of the folder (default: the shared building fixtures) goes in as the sample sends it,
//   per glTF mesh primitive a mesh: per call (lmx_exporter_begin_mesh, each vertex, each triangle,
//   end_mesh) or batch (one lmx_exporter_add_mesh); each way once without elements and once with one
//   element per glTF node (named by the node's extras.name or its name, of the category
//   extras.ifcType). The four take turns round after round; each time is a median, and
//   elements_vs_plain is the ratio of the two with the same calls. The documents' sizes, the bytes
//   held and the export times follow.
// - 10,000 elements of 12 triangles among 50 scene materials, each element using 1 or 12 of them,
//   and the same triangles without elements: the documents' bytes, and what the elements' records
//   and their components' materials add per element.
// - 12,500 to 100,000 elements of 12 triangles (a box each, one lmx_exporter_add_mesh), and as many
//   boxes without elements: collecting and export time per box, the bytes held per box, and the peak
//   memory over both. Each of these runs in a process of its own, whose peak is Linux's high-water
//   mark of resident memory above what the process held before the case.
// Names are made UTF-16 before the clock starts, as a .NET host holds them.
// As GltfBuilding.cpp, which holds tinygltf's implementation, includes it.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GltfBuilding.h"
#include "lmxexporter.h"

namespace {

using Vertex = XCScene::Vertex;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void check(int status, const char* what) {
    if (status != 0) throw std::runtime_error(std::string(what) + " failed: " + lmx_last_error());
}

std::u16string utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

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

/** One exporter of the library, released at the end of the scope. */
class Exporter {
public:
    Exporter() { check(lmx_exporter_new(&m_e), "lmx_exporter_new"); }
    ~Exporter() { lmx_exporter_free(m_e); }
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    lmx_exporter* get() const { return m_e; }
    void material(const std::u16string& name, double r, double g, double b) {
        int32_t index = -1;
        check(lmx_exporter_add_material(m_e, name.c_str(), r, g, b, 0.0, &index), "lmx_exporter_add_material");
    }
    uint64_t held() const {
        uint64_t bytes = 0;
        check(lmx_exporter_memory(m_e, &bytes), "lmx_exporter_memory");
        return bytes;
    }
    /** The export's time; the document's size in *bytes. */
    double exportTo(const std::filesystem::path& file, uintmax_t* bytes) {
        int written = 0;
        const Clock::time_point start = Clock::now();
        check(lmx_exporter_export(m_e, file.u16string().c_str(), &written), "lmx_exporter_export");
        const double seconds = secondsSince(start);
        if (written != 1) throw std::runtime_error("the export wrote nothing");
        *bytes = std::filesystem::file_size(file);
        return seconds;
    }

private:
    lmx_exporter* m_e = nullptr;
};

/** One glTF node with geometry: its name, its category and how many of the building's primitives it has. */
struct Node {
    std::u16string name;
    std::u16string category;
    size_t primitives = 0;
};

std::string extrasText(const tinygltf::Value& extras, const char* key) {
    return extras.Has(key) && extras.Get(key).IsString() ? extras.Get(key).Get<std::string>() : std::string();
}

/**
 * The nodes of a building in the order GltfBuilding walks them, each with the count of primitives
 * it keeps there (triangles with positions, at least one triangle), so that a node's primitives
 * follow one another in GltfBuilding::primitives.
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
            const std::string name = extrasText(node.extras, "name");
            out.name = utf16(name.empty() ? node.name : name);
            out.category = utf16(extrasText(node.extras, "ifcType"));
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

struct Building {
    GltfBuilding gltf;
    std::vector<Node> nodes;
    std::vector<std::vector<double>> coordinates;  // per primitive, x, y, z per vertex: the batch's vertices
    std::vector<std::u16string> materials;
};

void sendPrimitive(lmx_exporter* e, const Building& b, size_t i, bool batch) {
    const GltfPrimitive& p = b.gltf.primitives[i];
    const uint32_t* t = p.triangles.data();
    const uint32_t triangles = static_cast<uint32_t>(p.triangles.size() / 3);
    if (batch) {
        check(lmx_exporter_add_mesh(e, b.coordinates[i].data(), static_cast<uint32_t>(p.vertices.size()), t, triangles,
                                    p.material),
              "lmx_exporter_add_mesh");
        return;
    }
    check(lmx_exporter_begin_mesh(e), "lmx_exporter_begin_mesh");
    for (const Vertex& v : p.vertices) check(lmx_exporter_add_mesh_vertex(e, v.x, v.y, v.z), "lmx_exporter_add_mesh_vertex");
    for (uint32_t k = 0; k < triangles; ++k)
        check(lmx_exporter_add_mesh_triangle(e, t[3 * k], t[3 * k + 1], t[3 * k + 2], p.material),
              "lmx_exporter_add_mesh_triangle");
    check(lmx_exporter_end_mesh(e), "lmx_exporter_end_mesh");
}

void collectBuilding(Exporter& exporter, const Building& b, bool elements, bool batch) {
    lmx_exporter* e = exporter.get();
    for (const std::u16string& name : b.materials) exporter.material(name, 0.5, 0.5, 0.5);
    if (!elements) {
        for (size_t i = 0; i < b.gltf.primitives.size(); ++i) sendPrimitive(e, b, i, batch);
        return;
    }
    size_t next = 0;
    for (const Node& node : b.nodes) {
        check(lmx_exporter_begin_element(e, node.name.c_str(), node.category.c_str()), "lmx_exporter_begin_element");
        for (size_t k = 0; k < node.primitives; ++k) sendPrimitive(e, b, next++, batch);
        check(lmx_exporter_end_element(e), "lmx_exporter_end_element");
    }
}

/** A collection's time, its exporter made within it and released after it. */
double timeBuilding(const Building& b, bool elements, bool batch) {
    const Clock::time_point start = Clock::now();
    Exporter exporter;
    collectBuilding(exporter, b, elements, batch);
    return secondsSince(start);
}

void buildings(const std::filesystem::path& folder, int rounds, const std::filesystem::path& out) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".glb") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        Building b{loadGltfBuilding(file.string()), nodesOf(file.string()), {}, {}};
        size_t total = 0;
        for (const Node& node : b.nodes) total += node.primitives;
        if (total != b.gltf.primitives.size()) throw std::runtime_error(file.string() + ": the nodes' primitives do not add up");
        for (const GltfPrimitive& p : b.gltf.primitives) {
            b.coordinates.emplace_back();
            for (const Vertex& v : p.vertices) b.coordinates.back().insert(b.coordinates.back().end(), {v.x, v.y, v.z});
        }
        for (size_t i = 0; i < b.gltf.materialNames.size(); ++i)
            b.materials.push_back(utf16(b.gltf.materialNames[i] + " #" + std::to_string(i)));

        std::vector<double> times[2][2];  // [batch][elements]
        for (int r = 0; r < rounds; ++r)
            for (int batch = 0; batch < 2; ++batch)
                for (int elements = 0; elements < 2; ++elements) times[batch][elements].push_back(timeBuilding(b, elements, batch));
        std::vector<double> exports[2];
        uintmax_t bytes[2] = {};
        uint64_t held[2] = {};
        for (int r = 0; r < std::max(1, rounds / 4); ++r) {
            for (int elements = 0; elements < 2; ++elements) {
                Exporter exporter;
                collectBuilding(exporter, b, elements, true);
                held[elements] = exporter.held();
                exports[elements].push_back(exporter.exportTo(out, &bytes[elements]));
            }
        }
        const double pc = median(times[0][0]), ec = median(times[0][1]), pb = median(times[1][0]), eb = median(times[1][1]);
        std::printf("%s: triangles %zu, elements %zu, per_call_plain_ms %.3f, per_call_elements_ms %.3f, "
                    "per_call_elements_vs_plain %.3f, batch_plain_ms %.3f, batch_elements_ms %.3f, "
                    "batch_elements_vs_plain %.3f, plain_held_bytes %ju, elements_held_bytes %ju, "
                    "plain_document_bytes %ju, elements_document_bytes %ju, plain_export_ms %.3f, elements_export_ms %.3f\n",
                    file.stem().string().c_str(), b.gltf.triangleCount(), b.nodes.size(), pc * 1e3, ec * 1e3, ec / pc,
                    pb * 1e3, eb * 1e3, eb / pb, static_cast<uintmax_t>(held[0]), static_cast<uintmax_t>(held[1]),
                    bytes[0], bytes[1], median(exports[0]) * 1e3, median(exports[1]) * 1e3);
        std::fflush(stdout);
    }
}

/** count boxes of 12 triangles, one mesh each at a cell of a grid three feet apart; as elements or not. */
struct Boxes {
    std::vector<std::u16string> names;
    std::vector<std::u16string> categories;

    explicit Boxes(size_t count) {
        for (size_t i = 0; i < count; ++i) names.push_back(utf16("Generic Model: Box [" + std::to_string(100000 + i) + "]"));
        for (int c = 0; c < 20; ++c) categories.push_back(utf16("Category " + std::to_string(c)));
    }

    /** Collects the boxes; each element's triangles use materialsPerElement of the 50 materials. */
    void collect(Exporter& exporter, bool asElements, int materialsPerElement) const {
        static const uint32_t kTriangles[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                                1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
        static const double kCorner[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}, {0, 1.5, 0},
                                             {0, 0, 2.5}, {2, 0, 2.5}, {2, 1.5, 2.5}, {0, 1.5, 2.5}};
        lmx_exporter* e = exporter.get();
        for (int m = 0; m < 50; ++m) exporter.material(utf16("Material " + std::to_string(m)), m / 50.0, 0.5, 0.25);
        int32_t view = -1;
        check(lmx_exporter_add_view(e, u"3D", 1, 1, -1, 100, -50, -50, 30, -1, -1, 0.5, 0, 0, 1, &view), "lmx_exporter_add_view");
        double vertices[24];
        for (size_t i = 0; i < names.size(); ++i) {
            const double x = static_cast<double>(i % 100) * 3, y = static_cast<double>(i / 100 % 100) * 3,
                         z = static_cast<double>(i / 10000) * 3;
            for (int c = 0; c < 8; ++c) {
                vertices[3 * c] = x + kCorner[c][0];
                vertices[3 * c + 1] = y + kCorner[c][1];
                vertices[3 * c + 2] = z + kCorner[c][2];
            }
            if (asElements)
                check(lmx_exporter_begin_element(e, names[i].c_str(), categories[i % categories.size()].c_str()),
                      "lmx_exporter_begin_element");
            // The box's triangles in runs of one material each.
            const int runs = materialsPerElement;
            for (int r = 0; r < runs; ++r) {
                const uint32_t first = static_cast<uint32_t>(12 * r / runs), end = static_cast<uint32_t>(12 * (r + 1) / runs);
                check(lmx_exporter_add_mesh(e, vertices, 8, kTriangles + 3 * first, end - first,
                                            static_cast<int32_t>((i + static_cast<size_t>(r)) % 50)),
                      "lmx_exporter_add_mesh");
            }
            if (asElements) check(lmx_exporter_end_element(e), "lmx_exporter_end_element");
        }
    }
};

void materialCost(const std::filesystem::path& out) {
    const size_t count = 10000;
    const Boxes boxes(count);
    uintmax_t plain = 0, bytes[2] = {};
    {
        Exporter exporter;
        boxes.collect(exporter, false, 1);
        exporter.exportTo(out, &plain);
    }
    const int used[2] = {1, 12};
    for (int k = 0; k < 2; ++k) {
        Exporter exporter;
        boxes.collect(exporter, true, used[k]);
        exporter.exportTo(out, &bytes[k]);
    }
    // The 12-material document holds the same points and polygons (an element's meshes merge their
    // corners within it) and 11 more properties per element than the 1-material one.
    const double perElement = static_cast<double>(bytes[0] - plain) / count;
    const double perProperty = static_cast<double>(bytes[1] - bytes[0]) / (count * (used[1] - used[0]));
    std::printf("10000 elements of 12 triangles among 50 materials: plain_document_bytes %ju, "
                "elements_using_1_material_bytes %ju, elements_using_12_materials_bytes %ju, "
                "bytes_per_element_using_1_material %.1f, bytes_per_property %.1f, "
                "with_every_material_per_element_bytes %.0f\n",
                plain, bytes[0], bytes[1], perElement, perProperty,
                static_cast<double>(bytes[0]) + perProperty * count * (50 - used[0]));
    std::fflush(stdout);
}

/** One case of the scaling, alone in this process, so that its peak memory is its own. */
void boxesCase(size_t count, bool asElements, const std::filesystem::path& out) {
    const Boxes boxes(count);
    const size_t before = statusBytes("VmRSS");
    resetPeak();
    uintmax_t bytes = 0;
    double collect = 0, exported = 0;
    uint64_t held = 0;
    {
        const Clock::time_point start = Clock::now();
        Exporter exporter;
        boxes.collect(exporter, asElements, 1);
        collect = secondsSince(start);
        held = exporter.held();
        exported = exporter.exportTo(out, &bytes);
    }
    const size_t peak = statusBytes("VmHWM") - before;
    std::printf("%s %zu boxes of 12 triangles: collect_ms %.2f, collect_us_per_box %.3f, export_ms %.2f, "
                "export_us_per_box %.3f, held_bytes %ju, held_bytes_per_box %.0f, document_bytes %ju, peak_mib %.1f, "
                "peak_bytes_per_box %.0f\n",
                asElements ? "elements" : "plain", count, collect * 1e3, collect * 1e6 / count, exported * 1e3,
                exported * 1e6 / count, static_cast<uintmax_t>(held), static_cast<double>(held) / count, bytes,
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
            boxesCase(std::strtoull(argv[2], nullptr, 10), std::string(argv[3]) == "elements", out);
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
