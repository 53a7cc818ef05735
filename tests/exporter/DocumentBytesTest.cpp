// The bytes of whole documents stay what they were: fixed scenes are exported, every object
// identifier (random per document) is zeroed wherever it occurs, and what remains must equal what
// was recorded when the layout was last changed on purpose. A change of the scene's storage, the
// geometry pull or the writer that moves a single byte fails here, and says where.
//
// The records are texts in golden/: the small scene's document as a table of its bytes, the large
// one's (11 MiB, which grows every list and index of the scene) as its size, a digest per MiB and
// the whole one's. A failure names the first line that differs and writes the table the export gave
// beside the test (DocumentBytes-*.txt in the test's folder of the build); with
// LMX_RECORD_DOCUMENT_BYTES=1 in the environment the tests write the records anew instead, to be
// reviewed and committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LmxExporter.h"
#include "LmxDocumentReader.h"
#include "TestFolder.h"

using namespace KrLmx;
using LmxTest::TestFolder;

namespace {

using Vertex = XCScene::Vertex;

/** A scene that takes every path of a document's bytes in a few kilobytes. */
void collectSmall(LmxExporter& exporter) {
    const int32_t brick = exporter.AddMaterial("Brick", 0.5, 0.25, 0.125, 0.0);
    const int32_t glass = exporter.AddMaterial("Glass \xC3\xA9", 0.1, 0.2, 0.3, 0.6);
    exporter.AddMaterial("Brick", 1, 1, 1, 0.5);  // merges: the first colour stays

    // Coordinates whose keys sit at the merge rule's edges.
    exporter.AddTriangle({0, 0, 0}, {-0.0, 0, 0}, {1e-18, 0, 0}, brick);
    exporter.AddTriangle({-1e-18, 0, 0}, {1, 2, 3}, {1, 2, 3.0000000000000004}, -1);

    // A mesh sharing a vertex with them, a triangle naming no vertex of it, one after its end.
    exporter.BeginMesh();
    for (const Vertex& v : {Vertex(1, 2, 3), Vertex(4, 0, 0), Vertex(4, 5, 0.5), Vertex(-2.25, 1e-3, 100)})
        exporter.AddMeshVertex(v);
    exporter.AddMeshTriangle(0, 1, 2, glass);
    exporter.AddMeshTriangle(1, 2, 3, -1);
    exporter.AddMeshTriangle(0, 1, 4, brick);  // dropped
    exporter.EndMesh();
    exporter.AddMeshTriangle(3, 2, 1, brick);  // after EndMesh: still the last mesh

    const int32_t sun = exporter.AddHeliodon("Summer", 0.5, -1.25, 2.0);
    exporter.AddHeliodon("Winter \xE2\x82\xAC", -0.75, 2.5, -5.5, 7, 30);
    exporter.AddView("Front", false, true, sun, 100, {0, -50, 5}, {0, 1, 0}, {0, 0, 1});
    exporter.AddView("Plan", true, false, sun, 200, {10, 20, 80}, {0, 0, -1}, {0, 1, 0});
    exporter.AddView("Side", false, false, 1, 50, {-40, 0, 5}, {1, 0, 0}, {0, 0, 1});
}

/** Free triangles, meshes, materials, views and sun settings, large enough to grow every list. */
void collectLarge(LmxExporter& exporter) {
    const int32_t brick = exporter.AddMaterial("Brick", 0.5, 0.25, 0.125, 0.0);
    const int32_t glass = exporter.AddMaterial("Glass \xC3\xA9", 0.1, 0.2, 0.3, 0.6);
    exporter.AddMaterial("Brick", 1, 1, 1, 0.5);  // merges: the first colour stays
    const int32_t clear = exporter.AddMaterial("Clear", 0.9, 0.9, 0.9, 1.0);

    // Coordinates whose keys sit at the merge rule's edges.
    exporter.AddTriangle({0, 0, 0}, {-0.0, 0, 0}, {1e-18, 0, 0}, brick);
    exporter.AddTriangle({-1e-18, 0, 0}, {1, 2, 3}, {1, 2, 3.0000000000000004}, -1);
    exporter.AddTriangle({1, 2, 3}, {1, 2, 3}, {1, 2, 3}, glass);

    // A welded grid as free triangles, large enough for the scene's lists and index to grow often.
    const int n = 260;
    auto at = [](int i, int j) {
        return Vertex(12.3456 + i * 0.4166666666666667, -7.89 + j * 0.3125, 3.25 + 0.001 * ((i * 7 + j * 13) % 97));
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int32_t material = (i + j) % 7 == 0 ? -1 : ((i / 16 + j / 16) % 2 == 0 ? brick : clear);
            exporter.AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), material);
            exporter.AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), glass);
        }
    }

    // Meshes of the same grid shifted up, in tiles whose borders repeat; a few local indices name nothing.
    const int tile = 24;
    for (int tj = 0; tj < n; tj += tile) {
        for (int ti = 0; ti < n; ti += tile) {
            exporter.BeginMesh();
            const int w = std::min(tile, n - ti), h = std::min(tile, n - tj);
            for (int j = 0; j <= h; ++j)
                for (int i = 0; i <= w; ++i) {
                    Vertex v = at(ti + i, tj + j);
                    v.z += 10.0;
                    exporter.AddMeshVertex(v);
                }
            auto local = [&](int i, int j) { return static_cast<uint32_t>(j * (w + 1) + i); };
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    exporter.AddMeshTriangle(local(i, j), local(i + 1, j), local(i + 1, j + 1), clear);
                    exporter.AddMeshTriangle(local(i, j), local(i + 1, j + 1), local(i, j + 1), -1);
                }
            exporter.AddMeshTriangle(0, 1, static_cast<uint32_t>((w + 1) * (h + 1)), brick);  // dropped
            exporter.EndMesh();
        }
    }
    exporter.AddMeshTriangle(2, 1, 0, glass);  // after EndMesh: still the last mesh

    const int32_t sun = exporter.AddHeliodon("Summer", 0.5, -1.25, 2.0);
    exporter.AddHeliodon("Winter \xE2\x82\xAC", -0.75, 2.5, -5.5);
    exporter.AddView("Front", false, true, sun, 100, {0, -50, 5}, {0, 1, 0}, {0, 0, 1});
    exporter.AddView("Plan", true, false, sun, 200, {10, 20, 80}, {0, 0, -1}, {0, 1, 0});
    exporter.AddView("Side", false, false, 1, 50, {-40, 0, 5}, {1, 0, 0}, {0, 0, 1});
}

