/*
 * Serialises a document in one forward pass. Layer and definition references are checked first,
 * then each collection goes out as a count followed by its records, with geometry pulled from the
 * storage as each definition is reached. The records share small encoders, in which an optional
 * value is a byte of 0 or 1 followed by the value when present. Failures in the geometry travel up
 * as false to write(), which then returns without the final flush, though buffers that filled
 * earlier have already gone to the stream.
 */
#include "CLmxDocumentWriter.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include "ILmxExtStorage.h"
#include "CLmxMgr.h"
#include "LmxFileLayout.h"
#include "LmxUuidHash.h"

namespace KrLmx {

namespace {

/** Destroys a geometry writer however the pull ends. */
class CWriterGuard {
public:
    explicit CWriterGuard(ILmxExtStorageWriter::IWriter* inWriter) : m_writer(inWriter) {}
    // Two guards on one writer would destroy it twice, so copying is ruled out.
    CWriterGuard(const CWriterGuard&) = delete;
    CWriterGuard& operator=(const CWriterGuard&) = delete;
    ~CWriterGuard() {
        if (m_writer != nullptr) m_writer->destroy();
    }

private:
    ILmxExtStorageWriter::IWriter* m_writer;
};

// Gathers a list's identifiers once, so that each reference is then a hash lookup and not a walk
// through the list.
template <typename List>
std::unordered_set<CLmxUUID, LmxUuidHash> identifiersOf(const List& inList) {
    std::unordered_set<CLmxUUID, LmxUuidHash> ids;
    for (size_t i = 0; i < inList.size(); ++i) ids.insert(inList[i].getBasicData()->getUUID());
    return ids;
}

}  // namespace

bool CLmxDocumentWriter::referencesResolve() const {
    const auto layers = identifiersOf(m_mgr.layers());
    const auto definitions = identifiersOf(m_mgr.definitions());
    // A reference that was not set passes; one that is set must be in the given set.
    const auto named = [](const auto& inSet, const std::optional<CLmxUUID>& inRef) {
        return !inRef || inSet.count(*inRef) != 0;
    };
    // A view that lists no layers passes, as the loop finds nothing to refuse.
    const auto allLayers = [&](const doc::ViewInfo& inInfo) {
        for (const CLmxUUID& id : inInfo.layers) {
            if (layers.count(id) == 0) return false;
        }
        return true;
    };

    for (size_t i = 0; i < m_mgr.instances().size(); ++i) {
        const CLmxObjectInstance& instance = m_mgr.instances()[i];
        if (!named(layers, instance.data().layer) || !named(definitions, instance.component().data().definition)) {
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
    if (!referencesResolve()) return false;

    header();
    list(m_mgr.layers(), [&](const CLmxLayer& inLayer) { layer(inLayer.data()); });
    properties(m_mgr.properties());
    // A storage may reach the document from its callbacks: the count written is the one walked.
    const size_t definitionCount = m_mgr.definitions().size();
    m_out.u32(static_cast<uint32_t>(definitionCount));
    for (size_t i = 0; i < definitionCount; ++i) {
        // The size is read again on each turn because a callback may have removed definitions:
        // with 5 counted and 3 left, i = 3 ends the write instead of indexing past the list.
        // Definitions appended meanwhile are not written.
        if (i >= m_mgr.definitions().size() || !definition(m_mgr.definitions()[i])) return false;
    }
    list(m_mgr.instances(), [&](const CLmxObjectInstance& inInstance) { instance(inInstance); });
    list(m_mgr.heliodons(), [&](const CLmxHeliodon& inHeliodon) { heliodon(inHeliodon.data()); });
    list(m_mgr.cameras(), [&](const CLmxCamera& inCamera) { camera(inCamera.data()); });
    list(m_mgr.parallelViews(), [&](const CLmxParallelView& inView) { parallelView(inView.data()); });

    // Hands over the last, partly filled buffer, which would otherwise never reach the stream.
    m_out.flush();
    return true;
}

// The records, in the order of the file layout.

void CLmxDocumentWriter::header() {
    // The magic goes out as bare bytes, without the presence byte and length that text() puts
    // first.
    m_out.bytes(layout::kMagic.data(), layout::kMagic.size());
    m_out.u32(layout::kVersion);
}

void CLmxDocumentWriter::layer(const doc::Layer& inLayer) {
    m_out.uuid(inLayer.uuid);
    text(inLayer.name);
}

void CLmxDocumentWriter::property(const doc::Property& inProperty) {
    m_out.uuid(inProperty.uuid);
    text(inProperty.name);
    optionalColor(inProperty.diffuse);
    optionalColor(inProperty.transparency);
}

// The identifier, name and materials are already in the output when the storage is asked for
// geometry, so a failure from there on leaves a record that is cut short.
bool CLmxDocumentWriter::definition(const CLmxObjectDefinition& inDefinition) {
    const CLmxObjectDefinition::Record& record = inDefinition.data();
    m_out.uuid(record.uuid);
    text(record.name);
    properties(inDefinition.properties());

    ILmxExtStorageWriter::IWriter* writer = m_storage.createGeometryWriter(record.uuid);
    if (writer == nullptr) return false;
    // Set up only once the writer is known to exist; from here each way out of geometry() destroys
    // it.
    CWriterGuard guard(writer);
    return geometry(*writer);
}

// Points come before polygons because the point count is the limit that polygon() checks corner
// indexes against. Each count is written ahead of its items and cannot be taken back, so one
// failed item ends the whole write.
bool CLmxDocumentWriter::geometry(ILmxExtStorageWriter::IWriter& inWriter) {
    const uint32_t pointCount = inWriter.getNbPoints();
    // Tested before the count is written, so the failure mark cannot pass for a real count in the
    // output.
    if (pointCount == kLmxFailedCount) return false;
    m_out.u32(pointCount);
    for (uint32_t i = 0; i < pointCount; ++i) {
        CLmxPoint point;
        if (!inWriter.getPoint(&point, i)) return false;
        m_out.point(point);
    }

    const uint32_t polygonCount = inWriter.getNbPolygons();
    if (polygonCount == kLmxFailedCount) return false;
    m_out.u32(polygonCount);
    for (uint32_t i = 0; i < polygonCount; ++i) {
        // One polygon object takes every pull in turn, which lets its corner block be reused.
        m_polygon.reset();
        if (!inWriter.getPolygon(&m_polygon, i)) return false;
        if (!polygon(pointCount)) return false;
    }
    return true;
}

namespace {

constexpr size_t kLargestCorner = layout::kMinCorner + layout::kUVSize;
// The most corners encoded in one piece of buffer room.
constexpr size_t kCornerRun = 1024;
// room() hands out at most kMostRoom, so the build stops here if a full run with its head could
// overrun it. As encoded below, a head is 8 bytes and a corner at most 16: 8 + 1024 * 16 = 16392
// of 65536 bytes.
static_assert(layout::kMinPolygon + kCornerRun * kLargestCorner <= CLmxByteWriter::kMostRoom);

/** Encodes corners [inFrom, inTo) at inAt; the byte after them, or null when one names no point. */
unsigned char* putCorners(unsigned char* inAt, const CLmxVertex* inFrom, const CLmxVertex* inTo, uint32_t inPointCount) {
    for (const CLmxVertex* corner = inFrom; corner != inTo; ++corner) {
        const uint32_t index = static_cast<uint32_t>(corner->getIndex());
        // As unsigned, -1 becomes 4294967295, and geometry() has already refused that value as a
        // point count, so the test catches it.
        if (index >= inPointCount) return nullptr;  // negative too
        inAt = CLmxByteWriter::put(inAt, index);
        inAt = CLmxByteWriter::put(inAt, static_cast<uint32_t>(corner->getFlags()));
        // Corners differ in length, 8 bytes without UV and 16 with it, so the caller must commit
        // up to the returned end and not the size it asked room for.
        if (corner->getUseUV()) {
            inAt = CLmxByteWriter::put(inAt, std::bit_cast<uint32_t>(corner->getU()));
            inAt = CLmxByteWriter::put(inAt, std::bit_cast<uint32_t>(corner->getV()));
        }
    }
    return inAt;
}

/** Three corners that name points and carry no UV. */
bool plainTriangle(const CLmxVertex* inCorners, uint32_t inPointCount) {
    // Joining the flags with OR lets one test find UV on any of the three corners, and the largest
    // index below does the same for the range check. With 10 points, indexes 2, 7 and -1 give a
    // highest of 4294967295, and the triangle is turned down.
    const uint32_t flags = static_cast<uint32_t>(inCorners[0].getFlags() | inCorners[1].getFlags() | inCorners[2].getFlags());
    const uint32_t highest = std::max({static_cast<uint32_t>(inCorners[0].getIndex()),
                                       static_cast<uint32_t>(inCorners[1].getIndex()),
                                       static_cast<uint32_t>(inCorners[2].getIndex())});
    return (flags & CLmxVertex::kUseUV) == 0 && highest < inPointCount;  // a negative index is high
}

}  // namespace

// Chooses between three ways to produce the same layout of material, corner count and corners: a
// fixed-size path for plain triangles, one run for up to kCornerRun corners, and longPolygon()
// above that.
bool CLmxDocumentWriter::polygon(uint32_t inPointCount) {
    // Straight into the buffer: the record head and its corners take one room check and one commit.
    const CLmxVertex* const corners = m_polygon.corners().data();
    const size_t count = m_polygon.corners().size();
    // A triangle turned down here is not yet an error: the general path below writes its UV or
    // reports the bad index.
    if (count == 3 && plainTriangle(corners, inPointCount)) {
        // Nearly every polygon: no loop, and a size known before the corners are read.
        constexpr size_t kSize = layout::kMinPolygon + 3 * layout::kMinCorner;
        // The head is two 32-bit values and each corner two more, so 8 + 3 * 8 = 32 bytes are
        // filled. kSize has to match that exactly, because commit() takes it as the count written.
        unsigned char* at = m_out.room(kSize);
        at = CLmxByteWriter::put(at, static_cast<uint32_t>(m_polygon.material()));
        at = CLmxByteWriter::put(at, uint32_t{3});
        const auto put = [&at](const CLmxVertex& inCorner) {
            at = CLmxByteWriter::put(at, static_cast<uint32_t>(inCorner.getIndex()));
            at = CLmxByteWriter::put(at, static_cast<uint32_t>(inCorner.getFlags()));
        };
        put(corners[0]);
        put(corners[1]);
        put(corners[2]);
        m_out.commit(kSize);
        return true;
    }
    if (count > kCornerRun) return longPolygon(inPointCount);

    // Asks for room as if each corner had UV, since the true size is known only after encoding.
    // Three corners, one of them with UV, fill 8 + 3 * 8 + 8 = 40 bytes, and just those are
    // committed.
    unsigned char* const start = m_out.room(layout::kMinPolygon + count * kLargestCorner);
    unsigned char* at = CLmxByteWriter::put(start, static_cast<uint32_t>(m_polygon.material()));
    at = CLmxByteWriter::put(at, static_cast<uint32_t>(count));
    at = putCorners(at, corners, corners + count, inPointCount);
    // Nothing has been committed yet, so the half-encoded polygon stays out of the output.
    if (at == nullptr) return false;
    m_out.commit(static_cast<size_t>(at - start));
    return true;
}

// Unlike in polygon(), the head and earlier runs are already in the output when a later run meets
// a bad index; the false return then ends the write.
bool CLmxDocumentWriter::longPolygon(uint32_t inPointCount) {
    // The head, then the corners in runs that each fit the buffer's room.
    const CLmxVertex* const corners = m_polygon.corners().data();
    const size_t count = m_polygon.corners().size();
    m_out.u32(static_cast<uint32_t>(m_polygon.material()));
    m_out.u32(static_cast<uint32_t>(count));
    for (size_t first = 0; first < count; first += kCornerRun) {
        // The last run takes what is left: 2500 corners go as 1024, 1024 and 452.
        const size_t last = std::min(count, first + kCornerRun);
        unsigned char* const start = m_out.room((last - first) * kLargestCorner);
        unsigned char* const end = putCorners(start, corners + first, corners + last, inPointCount);
        if (end == nullptr) return false;
        // Each run is committed before the next room() call, which would otherwise hand out the
        // same bytes again.
        m_out.commit(static_cast<size_t>(end - start));
    }
    return true;
}

void CLmxDocumentWriter::instance(const CLmxObjectInstance& inInstance) {
    const CLmxObjectInstance::Record& record = inInstance.data();
    m_out.uuid(record.uuid);
    text(record.name);
    text(record.objectName);
    optionalUuid(record.layer);
    // The component follows directly as part of the instance record, with no identifier of its
    // own.
    component(inInstance.component());
}

void CLmxDocumentWriter::component(const CLmxInternalComponentInstance& inComponent) {
    // Reads the stored optional and not getDefinition(), which answers an all-zero identifier when
    // none was set and would hide the difference.
    optionalUuid(inComponent.data().definition);
    properties(inComponent.properties());
}

void CLmxDocumentWriter::heliodon(const doc::Heliodon& inHeliodon) {
    m_out.uuid(inHeliodon.uuid);
    text(inHeliodon.name);
    // Unset and zero stay distinct: an unset value is a single 0 byte, while a value of 0 is a 1
    // followed by four zero bytes.
    optionalInt(inHeliodon.longitude);
    optionalInt(inHeliodon.latitude);
    optionalInt(inHeliodon.timeZone);
    optionalInt(inHeliodon.hour);
    optionalInt(inHeliodon.minute);
}

void CLmxDocumentWriter::viewInfo(const doc::ViewInfo& inInfo) {
    // The heliodon is referred to by name and the layers by identifier; only the layers were
    // looked up in referencesResolve().
    text(inInfo.heliodonName);
    m_out.u32(static_cast<uint32_t>(inInfo.layers.size()));
    for (const CLmxUUID& id : inInfo.layers) m_out.uuid(id);
}

void CLmxDocumentWriter::camera(const doc::Camera& inCamera) {
    m_out.uuid(inCamera.uuid);
    text(inCamera.name);
    m_out.u8(inCamera.current ? 1 : 0);
    optionalPoint(inCamera.position);
    optionalPoint(inCamera.target);
    optionalDouble(inCamera.roll);
    optionalDouble(inCamera.focal);
    viewInfo(inCamera.viewInfo);
}

void CLmxDocumentWriter::parallelView(const doc::ParallelView& inView) {
    m_out.uuid(inView.uuid);
    text(inView.name);
    optionalInt(inView.viewType);
    // Takes four bytes and has no presence byte, unlike the camera's one-byte mark.
    m_out.i32(inView.current);
    optionalPoint(inView.position);
    optionalPoint(inView.target);
    optionalDouble(inView.size);
    viewInfo(inView.viewInfo);
}

// The encodings shared by the records.

void CLmxDocumentWriter::text(const std::optional<std::string>& inText) {
    // Absent text is one 0 byte, while empty text is a 1 and a length of 0. The length counts
    // bytes and no terminator follows, so "AB" takes 1 + 4 + 2 = 7 bytes.
    m_out.u8(inText ? 1 : 0);
    if (!inText) return;
    m_out.u32(static_cast<uint32_t>(inText->size()));
    m_out.bytes(inText->data(), inText->size());
}

// Serves the document's own collection and those of definitions and components, so that all three
// are encoded alike.
void CLmxDocumentWriter::properties(const TLmxObjectList<ILmxProperty, CLmxProperty>& inList) {
    list(inList, [&](const CLmxProperty& inProperty) { property(inProperty.data()); });
}

void CLmxDocumentWriter::optionalColor(const std::optional<doc::Color>& inColor) {
    m_out.u8(inColor ? 1 : 0);
    if (!inColor) return;
    // Placing the bytes one by one, alpha first, keeps the order free of the struct's layout and
    // the machine's byte order.
    const uint8_t argb[4] = {inColor->a, inColor->r, inColor->g, inColor->b};
    m_out.bytes(argb, 4);
}

void CLmxDocumentWriter::optionalPoint(const std::optional<CLmxPoint>& inPoint) {
    m_out.u8(inPoint ? 1 : 0);
    // A point that is set takes 25 bytes: the presence byte and three 8-byte coordinates.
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

void CLmxDocumentWriter::optionalUuid(const std::optional<CLmxUUID>& inValue) {
    m_out.u8(inValue ? 1 : 0);
    if (inValue) m_out.uuid(*inValue);
}

}  // namespace KrLmx
