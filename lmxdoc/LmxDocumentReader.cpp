// The reader of the document file layout (docs/lmx-file-format.md).
#include "LmxDocumentReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "CLmxByteReader.h"
#include "LmxFileLayout.h"
#include "LmxUtf8.h"
#include "LmxUuidHash.h"
#include "OsInputFile.h"

namespace KrLmx::doc {

// Turns the bytes of a document, held in memory or read from a file, into the plain model, and
// throws where the input breaks the layout. One parser object makes one pass: the record readers
// share its byte position and a table of the identifiers met so far. A reference is looked up in
// that table as it is read, so the objects it can name must come earlier in the pass. For a file,
// counts-only passes run over a growing buffer until the whole document is held, and a last pass
// builds the result.
DocumentError::DocumentError(const std::string& inWhat, uint64_t inOffset)
    : std::runtime_error(inWhat + " at offset " + std::to_string(inOffset)), m_offset(inOffset) {}

// The four words in order, each padded with zeros to eight digits, so a word of 0x1a gives
// 0000001a. The array has room for 32 digits and the NUL that snprintf adds, which the returned
// string leaves out.
std::string uuidToHex(const CLmxUUID& inUuid) {
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", inUuid.m_words[0], inUuid.m_words[1],
                  inUuid.m_words[2], inUuid.m_words[3]);
    return std::string(text, 32);
}

