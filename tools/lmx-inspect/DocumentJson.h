// A document as the JSON that lmx-inspect prints.
//
// Keys come in a fixed order. A value never set is null (a camera's current is then false, a parallel
// view's 0). Identifiers are 32 lower-case hex digits (doc::uuidToHex). Numbers print with the fewest
// digits that read back to the same double, -0.0 included (JsonPrinter.h); values JSON has no
// literal for print as the strings "NaN", "Infinity" and "-Infinity". Texture coordinates are single precision, printed as the
// doubles they widen to.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "LmxDocument.h"

namespace KrLmx::inspect {

/** The document as JSON; with inSummary, definitions keep their counts but lose points and polygons. */
nlohmann::ordered_json toJson(const doc::Document& inDocument, bool inSummary);

/** toJson as text (printJson): two-space indentation, one newline at the end. */
std::string toJsonText(const doc::Document& inDocument, bool inSummary);

}  // namespace KrLmx::inspect
