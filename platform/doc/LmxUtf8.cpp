// UTF-8 checks: well-formed sequences as the Unicode standard's table of them defines.
#include "platform/doc/LmxUtf8.h"

namespace KrLmx::utf8 {

namespace {

struct Sequence {
    size_t length;  // bytes taken by the sequence, or by the maximal ill-formed subpart
    bool wellFormed;
};

/** The sequence starting at inText[inPos]; inPos is below inText.size(). */
Sequence sequenceAt(std::string_view inText, size_t inPos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(inText[i]); };
    const unsigned char lead = byte(inPos);
    if (lead < 0x80) return {1, true};

    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false};
    }

    size_t taken = 1;
    while (taken < length) {
        if (inPos + taken >= inText.size()) return {taken, false};
        const unsigned char next = byte(inPos + taken);
        if (next < low || next > high) return {taken, false};
        low = 0x80;
        high = 0xBF;
        ++taken;
    }
    return {length, true};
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
