// See PrintableText.h.
#include "PrintableText.h"

#include <cstdio>

namespace KrLmx::view {

// Copies a text byte by byte, replacing control characters with visible escapes and passing other
// UTF-8 bytes through.
std::string printable(std::string_view inText) {
    std::string out;
    out.reserve(inText.size());
    for (std::size_t i = 0; i < inText.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and pass the test
        // for below 0x20.
        const auto c = static_cast<unsigned char>(inText[i]);
        char escape[8];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else if (c == 0xC2 && i + 1 < inText.size() && static_cast<unsigned char>(inText[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(inText[i + 1]) <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(inText[++i]));
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace KrLmx::view
