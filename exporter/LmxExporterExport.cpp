// LmxExporter::Export: the whole export sequence.
#include "exporter/LmxExporter.h"

bool LmxExporter::Export(const char*) { return false; }
