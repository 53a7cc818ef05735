// The native path of the managed benchmark: LmxExporter's collecting operations called directly, in
// plain loops over the same buffers the managed side reads, timed without the exporter's
// construction and destruction.
#include <chrono>
#include <cstdint>
#include <string>

#include "LmxExporter.h"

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

/**
 * Adds a building to a new exporter: materialCount materials (added before the clock starts), then
 * meshCount meshes. Mesh m has meshVertices[m] vertices (3 doubles each, in order in vertices),
 * meshTriangles[m] triangles (3 local indices each, in order in indices) and the material
 * meshMaterials[m]. With asMeshes 0 every triangle goes in as a free triangle of its three corners
 * instead. Returns the loop's time in nanoseconds, or -1 when the exporter failed.
 */
extern "C" __attribute__((visibility("default"))) int64_t lmx_bench_add_building(
    const double* vertices, const uint32_t* indices, const int64_t* meshVertices, const int64_t* meshTriangles,
    const int32_t* meshMaterials, int64_t meshCount, int32_t materialCount, int32_t asMeshes) {
    try {
        LmxExporter exporter;
        for (int32_t m = 0; m < materialCount; ++m) {
            exporter.AddMaterial(("material " + std::to_string(m)).c_str(), 0.5, 0.5, 0.5, 0.0);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int64_t m = 0; m < meshCount; ++m) {
            const int32_t material = meshMaterials[m];
            if (asMeshes != 0) {
                exporter.BeginMesh();
                for (int64_t v = 0; v < meshVertices[m]; ++v, vertices += 3) {
                    exporter.AddMeshVertex(XCScene::Vertex(vertices[0], vertices[1], vertices[2]));
                }
                for (int64_t t = 0; t < meshTriangles[m]; ++t, indices += 3) {
                    exporter.AddMeshTriangle(indices[0], indices[1], indices[2], material);
                }
                exporter.EndMesh();
            } else {
                for (int64_t t = 0; t < meshTriangles[m]; ++t, indices += 3) {
                    const double* a = vertices + 3 * indices[0];
                    const double* b = vertices + 3 * indices[1];
                    const double* c = vertices + 3 * indices[2];
                    exporter.AddTriangle(XCScene::Vertex(a[0], a[1], a[2]), XCScene::Vertex(b[0], b[1], b[2]),
                                         XCScene::Vertex(c[0], c[1], c[2]), material);
                }
                vertices += 3 * meshVertices[m];
            }
        }
        const auto stop = std::chrono::steady_clock::now();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
    } catch (...) {
        return -1;
    }
}