namespace {

// Kept with every identifier read, so that a reference to an existing object of the wrong kind can
// be told from a good one.
enum class Kind { eLayer, eProperty, eDefinition, eInstance, eHeliodon, eCamera, eParallelView };

const char* kindName(Kind inKind) {
    switch (inKind) {
        case Kind::eLayer: return "layer";
        case Kind::eProperty: return "property";
        case Kind::eDefinition: return "definition";
        case Kind::eInstance: return "instance";
        case Kind::eHeliodon: return "heliodon";
        case Kind::eCamera: return "camera";
        case Kind::eParallelView: return "parallel view";
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn when a new kind lacks its name.
    return "object";
}

/** The document ends at `end`, before the bytes read so far do. */
struct TrailingBytes {
    // An offset from the start of the buffer, so the buffer's size minus this is the number of
    // surplus bytes read so far.
    size_t end;
};

/** Reads one document, record by record, in the order the layout gives. */
class CDocumentParser {
public:
    /** inMore: inBytes may be only the first part of the input (see CLmxByteReader). */
    CDocumentParser(std::span<const std::byte> inBytes, ReadGeometry inGeometry, bool inMore = false)
        : m_in(inBytes, inMore), m_more(inMore), m_keepGeometry(inGeometry == ReadGeometry::eAll) {}

    // Call it once per parser, since neither the position nor the identifier table is set back.
    Document parse() {
        Document doc;
        const size_t magicAt = m_in.offset();
        const std::string_view magic = m_in.bytes(layout::kMagic.size(), "magic");
        if (std::memcmp(magic.data(), layout::kMagic.data(), layout::kMagic.size()) != 0) {
            CLmxByteReader::fail("not an LMX document (bad magic)", magicAt);
        }
        // Offsets are taken before a read throughout the parser, so that an error points at the
        // start of the offending value and not behind it.
        const size_t versionAt = m_in.offset();
        doc.version = m_in.u32("version");
        if (doc.version != layout::kVersion) {
            CLmxByteReader::fail("unsupported document version " + std::to_string(doc.version), versionAt);
        }

        // Layers and definitions must be read before instances, and layers before cameras and
        // parallel views, because references are resolved while reading.
        readList(doc.layers, "layer count", layout::kMinLayer, [&] { return readLayer(); });
        readProperties(doc.properties);
        readList(doc.definitions, "definition count", layout::kMinDefinition, [&] { return readDefinition(); });
        readList(doc.instances, "instance count", layout::kMinInstance, [&] { return readInstance(); });
        readList(doc.heliodons, "heliodon count", layout::kMinHeliodon, [&] { return readHeliodon(); });
        readList(doc.cameras, "camera count", layout::kMinCamera, [&] { return readCamera(); });
        readList(doc.parallelViews, "parallel view count", layout::kMinParallelView,
                 [&] { return readParallelView(); });

        if (m_in.remaining() != 0) {
            // With more input possibly to come, the number of surplus bytes is not known yet, so
            // only the end is passed on and readDocumentFile() words the error.
            if (m_more) throw TrailingBytes{m_in.offset()};
            CLmxByteReader::fail(std::to_string(m_in.remaining()) + " bytes after the end of the document",
                                 m_in.offset());
        }
        return doc;
    }

private:
    // inReadOne must consume exactly one record, as nothing realigns the position between
    // elements. An exception from it abandons the whole document, so no partly filled list is
    // returned.
    template <typename T, typename ReadOne>
    void readList(std::vector<T>& outList, const char* inWhat, size_t inMinSize, ReadOne inReadOne) {
        const uint32_t n = m_in.count(inWhat, inMinSize);
        outList.reserve(n);
        for (uint32_t i = 0; i < n; ++i) outList.push_back(inReadOne());
    }

    // A byte such as 2 is refused instead of being taken as true, which also catches a position
    // that has slipped out of step with the records.
    bool flag(const char* inWhat) {
        const size_t at = m_in.offset();
        const uint8_t value = m_in.u8(inWhat);
        if (value > 1) {
            CLmxByteReader::fail(std::string(inWhat) + " is " + std::to_string(value) + ", not 0 or 1", at);
        }
        return value == 1;
    }

    std::string text(const char* inWhat) {
        const size_t at = m_in.offset();
        const uint32_t length = m_in.count(inWhat, 1);
        const std::string_view bytes = m_in.bytes(length, inWhat);
        const size_t bad = utf8::findIllFormed(bytes);
        if (bad != std::string_view::npos) {
            // The offset in the error skips the four bytes of the length: with the length at 100
            // and the bad byte at index 3 of the text, it is 107.
            CLmxByteReader::fail(std::string(inWhat) + " is not well-formed UTF-8", at + 4 + bad);
        }
        // NUL is well-formed UTF-8, so the check above lets it pass and it needs its own.
        const size_t nul = bytes.find('\0');
        if (nul != std::string_view::npos) {
            CLmxByteReader::fail(std::string(inWhat) + " holds a NUL byte", at + 4 + nul);
        }
        // The copy is needed because the view does not own its bytes, and the document outlives
        // the buffer in readDocumentFile().
        return std::string(bytes);
    }

    // Unset and empty stay apart: flag 0 gives no value, while flag 1 with length 0 gives a set,
    // empty string.
    std::optional<std::string> optionalText(const char* inWhat) {
        if (!flag(inWhat)) return std::nullopt;
        return text(inWhat);
    }

    std::optional<int32_t> optionalInt(const char* inWhat) {
        if (!flag(inWhat)) return std::nullopt;
        return m_in.i32(inWhat);
    }

    std::optional<double> optionalDouble(const char* inWhat) {
        if (!flag(inWhat)) return std::nullopt;
        return m_in.f64(inWhat);
    }

    std::optional<CLmxPoint> optionalPoint(const char* inWhat) {
        if (!flag(inWhat)) return std::nullopt;
        return m_in.point(inWhat);
    }

    std::optional<Color> optionalColor(const char* inWhat) {
        if (!flag(inWhat)) return std::nullopt;
        Color c;
        // Alpha comes first in the file. Each component has its own statement because the order of
        // the reads matters, and function arguments would have no fixed order of evaluation.
        c.a = m_in.u8(inWhat);
        c.r = m_in.u8(inWhat);
        c.g = m_in.u8(inWhat);
        c.b = m_in.u8(inWhat);
        return c;
    }

    /** An object's own identifier: not null, and used by no other object. */
    CLmxUUID identity(Kind inKind) {
        const size_t at = m_in.offset();
        const CLmxUUID id = m_in.uuid("identifier");
        if (id.IsNULL()) CLmxByteReader::fail(std::string(kindName(inKind)) + " with the null identifier", at);
        // All kinds share one table, so a camera may not reuse a layer's identifier either.
        // emplace() leaves an existing entry alone and reports the clash through second.
        if (!m_objects.emplace(id, inKind).second) {
            CLmxByteReader::fail(std::string(kindName(inKind)) + " identifier " + uuidToHex(id) +
                                     " is used twice",
                                 at);
        }
        return id;
    }

    /** A reference, which must name an object of kind inKind read before it. */
    CLmxUUID reference(Kind inKind, const char* inWhat) {
        const size_t at = m_in.offset();
        const CLmxUUID id = m_in.uuid(inWhat);
        const auto found = m_objects.find(id);
        // The null identifier fails here too, since identity() never lets it into the table. An
        // instance layer that holds a definition's identifier fails on the kind.
        if (found == m_objects.end() || found->second != inKind) {
            CLmxByteReader::fail(std::string(inWhat) + " " + uuidToHex(id) + " names no " + kindName(inKind), at);
        }
        return id;
    }

    Layer readLayer() {
        Layer layer;
        layer.uuid = identity(Kind::eLayer);
        layer.name = optionalText("layer name");
        return layer;
    }

    Property readProperty() {
        Property p;
        p.uuid = identity(Kind::eProperty);
        p.name = optionalText("property name");
        p.diffuse = optionalColor("diffuse colour");
        p.transparency = optionalColor("transparency colour");
        return p;
    }

    void readProperties(std::vector<Property>& outList) {
        readList(outList, "property count", layout::kMinProperty, [&] { return readProperty(); });
    }

    Definition readDefinition() {
        Definition d;
        d.uuid = identity(Kind::eDefinition);
        d.name = optionalText("definition name");
        readProperties(d.properties);

        d.pointCount = m_in.count("point count", layout::kPointSize);
        if (m_keepGeometry) d.points.reserve(d.pointCount);
        for (uint32_t i = 0; i < d.pointCount; ++i) {
            // Points are read even when they are not kept, because the position must move past
            // them to reach the polygon count.
            const CLmxPoint p = m_in.point("point");
            if (m_keepGeometry) d.points.push_back(p);
        }

        d.polygonCount = m_in.count("polygon count", layout::kMinPolygon);
        if (m_keepGeometry) d.polygons.reserve(d.polygonCount);
        // One object serves all polygons. After the move below its corners are in an unspecified
        // state, which is fine only because readPolygon() sets the material and clears the corners
        // before use.
        Polygon polygon;
        for (uint32_t i = 0; i < d.polygonCount; ++i) {
            readPolygon(polygon, d.pointCount);
            if (m_keepGeometry) d.polygons.push_back(std::move(polygon));
        }
        return d;
    }

    void readPolygon(Polygon& outPolygon, uint32_t inPointCount) {
        outPolygon.material = m_in.i32("polygon material");
        const uint32_t n = m_in.count("corner count", layout::kMinCorner);
        outPolygon.corners.clear();
        if (m_keepGeometry) outPolygon.corners.reserve(n);
        for (uint32_t k = 0; k < n; ++k) {
            Corner c;
            const size_t at = m_in.offset();
            c.point = m_in.i32("corner point");
            // Valid indices run from 0 to inPointCount - 1, so with 3 points index 3 fails, and
            // with none every corner fails. The sign is tested before the cast, which would turn
            // -1 into 4294967295.
            if (c.point < 0 || static_cast<uint32_t>(c.point) >= inPointCount) {
                CLmxByteReader::fail("corner names point " + std::to_string(c.point) + " of a definition with " +
                                         std::to_string(inPointCount) + " points",
                                     at);
            }
            c.flags = m_in.i32("corner flags");
            // u and v are in the file only when the flag bit is set. Reading them for other
            // corners would take bytes of the next record; those corners keep 0.
            if (c.hasUV()) {
                c.u = m_in.f32("corner u");
                c.v = m_in.f32("corner v");
            }
            if (m_keepGeometry) outPolygon.corners.push_back(c);
        }
    }

    Instance readInstance() {
        Instance inst;
        inst.uuid = identity(Kind::eInstance);
        inst.name = optionalText("instance name");
        inst.objectName = optionalText("object name");
        // The flag separates an instance with no layer from one whose layer must resolve; a set
        // reference is never allowed to dangle.
        if (flag("instance layer")) inst.layer = reference(Kind::eLayer, "instance layer");
        if (flag("component definition")) {
            inst.component.definition = reference(Kind::eDefinition, "component definition");
        }
        readProperties(inst.component.properties);
        return inst;
    }

    Heliodon readHeliodon() {
        Heliodon h;
        h.uuid = identity(Kind::eHeliodon);
        h.name = optionalText("heliodon name");
        h.longitude = optionalInt("longitude");
        h.latitude = optionalInt("latitude");
        h.timeZone = optionalInt("time zone");
        h.hour = optionalInt("hour");
        h.minute = optionalInt("minute");
        return h;
    }

    ViewInfo readViewInfo() {
        ViewInfo info;
        // This is a plain name, not a reference: it is not compared with the heliodons read.
        info.heliodonName = optionalText("view heliodon name");
        const uint32_t n = m_in.count("view layer count", layout::kUuidSize);
        info.layers.reserve(n);
        // The order of the file is kept, and a layer listed twice stays twice.
        for (uint32_t i = 0; i < n; ++i) info.layers.push_back(reference(Kind::eLayer, "view layer"));
        return info;
    }

    Camera readCamera() {
        Camera c;
        c.uuid = identity(Kind::eCamera);
        c.name = optionalText("camera name");
        c.current = flag("camera current");
        c.position = optionalPoint("camera position");
        c.target = optionalPoint("camera target");
        c.roll = optionalDouble("camera roll");
        c.focal = optionalDouble("camera focal");
        c.viewInfo = readViewInfo();
        return c;
    }

    ParallelView readParallelView() {
        ParallelView v;
        v.uuid = identity(Kind::eParallelView);
        v.name = optionalText("parallel view name");
        v.viewType = optionalInt("view type");
        // Unlike a camera's flag byte, this is a full 32-bit integer, and any value is accepted.
        v.current = m_in.i32("parallel view current");
        v.position = optionalPoint("parallel view position");
        v.target = optionalPoint("parallel view target");
        v.size = optionalDouble("parallel view size");
        v.viewInfo = readViewInfo();
        return v;
    }

    CLmxByteReader m_in;
    bool m_more;
    bool m_keepGeometry;
    // Belongs to one pass. Each try in readDocumentFile() makes a new parser and so starts empty;
    // a table carried over would report every identifier as used twice.
    std::unordered_map<CLmxUUID, Kind, LmxUuidHash> m_objects;
};

}  // namespace

Document readDocument(std::span<const std::byte> inBytes, ReadGeometry inGeometry) {
    // inMore stays false, as the span is the whole input: bytes left after the document are an
    // error with their exact count.
    return CDocumentParser(inBytes, inGeometry).parse();
}

Document readDocumentFile(const std::string& inPath, ReadGeometry inGeometry) {
    // The deleter closes the file on every way out, including the exceptions thrown below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(LmxOs::openForReading(inPath.c_str()), &std::fclose);
    if (!file) {
        // errno is saved first, because building the message can allocate and change it.
        const int error = errno;
        throw std::runtime_error("cannot open " + inPath + ": " + std::strerror(error));
    }
    // A regular file's size bounds what can be read; a pipe or a device has none, so there the
    // document's own counts are the only bound.
    const std::optional<uint64_t> size = LmxOs::regularFileSize(file.get());
    const bool regular = size.has_value();
    // The 0 for an input without a size is never used as a bound, as each use below tests regular
    // first.
    const uint64_t fileSize = size.value_or(0);

    std::vector<std::byte> bytes;
    bool atEnd = false;
    // Reads until bytes holds inWant bytes or the input ends. The buffer grows with what arrives,
    // never ahead of it, so a count that promises more than the input holds allocates nothing.
    const auto fill = [&](uint64_t inWant) {
        // Avoids repeated reallocation without going past the file's size: wanting 200000 bytes of
        // a 150000-byte file reserves 150000.
        if (regular) bytes.reserve(static_cast<size_t>(std::min(inWant, std::max<uint64_t>(fileSize, bytes.size()))));
        while (!atEnd && bytes.size() < inWant) {
            const size_t have = bytes.size();
            // Reads what is lacking, but at most the larger of 65536 and what is already held.
            // With 65536 held and 300000 wanted, the chunks are 65536, 131072 and 37856.
            const size_t chunk = static_cast<size_t>(std::min<uint64_t>(inWant - have, std::max<size_t>(have, 65536)));
            bytes.resize(have + chunk);
            const size_t got = std::fread(bytes.data() + have, 1, chunk, file.get());
            bytes.resize(have + got);
            // fread() comes up short only at the end or on an error, and ferror() tells which. A
            // read that is filled exactly leaves atEnd false even if nothing follows.
            if (got < chunk) {
                if (std::ferror(file.get())) {
                    const int error = errno;
                    throw std::runtime_error("cannot read " + inPath + ": " + std::strerror(error));
                }
                atEnd = true;
            }
        }
    };

    // The header first, then as much as the counts read so far call for. Each try checks the
    // document again from its start, keeping no geometry; the input at least doubles between tries,
    // so they cost about two checks, and the buffer never holds more than twice what the counts
    // justify. The whole document is then read once.
    uint64_t want = layout::kMagic.size() + 4;
    for (;;) {
        fill(want);
        try {
            // Nothing more can arrive, so the buffer is the whole input and this pass is final,
            // whether it succeeds or throws.
            if (atEnd) return CDocumentParser(bytes, inGeometry).parse();
            // The result is dropped; the pass matters for how it ends. A normal return means the
            // document ends exactly where the buffer does.
            CDocumentParser(bytes, ReadGeometry::eCountsOnly, true).parse();
            // The document is complete; the input must end here too.
            const size_t end = bytes.size();
            // Asking for one byte more shows whether the input ends here. The fill may move the
            // buffer, so the final pass needs a new parser over it.
            fill(end + 1);
            if (bytes.size() == end) return CDocumentParser(bytes, inGeometry).parse();
            throw TrailingBytes{end};
        } catch (const CLmxByteReader::NeedBytes& need) {
            // Doubling keeps small needs from causing a pass each: with 1000 bytes held, a need of
            // 1010 gives 2000 and a need of 5000 gives 5000.
            want = std::max<uint64_t>(need.total, 2 * static_cast<uint64_t>(bytes.size()));
            // Capped only when the need fits in the file. Otherwise the next fill must run into
            // the end of the input and set atEnd, so that the final pass reports the shortage.
            if (regular && need.total <= fileSize) want = std::min(want, fileSize);
        } catch (const TrailingBytes& trailing) {
            const uint64_t seen = bytes.size() - trailing.end;
            if (regular && atEnd) {
                throw DocumentError(std::to_string(seen) + " bytes after the end of the document", trailing.end);
            }
            // The file's size gives the count without reading the rest: an end at 100 in a
            // 1000-byte file gives 900. The larger value is taken in case more bytes were read
            // than the size promised.
            if (regular && fileSize > trailing.end) {
                throw DocumentError(std::to_string(std::max(seen, fileSize - trailing.end)) +
                                        " bytes after the end of the document",
                                    trailing.end);
            }
            // Without a usable size the total is unknown, so the message gives no number.
            throw DocumentError("bytes after the end of the document", trailing.end);
        }
    }
}

}  // namespace KrLmx::doc
