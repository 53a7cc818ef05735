// The document library's factory, and the macro that marks the library's surface.
#pragma once

#include "ILmxMgr.h"

// The surface of the document library: exported by the library itself (LMXDOC_BUILDING), imported
// by its users, and plain where it is linked into its user or a test double stands in for it
// (LMXDOC_STATIC). Spelt out here rather than taken from LmxCompiler.h, because hosts include this
// header from the installed tree.
#if defined(LMXDOC_STATIC)
#define LMXDOC_API
#elif defined(_WIN32) && defined(LMXDOC_BUILDING)
#define LMXDOC_API __declspec(dllexport)
#elif defined(_WIN32)
#define LMXDOC_API __declspec(dllimport)
#else
#define LMXDOC_API __attribute__((visibility("default")))
#endif

namespace KrLmx {

/**
 * The document library's factory. outMgr must point to a null pointer; on return it holds a new
 * manager with one reference owned by the caller, or stays null when none could be made.
 * ILmxMgr::newLmxMgr (LmxMgrFactory.cpp) is the system's way to it.
 */
LMXDOC_API void newLmxMgr(ILmxMgr** outMgr, EVersionLMX inVersion, ILmxFeedback* inFeedback);

}  // namespace KrLmx
