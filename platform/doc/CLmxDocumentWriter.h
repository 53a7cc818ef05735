// Writing one document to a stream, geometry pulled from a storage on the way.
#pragma once

#include "lmx/ILmxExtStorage.h"
#include "lmx/ILmxWriteStream.h"
#include "platform/doc/CLmxByteWriter.h"
#include "platform/doc/CLmxPolygon.h"
#include "platform/doc/LmxDocument.h"

namespace KrLmx {

class CLmxMgr;
class CLmxObjectDefinition;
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
    void text(const std::optional<std::string>& inText);
    void properties(const TLmxObjectList<ILmxProperty, CLmxProperty>& inList);
    void property(const doc::Property& inProperty);
    void viewInfo(const doc::ViewInfo& inInfo);
    void optionalPoint(const std::optional<CLmxPoint>& inPoint);
    void optionalDouble(const std::optional<double>& inValue);
    void optionalInt(const std::optional<int32_t>& inValue);
    void optionalUuid(const std::optional<CLmxUUID>& inValue);
    bool definition(const CLmxObjectDefinition& inDefinition);
    bool geometry(ILmxExtStorageWriter::IWriter& inWriter);
    /** Writes the polygon just pulled; false when a corner names no point. */
    bool polygon(uint32_t inPointCount);

    const CLmxMgr& m_mgr;
    ILmxExtStorageWriter& m_storage;
    CLmxByteWriter m_out;
    CLmxPolygon m_polygon;
};

}  // namespace KrLmx
