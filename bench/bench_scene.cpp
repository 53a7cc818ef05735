// Collection speed and memory of the storage on a welded grid, against the literal rule (a
// "%0.17f %0.17f %0.17f" key per vertex in a std::map) and against meshoptimizer's weld alone.
//
// Run (optimised build):  build/bench/bench_scene
//
// The grid is n x n quads of two triangles each, every inner vertex shared by 6 triangles, coordinates in
// feet with fractional parts. It goes in as a triangle soup (addTriangle, or addTriangles per run of
// triangles of one material) and as meshes of about 2,400 vertices, one material each (beginMesh,
// addMeshVertex, addMeshTriangle, or addMesh per mesh). Each figure is the median of several runs.
#if defined(__linux__)
#include <malloc.h>
#endif
#if LMX_BENCH_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "XCRevitExtStorage.h"

namespace {

using Vertex = XCScene::Vertex;

constexpr int kSoupQuads = 707;    // 999,698 triangles
constexpr int kMemoryQuads = 1000; // 2,000,000 triangles
constexpr int kTileQuads = 48;     // meshes of 49 x 49 vertices

Vertex gridVertex(int i, int j) {
    return {12.3456 + i * 0.4166666666666667, -7.89 + j * 0.3125, 3.25 + 0.001 * ((i * 7 + j * 13) % 97)};
}

int materialOf(int i, int j) { return ((i / 64) + (j / 64)) % 5; }

// The two triangles of quad (i, j), as grid positions.
template <class Emit>
void quadTriangles(int i, int j, Emit&& emit) {
    emit(i, j, i + 1, j, i + 1, j + 1);
    emit(i, j, i + 1, j + 1, i, j + 1);
}

struct Soup {
    std::vector<Vertex> corners;  // three per triangle
    std::vector<int32_t> materials;
    std::vector<double> coordinates;  // the corners' x, y, z, for the batch calls
    std::vector<size_t> runStarts;    // where each run of triangles of one material starts, plus the end
};

Soup makeSoup(int n) {
    Soup soup;
    soup.corners.reserve(size_t(n) * n * 6);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            quadTriangles(i, j, [&](int a, int b, int c, int d, int e, int f) {
                soup.corners.push_back(gridVertex(a, b));
                soup.corners.push_back(gridVertex(c, d));
                soup.corners.push_back(gridVertex(e, f));
                soup.materials.push_back(materialOf(i, j));
            });
    for (const Vertex& v : soup.corners) soup.coordinates.insert(soup.coordinates.end(), {v.x, v.y, v.z});
    for (size_t t = 0; t < soup.materials.size(); ++t)
        if (t == 0 || soup.materials[t] != soup.materials[t - 1]) soup.runStarts.push_back(t);
    soup.runStarts.push_back(soup.materials.size());
    return soup;
}

// The grid cut into tiles; neighbouring tiles give their shared border vertices again.
struct Meshes {
    std::vector<Vertex> vertices;
    std::vector<double> coordinates;  // the vertices' x, y, z, for the batch calls
    std::vector<uint32_t> triangles;  // local indices, three per triangle
    std::vector<int32_t> materials;   // per mesh
    std::vector<size_t> vertexStart;  // per mesh, plus the end
    std::vector<size_t> triangleStart;
};

Meshes makeMeshes(int n) {
    Meshes meshes;
    for (int tj = 0; tj < n; tj += kTileQuads) {
        for (int ti = 0; ti < n; ti += kTileQuads) {
            const int w = std::min(kTileQuads, n - ti);
            const int h = std::min(kTileQuads, n - tj);
            meshes.vertexStart.push_back(meshes.vertices.size());
            meshes.triangleStart.push_back(meshes.triangles.size() / 3);
            meshes.materials.push_back(materialOf(ti, tj));
            for (int j = 0; j <= h; ++j)
                for (int i = 0; i <= w; ++i) meshes.vertices.push_back(gridVertex(ti + i, tj + j));
            auto local = [&](int i, int j) { return uint32_t((j - tj) * (w + 1) + (i - ti)); };
            for (int j = tj; j < tj + h; ++j)
                for (int i = ti; i < ti + w; ++i)
                    quadTriangles(i, j, [&](int a, int b, int c, int d, int e, int f) {
                        meshes.triangles.push_back(local(a, b));
                        meshes.triangles.push_back(local(c, d));
                        meshes.triangles.push_back(local(e, f));
                    });
        }
    }
    meshes.vertexStart.push_back(meshes.vertices.size());
    meshes.triangleStart.push_back(meshes.triangles.size() / 3);
    for (const Vertex& v : meshes.vertices) meshes.coordinates.insert(meshes.coordinates.end(), {v.x, v.y, v.z});
    return meshes;
}

// The literal rule: a text key per vertex in an ordered map, faces in flat lists.
class LiteralScene {
public:
    uint32_t addVertex(const Vertex& v) {
        char text[1200];
        std::snprintf(text, sizeof text, "%0.17f %0.17f %0.17f", v.x, v.y, v.z);
        std::string key(text);
        const auto it = m_indexByKey.find(key);
        if (it != m_indexByKey.end()) return uint32_t(it->second);
        const int32_t index = int32_t(m_vertices.size());
        m_vertices.push_back(v);
        m_indexByKey.emplace(std::move(key), index);
        return uint32_t(index);
    }
    void addFace(uint32_t a, uint32_t b, uint32_t c, int32_t material) {
        m_corners.insert(m_corners.end(), {a, b, c});
        m_materials.push_back(material);
    }
    size_t vertexCount() const { return m_vertices.size(); }

private:
    std::vector<Vertex> m_vertices;
    std::map<std::string, int32_t> m_indexByKey;
    std::vector<uint32_t> m_corners;
    std::vector<int32_t> m_materials;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The heap in use, where the C library tells it (glibc); 0 elsewhere, where no figure is printed.
size_t heapInUse() {
#if defined(__linux__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large blocks are mapped on their own
#else
    return 0;
#endif
}

size_t g_vertexCounts[3];  // storage, literal, meshoptimizer: the same weld

// One run of each contender on the soup; returns seconds.
double soupStorage(const Soup& soup) {
    auto storage = std::make_unique<XCRevitExtStorage>();
    const Vertex* c = soup.corners.data();
    const size_t count = soup.materials.size();
    const Clock::time_point start = Clock::now();
    for (size_t t = 0; t < count; ++t) storage->addTriangle(c[3 * t], c[3 * t + 1], c[3 * t + 2], soup.materials[t]);
    const double seconds = secondsSince(start);
    g_vertexCounts[0] = storage->scene().vertexCount();
    return seconds;
}

double soupStorageBatch(const Soup& soup) {
    auto storage = std::make_unique<XCRevitExtStorage>();
    const Clock::time_point start = Clock::now();
    for (size_t r = 0; r + 1 < soup.runStarts.size(); ++r) {
        const size_t t = soup.runStarts[r];
        storage->addTriangles(soup.coordinates.data() + 9 * t, static_cast<uint32_t>(soup.runStarts[r + 1] - t),
                              soup.materials[t]);
    }
    const double seconds = secondsSince(start);
    g_vertexCounts[0] = storage->scene().vertexCount();
    return seconds;
}

double soupLiteral(const Soup& soup) {
    auto scene = std::make_unique<LiteralScene>();
    const Vertex* c = soup.corners.data();
    const size_t count = soup.materials.size();
    const Clock::time_point start = Clock::now();
    for (size_t t = 0; t < count; ++t) {
        const uint32_t a = scene->addVertex(c[3 * t]);
        const uint32_t b = scene->addVertex(c[3 * t + 1]);
        const uint32_t d = scene->addVertex(c[3 * t + 2]);
        scene->addFace(a, b, d, soup.materials[t]);
    }
    const double seconds = secondsSince(start);
    g_vertexCounts[1] = scene->vertexCount();
    return seconds;
}

// Without meshoptimizer (the Windows build) its figures are left out; the weld count then follows ours.
double weldMeshopt(const std::vector<Vertex>& stream) {
#if !LMX_BENCH_MESHOPTIMIZER
    (void)stream;
    g_vertexCounts[2] = g_vertexCounts[0];
    return 0.0;
#else
    std::vector<unsigned int> remap(stream.size(), 0u);
    const Clock::time_point start = Clock::now();
    const size_t unique =
        meshopt_generateVertexRemap(remap.data(), nullptr, stream.size(), stream.data(), stream.size(), sizeof(Vertex));
    const double seconds = secondsSince(start);
    g_vertexCounts[2] = unique;
    return seconds;
#endif
}

template <class Storage>
void feedMeshes(Storage& storage, const Meshes& meshes) {
    for (size_t m = 0; m + 1 < meshes.vertexStart.size(); ++m) {
        storage.beginMesh();
        for (size_t v = meshes.vertexStart[m]; v < meshes.vertexStart[m + 1]; ++v) storage.addMeshVertex(meshes.vertices[v]);
        for (size_t t = meshes.triangleStart[m]; t < meshes.triangleStart[m + 1]; ++t)
            storage.addMeshTriangle(meshes.triangles[3 * t], meshes.triangles[3 * t + 1], meshes.triangles[3 * t + 2],
                                    meshes.materials[m]);
        storage.endMesh();
    }
}

double meshStorage(const Meshes& meshes) {
    auto storage = std::make_unique<XCRevitExtStorage>();
    const Clock::time_point start = Clock::now();
    feedMeshes(*storage, meshes);
    const double seconds = secondsSince(start);
    g_vertexCounts[0] = storage->scene().vertexCount();
    return seconds;
}

void feedMeshBatches(XCRevitExtStorage& storage, const Meshes& meshes) {
    for (size_t m = 0; m + 1 < meshes.vertexStart.size(); ++m) {
        const size_t v = meshes.vertexStart[m], t = meshes.triangleStart[m];
        storage.addMesh(meshes.coordinates.data() + 3 * v, static_cast<uint32_t>(meshes.vertexStart[m + 1] - v),
                        meshes.triangles.data() + 3 * t, static_cast<uint32_t>(meshes.triangleStart[m + 1] - t),
                        meshes.materials[m]);
    }
}

double meshStorageBatch(const Meshes& meshes) {
    auto storage = std::make_unique<XCRevitExtStorage>();
    const Clock::time_point start = Clock::now();
    feedMeshBatches(*storage, meshes);
    const double seconds = secondsSince(start);
    g_vertexCounts[0] = storage->scene().vertexCount();
    return seconds;
}

// The literal rule behind the same mesh calls.
class LiteralMeshStorage {
public:
    void beginMesh() { m_local.clear(); }
    void addMeshVertex(const Vertex& v) { m_local.push_back(m_scene.addVertex(v)); }
    void addMeshTriangle(uint32_t a, uint32_t b, uint32_t c, int32_t material) {
        const size_t n = m_local.size();
        m_scene.addFace(a < n ? m_local[a] : ~0u, b < n ? m_local[b] : ~0u, c < n ? m_local[c] : ~0u, material);
    }
    void endMesh() {}
    size_t vertexCount() const { return m_scene.vertexCount(); }

private:
    LiteralScene m_scene;
    std::vector<uint32_t> m_local;
};

double meshLiteral(const Meshes& meshes) {
    auto storage = std::make_unique<LiteralMeshStorage>();
    const Clock::time_point start = Clock::now();
    feedMeshes(*storage, meshes);
    const double seconds = secondsSince(start);
    g_vertexCounts[1] = storage->vertexCount();
    return seconds;
}

// Runs the contenders in turn, round after round, so that a change in the machine's load touches all
// of them alike; the median per contender.
template <class Input, size_t N>
void medians(const Input& input, double (*const (&runs)[N])(const Input&), int rounds, int slowRounds,
             double (&out)[N]) {
    std::vector<double> times[N];
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < N; ++k)
            if (k != 1 || r < slowRounds) times[k].push_back(runs[k](input));
    for (size_t k = 0; k < N; ++k) out[k] = median(times[k]);
}

void checkSameWeld(const char* what) {
    if (g_vertexCounts[0] != g_vertexCounts[1] || g_vertexCounts[0] != g_vertexCounts[2])
        std::printf("warning: %s welds differ: %zu, %zu, %zu vertices\n", what, g_vertexCounts[0], g_vertexCounts[1],
                    g_vertexCounts[2]);
}

// Heap held by a storage filled with an n x n grid, per triangle.
template <class Fill>
double bytesPerTriangle(Fill fill, int n) {
    const size_t before = heapInUse();
    auto storage = std::make_unique<XCRevitExtStorage>();
    fill(*storage, n);
    const size_t after = heapInUse();
    return double(after - before) / (2.0 * n * n);
}

void fillSoup(XCRevitExtStorage& storage, int n) {
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            quadTriangles(i, j, [&](int a, int b, int c, int d, int e, int f) {
                storage.addTriangle(gridVertex(a, b), gridVertex(c, d), gridVertex(e, f), materialOf(i, j));
            });
}

double soupMeshopt(const Soup& soup) { return weldMeshopt(soup.corners); }
double meshMeshopt(const Meshes& meshes) { return weldMeshopt(meshes.vertices); }

}  // namespace

