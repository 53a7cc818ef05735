// What a handle of the C ABI is: one LmxExporter. Known to the ABI's implementation and its tests,
// never to callers of the ABI.
#pragma once

#include "LmxExporter.h"
#include "lmxexporter.h"

struct lmx_exporter {
    LmxExporter exporter;
};
