// lmx_export_child TARGET TRIANGLES [named]: collects a grid of about TRIANGLES triangles, prints
// "collected", exports it to TARGET (ASCII) and prints "exported". The kill tests start it, end it at
// a moment of their choosing and look at what it left. "named" makes its temporary a named one from
// the start, as on a file system without unnamed files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "CLmxFileWriteStream.h"
#include "LmxExporter.h"
#include "OsOutputFileSeam.h"
#include "TLmxComPtr.h"

namespace {

/** Temporaries named from the start, as on a file system without unnamed files. */
class NamedTemporaries : public LmxOs::OutputFileSeam {
public:
    bool unnamedTemporaries() const override { return false; }
};

/** LmxExporter::Export's sequence, its stream given the seam. */
bool exportWithNamedTemporaries(LmxExporter& inExporter, const char* inTarget) {
    KrLmx::TLmxComPtr<KrLmx::ILmxMgr> mgr = KrLmx::ILmxMgr::newLmxMgr(nullptr);
    if (!mgr) return false;
    inExporter.storage().initialise(mgr);
    NamedTemporaries named;
    KrLmx::CLmxFileWriteStream stream(inTarget, &named);
    KrLmx::ILmxExtStorageWriter* geometry = &inExporter.storage();
    if (!mgr->writeDocument(&stream, geometry)) return false;
    stream.finish();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "named")) {
        std::fprintf(stderr, "usage: lmx_export_child TARGET TRIANGLES [named]\n");
        return 2;
    }
    const bool named = argc == 4;
    const auto side = static_cast<uint32_t>(std::ceil(std::sqrt(std::max(2.0, std::atof(argv[2])) / 2.0)));
    try {
        LmxExporter exporter;
        const int32_t stone = exporter.AddMaterial("Stone", 0.6, 0.6, 0.55, 0.0);
        exporter.BeginMesh();
        for (uint32_t j = 0; j <= side; ++j)
            for (uint32_t i = 0; i <= side; ++i) exporter.AddMeshVertex({i * 0.37, j * 0.41, 0.01 * ((i * 7 + j * 13) % 101)});
        for (uint32_t j = 0; j < side; ++j) {
            for (uint32_t i = 0; i < side; ++i) {
                const uint32_t a = j * (side + 1) + i;
                exporter.AddMeshTriangle(a, a + 1, a + side + 2, stone);
                exporter.AddMeshTriangle(a, a + side + 2, a + side + 1, -1);
            }
        }
        exporter.EndMesh();
        std::printf("collected %u\n", exporter.storage().scene().faceCount());
        std::fflush(stdout);
        if (!(named ? exportWithNamedTemporaries(exporter, argv[1]) : exporter.Export(argv[1]))) {
            std::fprintf(stderr, "lmx_export_child: the export wrote no document\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lmx_export_child: %s\n", e.what());
        return 1;
    }
    std::printf("exported\n");
    return 0;
}
