// Texts printed one to a line (paths above all), made safe for a terminal and for a reader of lines.
#pragma once

#include <string>
#include <string_view>

namespace KrLmx::view {

/**
 * inText with each control character written out: line feed, carriage return and tab as \n, \r and
 * \t, the other C0 controls and DEL as \xHH, and the C1 controls (U+0080 to U+009F, in UTF-8) as
 * \u00HH. Everything else, backslashes too, stays as it is: a form to show, not one to read back.
 */
std::string printable(std::string_view inText);

}  // namespace KrLmx::view
