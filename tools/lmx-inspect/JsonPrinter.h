// JSON text as lmx-inspect prints it: nlohmann's layout (dump with an indentation), numbers with the
// fewest digits that read back.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace KrLmx::inspect {

/**
 * inValue's text as nlohmann::ordered_json::dump(inIndent) gives it, but for its floating-point
 * numbers: each has the fewest significant digits that read back to the same double (the shortest
 * round trip, std::to_chars), laid out as dump lays out its own (printf's %g without its limit on
 * digits, and always a point or an exponent: 1524.0, 0.001, 1e-07, -0.0).
 */
std::string printJson(const nlohmann::ordered_json& inValue, int inIndent);

/** A finite double as printJson writes it. */
std::string jsonNumber(double inValue);

}  // namespace KrLmx::inspect
