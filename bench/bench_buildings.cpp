// Real buildings through the C ABI, as a host sends them, against meshoptimizer's weld of the same
// vertices, in one process.
//
// Run (optimised build):  build/bench/bench_buildings [folder] [rounds]
//
// Each .glb of the folder (default: the shared building fixtures) goes into liblmxexporter four ways:
//   soup       per glTF mesh primitive its triangles' corners: one lmx_exporter_add_triangle per
//              triangle (per call), or one lmx_exporter_add_triangles per primitive (batch);
//   meshes     per primitive lmx_exporter_begin_mesh, each vertex, each triangle, end_mesh (per call),
//              or one lmx_exporter_add_mesh per primitive (batch).
// meshopt_generateVertexRemap welds the same 24-byte vertices in the same order: the three corners
// of every triangle for the soup, the primitives' vertex lists one after the other for the meshes.
// Each contender's time starts before its exporter (or table) is made. The contenders take turns
// round after round; each figure is a median. Per building one line: the times in ms and the ratios
//   soup_batch_vs_meshopt, soup_per_call_vs_meshopt, soup_batch_vs_per_call,
//   mesh_batch_vs_meshopt, mesh_per_call_vs_meshopt, mesh_batch_vs_per_call
// (the mesh ratios against meshoptimizer's weld of the vertex lists).
#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GltfBuilding.h"
#include "LmxDocumentReader.h"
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
    if (status == 0) return;
    std::fprintf(stderr, "bench_buildings: %s failed (%d): %s\n", what, status, lmx_last_error());
    std::exit(1);
}

/** A building as the batch calls take it: per primitive its coordinates, three per vertex, nine per triangle. */
struct FlatBuilding {
    std::vector<std::vector<double>> vertices;
    std::vector<std::vector<double>> corners;
};

void appendCoordinates(std::vector<double>& to, const Vertex& v) { to.insert(to.end(), {v.x, v.y, v.z}); }

FlatBuilding flatten(const GltfBuilding& building) {
    FlatBuilding flat;
    for (const GltfPrimitive& p : building.primitives) {
        flat.vertices.emplace_back();
        for (const Vertex& v : p.vertices) appendCoordinates(flat.vertices.back(), v);
        flat.corners.emplace_back();
        for (size_t k = 0; k + 2 < p.triangles.size(); k += 3)
            for (size_t c = 0; c < 3; ++c) appendCoordinates(flat.corners.back(), p.vertices[p.triangles[k + c]]);
    }
    return flat;
}

/** A new exporter with the building's materials, each under a name of its own. */
lmx_exporter* exporterWithMaterials(const GltfBuilding& building) {
    lmx_exporter* e = nullptr;
    check(lmx_exporter_new(&e), "lmx_exporter_new");
    for (size_t i = 0; i < building.materialNames.size(); ++i) {
        const std::string name = building.materialNames[i] + " #" + std::to_string(i);
        int32_t index = -1;
        check(lmx_exporter_add_material(e, std::u16string(name.begin(), name.end()).c_str(), 0.5, 0.5, 0.5, 0.0, &index),
              "lmx_exporter_add_material");
    }
    return e;
}

/** Ends a timed run: the time so far, then the exporter is released (untimed). */
double finish(lmx_exporter* e, Clock::time_point start) {
    const double seconds = secondsSince(start);
    lmx_exporter_free(e);
    return seconds;
}

struct Input {
    const GltfBuilding& building;
    const FlatBuilding& flat;
};

double soupPerCall(const Input& in) {
    const Clock::time_point start = Clock::now();
    lmx_exporter* e = exporterWithMaterials(in.building);
    for (const GltfPrimitive& p : in.building.primitives) {
        const Vertex* v = p.vertices.data();
        const uint32_t* t = p.triangles.data();
        for (size_t k = 0; k + 2 < p.triangles.size(); k += 3) {
            const Vertex &a = v[t[k]], &b = v[t[k + 1]], &c = v[t[k + 2]];
            check(lmx_exporter_add_triangle(e, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, p.material),
                  "lmx_exporter_add_triangle");
        }
    }
    return finish(e, start);
}

double soupBatch(const Input& in) {
    const Clock::time_point start = Clock::now();
    lmx_exporter* e = exporterWithMaterials(in.building);
    for (size_t i = 0; i < in.building.primitives.size(); ++i) {
        const std::vector<double>& corners = in.flat.corners[i];
        check(lmx_exporter_add_triangles(e, corners.data(), static_cast<uint32_t>(corners.size() / 9),
                                         in.building.primitives[i].material),
              "lmx_exporter_add_triangles");
    }
    return finish(e, start);
}

double meshPerCall(const Input& in) {
    const Clock::time_point start = Clock::now();
    lmx_exporter* e = exporterWithMaterials(in.building);
    for (const GltfPrimitive& p : in.building.primitives) {
        check(lmx_exporter_begin_mesh(e), "lmx_exporter_begin_mesh");
        for (const Vertex& v : p.vertices) check(lmx_exporter_add_mesh_vertex(e, v.x, v.y, v.z), "lmx_exporter_add_mesh_vertex");
        const uint32_t* t = p.triangles.data();
        for (size_t k = 0; k + 2 < p.triangles.size(); k += 3)
            check(lmx_exporter_add_mesh_triangle(e, t[k], t[k + 1], t[k + 2], p.material), "lmx_exporter_add_mesh_triangle");
        check(lmx_exporter_end_mesh(e), "lmx_exporter_end_mesh");
    }
    return finish(e, start);
}