/** Every identifier the document holds: its objects' own and their references. */
std::set<std::string> identifiersOf(const doc::Document& document) {
    std::set<std::string> ids;
    const auto add = [&](const CLmxUUID& id) {
        std::string bytes(16, '\0');
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b) bytes[4 * w + b] = static_cast<char>(id.m_words[w] >> (8 * b));
        ids.insert(bytes);
    };
    const auto addProperties = [&](const std::vector<doc::Property>& properties) {
        for (const doc::Property& p : properties) add(p.uuid);
    };
    for (const doc::Layer& l : document.layers) add(l.uuid);
    addProperties(document.properties);
    for (const doc::Definition& d : document.definitions) {
        add(d.uuid);
        addProperties(d.properties);
    }
    for (const doc::Instance& i : document.instances) {
        add(i.uuid);
        addProperties(i.component.properties);
    }
    for (const doc::Heliodon& h : document.heliodons) add(h.uuid);
    for (const doc::Camera& c : document.cameras) add(c.uuid);
    for (const doc::ParallelView& v : document.parallelViews) add(v.uuid);
    return ids;
}

/** The document the exporter writes, each occurrence of each identifier zeroed (random 128-bit values occur nowhere else). */
std::string maskedDocument(LmxExporter& exporter) {
    TestFolder folder;
    const std::string target = folder.file("fixed.lmx");
    EXPECT_TRUE(exporter.Export(target.c_str()));
    std::string bytes = LmxTest::readBytes(target);
    for (const std::string& id : identifiersOf(doc::readDocumentFile(target, doc::ReadGeometry::eCountsOnly))) {
        for (size_t at = bytes.find(id); at != std::string::npos; at = bytes.find(id, at + 16))
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 16), '\0');
    }
    return bytes;
}

