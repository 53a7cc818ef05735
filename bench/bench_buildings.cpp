// Collection of real buildings against meshoptimizer's weld of the same vertices, in one process.
//
// Run (optimised build):  build/bench/bench_buildings [folder] [rounds]
//
// Each .glb of the folder (default: the shared building fixtures) goes in twice: as a triangle soup
// (addTriangle with the three corners of every triangle) and as the sample sends it (per glTF mesh
// primitive beginMesh, its vertices, its triangles, endMesh). meshopt_generateVertexRemap welds the
// same 24-byte vertices: the 3 corners per triangle of the soup, and the primitives' vertex lists
// for the meshes. The contenders take turns round after round; each figure is a median.
// One line per building: time_vs_meshopt for the soup and mesh_time_vs_meshopt for the meshes.
#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GltfBuilding.h"
#include "XCRevitExtStorage.h"

namespace {

using Vertex = XCScene::Vertex;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::unique_ptr<XCRevitExtStorage> storageWithMaterials(const GltfBuilding& building) {
    auto storage = std::make_unique<XCRevitExtStorage>();
    for (size_t i = 0; i < building.materialNames.size(); ++i)
        storage->addMaterial((building.materialNames[i] + " #" + std::to_string(i)).c_str(), 0.5, 0.5, 0.5, 0.0);
    return storage;
}

// The storage's construction is timed too: meshoptimizer's time includes its table.
double timeSoup(const GltfBuilding& building, size_t& vertices) {
    const Clock::time_point start = Clock::now();
    auto storage = storageWithMaterials(building);
    for (const GltfPrimitive& p : building.primitives) {
        const Vertex* v = p.vertices.data();
        const uint32_t* t = p.triangles.data();
        for (size_t k = 0; k + 2 < p.triangles.size(); k += 3) storage->addTriangle(v[t[k]], v[t[k + 1]], v[t[k + 2]], p.material);
    }
    const double seconds = secondsSince(start);
    vertices = storage->scene().vertexCount();
    return seconds;
}

double timeMeshes(const GltfBuilding& building, size_t& vertices) {
    const Clock::time_point start = Clock::now();
    auto storage = storageWithMaterials(building);
    for (const GltfPrimitive& p : building.primitives) {
        storage->beginMesh();
        for (const Vertex& v : p.vertices) storage->addMeshVertex(v);
        const uint32_t* t = p.triangles.data();
        for (size_t k = 0; k + 2 < p.triangles.size(); k += 3) storage->addMeshTriangle(t[k], t[k + 1], t[k + 2], p.material);
        storage->endMesh();
    }
    const double seconds = secondsSince(start);
    vertices = storage->scene().vertexCount();
    return seconds;
}

double timeMeshopt(const std::vector<Vertex>& stream, size_t& vertices) {
    std::vector<unsigned int> remap(stream.size(), 0u);
    const Clock::time_point start = Clock::now();
    vertices = meshopt_generateVertexRemap(remap.data(), nullptr, stream.size(), stream.data(), stream.size(), sizeof(Vertex));
    return secondsSince(start);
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
        const std::vector<Vertex> soup = building.soup();
        const std::vector<Vertex> meshVertices = building.meshVertices();
        std::vector<double> soupTimes, meshTimes, soupWeld, meshWeld;
        size_t counts[4] = {};
        for (int r = 0; r < rounds; ++r) {
            soupTimes.push_back(timeSoup(building, counts[0]));
            soupWeld.push_back(timeMeshopt(soup, counts[1]));
            meshTimes.push_back(timeMeshes(building, counts[2]));
            meshWeld.push_back(timeMeshopt(meshVertices, counts[3]));
        }
        if (counts[0] != counts[1] || counts[2] != counts[3])
            std::printf("warning: %s welds differ: %zu/%zu, %zu/%zu vertices\n", file.stem().string().c_str(), counts[0],
                        counts[1], counts[2], counts[3]);
        const double s = median(soupTimes), sw = median(soupWeld), m = median(meshTimes), mw = median(meshWeld);
        std::printf("%s: triangles %zu, vertices %zu, soup_ms %.3f, meshopt_ms %.3f, time_vs_meshopt %.2f, "
                    "mesh_ms %.3f, mesh_time_vs_meshopt %.2f, meshopt_lists_ms %.3f, mesh_time_vs_meshopt_lists %.2f\n",
                    file.stem().string().c_str(), building.triangleCount(), counts[0], s * 1e3, sw * 1e3, s / sw, m * 1e3,
                    m / sw, mw * 1e3, m / mw);
    }
    return 0;
}
