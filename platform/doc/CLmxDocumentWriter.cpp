/*
 * Serialises a document as magic and version, then layers, document properties, definitions,
 * instances, heliodons, cameras and parallel views, in that order. write() first checks the
 * references between objects, then walks the manager's lists. A list goes out as a 32-bit count
 * followed by its items, and a std::optional value as a presence byte, with the value after it
 * only when that byte is 1. Geometry is pulled from the storage while its definition's record is
 * being written. The helpers append to one shared byte writer, so the order of calls is the file
 * layout, and a failure returns before the final flush.
 */
#include "platform/doc/CLmxDocumentWriter.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include "platform/doc/CLmxMgr.h"
#include "platform/doc/LmxFileLayout.h"
#include "platform/doc/LmxUuidHash.h"

namespace KrLmx {

namespace {

/** Destroys a geometry writer however the pull ends. */
class CWriterGuard {
public:
    // Takes over the duty to destroy inWriter, which may be null.
    explicit CWriterGuard(ILmxExtStorageWriter::IWriter* inWriter) : m_writer(inWriter) {}
    // A copy would call destroy() a second time on the same writer.
    CWriterGuard(const CWriterGuard&) = delete;
    CWriterGuard& operator=(const CWriterGuard&) = delete;
    ~CWriterGuard() {
        if (m_writer != nullptr) m_writer->destroy();
    }

private:
    ILmxExtStorageWriter::IWriter* m_writer;
};

// Gathers the identifiers of a list once, so that each reference is then checked by a hash lookup
// instead of a walk through the list.
template <typename List>
std::unordered_set<CLmxUUID, LmxUuidHash> identifiersOf(const List& inList) {
    std::unordered_set<CLmxUUID, LmxUuidHash> ids;
    for (size_t i = 0; i < inList.size(); ++i) ids.insert(inList[i].getBasicData()->getUUID());
    return ids;
}

}  // namespace

// Checks the references held as identifiers, against sets built from the current lists. The
// heliodon a view refers to by name is not among them.
bool CLmxDocumentWriter::referencesResolve() const {
    const auto layers = identifiersOf(m_mgr.layers());
    const auto definitions = identifiersOf(m_mgr.definitions());
    // An absent reference passes; one that is present must be in the set.
    const auto named = [](const auto& inSet, const std::optional<CLmxUUID>& inRef) {
        return !inRef || inSet.count(*inRef) != 0;
    };
    const auto allLayers = [&](const doc::ViewInfo& inInfo) {
        for (const CLmxUUID& id : inInfo.layers) {
            if (layers.count(id) == 0) return false;
        }
        return true;
    };

    for (size_t i = 0; i < m_mgr.instances().size(); ++i) {
        const CLmxObjectInstance& instance = m_mgr.instances()[i];
        if (!named(layers, instance.layer()) || !named(definitions, instance.component().definition())) {
            return false;
        }
    }
    for (size_t i = 0; i < m_mgr.cameras().size(); ++i) {
        if (!allLayers(m_mgr.cameras()[i].data().viewInfo)) return false;
    }
    for (size_t i = 0; i < m_mgr.parallelViews().size(); ++i) {
        if (!allLayers(m_mgr.parallelViews()[i].data().viewInfo)) return false;
    }
    return true;
}

bool CLmxDocumentWriter::write() {
    // This has to precede the first byte, for a reference that fails later could not be taken back
    // from the output.
    if (!referencesResolve()) return false;

    m_out.bytes(layout::kMagic.data(), layout::kMagic.size());
    m_out.u32(layout::kVersion);

    const auto& layers = m_mgr.layers();
    m_out.u32(static_cast<uint32_t>(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) {
        m_out.uuid(layers[i].data().uuid);
        text(layers[i].data().name);
    }

    properties(m_mgr.properties());

    // A storage may reach the document from its callbacks: the count written is the one walked.
    const size_t definitionCount = m_mgr.definitions().size();
    m_out.u32(static_cast<uint32_t>(definitionCount));
    for (size_t i = 0; i < definitionCount; ++i) {
        // The bound is tested again on each round because a callback may have shortened the list.
        // If 3 was written and only 2 definitions remain, i = 2 fails the write; definitions added
        // meanwhile are not written, which keeps the count true.
        if (i >= m_mgr.definitions().size() || !definition(m_mgr.definitions()[i])) return false;
    }

    const auto& instances = m_mgr.instances();
    m_out.u32(static_cast<uint32_t>(instances.size()));
    for (size_t i = 0; i < instances.size(); ++i) {
        const CLmxObjectInstance& instance = instances[i];
        m_out.uuid(instance.uuid());
        text(instance.name());
        text(instance.objectName());
        optionalUuid(instance.layer());
        optionalUuid(instance.component().definition());
        properties(instance.component().properties());
    }

    const auto& heliodons = m_mgr.heliodons();
    m_out.u32(static_cast<uint32_t>(heliodons.size()));
    for (size_t i = 0; i < heliodons.size(); ++i) {
        const doc::Heliodon& h = heliodons[i].data();
        m_out.uuid(h.uuid);
        text(h.name);
        optionalInt(h.longitude);
        optionalInt(h.latitude);
        optionalInt(h.timeZone);
        optionalInt(h.hour);
        optionalInt(h.minute);
    }

    const auto& cameras = m_mgr.cameras();
    m_out.u32(static_cast<uint32_t>(cameras.size()));
    for (size_t i = 0; i < cameras.size(); ++i) {
        const doc::Camera& c = cameras[i].data();
        m_out.uuid(c.uuid);
        text(c.name);
        m_out.u8(c.current ? 1 : 0);
        optionalPoint(c.position);
        optionalPoint(c.target);
        optionalDouble(c.roll);
        optionalDouble(c.focal);
        viewInfo(c.viewInfo);
    }

    const auto& views = m_mgr.parallelViews();
    m_out.u32(static_cast<uint32_t>(views.size()));
    for (size_t i = 0; i < views.size(); ++i) {
        const doc::ParallelView& v = views[i].data();
        m_out.uuid(v.uuid);
        text(v.name);
        optionalInt(v.viewType);
        // Stored as a signed 32-bit value, unlike the one-byte flag of a camera; the two record
        // layouts differ here.
        m_out.i32(v.current);
        optionalPoint(v.position);
        optionalPoint(v.target);
        optionalDouble(v.size);
        viewInfo(v.viewInfo);
    }

    // Reached only when everything was written; hands on the bytes still held in the buffer.
    m_out.flush();
    return true;
}

bool CLmxDocumentWriter::definition(const CLmxObjectDefinition& inDefinition) {
    const CLmxUUID id = inDefinition.uuid();
    m_out.uuid(id);
    text(inDefinition.name());
    properties(inDefinition.properties());

    // The definition's own data is written before this call, and inDefinition is not read after
    // it, so a callback that changes the document's definitions does not affect the rest of this
    // method.
    ILmxExtStorageWriter::IWriter* writer = m_storage.createGeometryWriter(id);
    if (writer == nullptr) return false;
    // From here on the writer is destroyed on each way out, whether geometry() succeeds, fails or
    // throws.
    CWriterGuard guard(writer);
    return geometry(*writer);
}

bool CLmxDocumentWriter::geometry(ILmxExtStorageWriter::IWriter& inWriter) {
    const uint32_t pointCount = inWriter.getNbPoints();
    // The bad count is the storage's failure answer, so it is caught before it could be written as
    // a size.
    if (pointCount == layout::kBadCount) return false;
    m_out.u32(pointCount);
    for (uint32_t i = 0; i < pointCount; ++i) {
        CLmxPoint point;
        if (!inWriter.getPoint(&point, i)) return false;
        m_out.point(point);
    }

    const uint32_t polygonCount = inWriter.getNbPolygons();
    if (polygonCount == layout::kBadCount) return false;
    m_out.u32(polygonCount);
    for (uint32_t i = 0; i < polygonCount; ++i) {
        // One polygon object serves all polygons; it is reset first so that nothing of the
        // previous one carries over into the next fill.
        m_polygon.reset();
        if (!inWriter.getPolygon(&m_polygon, i)) return false;
        // Corners are checked against the count written above, so the indices in the file refer to
        // points of this definition.
        if (!polygon(pointCount)) return false;
    }
    return true;
}

bool CLmxDocumentWriter::polygon(uint32_t inPointCount) {
    // Straight into the buffer: the record head, then the corners a run at a time.
    constexpr size_t kRun = 1024;
    // Room is asked for as if each corner had UV values, the larger of the two forms; the commit
    // then counts only the bytes used.
    constexpr size_t kLargestCorner = layout::kMinCorner + layout::kUVSize;
    const auto& corners = m_polygon.corners();

    // The head holds the material and the corner count, two 32-bit values. room() gives the place
    // to write and commit() makes the bytes part of the output.
    unsigned char* at = m_out.room(layout::kMinPolygon);
    at = CLmxByteWriter::put(at, static_cast<uint32_t>(m_polygon.material()));
    CLmxByteWriter::put(at, static_cast<uint32_t>(corners.size()));
    m_out.commit(layout::kMinPolygon);

    // Runs bound the room asked for at once: 2500 corners go out as 1024, 1024 and 452. A polygon
    // without corners writes its head alone.
    for (size_t first = 0; first < corners.size(); first += kRun) {
        const size_t last = std::min(corners.size(), first + kRun);
        unsigned char* const start = m_out.room((last - first) * kLargestCorner);
        at = start;
        for (size_t k = first; k < last; ++k) {
            const CLmxVertex& corner = corners[k];
            // With 10 points, indices 0 to 9 pass; -1 turns into 4294967295 and fails. On failure
            // the current run stays uncommitted, though the head and earlier runs are already in
            // the output.
            if (static_cast<uint32_t>(corner.getIndex()) >= inPointCount) return false;  // negative too
            at = CLmxByteWriter::put(at, static_cast<uint32_t>(corner.getIndex()));
            at = CLmxByteWriter::put(at, static_cast<uint32_t>(corner.getFlags()));
            if (corner.getUseUV()) {
                // The bit pattern is copied, so the value is stored without rounding.
                at = CLmxByteWriter::put(at, std::bit_cast<uint32_t>(corner.getU()));
                at = CLmxByteWriter::put(at, std::bit_cast<uint32_t>(corner.getV()));
            }
        }
        m_out.commit(static_cast<size_t>(at - start));
    }
    return true;
}

// Absent and empty texts stay distinct: absent is the single byte 0, empty is 1 and a length of 0.
// The length counts bytes, not characters, and no terminator is written.
void CLmxDocumentWriter::text(const std::optional<std::string>& inText) {
    m_out.u8(inText ? 1 : 0);
    if (!inText) return;
    m_out.u32(static_cast<uint32_t>(inText->size()));
    m_out.bytes(inText->data(), inText->size());
}

void CLmxDocumentWriter::properties(const TLmxObjectList<ILmxProperty, CLmxProperty>& inList) {
    m_out.u32(static_cast<uint32_t>(inList.size()));
    for (size_t i = 0; i < inList.size(); ++i) property(inList[i].data());
}

void CLmxDocumentWriter::property(const doc::Property& inProperty) {
    const auto color = [&](const std::optional<doc::Color>& inColor) {
        m_out.u8(inColor ? 1 : 0);
        if (!inColor) return;
        // Alpha comes first. Building the array byte by byte fixes this order whatever the layout
        // of doc::Color or the machine's byte order.
        const uint8_t argb[4] = {inColor->a, inColor->r, inColor->g, inColor->b};
        m_out.bytes(argb, 4);
    };
    m_out.uuid(inProperty.uuid);
    text(inProperty.name);
    color(inProperty.diffuse);
    color(inProperty.transparency);
}

// Layers are written as identifiers, which referencesResolve() has looked up before; the heliodon
// is written by name.
void CLmxDocumentWriter::viewInfo(const doc::ViewInfo& inInfo) {
    text(inInfo.heliodonName);
    m_out.u32(static_cast<uint32_t>(inInfo.layers.size()));
    for (const CLmxUUID& id : inInfo.layers) m_out.uuid(id);
}

void CLmxDocumentWriter::optionalPoint(const std::optional<CLmxPoint>& inPoint) {
    m_out.u8(inPoint ? 1 : 0);
    if (inPoint) m_out.point(*inPoint);
}

void CLmxDocumentWriter::optionalDouble(const std::optional<double>& inValue) {
    m_out.u8(inValue ? 1 : 0);
    if (inValue) m_out.f64(*inValue);
}

void CLmxDocumentWriter::optionalInt(const std::optional<int32_t>& inValue) {
    m_out.u8(inValue ? 1 : 0);
    if (inValue) m_out.i32(*inValue);
}

// Used for an instance's layer and definition; an unset reference is the byte 0 with no identifier
// after it.
void CLmxDocumentWriter::optionalUuid(const std::optional<CLmxUUID>& inValue) {
    m_out.u8(inValue ? 1 : 0);
    if (inValue) m_out.uuid(*inValue);
}

}  // namespace KrLmx
