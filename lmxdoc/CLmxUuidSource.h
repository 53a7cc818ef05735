// The source of the document's object identifiers.
#pragma once

#include <random>

#include "LmxTypes.h"

namespace KrLmx {

/** Random 128-bit identifiers, never the null one; each manager seeds its own from the system. */
class CLmxUuidSource {
public:
    CLmxUuidSource();
    CLmxUUID next();

private:
    std::mt19937_64 m_engine;
};

}  // namespace KrLmx
