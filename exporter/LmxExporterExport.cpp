// LmxExporter::Export: the whole export sequence.
#include "LmxExporter.h"
#include "CLmxFileWriteStream.h"
#include "TLmxComPtr.h"

using namespace KrLmx;

bool LmxExporter::Export(const char* filename) {
    // Declared first, released last: the stream goes before the manager.
    TLmxComPtr<ILmxMgr> mgr = ILmxMgr::newLmxMgr(nullptr);
    if (!mgr) return false;

    m_storage.initialise(mgr);

    // Writes into a temporary file beside the target; unless finished, destroying it removes that
    // file and the target stays as it was.
    CLmxFileWriteStream stream(filename);
    ILmxExtStorageWriter* geometry = &m_storage;
    if (!mgr->writeDocument(&stream, geometry)) return false;

    stream.finish();
    return true;
}