int main() {
    const int rounds = 7;
    const int slowRounds = 3;  // the literal rule takes seconds a run

    double soup[4];  // storage, literal rule, meshoptimizer, storage in batches
    size_t soupTriangles, soupVertices;
    {
        const Soup input = makeSoup(kSoupQuads);
        soupTriangles = input.materials.size();
        double (*const runs[4])(const Soup&) = {soupStorage, soupLiteral, soupMeshopt, soupStorageBatch};
        medians(input, runs, rounds, slowRounds, soup);
        soupVertices = g_vertexCounts[0];
        checkSameWeld("soup");
    }

    double mesh[4];
    size_t meshCount, meshVertexCount;
    {
        const Meshes input = makeMeshes(kSoupQuads);
        meshCount = input.vertexStart.size() - 1;
        meshVertexCount = input.vertices.size();
        double (*const runs[4])(const Meshes&) = {meshStorage, meshLiteral, meshMeshopt, meshStorageBatch};
        medians(input, runs, rounds, slowRounds, mesh);
        checkSameWeld("mesh");
    }

    const double soupBytes = bytesPerTriangle(fillSoup, kMemoryQuads);
    const double meshBytes = bytesPerTriangle(
        [](XCRevitExtStorage& storage, int n) { feedMeshes(storage, makeMeshes(n)); }, kMemoryQuads);
    const double meshBatchBytes = bytesPerTriangle(
        [](XCRevitExtStorage& storage, int n) { feedMeshBatches(storage, makeMeshes(n)); }, kMemoryQuads);

    std::printf("soup_triangles: %zu\n", soupTriangles);
    std::printf("soup_vertices: %zu\n", soupVertices);
    std::printf("soup_storage_ms: %.1f\n", soup[0] * 1e3);
    std::printf("soup_literal_ms: %.1f\n", soup[1] * 1e3);
    if (LMX_BENCH_MESHOPTIMIZER) std::printf("soup_meshopt_ms: %.1f\n", soup[2] * 1e3);
    std::printf("mesh_count: %zu\n", meshCount);
    std::printf("mesh_vertex_calls: %zu\n", meshVertexCount);
    std::printf("mesh_storage_ms: %.1f\n", mesh[0] * 1e3);
    std::printf("mesh_literal_ms: %.1f\n", mesh[1] * 1e3);
    if (LMX_BENCH_MESHOPTIMIZER) std::printf("mesh_meshopt_ms: %.1f\n", mesh[2] * 1e3);
    std::printf("mesh_speedup_vs_literal: %.1f\n", mesh[1] / mesh[0]);
    if (LMX_BENCH_MESHOPTIMIZER) std::printf("mesh_time_vs_meshopt: %.2f\n", mesh[0] / mesh[2]);
    if (soupBytes > 0) std::printf("mesh_bytes_per_triangle: %.1f\n", meshBytes);
    std::printf("mesh_batch_ms: %.1f\n", mesh[3] * 1e3);
    if (LMX_BENCH_MESHOPTIMIZER) std::printf("mesh_batch_time_vs_meshopt: %.2f\n", mesh[3] / mesh[2]);
    if (soupBytes > 0) std::printf("mesh_batch_bytes_per_triangle: %.1f\n", meshBatchBytes);
    std::printf("speedup_vs_literal: %.1f\n", soup[1] / soup[0]);
    if (LMX_BENCH_MESHOPTIMIZER) std::printf("time_vs_meshopt: %.2f\n", soup[0] / soup[2]);
    if (soupBytes > 0) std::printf("bytes_per_triangle: %.1f\n", soupBytes);
    std::printf("soup_batch_ms: %.1f\n", soup[3] * 1e3);
    if (LMX_BENCH_MESHOPTIMIZER) std::printf("soup_batch_time_vs_meshopt: %.2f\n", soup[3] / soup[2]);
    return 0;
}
