// See GltfFile.h.
#include "GltfFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "FileOutput.h"
#include "GltfJson.h"

namespace KrLmx::gltf {

namespace {

// Turns a scene and its views into one file, in a form chosen by the path's ending. Both forms
// start from the GltfLayout and share writeGltfJson and writeBuffer, whose bytes pass through a
// ByteSink. The binary form runs the JSON twice, first into a CountingSink and then into the file,
// because lengths precede content. The JSON form runs it once and sends the corners through a
// Base64Sink into the buffer's URI. writeBuffer must follow the order and lengths of the layout,
// since the JSON's offsets come from there. Either form ends with commit().
constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kGlbVersion = 2;
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr std::size_t kPiece = 256 * 1024;

// Counts what it passes on, so that writeGlb can compare the JSON written with the JSON counted.
// It holds a reference, so the FileOutput must outlive it.
class FileSink final : public ByteSink {
public:
    explicit FileSink(view::FileOutput& inFile) : m_file(inFile) {}
    void write(std::string_view inBytes) override {
        m_file.write(inBytes);
        bytes += inBytes.size();
    }
    std::uint64_t bytes = 0;

private:
    view::FileOutput& m_file;
};

class CountingSink final : public ByteSink {
public:
    void write(std::string_view inBytes) override { bytes += inBytes.size(); }
    std::uint64_t bytes = 0;
};

/** Base64 (RFC 4648, with padding) of the bytes written to it, to another sink; finish() ends it. */
class Base64Sink final : public ByteSink {
public:
    // Text grows by four characters at a time and is handed on once it reaches kPiece, so the
    // reserved space is enough.
    explicit Base64Sink(ByteSink& inTo) : m_to(inTo) { m_text.reserve(kPiece + 4); }

    // An unfinished group stays in m_group between calls, so the input may be cut anywhere and
    // still gives one unbroken encoding.
    void write(std::string_view inBytes) override {
        for (const char c : inBytes) {
            m_group[m_held++] = static_cast<unsigned char>(c);
            if (m_held == 3) encode(3);
        }
    }

    // Call it once, after the last write: a group of one or two bytes gets its '=' padding here,
    // and padding may stand only at the end. Without the call, the text still held would be lost.
    void finish() {
        if (m_held > 0) encode(m_held);
        m_to.write(m_text);
        m_text.clear();
    }

private:
    void encode(std::size_t inCount) {
        static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // Clears what the previous group left behind, which would otherwise show in the last
        // digit. The single byte 0x4D gives "TQ==".
        if (inCount < 3) std::fill(m_group + inCount, m_group + 3, 0);
        const std::uint32_t v = (std::uint32_t{m_group[0]} << 16) | (std::uint32_t{m_group[1]} << 8) | m_group[2];
        m_text += kDigits[(v >> 18) & 63];
        m_text += kDigits[(v >> 12) & 63];
        m_text += inCount > 1 ? kDigits[(v >> 6) & 63] : '=';
        m_text += inCount > 2 ? kDigits[v & 63] : '=';
        m_held = 0;
        if (m_text.size() >= kPiece) {
            m_to.write(m_text);
            m_text.clear();
        }
    }

