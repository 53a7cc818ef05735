// Another product's library under a name that ours once had: it exports the document library's
// factory and the first functions of our C ABI, and does none of our work (no manager, every call
// fails). Whatever binds to it instead of our file shows at once: an export that makes no
// document, or a failure naming this library.
#include "lmxexporter.h"
#include "LmxMgrFactory.h"

namespace KrLmx {

LMXDOC_API void newLmxMgr(ILmxMgr** outMgr, EVersionLMX /*inVersion*/, ILmxFeedback* /*inFeedback*/) {
    *outMgr = nullptr;
}

}  // namespace KrLmx

extern "C" {

LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_new(lmx_exporter** out) {
    *out = nullptr;
    return 5;
}

LMX_EXPORTER_API void LMX_EXPORTER_CALL lmx_exporter_free(lmx_exporter* /*e*/) {}

LMX_EXPORTER_API const char* LMX_EXPORTER_CALL lmx_last_error(void) {
    return "a foreign library stands in for liblmxexporter";
}

}  // extern "C"