double meshBatch(const Input& in) {
    const Clock::time_point start = Clock::now();
    lmx_exporter* e = exporterWithMaterials(in.building);
    for (size_t i = 0; i < in.building.primitives.size(); ++i) {
        const GltfPrimitive& p = in.building.primitives[i];
        const std::vector<double>& vertices = in.flat.vertices[i];
        check(lmx_exporter_add_mesh(e, vertices.data(), static_cast<uint32_t>(vertices.size() / 3), p.triangles.data(),
                                    static_cast<uint32_t>(p.triangles.size() / 3), p.material),
              "lmx_exporter_add_mesh");
    }
    return finish(e, start);
}

double weld(const std::vector<Vertex>& stream, size_t& vertices) {
    std::vector<unsigned int> remap(stream.size(), 0u);
    const Clock::time_point start = Clock::now();
    vertices = meshopt_generateVertexRemap(remap.data(), nullptr, stream.size(), stream.data(), stream.size(), sizeof(Vertex));
    return secondsSince(start);
}

/** The points of the document that a batch collection exports (outside the timing): the weld's vertex count. */
size_t documentPoints(const Input& in, bool meshes) {
    lmx_exporter* e = exporterWithMaterials(in.building);
    for (size_t i = 0; i < in.building.primitives.size(); ++i) {
        const GltfPrimitive& p = in.building.primitives[i];
        const uint32_t triangles = static_cast<uint32_t>(p.triangles.size() / 3);
        if (meshes)
            check(lmx_exporter_add_mesh(e, in.flat.vertices[i].data(), static_cast<uint32_t>(p.vertices.size()),
                                        p.triangles.data(), triangles, p.material),
                  "lmx_exporter_add_mesh");
        else
            check(lmx_exporter_add_triangles(e, in.flat.corners[i].data(), triangles, p.material),
                  "lmx_exporter_add_triangles");
    }
    const std::filesystem::path target = std::filesystem::temp_directory_path() / "bench_buildings.lmx";
    int written = 0;
    check(lmx_exporter_export(e, target.u16string().c_str(), &written), "lmx_exporter_export");
    lmx_exporter_free(e);
    const KrLmx::doc::Document document = KrLmx::doc::readDocumentFile(target.string(), KrLmx::doc::ReadGeometry::eCountsOnly);
    std::filesystem::remove(target);
    return document.definitions.empty() ? 0 : document.definitions[0].pointCount;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1])
                                                  : std::filesystem::path(LMX_SHARED_DIR) / "fixtures" / "buildings";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
    if (!std::filesystem::is_directory(folder)) {
        std::printf("bench_buildings: skipped, no folder %s\n", folder.string().c_str());
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".glb") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) std::printf("bench_buildings: skipped, no .glb in %s\n", folder.string().c_str());

    for (const std::filesystem::path& file : files) {
        const GltfBuilding building = loadGltfBuilding(file.string());
        const FlatBuilding flat = flatten(building);
        const Input input{building, flat};
        const std::vector<Vertex> soup = building.soup();
        const std::vector<Vertex> lists = building.meshVertices();
        std::vector<double> times[6];  // soup per call, batch, meshopt; meshes per call, batch, meshopt
        size_t welded[2] = {};
        for (int r = 0; r < rounds; ++r) {
            times[0].push_back(soupPerCall(input));
            times[1].push_back(soupBatch(input));
            times[2].push_back(weld(soup, welded[0]));
            times[3].push_back(meshPerCall(input));
            times[4].push_back(meshBatch(input));
            times[5].push_back(weld(lists, welded[1]));
        }
        const size_t points[2] = {documentPoints(input, false), documentPoints(input, true)};
        if (points[0] != welded[0] || points[1] != welded[1])
            std::printf("warning: %s welds differ: %zu/%zu, %zu/%zu vertices\n", file.stem().string().c_str(), points[0],
                        welded[0], points[1], welded[1]);
        double m[6];
        for (int k = 0; k < 6; ++k) m[k] = median(times[k]);
        std::printf("%s: triangles %zu, soup_vertices %zu, mesh_vertices %zu, "
                    "soup_per_call_ms %.3f, soup_batch_ms %.3f, soup_meshopt_ms %.3f, "
                    "mesh_per_call_ms %.3f, mesh_batch_ms %.3f, mesh_meshopt_ms %.3f, "
                    "soup_batch_vs_meshopt %.2f, soup_per_call_vs_meshopt %.2f, soup_batch_vs_per_call %.2f, "
                    "mesh_batch_vs_meshopt %.2f, mesh_per_call_vs_meshopt %.2f, mesh_batch_vs_per_call %.2f\n",
                    file.stem().string().c_str(), building.triangleCount(), welded[0], welded[1], m[0] * 1e3, m[1] * 1e3,
                    m[2] * 1e3, m[3] * 1e3, m[4] * 1e3, m[5] * 1e3, m[1] / m[2], m[0] / m[2], m[1] / m[0], m[4] / m[5],
                    m[3] / m[5], m[4] / m[3]);
    }
    return 0;
}