    ByteSink& m_to;
    std::string m_text;
    unsigned char m_group[3] = {};
    std::size_t m_held = 0;
};

/** The buffer: each definition's corners, three little-endian floats each in glTF's axes and metres. */
void writeBuffer(const view::SceneMesh& inScene, ByteSink& inSink) {
    std::string piece;
    piece.reserve(kPiece);
    for (const view::DefinitionMesh& definition : inScene.definitions) {
        for (const view::Vec3& corner : definition.corners) {
            const view::Vec3 p = gltfPoint(corner);
            // Rounds to single precision just as runBounds does, so the bounds in the JSON match
            // the stored values exactly.
            const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
            piece.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
            if (piece.size() >= kPiece) {
                inSink.write(piece);
                piece.clear();
            }
        }
    }
    // Hands on the remainder, which is less than a full piece and may be empty.
    inSink.write(piece);
}

// Writes the lowest byte first whatever the host's byte order, as binary glTF demands: kGlbMagic
// goes out as 67 6C 54 46, which reads "glTF".
void writeWord(ByteSink& inSink, std::uint32_t inValue) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(inValue), static_cast<unsigned char>(inValue >> 8),
                                    static_cast<unsigned char>(inValue >> 16), static_cast<unsigned char>(inValue >> 24)};
    inSink.write(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Rounds up to a multiple of four, the alignment of binary glTF chunks: 5 gives 8, while 8 and 0
// stay as they are.
std::uint64_t padded(std::uint64_t inLength) { return (inLength + 3) / 4 * 4; }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may have.
std::string lowerCase(std::string inText) {
    std::transform(inText.begin(), inText.end(), inText.begin(), [](unsigned char c) { return std::tolower(c); });
    return inText;
}

void writeGlb(const GltfLayout& inLayout, const view::SceneMesh& inScene, const std::string& inPath) {
    // The header gives the file's length, so the JSON is counted before it is written.
    CountingSink json;
    writeGltfJson(inLayout, inScene, json, {});
    const bool binary = inLayout.bufferLength > 0;
    // 12 bytes of file header, then 8 bytes of chunk header before each padded chunk. JSON of 1001
    // bytes with a 36-byte buffer gives 12 + 8 + 1004 + 8 + 36 = 1068.
    const std::uint64_t total =
        12 + 8 + padded(json.bytes) + (binary ? 8 + padded(inLayout.bufferLength) : 0);
    // Tested before the file is opened. It also ensures that the casts to 32 bits below lose
    // nothing.
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("cannot write " + inPath + ": the model takes " + std::to_string(total) +
                                 " bytes, more than a binary glTF file holds (4 GiB)");

    view::FileOutput file(inPath);
    FileSink out(file);
    writeWord(out, kGlbMagic);
    writeWord(out, kGlbVersion);
    writeWord(out, static_cast<std::uint32_t>(total));
    writeWord(out, static_cast<std::uint32_t>(padded(json.bytes)));
    writeWord(out, kJsonChunk);
    const std::uint64_t before = out.bytes;
    writeGltfJson(inLayout, inScene, out, {});
    // The lengths are already in the file by now, so a differing second pass must stop before
    // commit().
    if (out.bytes - before != json.bytes) throw std::logic_error("the glTF JSON came out at another length than counted");
    // The chunk length includes this padding. Spaces keep the JSON valid, whereas the binary chunk
    // is filled with zeros.
    out.write(std::string(padded(json.bytes) - json.bytes, ' '));
    if (binary) {
        writeWord(out, static_cast<std::uint32_t>(padded(inLayout.bufferLength)));
        writeWord(out, kBinChunk);
        writeBuffer(inScene, out);
        out.write(std::string(padded(inLayout.bufferLength) - inLayout.bufferLength, '\0'));
    }
    // Must come last: an exception on the way here leaves the file uncommitted.
    file.commit();
}

void writeJsonFile(const GltfLayout& inLayout, const view::SceneMesh& inScene, const std::string& inPath) {
    view::FileOutput file(inPath);
    FileSink out(file);
    // The JSON form states no file length, so one pass is enough. writeGltfJson has flushed its
    // own text before it calls this, and Base64 digits need no escaping inside the quotes.
    writeGltfJson(inLayout, inScene, out, [&](ByteSink& sink) {
        sink.write("data:application/octet-stream;base64,");
        Base64Sink base64(sink);
        writeBuffer(inScene, base64);
        base64.finish();
    });
    file.commit();
}

}  // namespace

bool isGltfPath(const std::string& inPath) {
    const std::string lower = lowerCase(inPath);
    auto endsWith = [&](const std::string& s) {
        // The path must be longer than the ending, so a bare ".glb" does not count.
        return lower.size() > s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    return endsWith(".glb") || endsWith(".gltf");
}

// Whatever does not end in .glb is written as JSON; isGltfPath is the test for other endings. The
// cameras of the returned layout point into inViews, so that vector must outlive the layout's use.
GltfLayout writeGltf(const view::SceneMesh& inScene, const std::vector<view::ViewFrame>& inViews, const std::string& inPath) {
    GltfLayout layout = gltfLayout(inScene, inViews);
    const std::string lower = lowerCase(inPath);
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".glb") == 0) writeGlb(layout, inScene, inPath);
    else writeJsonFile(layout, inScene, inPath);
    return layout;
}

}  // namespace KrLmx::gltf
