// The reader against damaged, truncated and hostile documents: errors that say what and where,
// never a crash, never an allocation the input cannot pay for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "LmxDocumentReader.h"
#include "LmxDocTestSupport.h"
#include "DocumentJson.h"
#include "TestFolder.h"

namespace KrLmx {
namespace {

/** Document bytes built by hand. */
class Bytes {
public:
    // Each builder method returns the object itself, so a document reads as one chain in the order
    // of its bytes.
    Bytes& u8(uint8_t v) {
        m_bytes.push_back(std::byte{v});
        return *this;
    }
    Bytes& u32(uint32_t v) {
        // Lowest byte first, whatever the machine's own order: 50 becomes the bytes 32 00 00 00 in
        // hexadecimal.
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& f64(double v) {
        uint64_t bits;
        // Copies the bit pattern instead of converting the value. The low word goes out first, so
        // the eight bytes are little-endian as a whole.
        std::memcpy(&bits, &v, 8);
        u32(static_cast<uint32_t>(bits));
        return u32(static_cast<uint32_t>(bits >> 32));
    }
    /** An identifier whose first word is inWord. */
    Bytes& id(uint32_t inWord) { return u32(inWord).u32(0).u32(0).u32(0); }
    Bytes& raw(std::string_view inText) {
        for (char c : inText) u8(static_cast<uint8_t>(c));
        return *this;
    }
    // An optional text that is present: a flag byte 1, the length in bytes, then the bytes with no
    // terminator. "ab" takes 1 + 4 + 2 = 7 bytes.
    Bytes& text(std::string_view inText) { return u8(1).u32(static_cast<uint32_t>(inText.size())).raw(inText); }
    // An absent optional value is the flag byte 0 alone, with no length or content after it.
    Bytes& none() { return u8(0); }
    /** inCount zero bytes: room that lets a count pass its check against the bytes left. */
    Bytes& pad(size_t inCount) {
        m_bytes.resize(m_bytes.size() + inCount);
        return *this;
    }
    // Eight bytes of magic and four of version, so the layer count starts at offset 12. The
    // offsets expected below build on this.
    Bytes& header() { return raw("LMXD\r\n\x1a\n").u32(50); }
    Bytes& noLayersNorProperties() { return u32(0).u32(0); }

    std::vector<std::byte> m_bytes;
};

// Requires a DocumentError with both the right text and the right position, the latter in offset()
// and again in the message. Another exception type escapes and fails the test.
void expectRejected(const std::vector<std::byte>& inBytes, const std::string& inWhat, uint64_t inOffset) {
    try {
        doc::readDocument(inBytes);
        ADD_FAILURE() << "accepted; expected: " << inWhat;
    } catch (const doc::DocumentError& e) {
        EXPECT_NE(std::string(e.what()).find(inWhat), std::string::npos) << e.what();
        EXPECT_EQ(e.offset(), inOffset) << e.what();
        EXPECT_NE(std::string(e.what()).find("at offset " + std::to_string(inOffset)), std::string::npos);
    }
}

/** The five sections after definitions, all empty. */
Bytes& noneAfterDefinitions(Bytes& b) { return b.u32(0).u32(0).u32(0).u32(0); }

/** One definition 0x10 with inPoints points and the given polygon bytes appended by inPolygons. */
Bytes definitionWith(uint32_t inPoints, const std::function<void(Bytes&)>& inPolygons) {
    Bytes b;
    // With no layers or properties, the definition starts at 24, its point count is at 45 and its
    // points at 49. Each point takes 24 bytes, so the polygon count lands at 73 for one point and
    // at 97 for two.
    b.header().noLayersNorProperties().u32(1).id(0x10).none().u32(0).u32(inPoints);
    for (uint32_t i = 0; i < inPoints; ++i) b.f64(i).f64(0).f64(0);
    inPolygons(b);
    return b;
}

TEST(LmxDocumentReader, TheSmallestDocumentIsAccepted) {
    Bytes b;
    // The header, two empty sections, no definitions and the empty rest come to 12 + 8 + 4 + 16 =
    // 40 bytes.
    b.header().noLayersNorProperties().u32(0);
    noneAfterDefinitions(b);
    const doc::Document read = doc::readDocument(b.m_bytes);
    EXPECT_EQ(read.version, 50u);
    EXPECT_TRUE(read.layers.empty() && read.heliodons.empty());
}

TEST(LmxDocumentReader, MalformedDocumentsSayWhatAndWhere) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
        uint64_t offset;
    };
    // Closes a document after its properties with empty sections, so that the fault under test is
    // the only one. The deduced return type is a value: the result is copied out before the
    // parameter b is gone.
    const auto tail = [](Bytes b) { return noneAfterDefinitions(b.u32(0)); };
    std::vector<Case> cases;
    cases.push_back({"empty input", Bytes(), "truncated document: magic", 0});
    // The carriage return is replaced by a line feed, the kind of change a text-mode transfer
    // makes.
    cases.push_back({"bad magic", Bytes().raw("LMXD\n\n\x1a\n").u32(50), "bad magic", 0});
    cases.push_back({"version 51", Bytes().raw("LMXD\r\n\x1a\n").u32(51), "unsupported document version 51", 8});
    cases.push_back({"huge layer count", Bytes().header().u32(0xFFFFFFFF), "layer count 4294967295", 12});
    // The layer's identifier fills 16 to 31 and the presence flag is at 32, so the oversized
    // length is reported at 33.
    cases.push_back({"huge text", Bytes().header().u32(1).id(1).u8(1).u32(0x7FFFFFFF), "layer name 2147483647", 33});
    cases.push_back({"presence flag 2", Bytes().header().u32(1).id(1).u8(2), "layer name is 2, not 0 or 1", 32});
    // The text starts at 37. The byte C3 at 39 opens a two-byte sequence that the end of the text
    // cuts off, and the offset points at that byte, not at the text's start.
    cases.push_back({"ill-formed UTF-8", tail(Bytes().header().u32(1).id(1).text("ab\xC3").u32(0)),
                     "layer name is not well-formed UTF-8", 39});
    // These three bytes would encode the surrogate U+D800, which UTF-8 does not allow although the
    // bit pattern looks regular.
    cases.push_back({"surrogate in UTF-8", tail(Bytes().header().u32(1).id(1).text("\xED\xA0\x80").u32(0)),
                     "not well-formed UTF-8", 37});
    // The explicit length 3 is needed, since a view made from the plain literal would stop at the
    // NUL and hold just "a".
    cases.push_back({"NUL in a text", tail(Bytes().header().u32(1).id(1).text(std::string_view("a\0b", 3)).u32(0)),
                     "layer name holds a NUL byte", 38});
    cases.push_back({"null identifier", tail(Bytes().header().u32(1).id(0).none().u32(0)),
                     "layer with the null identifier", 16});
    cases.push_back({"repeated identifier", tail(Bytes().header().u32(2).id(7).none().id(7).none().u32(0)),
                     "layer identifier 00000007000000000000000000000000 is used twice", 33});
    // Identifiers must be unique across kinds, not just within one section: the property's 7 at
    // offset 37 clashes with the layer's.
    cases.push_back({"property reusing a layer's identifier",
                     tail(Bytes().header().u32(1).id(7).none().u32(1).id(7).none().none().none()),
                     "property identifier 00000007000000000000000000000000 is used twice", 37});
    // The count at 45 claims 4294967280 points of 24 bytes each while 8 bytes are left, so it must
    // be refused before room is reserved.
    cases.push_back({"huge point count", Bytes().header().noLayersNorProperties().u32(1).id(0x10).none().u32(0).u32(0xFFFFFFF0).pad(8),
                     "point count 4294967280", 45});
    // One point puts the polygon count at 73, the material at 77 and the corner count at 81.
    cases.push_back({"huge corner count", definitionWith(1, [](Bytes& b) { b.u32(1).u32(0).u32(0x40000000); }),
                     "corner count 1073741824", 81});
    // Two points have the indices 0 and 1, which makes 2 the first invalid one. The corner follows
    // the polygon count at 97, the material at 101 and the corner count at 105.
    cases.push_back({"corner naming no point",
                     definitionWith(2, [](Bytes& b) { b.u32(1).u32(0).u32(1).u32(2).u32(0); }),
                     "corner names point 2 of a definition with 2 points", 109});
    cases.push_back({"negative corner", definitionWith(2, [](Bytes& b) { b.u32(1).u32(0).u32(1).u32(0xFFFFFFFF).u32(0); }),
                     "corner names point -1", 109});
    // The corner's flags value 2 announces UV, at offset 89. Its u at 93 is there, but the input
    // ends at 97 where v should start.
    cases.push_back({"UV corner cut short", definitionWith(1, [](Bytes& b) { b.u32(1).u32(0).u32(1).u32(0).u32(2).u32(0); }),
                     "truncated document: corner v", 97});
    {
        Bytes b;
        // Identifier 0x10 exists in this document, but as a definition, so a lookup that ignored
        // the kind would wrongly accept it as the instance's layer.
        b.header().u32(1).id(1).none().u32(0).u32(1).id(0x10).none().u32(0).u32(0).u32(0);
        b.u32(1).id(0x20).none().none().u8(1).id(0x10);  // instance on a "layer" that is a definition
        cases.push_back({"instance layer naming a definition", b,
                         "instance layer 00000010000000000000000000000000 names no layer", 93});
    }
    {
        Bytes b;
        // The reverse mix-up: the component's definition is given the identifier of the layer.
        b.header().u32(1).id(1).none().u32(0).u32(0).u32(1).id(0x20).none().none().none().u8(1).id(1);
        cases.push_back({"component definition naming a layer", b, "names no definition", 65});
    }
    {
        Bytes b;
        b.header().noLayersNorProperties().u32(0).u32(0).u32(0);
        b.u32(1).id(0x30).none().u8(0).none().none().none().none().none().u32(1).id(0x99);
        cases.push_back({"camera layer naming nothing", b, "view layer 00000099000000000000000000000000 names no layer", 63});
    }
    {
        Bytes b;
        b.header().noLayersNorProperties().u32(0).u32(0).u32(0).u32(1).id(0x30).none().u8(2).pad(16);
        cases.push_back({"camera current 2", b, "camera current is 2", 53});
    }
    {
        Bytes b;
        b.header().noLayersNorProperties().u32(0);
        // The document is complete at 40 bytes, so the extra byte sits at offset 40.
        noneAfterDefinitions(b).u8(0);
        cases.push_back({"a trailing byte", b, "1 bytes after the end of the document", 40});
    }

