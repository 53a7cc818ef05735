// LmxExporter::Export: the whole export sequence.
#include <stdexcept>

#include "LmxExporter.h"
#include "CLmxFileWriteStream.h"
#include "TLmxComPtr.h"

using namespace KrLmx;

namespace {

/** Gives back, however the export ends, what the storage kept for its geometry callbacks. */
class ExportEnd {
public:
    explicit ExportEnd(XCRevitExtStorage& storage) : m_storage(storage) {}
    ExportEnd(const ExportEnd&) = delete;
    ExportEnd& operator=(const ExportEnd&) = delete;
    ~ExportEnd() { m_storage.endExport(); }

private:
    XCRevitExtStorage& m_storage;
};

}  // namespace

bool LmxExporter::Export(const char* filename) {
    if (m_storage.elementOpen())
        throw std::runtime_error("LmxExporter::Export - an element is open (BeginElement without EndElement)");

    // Declared first, released last: the stream goes before the manager.
    TLmxComPtr<ILmxMgr> mgr = ILmxMgr::newLmxMgr(nullptr);
    if (!mgr) return false;
    const ExportEnd end(m_storage);

    m_storage.initialise(mgr);

    // Writes into a temporary file beside the target; unless finished, destroying it removes that
    // file and the target stays as it was.
    CLmxFileWriteStream stream(filename);
    ILmxExtStorageWriter* geometry = &m_storage;
    if (!mgr->writeDocument(&stream, geometry)) return false;

    stream.finish();
    return true;
}
