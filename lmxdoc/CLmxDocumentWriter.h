// Writing one document to a stream, geometry pulled from a storage on the way.
#pragma once

#include "ILmxExtStorage.h"
#include "ILmxWriteStream.h"
#include "CLmxByteWriter.h"
#include "CLmxPolygon.h"
#include "LmxDocument.h"
#include "LmxCompiler.h"

namespace KrLmx {

class CLmxCamera;
class CLmxHeliodon;
class CLmxInternalComponentInstance;
class CLmxLayer;
class CLmxMgr;
class CLmxObjectDefinition;
class CLmxObjectInstance;
class CLmxParallelView;
class CLmxProperty;
template <typename I, typename Impl>
class TLmxObjectList;

/**
 * Writes the manager's document in the file layout of docs/lmx-file-format.md. For each definition
 * it asks the storage for a geometry writer with the definition's identifier, pulls the point count,
 * every point, the polygon count and every polygon straight into the output buffer, and destroys the
 * writer. write() answers false, and writes nothing more, when no writer can be had, a count is
 * 4294967295, a fill answers false or a corner names no point of its definition; it answers false
 * before writing anything when a reference (an instance's layer, a component's definition, a view's
 * layer) names no object of the document.
 */
class CLmxDocumentWriter {
public:
    CLmxDocumentWriter(const CLmxMgr& inMgr, ILmxWriteStream& inStream, ILmxExtStorageWriter& inStorage)
        : m_mgr(inMgr), m_storage(inStorage), m_out(inStream) {}

    bool write();

private:
    bool referencesResolve() const;

    // One function per record of the file layout, in its order.
    void header();
    void layer(const doc::Layer& inLayer);
    void property(const doc::Property& inProperty);
    /** False when the geometry pull fails. */
    bool definition(const CLmxObjectDefinition& inDefinition);
    bool geometry(ILmxExtStorageWriter::IWriter& inWriter);
    /** Writes the polygon just pulled; false when a corner names no point. */
    bool polygon(uint32_t inPointCount);
    /** polygon() for one with more corners than one piece of buffer room takes. */
    LMX_NOINLINE bool longPolygon(uint32_t inPointCount);
    void instance(const CLmxObjectInstance& inInstance);
    void component(const CLmxInternalComponentInstance& inComponent);
    void heliodon(const doc::Heliodon& inHeliodon);
    void viewInfo(const doc::ViewInfo& inInfo);
    void camera(const doc::Camera& inCamera);
    void parallelView(const doc::ParallelView& inView);

    // The encodings shared by the records.
    /** A list<T>: the count, then each element through inWriteOne. */
    template <typename List, typename WriteOne>
    void list(const List& inList, WriteOne&& inWriteOne) {
        m_out.u32(static_cast<uint32_t>(inList.size()));
        for (size_t i = 0; i < inList.size(); ++i) inWriteOne(inList[i]);
    }
    void properties(const TLmxObjectList<ILmxProperty, CLmxProperty>& inList);
    void text(const std::optional<std::string>& inText);
    void optionalColor(const std::optional<doc::Color>& inColor);
    void optionalPoint(const std::optional<CLmxPoint>& inPoint);
    void optionalDouble(const std::optional<double>& inValue);
    void optionalInt(const std::optional<int32_t>& inValue);
    void optionalUuid(const std::optional<CLmxUUID>& inValue);

    const CLmxMgr& m_mgr;
    ILmxExtStorageWriter& m_storage;
    CLmxByteWriter m_out;
    CLmxPolygon m_polygon;
};

}  // namespace KrLmx