    for (const Case& c : cases) {
        // Adds the case's name to each failure reported inside the loop, which otherwise would not
        // tell the cases apart.
        SCOPED_TRACE(c.what);
        expectRejected(c.bytes.m_bytes, c.message, c.offset);
    }
}

TEST(LmxDocumentReader, EveryTruncationOfASmallDocumentIsRejected) {
    const auto bytes = test::sampleDocumentBytes();
    // The whole document must read first; otherwise the rejections below would prove nothing. It
    // also stops the test if the sample came back empty, when the loop would not run at all.
    ASSERT_NO_THROW(doc::readDocument(bytes));
    // Starts with the empty input and ends one byte short of the full document.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::byte> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_THROW(doc::readDocument(cut), doc::DocumentError) << length;
    }
}

TEST(LmxDocumentReader, FlippedBytesGiveADocumentOrAnErrorNeverACrash) {
    const auto bytes = test::sampleDocumentBytes();
    size_t rejected = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Flips the lowest bit, the highest bit or all bits. A flag byte 1 becomes 0, 0x81 or
        // 0xFE: the first still valid as a flag, the others not.
        for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            auto damaged = bytes;
            damaged[at] ^= std::byte{mask};
            try {
                const doc::Document read = doc::readDocument(damaged);
                // What the reader accepts, the JSON printer takes too.
                EXPECT_FALSE(inspect::toJsonText(read, false).empty());
            } catch (const doc::DocumentError&) {
                ++rejected;
            }
        }
    }
    // Each byte is damaged in three ways, so this bound asks that more than a third of all
    // variants be rejected.
    EXPECT_GT(rejected, bytes.size());  // most damage is seen: every magic, count and flag byte
}

