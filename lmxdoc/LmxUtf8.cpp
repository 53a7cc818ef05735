// UTF-8 checks: well-formed sequences and maximal ill-formed subparts as the OS layer's codec reads them.
#include "LmxUtf8.h"

#include "OsUtf8Codec.h"

namespace KrLmx::utf8 {

namespace {

struct Sequence {
    size_t length;  // bytes taken by the sequence, or by the maximal ill-formed subpart
    bool wellFormed;
};

/** The sequence starting at inText[inPos]; inPos is below inText.size(). */
Sequence sequenceAt(std::string_view inText, size_t inPos) {
    const auto* p = reinterpret_cast<const unsigned char*>(inText.data()) + inPos;
    const auto* end = reinterpret_cast<const unsigned char*>(inText.data()) + inText.size();
    char32_t codePoint = 0;
    const size_t length = LmxOs::utf8DecodeOne(p, end, codePoint);
    // The codec answers U+FFFD for an ill-formed part; only EF BF BD is that character itself.
    return {length, codePoint != 0xFFFD || (length == 3 && p[0] == 0xEF)};
}

}  // namespace

size_t findIllFormed(std::string_view inText) {
    for (size_t pos = 0; pos < inText.size();) {
        const Sequence s = sequenceAt(inText, pos);
        if (!s.wellFormed) return pos;
        pos += s.length;
    }
    return std::string_view::npos;
}

std::string toWellFormed(std::string_view inText) {
    if (findIllFormed(inText) == std::string_view::npos) return std::string(inText);
    std::string out;
    out.reserve(inText.size() + 8);
    for (size_t pos = 0; pos < inText.size();) {
        const Sequence s = sequenceAt(inText, pos);
        if (s.wellFormed) {
            out.append(inText.substr(pos, s.length));
        } else {
            out.append("\xEF\xBF\xBD");
        }
        pos += s.length;
    }
    return out;
}

std::optional<std::string> storedText(const char* inText) {
    if (inText == nullptr) return std::nullopt;
    return toWellFormed(inText);
}

}  // namespace KrLmx::utf8
