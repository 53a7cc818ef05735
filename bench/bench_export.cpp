// The export of a 16M- and a 64M-triangle scene (pulling every point and polygon through the
// storage's callbacks and writing the document) against writing as many bytes with plain fwrite in
// the same folder, side by side: each run exports, then writes the same bytes. Collection is not
// timed. Medians of a few runs in one process.
//
//   bench_export [folder] [runs] [millions of triangles ...]      (default: 16 64)
//
// Prints "name: value" lines for each size, the names ending in the size ("export_s_16M");
// export_vs_fwrite is the ratio of the two medians. The export syncs its file before putting it in
// place, so export_vs_fwrite_fsync compares it with an fwrite that is flushed and synced too.
// export_to_null_s is the same export sequence into a stream that drops the bytes: the time of
// pulling and encoding alone, steadier than the file figures on a busy disk.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LmxExporter.h"
#include "ILmxWriteStream.h"
#include "TLmxComPtr.h"
#include "CLmxByteWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

uint32_t g_side = 2828;  // g_side x g_side quads: 2 g_side^2 triangles (16M for 2828)

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void collect(LmxExporter& exporter) {
    const int32_t stone = exporter.AddMaterial("Stone", 0.6, 0.6, 0.55, 0.0);
    const int32_t glass = exporter.AddMaterial("Glass", 0.2, 0.3, 0.4, 0.7);
    exporter.BeginMesh();
    for (uint32_t j = 0; j <= g_side; ++j)
        for (uint32_t i = 0; i <= g_side; ++i)
            exporter.AddMeshVertex({i * 0.37, j * 0.41, 0.01 * static_cast<double>((i * 7 + j * 13) % 101)});
    for (uint32_t j = 0; j < g_side; ++j) {
        for (uint32_t i = 0; i < g_side; ++i) {
            const uint32_t a = j * (g_side + 1) + i;
            const uint32_t b = a + 1;
            const uint32_t c = a + g_side + 1;
            const uint32_t d = c + 1;
            exporter.AddMeshTriangle(a, b, d, (i + j) % 3 == 0 ? glass : stone);
            exporter.AddMeshTriangle(a, d, c, (i + j) % 5 == 0 ? -1 : stone);
        }
    }
    exporter.EndMesh();
}

/**
 * Writes size bytes to path with fwrite in pieces as large as the export's writes, so that the two
 * differ by what the export does beyond writing; with sync, flushes and syncs first.
 */
double timeFwrite(const std::string& path, uintmax_t size, bool sync) {
    static const std::vector<char> piece(KrLmx::CLmxByteWriter::kCapacity, 'x');
    const Clock::time_point start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    for (uintmax_t left = size; left != 0;) {
        const size_t n = static_cast<size_t>(std::min<uintmax_t>(left, piece.size()));
        if (std::fwrite(piece.data(), 1, n, file) != n) {
            std::perror("fwrite");
            std::exit(1);
        }
        left -= n;
    }
    if (sync && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) {
        std::perror("fsync");
        std::exit(1);
    }
    if (std::fclose(file) != 0) {
        std::perror("fclose");
        std::exit(1);
    }
    return seconds(start);
}

class NullStream final : public KrLmx::ILmxWriteStream {
public:
    void write(const void*, size_t inNbBytes) override { bytes += inNbBytes; }
    uintmax_t bytes = 0;
};

/** Export's sequence (manager, initialise, writeDocument) with the bytes dropped. */
double timeExportToNull(XCRevitExtStorage& storage) {
    const Clock::time_point start = Clock::now();
    KrLmx::TLmxComPtr<KrLmx::ILmxMgr> mgr = KrLmx::ILmxMgr::newLmxMgr(nullptr);
    storage.initialise(mgr);
    NullStream stream;
    KrLmx::ILmxExtStorageWriter* geometry = &storage;
    if (!mgr || !mgr->writeDocument(&stream, geometry)) {
        std::fprintf(stderr, "bench_export: the export to a null stream failed\n");
        std::exit(1);
    }
    return seconds(start);
}

/** Collects about inMillions million triangles, times the export against fwrite and prints the figures. */
int benchSize(const std::filesystem::path& inFolder, int inRuns, double inMillions) {
    g_side = static_cast<uint32_t>(std::lround(std::sqrt(std::max(0.001, inMillions) * 1e6 / 2.0)));
    const std::string target = (inFolder / "bench_export.lmx").string();
    const std::string plain = (inFolder / "bench_export.fwrite").string();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%gM", inMillions);

    LmxExporter exporter;
    const Clock::time_point collectStart = Clock::now();
    collect(exporter);
    const double collectTime = seconds(collectStart);

    std::vector<double> exportTimes, fwriteTimes, fwriteSyncTimes, nullTimes;
    // The exporter's storage, for the export to a null stream; Export itself goes through it too.
    XCRevitExtStorage& storage = exporter.storage();
    uintmax_t bytes = 0;
    for (int run = 0; run < inRuns; ++run) {
        const Clock::time_point start = Clock::now();
        if (!exporter.Export(target.c_str())) {
            std::fprintf(stderr, "bench_export: the export failed\n");
            return 1;
        }
        exportTimes.push_back(seconds(start));
        bytes = std::filesystem::file_size(target);
        fwriteSyncTimes.push_back(timeFwrite(plain, bytes, true));
        fwriteTimes.push_back(timeFwrite(plain, bytes, false));
        nullTimes.push_back(timeExportToNull(storage));
    }
    std::filesystem::remove(target);
    std::filesystem::remove(plain);

    const double exportMedian = median(exportTimes);
    const double fwriteMedian = median(fwriteTimes);
    const double fwriteSyncMedian = median(fwriteSyncTimes);
    std::printf("triangles%s: %u\n", suffix, exporter.storage().scene().faceCount());
    std::printf("vertices%s: %u\n", suffix, exporter.storage().scene().vertexCount());
    std::printf("document_bytes%s: %ju\n", suffix, bytes);
    std::printf("collect_s%s: %.3f\n", suffix, collectTime);
    std::printf("export_s%s: %.3f\n", suffix, exportMedian);
    std::printf("fwrite_s%s: %.3f\n", suffix, fwriteMedian);
    std::printf("fwrite_fsync_s%s: %.3f\n", suffix, fwriteSyncMedian);
    std::printf("export_to_null_s%s: %.3f\n", suffix, median(nullTimes));
    std::printf("export_vs_fwrite%s: %.2f\n", suffix, exportMedian / fwriteMedian);
    std::printf("export_vs_fwrite_fsync%s: %.2f\n", suffix, exportMedian / fwriteSyncMedian);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<double> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
    if (sizes.empty()) sizes = {16, 64};
    std::printf("runs: %d\n", runs);
    std::printf("write_piece_bytes: %zu\n", KrLmx::CLmxByteWriter::kCapacity);
    for (const double millions : sizes)
        if (const int failed = benchSize(folder, runs, millions)) return failed;
    return 0;
}
