// The native side of the managed benchmark: the same calls as the .NET class makes, made from C
// through the C ABI of the same native file (dlopen of its path, the functions by dlsym), in plain
// loops over the same buffers, timed without the exporter's construction, its materials and its
// release.
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "lmxexporter.h"

namespace {

struct Abi {
    decltype(&lmx_exporter_new) create;
    decltype(&lmx_exporter_free) release;
    decltype(&lmx_exporter_add_material) addMaterial;
    decltype(&lmx_exporter_add_triangle) addTriangle;
    decltype(&lmx_exporter_begin_mesh) beginMesh;
    decltype(&lmx_exporter_add_mesh_vertex) addMeshVertex;
    decltype(&lmx_exporter_add_mesh_triangle) addMeshTriangle;
    decltype(&lmx_exporter_end_mesh) endMesh;
};

template <class F>
bool find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The file at path (already loaded by the managed side: the same module), or false.
bool open(const char* path, Abi& abi) {
    void* library = dlopen(path, RTLD_NOW);
    return library != nullptr && find(library, "lmx_exporter_new", abi.create) &&
           find(library, "lmx_exporter_free", abi.release) && find(library, "lmx_exporter_add_material", abi.addMaterial) &&
           find(library, "lmx_exporter_add_triangle", abi.addTriangle) &&
           find(library, "lmx_exporter_begin_mesh", abi.beginMesh) &&
           find(library, "lmx_exporter_add_mesh_vertex", abi.addMeshVertex) &&
           find(library, "lmx_exporter_add_mesh_triangle", abi.addMeshTriangle) &&
           find(library, "lmx_exporter_end_mesh", abi.endMesh);
}

// A new exporter with materialCount materials, named as the managed side names them.
lmx_exporter* withMaterials(const Abi& abi, int32_t materialCount) {
    lmx_exporter* e = nullptr;
    if (abi.create(&e) != 0) return nullptr;
    for (int32_t m = 0; m < materialCount; ++m) {
        const std::string name = "material " + std::to_string(m);
        std::u16string text(name.begin(), name.end());
        int32_t index;
        if (abi.addMaterial(e, text.c_str(), 0.5, 0.5, 0.5, 0.0, &index) != 0) {
            abi.release(e);
            return nullptr;
        }
    }
    return e;
}

int64_t since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

/**
 * The meshes through the per-call mesh functions: mesh m has meshVertices[m] vertices (x, y, z each, in
 * order in vertices), meshTriangles[m] triangles (three local positions each, in order in indices) and
 * the material meshMaterials[m]. Returns the nanoseconds of the calls, or -1 when one failed.
 */
extern "C" __attribute__((visibility("default"))) int64_t lmx_bench_abi_meshes(
    const char* library, const double* vertices, const uint32_t* indices, const int32_t* meshVertices,
    const int32_t* meshTriangles, const int32_t* meshMaterials, int32_t meshCount, int32_t materialCount) {
    Abi abi;
    if (!open(library, abi)) return -1;
    lmx_exporter* e = withMaterials(abi, materialCount);
    if (e == nullptr) return -1;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t m = 0; m < meshCount; ++m) {
        const int32_t material = meshMaterials[m];
        if (abi.beginMesh(e) != 0) return -1;
        for (int32_t v = 0; v < meshVertices[m]; ++v, vertices += 3) {
            if (abi.addMeshVertex(e, vertices[0], vertices[1], vertices[2]) != 0) return -1;
        }
        for (int32_t t = 0; t < meshTriangles[m]; ++t, indices += 3) {
            if (abi.addMeshTriangle(e, indices[0], indices[1], indices[2], material) != 0) return -1;
        }
        if (abi.endMesh(e) != 0) return -1;
    }
    const int64_t elapsed = since(start);
    abi.release(e);
    return elapsed;
}

/**
 * The same triangles as free triangles, one lmx_exporter_add_triangle each: corners holds nine
 * coordinates per triangle, mesh by mesh. Returns the nanoseconds of the calls, or -1.
 */
extern "C" __attribute__((visibility("default"))) int64_t lmx_bench_abi_soup(
    const char* library, const double* corners, const int32_t* meshTriangles, const int32_t* meshMaterials,
    int32_t meshCount, int32_t materialCount) {
    Abi abi;
    if (!open(library, abi)) return -1;
    lmx_exporter* e = withMaterials(abi, materialCount);
    if (e == nullptr) return -1;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t m = 0; m < meshCount; ++m) {
        const int32_t material = meshMaterials[m];
        for (int32_t t = 0; t < meshTriangles[m]; ++t, corners += 9) {
            const double* c = corners;
            if (abi.addTriangle(e, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], material) != 0) return -1;
        }
    }
    const int64_t elapsed = since(start);
    abi.release(e);
    return elapsed;
}
