// initialise: the document skeleton, then the material, sun and view phases.
#include "exporter/XCRevitExtStorage.h"

using namespace KrLmx;

void XCRevitExtStorage::initialise(ILmxMgr* mgr) {
    setLmxMgr(mgr);
    // The skeleton and the phases are built by the document-assembly work.
}
