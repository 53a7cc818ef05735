// Vertex merging against the literal rule: two vertices merge exactly when snprintf with
// "%0.17f %0.17f %0.17f" prints the same text for them. The reference below is that rule, kept as
// plain as possible; the scene must agree with it on every vertex.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "XCScene.h"
#include "VertexKey.h"

namespace {

// The sanitizer build runs the same comparisons on fewer vertices.
#ifdef LMX_SANITIZED_BUILD
constexpr size_t kRandomVertices = 150000;
constexpr int kTableDraws = 40000;
#else
constexpr size_t kRandomVertices = 2000000;
constexpr int kTableDraws = 200000;
#endif

// The rule's text of one coordinate. A NaN prints "nan" or "-nan" by its sign bit, whatever its
// payload; C runtimes disagree on that spelling (glibc writes the sign, mingw's printf drops it), so
// the rule's spelling is written out here instead of taken from the local printf.
std::string printed(double x) {
    if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
    char text[400];
    std::snprintf(text, sizeof text, "%0.17f", x);
    return text;
}

std::string keyText(const XCScene::Vertex& v) {
    std::string text = printed(v.x);
    text += ' ';
    text += printed(v.y);
    text += ' ';
    text += printed(v.z);
    return text;
}

// The literal rule: one text key per vertex in an ordered map.
class LiteralScene {
public:
    int32_t addVertex(const XCScene::Vertex& v) {
        const auto [it, added] = m_indexByKey.emplace(keyText(v), static_cast<int32_t>(m_indexByKey.size()));
        return it->second;
    }
    size_t vertexCount() const { return m_indexByKey.size(); }

private:
    std::map<std::string, int32_t> m_indexByKey;
};

double fromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// Coordinates where a fast key is most likely to go wrong, each with its nearest neighbours.
std::vector<double> adversarialCoordinates() {
    std::vector<double> base = {
        0.0, 1e-18, 4e-18, 5e-18, 6e-18, 1e-17, 1.5e-17, 2.5e-17, 1e-16, 0.1, 0.25, 0.5, 0.75, 0.3,
        1.0 / 3.0, 0.05, 0.045, 0.0625, 0.03125, 0.125, 0.1875, 0.99999999999999994, 0.99999999999999995,
        0.9999999999999999, 1.0, 1.5, 2.0, 10.0, 123.456, 1e17, 1e300, DBL_MAX,
        DBL_MIN, DBL_TRUE_MIN, 2.2250738585072009e-308 /* largest subnormal */,
        std::numeric_limits<double>::infinity(),
        fromBits(0x7FF8000000000000ull), fromBits(0x7FF0000000000001ull), fromBits(0x7FFFFFFFFFFFFFFFull),
        fromBits(0x7FF4000000000000ull),
    };
    // Exact decimal ties at 17 places: m / 2^18 with m odd is k + 1/2 in units of 1e-17.
    for (uint32_t m : {1u, 3u, 5u, 7u, 99u, 12345u, 131071u, 131073u, 262141u, 262143u})
        base.push_back(std::ldexp(static_cast<double>(m), -18));
    // Where doubles stop being finer than 1e-17, between 2^-5 and 2^-3, and the other powers below 1.
    for (int e = -60; e <= 1; ++e) base.push_back(std::ldexp(1.0, e));
    // Values near decimal midpoints of the 17th place.
    for (double n : {0.5, 1.5, 2.5, 12345.5, 4503599627370495.5, 99999999999999988.5})
        base.push_back(n * 1e-17);

    std::vector<double> all;
    for (double b : base) {
        for (double x : {b, -b}) {
            double down = x;
            double up = x;
            all.push_back(x);
            for (int step = 0; step < 3; ++step) {
                down = std::nextafter(down, -std::numeric_limits<double>::infinity());
                up = std::nextafter(up, std::numeric_limits<double>::infinity());
                all.push_back(down);
                all.push_back(up);
            }
        }
    }
    return all;
}

TEST(VertexKey, CanonicalValuesAreEqualExactlyWhenThePrintedTextsAre) {
    const std::vector<double> values = adversarialCoordinates();
    std::vector<std::string> texts;
    std::vector<uint64_t> canonical;
    for (double x : values) {
        texts.push_back(printed(x));
        canonical.push_back(canonicalCoordinate(x));
    }
    int disagreements = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        for (size_t j = i + 1; j < values.size(); ++j) {
            if ((texts[i] == texts[j]) != (canonical[i] == canonical[j]) && ++disagreements <= 10) {
                ADD_FAILURE() << std::hexfloat << values[i] << " prints " << texts[i] << ", " << values[j]
                              << " prints " << texts[j];
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(VertexKey, TheTextsTheFastKeyRestsOn) {
    const double belowOne = std::nextafter(1.0, 0.0);
    EXPECT_EQ(printed(belowOne), "0.99999999999999989");  // nothing below 1 prints as 1
    EXPECT_EQ(printed(1.0), "1.00000000000000000");
    EXPECT_EQ(printed(-0.0), "-0.00000000000000000");
    EXPECT_EQ(printed(-1e-18), "-0.00000000000000000");
    EXPECT_EQ(printed(std::ldexp(1.0, -18)), "0.00000381469726562");  // tie to even
    EXPECT_EQ(printed(std::ldexp(3.0, -18)), "0.00001144409179688");  // tie to even, upwards
    EXPECT_EQ(printed(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(printed(fromBits(0xFFF8000000000001ull)), "-nan");
    EXPECT_EQ(keyText({1, -2.5, 0}), "1.00000000000000000 -2.50000000000000000 0.00000000000000000");

    EXPECT_EQ(canonicalCoordinate(belowOne), 99999999999999989ull);
    EXPECT_EQ(canonicalCoordinate(-1e-18), 0x8000000000000000ull);
    EXPECT_EQ(canonicalCoordinate(-0.0), 0x8000000000000000ull);
    EXPECT_EQ(canonicalCoordinate(fromBits(0x7FF0000000000001ull)), canonicalCoordinate(fromBits(0x7FFFFFFFFFFFFFFFull)));
    EXPECT_NE(canonicalCoordinate(fromBits(0x7FF8000000000000ull)), canonicalCoordinate(fromBits(0xFFF8000000000000ull)));
}

// Feeds the same vertices to the scene and to the literal rule; both must give the same index sequence.
class MergeComparison {
public:
    void add(const XCScene::Vertex& v) {
        const int32_t expected = m_literal.addVertex(v);
        const int32_t actual = m_scene->addVertex(v);
        if (expected != actual && ++m_disagreements <= 10) {
            ADD_FAILURE() << "vertex " << keyText(v) << std::hexfloat << " (" << v.x << ", " << v.y << ", " << v.z
                          << "): scene gives " << actual << ", literal rule " << expected;
        }
        ++m_added;
    }
    // A fresh pair of scenes, so that the literal map stays small.
    void restart() {
        ASSERT_EQ(m_scene->vertexCount(), m_literal.vertexCount());
        m_merged += m_added - m_literal.vertexCount();
        m_added = 0;
        m_scene = std::make_unique<XCScene>();
        m_literal = LiteralScene();
    }
    int disagreements() const { return m_disagreements; }
    size_t merged() const { return m_merged; }
    size_t sceneVertexCount() const { return m_scene->vertexCount(); }

private:
    std::unique_ptr<XCScene> m_scene = std::make_unique<XCScene>();
    LiteralScene m_literal;
    int m_disagreements = 0;
    size_t m_added = 0;
    size_t m_merged = 0;
};

TEST(VertexMerge, AgreesWithTheLiteralRuleOnAdversarialCoordinates) {
    const std::vector<double> values = adversarialCoordinates();
    MergeComparison comparison;
    // Every value in each position, against a few companions, twice over so that merges happen.
    const double companions[] = {0.0, -0.0, 1e-18, 1.0, std::nextafter(1.0, 0.0)};
    for (int pass = 0; pass < 2; ++pass) {
        for (double a : values) {
            for (double c : companions) {
                comparison.add({a, c, c});
                comparison.add({c, a, c});
                comparison.add({c, c, a});
            }
        }
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < kTableDraws; ++i)
        comparison.add({values[random() % values.size()], values[random() % values.size()],
                        values[random() % values.size()]});
    comparison.restart();
    EXPECT_EQ(comparison.disagreements(), 0);
    EXPECT_GT(comparison.merged(), static_cast<size_t>(kTableDraws) / 10);
}

// Random doubles across magnitudes, values near the boundaries, and near-duplicates of earlier ones.
class RandomCoordinates {
public:
    explicit RandomCoordinates(uint64_t seed) : m_random(seed), m_boundaries(adversarialCoordinates()) {}

    double next() {
        const uint64_t kind = m_random() % 16;
        const uint64_t sign = (m_random() & 1) << 63;
        // Any bit pattern, rarely: large values print hundreds of digits and slow the reference down.
        if (kind == 0) return (m_random() & 3) == 0 ? fromBits(m_random()) : std::ldexp(next(), -40);
        if (kind <= 6) {                               // moderate magnitudes, 2^-70 .. 2^40
            const uint64_t exponent = 1023 - 70 + m_random() % 111;
            return fromBits(sign | (exponent << 52) | (m_random() & VertexKeyDetail::kMantissa));
        }
        if (kind <= 8) {                               // near a boundary
            double x = m_boundaries[m_random() % m_boundaries.size()];
            for (uint64_t s = m_random() % 5; s > 0; --s) x = std::nextafter(x, (m_random() & 1) ? 2.0 : -2.0);
            return x;
        }
        if (kind == 9) return (sign ? -1.0 : 1.0) * std::ldexp(static_cast<double>(m_random() % (1u << 19)), -18);
        if (kind == 10) {                               // near a decimal midpoint of the 17th place
            const double x = (static_cast<double>(m_random() % 100000000000000000ull) + 0.5) * 1e-17;
            return std::nextafter(x, (m_random() & 1) ? 2.0 : -2.0) * ((m_random() & 1) ? 1.0 : -1.0);
        }
        if (kind == 11) return fromBits(sign | (m_random() & VertexKeyDetail::kMantissa));  // subnormal
        // Grid coordinates in feet.
        return static_cast<double>(static_cast<int64_t>(m_random() % 20001) - 10000) * (1.0 / 96.0);
    }

    // A vertex, often an earlier one again or with a coordinate nudged.
    XCScene::Vertex nextVertex() {
        if (!m_recent.empty() && m_random() % 5 < 2) {
            XCScene::Vertex v = m_recent[m_random() % m_recent.size()];
            for (double* c : {&v.x, &v.y, &v.z}) {
                switch (m_random() % 8) {
                    case 0: *c = std::nextafter(*c, 2.0); break;
                    case 1: *c = std::nextafter(*c, -2.0); break;
                    case 2: *c = -*c; break;
                    default: break;
                }
            }
            return v;
        }
        const XCScene::Vertex v(next(), next(), next());
        if (m_recent.size() < 4096) {
            m_recent.push_back(v);
        } else {
            m_recent[m_random() % m_recent.size()] = v;
        }
        return v;
    }

private:
    std::mt19937_64 m_random;
    std::vector<double> m_boundaries;
    std::vector<XCScene::Vertex> m_recent;
};

TEST(VertexMerge, AgreesWithTheLiteralRuleOnRandomDoubles) {
    RandomCoordinates coordinates(20240611);
    MergeComparison comparison;
    for (size_t i = 0; i < kRandomVertices; ++i) {
        comparison.add(coordinates.nextVertex());
        if ((i + 1) % 250000 == 0) comparison.restart();
    }
    comparison.restart();
    EXPECT_EQ(comparison.disagreements(), 0);
    EXPECT_GT(comparison.merged(), kRandomVertices / 10);
}

}  // namespace
