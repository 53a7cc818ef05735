// The native path of the managed benchmark: LmxExporter::AddTriangle called directly, in a plain loop
// over a flat coordinate buffer, timed without the exporter's construction and destruction.
#include <chrono>
#include <cstdint>

#include "exporter/LmxExporter.h"

/**
 * Adds triangleCount triangles to a new exporter; coordinates holds 9 doubles per triangle (x, y, z
 * of its three corners). Returns the loop's time in nanoseconds, or -1 when the exporter failed.
 */
extern "C" __attribute__((visibility("default"))) int64_t lmx_bench_add_triangles(const double* coordinates,
                                                                                  int64_t triangleCount,
                                                                                  int32_t materialIndex) {
    try {
        LmxExporter exporter;
        const auto start = std::chrono::steady_clock::now();
        for (int64_t t = 0; t < triangleCount; ++t) {
            const double* c = coordinates + 9 * t;
            exporter.AddTriangle(XCScene::Vertex(c[0], c[1], c[2]), XCScene::Vertex(c[3], c[4], c[5]),
                                 XCScene::Vertex(c[6], c[7], c[8]), materialIndex);
        }
        const auto stop = std::chrono::steady_clock::now();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
    } catch (...) {
        return -1;
    }
}
