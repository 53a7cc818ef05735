// The system's one way to a document manager: the library's factory behind a smart pointer.
#include "LmxMgrFactory.h"

#include "TLmxComPtr.h"

namespace KrLmx {

TLmxComPtr<ILmxMgr> ILmxMgr::newLmxMgr(ILmxFeedback* feedback) {
    TLmxComPtr<ILmxMgr> mgr;
    KrLmx::newLmxMgr(mgr.GetPointerAdress(), eVersionLMX50, feedback);
    return mgr;
}

}  // namespace KrLmx
