// lmx_abi_export PATH: exports a small scene through the C ABI alone (a mesh and free triangles,
// materials with names outside ASCII, a sun setting and two views) into PATH (ASCII). The Windows
// test script runs it under Wine and reads the document back with both platforms' lmx-inspect.
#include <cstdio>
#include <string>

#include "lmxexporter.h"

namespace {

int fail(const char* inStep, int inStatus) {
    std::fprintf(stderr, "lmx_abi_export: %s failed (%d): %s\n", inStep, inStatus, lmx_last_error());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lmx_abi_export PATH\n");
        return 2;
    }
    std::u16string path;
    for (const char* p = argv[1]; *p != '\0'; ++p) path += static_cast<char16_t>(static_cast<unsigned char>(*p));

    lmx_exporter* e = nullptr;
    if (const int s = lmx_exporter_new(&e); s != 0) return fail("new", s);
    int32_t glass = -1, stone = -1, sun = -1, view = -1;
    int status = lmx_exporter_add_material(e, u"Glas gr\u00fcn \U0001F60A", 0.2, 0.6, 0.3, 0.75, &glass);
    if (status == 0) status = lmx_exporter_add_material(e, u"Stein", 0.5, 0.5, 0.5, 0.0, &stone);
    if (status == 0) status = lmx_exporter_add_heliodon(e, u"Z\u00fcrich", 0.8299, 0.1489, 1.0, &sun);
    if (status == 0)
        status = lmx_exporter_add_view(e, u"3D \u00e9t\u00e9", 1, 1, sun, 100, 10, -20, 5.5, -0.5, 1, -0.25, 0, 0, 1,
                                       &view);
    if (status == 0)
        status = lmx_exporter_add_view(e, u"Plan", 0, 0, -1, 50, 0, 0, 30, 0, 0, -1, 0, 1, 0, &view);
    if (status != 0) return fail("collecting", status);

    // A tetrahedron as a mesh, and two free triangles sharing an edge with it.
    const double v[4][3] = {{0, 0, 0}, {1.25, 0, 0}, {0, 2.5, 0}, {0.1, 0.2, -3.0625}};
    if ((status = lmx_exporter_begin_mesh(e)) != 0) return fail("begin_mesh", status);
    for (const auto& p : v)
        if ((status = lmx_exporter_add_mesh_vertex(e, p[0], p[1], p[2])) != 0) return fail("add_mesh_vertex", status);
    const uint32_t faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    for (int f = 0; f < 4; ++f)
        if ((status = lmx_exporter_add_mesh_triangle(e, faces[f][0], faces[f][1], faces[f][2], f % 2 ? glass : stone)) != 0)
            return fail("add_mesh_triangle", status);
    if ((status = lmx_exporter_end_mesh(e)) != 0) return fail("end_mesh", status);
    status = lmx_exporter_add_triangle(e, 0, 0, 0, 1.25, 0, 0, 0.5, -1e-18, 1.0 / 3.0, -1);
    if (status == 0) status = lmx_exporter_add_triangle(e, 1.25, 0, 0, 0.5, -1e-18, 1.0 / 3.0, 7.0, 8.0, 9.0, glass);
    if (status != 0) return fail("add_triangle", status);

    int written = 0;
    if ((status = lmx_exporter_export(e, path.c_str(), &written)) != 0) return fail("export", status);
    lmx_exporter_free(e);
    if (written != 1) {
        std::fprintf(stderr, "lmx_abi_export: the export returned false\n");
        return 1;
    }
    return 0;
}
