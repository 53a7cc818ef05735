// Resident memory and the longest single call while the storage collects welded grids of 1M to 32M
// triangles, as free triangles and as meshes, one call per triangle and vertex or in batches (a grid
// row of free triangles, or a whole mesh, per call, from one buffer that the host reuses). Linux
// only: it reads /proc/self and forks.
//
// Run (optimised build):  build/bench/bench_memory [largest-millions]
//
// Each size runs in a child process of its own, so that one size's peak does not hide in another's.
// The child generates the grid as it goes (no input is held, but the batch's buffer), samples its
// resident set every 1024 calls (every batch) and times every call. Per size it prints:
//   peak_bytes_per_triangle  (peak resident set - resident set before collecting) / triangles
//   largest_step_pct         the largest rise of the resident set between two samples, in percent
//                            of the resident set before it (a table or list growing in one call),
//                            once that is 32 MiB or more: below it, the benchmark's own few MiB
//                            would make any first allocation look like a jump
//   largest_step_mb          the largest such rise over the whole collection, in MiB
//   longest_call_ms          the slowest single collecting call
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "XCRevitExtStorage.h"

namespace {

using Vertex = XCScene::Vertex;
using Clock = std::chrono::steady_clock;

constexpr int kTileQuads = 48;  // meshes of 49 x 49 vertices

Vertex gridVertex(int i, int j) {
    return {12.3456 + i * 0.4166666666666667, -7.89 + j * 0.3125, 3.25 + 0.001 * ((i * 7 + j * 13) % 97)};
}

int materialOf(int i, int j) { return ((i / 64) + (j / 64)) % 5; }

size_t residentBytes() {
    static const long page = sysconf(_SC_PAGESIZE);
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long size = 0, resident = 0;
    if (f != nullptr) {
        if (std::fscanf(f, "%lu %lu", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<size_t>(page);
}

size_t peakResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    size_t kb = 0;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtoull(line + 6, nullptr, 10);
    if (f != nullptr) std::fclose(f);
    return kb * 1024;
}

/**
 * Times every call and samples the resident set every sampleEvery calls (every one for batches,
 * each of which collects a thousand triangles or more).
 */
class Probe {
public:
    explicit Probe(size_t sampleEvery) : m_last(Clock::now()), m_rss(residentBytes()), m_sampleEvery(sampleEvery) {}

    /** A batch's time starts here, once its input is made. */
    void before() { m_last = Clock::now(); }

    void tick() {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        if (++m_calls % m_sampleEvery != 0) return;
        const size_t rss = residentBytes();
        if (rss > m_rss) {
            m_largestStepBytes = std::max(m_largestStepBytes, rss - m_rss);
            if (m_rss >= kStepFloor) m_largestStep = std::max(m_largestStep, double(rss - m_rss) / double(m_rss));
        }
        m_rss = rss;
        m_last = Clock::now();  // the sample itself is not a call
    }

    double longest() const { return m_longest; }
    double largestStep() const { return m_largestStep; }
    size_t largestStepBytes() const { return m_largestStepBytes; }

private:
    static constexpr size_t kStepFloor = size_t(32) << 20;

    Clock::time_point m_last;
    size_t m_rss;
    size_t m_sampleEvery;
    size_t m_calls = 0;
    double m_longest = 0.0;
    double m_largestStep = 0.0;
    size_t m_largestStepBytes = 0;
};

void collectSoup(XCRevitExtStorage& storage, int n, Probe& probe) {
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int material = materialOf(i, j);
            storage.addTriangle(gridVertex(i, j), gridVertex(i + 1, j), gridVertex(i + 1, j + 1), material);
            probe.tick();
            storage.addTriangle(gridVertex(i, j), gridVertex(i + 1, j + 1), gridVertex(i, j + 1), material);
            probe.tick();
        }
}

void collectMeshes(XCRevitExtStorage& storage, int n, Probe& probe) {
    for (int tj = 0; tj < n; tj += kTileQuads)
        for (int ti = 0; ti < n; ti += kTileQuads) {
            const int w = std::min(kTileQuads, n - ti), h = std::min(kTileQuads, n - tj);
            storage.beginMesh();
            probe.tick();
            for (int j = 0; j <= h; ++j)
                for (int i = 0; i <= w; ++i) {
                    storage.addMeshVertex(gridVertex(ti + i, tj + j));
                    probe.tick();
                }
            auto local = [&](int i, int j) { return uint32_t(j * (w + 1) + i); };
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const int material = materialOf(ti + i, tj + j);
                    storage.addMeshTriangle(local(i, j), local(i + 1, j), local(i + 1, j + 1), material);
                    probe.tick();
                    storage.addMeshTriangle(local(i, j), local(i + 1, j + 1), local(i, j + 1), material);
                    probe.tick();
                }
            storage.endMesh();
            probe.tick();
        }
}

// A row of the grid per call, its corners in a buffer reused from row to row.
void collectSoupBatches(XCRevitExtStorage& storage, int n, Probe& probe) {
    std::vector<double> corners;
    for (int j = 0; j < n; ++j) {
        for (int first = 0; first < n;) {
            // A run of quads of one material.
            const int material = materialOf(first, j);
            int last = first;
            while (last < n && materialOf(last, j) == material) ++last;
            corners.clear();
            for (int i = first; i < last; ++i)
                for (const Vertex& v : {gridVertex(i, j), gridVertex(i + 1, j), gridVertex(i + 1, j + 1), gridVertex(i, j),
                                        gridVertex(i + 1, j + 1), gridVertex(i, j + 1)})
                    corners.insert(corners.end(), {v.x, v.y, v.z});
            probe.before();
            storage.addTriangles(corners.data(), static_cast<uint32_t>(corners.size() / 9), material);
            probe.tick();
            first = last;
        }
    }
}

// A whole mesh per call, one material each, from buffers reused from mesh to mesh.
void collectMeshBatches(XCRevitExtStorage& storage, int n, Probe& probe) {
    std::vector<double> vertices;
    std::vector<uint32_t> triangles;
    for (int tj = 0; tj < n; tj += kTileQuads)
        for (int ti = 0; ti < n; ti += kTileQuads) {
            const int w = std::min(kTileQuads, n - ti), h = std::min(kTileQuads, n - tj);
            vertices.clear();
            triangles.clear();
            for (int j = 0; j <= h; ++j)
                for (int i = 0; i <= w; ++i) {
                    const Vertex v = gridVertex(ti + i, tj + j);
                    vertices.insert(vertices.end(), {v.x, v.y, v.z});
                }
            auto local = [&](int i, int j) { return uint32_t(j * (w + 1) + i); };
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    triangles.insert(triangles.end(), {local(i, j), local(i + 1, j), local(i + 1, j + 1), local(i, j),
                                                       local(i + 1, j + 1), local(i, j + 1)});
            probe.before();
            storage.addMesh(vertices.data(), static_cast<uint32_t>(vertices.size() / 3), triangles.data(),
                            static_cast<uint32_t>(triangles.size() / 3), materialOf(ti, tj));
            probe.tick();
        }
}

enum class Way { kSoup, kMeshes, kSoupBatches, kMeshBatches };

const char* nameOf(Way way) {
    switch (way) {
        case Way::kSoup: return "soup";
        case Way::kMeshes: return "meshes";
        case Way::kSoupBatches: return "soup-batches";
        case Way::kMeshBatches: return "mesh-batches";
    }
    return "";
}

void runChild(Way way, double millions) {
    const int n = static_cast<int>(std::lround(std::sqrt(millions * 1e6 / 2.0)));
    const size_t before = residentBytes();
    Probe probe(way == Way::kSoup || way == Way::kMeshes ? 1024 : 1);
    auto storage = std::make_unique<XCRevitExtStorage>();
    const Clock::time_point start = Clock::now();
    switch (way) {
        case Way::kSoup: collectSoup(*storage, n, probe); break;
        case Way::kMeshes: collectMeshes(*storage, n, probe); break;
        case Way::kSoupBatches: collectSoupBatches(*storage, n, probe); break;
        case Way::kMeshBatches: collectMeshBatches(*storage, n, probe); break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t peak = std::max(peakResidentBytes(), residentBytes());
    const double triangles = double(storage->scene().faceCount());
    std::printf("%-12s triangles %9.0f vertices %9u  peak_bytes_per_triangle %5.1f  largest_step_pct %5.1f  "
                "largest_step_mb %6.1f  longest_call_ms %7.2f  collect_s %.2f\n",
                nameOf(way), triangles, storage->scene().vertexCount(),
                double(peak - before) / triangles, 100.0 * probe.largestStep(),
                double(probe.largestStepBytes()) / double(1 << 20), 1e3 * probe.longest(), seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const double largest = argc > 1 ? std::atof(argv[1]) : 32.0;
    // Powers of two and 10% beyond each: the vertex count (about half the triangles) then crosses a
    // power of two, where growing tables used to double.
    std::vector<double> sizes;
    for (double m = 1.0; m <= largest; m *= 2.0) {
        sizes.push_back(m);
        if (m * 1.1 <= largest) sizes.push_back(m * 1.1);
    }
    for (const Way way : {Way::kSoup, Way::kMeshes, Way::kSoupBatches, Way::kMeshBatches})
        for (const double millions : sizes) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                runChild(way, millions);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("size %.1fM: the child failed\n", millions);
        }
    return 0;
}
