// The bytes of a whole document stay what they were: a fixed scene is exported, every object
// identifier (random per document) is zeroed wherever it occurs, and the digest of what remains must
// equal the one recorded when the layout was last changed on purpose. A change of the scene's
// storage, the geometry pull or the writer that moves a single byte fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "LmxExporter.h"
#include "LmxDocumentReader.h"
#include "TestFolder.h"

using namespace KrLmx;
using LmxTest::TestFolder;

namespace {

using Vertex = XCScene::Vertex;

// Recorded with the writer and scene of the first performance round; see the file comment.
constexpr uint64_t kDigest = 0x207be751f01695f9ull;
constexpr size_t kBytes = 11923678;

/** Free triangles, meshes, materials, views and sun settings: every path a document's bytes take. */
void collect(LmxExporter& exporter) {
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

std::vector<unsigned char> bytesOf(const std::string& path) {
    const std::string bytes = LmxTest::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

/** Every identifier the document holds: its objects' own and their references. */
std::set<std::vector<unsigned char>> identifiersOf(const doc::Document& document) {
    std::set<std::vector<unsigned char>> ids;
    const auto add = [&](const CLmxUUID& id) {
        unsigned char bytes[16];
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b) bytes[4 * w + b] = static_cast<unsigned char>(id.m_words[w] >> (8 * b));
        ids.emplace(bytes, bytes + 16);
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

/** Zeroes each occurrence of each identifier; random 128-bit values occur nowhere else. */
void maskIdentifiers(std::vector<unsigned char>& bytes, const std::set<std::vector<unsigned char>>& ids) {
    for (const std::vector<unsigned char>& id : ids) {
        for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), id.begin(), id.end())) != bytes.end();) {
            std::fill(it, it + 16, 0);
            it += 16;
        }
    }
}

uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

}  // namespace

TEST(DocumentBytes, AFixedSceneGivesTheRecordedBytesApartFromIdentifiers) {
    LmxExporter exporter;
    collect(exporter);
    TestFolder folder;
    const std::string target = folder.file("fixed.lmx");
    ASSERT_TRUE(exporter.Export(target.c_str()));

    std::vector<unsigned char> bytes = bytesOf(target);
    const doc::Document document = doc::readDocumentFile(target, doc::ReadGeometry::eCountsOnly);
    maskIdentifiers(bytes, identifiersOf(document));
    EXPECT_EQ(bytes.size(), kBytes);
    EXPECT_EQ(fnv1a(bytes), kDigest) << std::hex << "digest 0x" << fnv1a(bytes);

    // A second export of the same storage (its "DEFAULT" material already present) gives the same bytes.
    ASSERT_TRUE(exporter.Export(target.c_str()));
    std::vector<unsigned char> again = bytesOf(target);
    maskIdentifiers(again, identifiersOf(doc::readDocumentFile(target, doc::ReadGeometry::eCountsOnly)));
    EXPECT_EQ(again, bytes);
}