uint64_t fnv1a(const char* bytes, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
    return h;
}

/** 16 bytes a line: the offset, the bytes in hex, and as text where printable. */
std::string byteTable(const std::string& bytes) {
    std::string table = "# The document, identifiers zeroed: offset, 16 bytes in hex, the printable ones as text.\n";
    char line[100];
    for (size_t at = 0; at < bytes.size(); at += 16) {
        int n = std::snprintf(line, sizeof line, "%08llx ", static_cast<unsigned long long>(at));
        std::string text;
        for (size_t k = at; k < at + 16; ++k) {
            if (k < bytes.size()) {
                const unsigned char c = static_cast<unsigned char>(bytes[k]);
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " %02x", c);
                text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
            } else {
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "   ");
            }
        }
        table += std::string(line) + "  |" + text + "|\n";
    }
    return table;
}

/** The size, the digest, and a digest per MiB. */
std::string digestTable(const std::string& bytes) {
    constexpr size_t kBlock = size_t(1) << 20;
    std::ostringstream table;
    table << "# The document, identifiers zeroed: its size, the FNV-1a digest of each MiB, and of the whole.\n";
    table << "bytes " << bytes.size() << "\n";
    for (size_t at = 0; at < bytes.size(); at += kBlock)
        table << "MiB " << std::dec << at / kBlock << std::hex << " digest "
              << fnv1a(bytes.data() + at, std::min(kBlock, bytes.size() - at)) << "\n";
    table << "digest " << std::hex << fnv1a(bytes.data(), bytes.size()) << "\n";
    return table.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/**
 * Compares table with the record golden/<name>.txt: equal, or the first line that differs. The
 * table is written beside the test, or over the record with LMX_RECORD_DOCUMENT_BYTES=1.
 */
::testing::AssertionResult matchesRecord(const std::string& name, const std::string& table) {
    const std::string record = std::string(LMX_SOURCE_DIR) + "/tests/exporter/golden/" + name + ".txt";
    const char* recording = std::getenv("LMX_RECORD_DOCUMENT_BYTES");
    if (recording != nullptr && std::string(recording) == "1") {
        LmxTest::writeBytes(record, table);
        return ::testing::AssertionSuccess() << "recorded " << record;
    }
    const std::string written = "DocumentBytes-" + name + ".txt";
    LmxTest::writeBytes(written, table);
    const std::vector<std::string> want = linesOf(LmxTest::readBytes(record));
    const std::vector<std::string> got = linesOf(table);
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    if (i == want.size() && i == got.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the document differs from " << record << " first at its line " << i + 1
                                         << ":\n  recorded: " << (i < want.size() ? want[i] : "(nothing more)")
                                         << "\n  exported: " << (i < got.size() ? got[i] : "(nothing more)")
                                         << "\nthe whole table of the export: " << written;
}

}  // namespace

TEST(DocumentBytes, ASmallSceneGivesTheRecordedBytesApartFromIdentifiers) {
    LmxExporter exporter;
    collectSmall(exporter);
    EXPECT_TRUE(matchesRecord("small-scene", byteTable(maskedDocument(exporter))));
}

TEST(DocumentBytes, ALargeSceneGivesTheRecordedBytesApartFromIdentifiers) {
    LmxExporter exporter;
    collectLarge(exporter);
    const std::string bytes = maskedDocument(exporter);
    EXPECT_TRUE(matchesRecord("large-scene", digestTable(bytes)));

    // A second export of the same storage (its "DEFAULT" material already present) gives the same bytes.
    EXPECT_TRUE(maskedDocument(exporter) == bytes);
}

// The batch calls on a scene whose batches grow the vertex index while they run: exactly the bytes
// of the per-call sequence.
TEST(DocumentBytes, LargeBatchesGiveTheBytesOfTheirPerCallSequences) {
    const int n = 400;  // 320,000 triangles in rows, then as meshes in tiles
    const int tile = 40;
    auto at = [](int i, int j) {
        return Vertex(-3.5 + i * 0.2916666666666667, 100.0 + j * 0.1875, 1.0 / 3.0 + 0.01 * ((i * 5 + j * 11) % 31));
    };
    const auto collect = [&](LmxExporter& exporter, bool batch) {
        const int32_t stone = exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0.0);
        std::vector<double> corners;
        for (int j = 0; j < n; ++j) {
            corners.clear();
            for (int i = 0; i < n; ++i)
                for (const Vertex& v : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)})
                    corners.insert(corners.end(), {v.x, v.y, v.z});
            const int32_t material = j % 3 == 0 ? -1 : stone;
            if (batch) {
                exporter.AddTriangles(corners.data(), static_cast<uint32_t>(corners.size() / 9), material);
                continue;
            }
            for (size_t k = 0; k < corners.size(); k += 9)
                exporter.AddTriangle({corners[k], corners[k + 1], corners[k + 2]},
                                     {corners[k + 3], corners[k + 4], corners[k + 5]},
                                     {corners[k + 6], corners[k + 7], corners[k + 8]}, material);
        }
        std::vector<double> vertices;
        std::vector<uint32_t> triangles;
        for (int tj = 0; tj < n; tj += tile) {
            for (int ti = 0; ti < n; ti += tile) {
                vertices.clear();
                triangles.clear();
                for (int j = 0; j <= tile; ++j)
                    for (int i = 0; i <= tile; ++i) {
                        const Vertex v = at(ti + i, tj + j);
                        vertices.insert(vertices.end(), {v.x, v.y, v.z + 20.0});
                    }
                auto local = [&](int i, int j) { return static_cast<uint32_t>(j * (tile + 1) + i); };
                for (int j = 0; j < tile; ++j)
                    for (int i = 0; i < tile; ++i)
                        triangles.insert(triangles.end(), {local(i, j), local(i + 1, j), local(i + 1, j + 1), local(i, j),
                                                           local(i + 1, j + 1), local(i, j + 1)});
                triangles.insert(triangles.end(), {0, 1, local(tile, tile) + 1});  // dropped
                const int32_t material = (ti + tj) % 80 == 0 ? stone : -1;
                if (batch) {
                    exporter.AddMesh(vertices.data(), static_cast<uint32_t>(vertices.size() / 3), triangles.data(),
                                     static_cast<uint32_t>(triangles.size() / 3), material);
                    continue;
                }
                exporter.BeginMesh();
                for (size_t k = 0; k < vertices.size(); k += 3)
                    exporter.AddMeshVertex({vertices[k], vertices[k + 1], vertices[k + 2]});
                for (size_t k = 0; k < triangles.size(); k += 3)
                    exporter.AddMeshTriangle(triangles[k], triangles[k + 1], triangles[k + 2], material);
                exporter.EndMesh();
            }
        }
        exporter.AddMeshTriangle(2, 1, 0, stone);  // the last mesh, sent either way
    };
    LmxExporter perCall;
    collect(perCall, false);
    LmxExporter batches;
    collect(batches, true);
    ASSERT_GT(perCall.storage().scene().vertexCount(), 256u * 512u);  // more than the index's first block takes
    const std::string expected = maskedDocument(perCall);
    const std::string got = maskedDocument(batches);
    size_t i = 0;
    while (i < expected.size() && i < got.size() && expected[i] == got[i]) ++i;
    EXPECT_TRUE(i == expected.size() && i == got.size())
        << "sizes " << got.size() << " and " << expected.size() << ", first difference at byte " << i;
}