TEST(LmxDocumentReader, FileErrorsCarryTheSystemText) {
    try {
        doc::readDocumentFile("/nonexistent-folder/none.lmx");
        ADD_FAILURE() << "read a missing file";
    } catch (const doc::DocumentError&) {
        ADD_FAILURE() << "a missing file is no malformed document";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot open /nonexistent-folder/none.lmx: No such file or directory");
    }
}

TEST(LmxDocumentReader, FuzzRegressionInputsGiveADocumentOrAnError) {
    const std::filesystem::path folder = std::filesystem::path(LMX_SOURCE_DIR) / "tests/lmxdoc/fuzz-regressions";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing";
    size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Notes in the folder are not inputs and must not count as replayed.
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        const std::string raw = LmxTest::readBytes(entry.path().string());
        const auto* at = reinterpret_cast<const std::byte*>(raw.data());
        try {
            // The printed text is dropped; what counts is that reading and printing end normally
            // or with a DocumentError.
            inspect::toJsonText(doc::readDocument(std::span(at, raw.size())), false);
        } catch (const doc::DocumentError&) {
        }
        ++replayed;
    }
    // Without this check an empty folder would pass the test with nothing replayed.
    EXPECT_GT(replayed, 0u) << "no input in " << folder;
}

}  // namespace
}  // namespace KrLmx
