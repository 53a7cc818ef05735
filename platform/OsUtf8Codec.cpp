// See OsUtf8Codec.h. The well-formed byte sequences are those of the Unicode standard's table of
// well-formed UTF-8; the decoder stops a sequence at the first byte that leaves that table.
#include "OsUtf8Codec.h"

namespace LmxOs {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx; the mask keeps just the top two bits.
bool isContinuation(unsigned char inByte) { return (inByte & 0xC0) == 0x80; }

/** Bounds of the second byte of a sequence led by inLead; false when inLead cannot lead one. */
bool secondByteRange(unsigned char inLead, unsigned char& outLow, unsigned char& outHigh, size_t& outLength) {
    // The full continuation range holds unless the lead is E0, ED, F0 or F4. The narrowing
    // concerns the second byte alone; later bytes are tested with isContinuation.
    outLow = 0x80;
    outHigh = 0xBF;
    // C0 and C1 are left out: they could lead only two-byte forms of values below 0x80, which are
    // overlong.
    if (inLead >= 0xC2 && inLead <= 0xDF) {
        outLength = 2;
    } else if (inLead >= 0xE0 && inLead <= 0xEF) {
        outLength = 3;
        if (inLead == 0xE0) outLow = 0xA0;       // no overlong forms
        else if (inLead == 0xED) outHigh = 0x9F;  // no encoded surrogates
    } else if (inLead >= 0xF0 && inLead <= 0xF4) {
        outLength = 4;
        if (inLead == 0xF0) outLow = 0x90;        // no overlong forms
        else if (inLead == 0xF4) outHigh = 0x8F;  // nothing above U+10FFFF
    } else {
        // Reached for 80 to C1 and F5 to FF; outLength is not set here, so it must not be used
        // after false.
        return false;
    }
    return true;
}

/** Writes inCodePoint as UTF-16 through inEmit(unit). */
template <typename Emit>
bool emitUtf16(char32_t inCodePoint, Emit& inEmit) {
    if (inCodePoint < 0x10000) return inEmit(static_cast<char16_t>(inCodePoint));
    // Above U+FFFF the value less 0x10000 has 20 bits, split ten and ten. U+1F600 gives v =
    // 0xF600, so the units are 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
    const char32_t v = inCodePoint - 0x10000;
    return inEmit(static_cast<char16_t>(0xD800 + (v >> 10))) && inEmit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
}

// Writes inCodePoint as one to four bytes, a lead followed by six bits per continuation byte;
// U+20AC becomes E2 82 AC. The && chain stops at the first byte the sink refuses. Surrogates are
// not filtered here: utf16DecodeOne has already replaced unpaired ones.
template <typename Emit>
bool emitUtf8(char32_t inCodePoint, Emit& inEmit) {
    if (inCodePoint < 0x80) return inEmit(static_cast<char>(inCodePoint));
    if (inCodePoint < 0x800)
        return inEmit(static_cast<char>(0xC0 | (inCodePoint >> 6))) &&
               inEmit(static_cast<char>(0x80 | (inCodePoint & 0x3F)));
    if (inCodePoint < 0x10000)
        return inEmit(static_cast<char>(0xE0 | (inCodePoint >> 12))) &&
               inEmit(static_cast<char>(0x80 | ((inCodePoint >> 6) & 0x3F))) &&
               inEmit(static_cast<char>(0x80 | (inCodePoint & 0x3F)));
    return inEmit(static_cast<char>(0xF0 | (inCodePoint >> 18))) &&
           inEmit(static_cast<char>(0x80 | ((inCodePoint >> 12) & 0x3F))) &&
           inEmit(static_cast<char>(0x80 | ((inCodePoint >> 6) & 0x3F))) &&
           inEmit(static_cast<char>(0x80 | (inCodePoint & 0x3F)));
}

/** Counts when out is null, else stores up to capacity units; false once the output is full. */
template <typename Unit>
struct Sink {
    Unit* out;
    size_t capacity;
    size_t count = 0;

    bool operator()(Unit inUnit) {
        if (out != nullptr) {
            // Tested before the store, so nothing is written past capacity. In counting mode
            // capacity plays no part.
            if (count == capacity) return false;
            out[count] = inUnit;
        }
        ++count;
        return true;
    }
};

}  // namespace

size_t utf8DecodeOne(const unsigned char* inText, const unsigned char* inEnd, char32_t& outCodePoint) {
    const unsigned char lead = inText[0];
    if (lead < 0x80) {
        outCodePoint = lead;
        return 1;
    }
    unsigned char low = 0;
    unsigned char high = 0;
    size_t length = 0;
    // Set up front so that each early return below reports the replacement character.
    outCodePoint = kReplacement;
    if (!secondByteRange(lead, low, high, length)) return 1;
    // Only the lead is taken, so the offending byte is decoded afresh as a possible start: E2 41
    // gives U+FFFD and then 'A'. The end test must come before the read of inText[1].
    if (inText + 1 == inEnd || inText[1] < low || inText[1] > high) return 1;
    // Keeps the payload bits of the lead: the mask is 0x1F for two bytes, 0x0F for three and 0x07
    // for four.
    char32_t value = lead & (0xFF >> (length + 1));
    value = (value << 6) | (inText[1] & 0x3F);
    size_t taken = 2;
    for (; taken < length; ++taken) {
        // The valid prefix counts as one ill-formed unit: E2 82 41 returns 2 here, giving one
        // U+FFFD, and 'A' is read next.
        if (inText + taken == inEnd || !isContinuation(inText[taken])) return taken;
        value = (value << 6) | (inText[taken] & 0x3F);
    }
    outCodePoint = value;
    return length;
}

size_t utf16DecodeOne(const char16_t* inText, const char16_t* inEnd, char32_t& outCodePoint) {
    const char16_t unit = inText[0];
    if (unit < 0xD800 || unit > 0xDFFF) {
        outCodePoint = unit;
        return 1;
    }
    // A high surrogate counts only with a low one right after it; the end test guards the read of
    // inText[1]. D83D DE00 gives 0x10000 + (0xF400 | 0x200) = U+1F600.
    if (unit <= 0xDBFF && inText + 1 != inEnd && inText[1] >= 0xDC00 && inText[1] <= 0xDFFF) {
        outCodePoint = 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (inText[1] - 0xDC00));
        return 2;
    }
    // One unit is taken, so whatever follows an unpaired surrogate is decoded by itself.
    outCodePoint = kReplacement;
    return 1;
}

size_t utf8ToUtf16(const char* inText, size_t inLength, char16_t* outText, size_t inCapacity) {
    Sink<char16_t> sink{outText, inCapacity};
    const auto* p = reinterpret_cast<const unsigned char*>(inText);
    const auto* end = p + inLength;
    // The decoder takes at least one byte and does not pass end, so p meets end exactly and the
    // loop finishes.
    while (p != end) {
        // ASCII runs are the common case of names and paths.
        if (*p < 0x80) {
            if (!sink(static_cast<char16_t>(*p++))) return kCodecTooSmall;
            continue;
        }
        char32_t codePoint = 0;
        p += utf8DecodeOne(p, end, codePoint);
        if (!emitUtf16(codePoint, sink)) return kCodecTooSmall;
    }
    return sink.count;
}

size_t utf16ToUtf8(const char16_t* inText, size_t inLength, char* outText, size_t inCapacity) {
    Sink<char> sink{outText, inCapacity};
    const char16_t* p = inText;
    const char16_t* end = p + inLength;
    while (p != end) {
        char32_t codePoint = 0;
        p += utf16DecodeOne(p, end, codePoint);
        if (!emitUtf8(codePoint, sink)) return kCodecTooSmall;
    }
    return sink.count;
}

std::u16string utf8ToUtf16(std::string_view inText) {
    // The first pass counts and the second fills a string of exactly that size, so the second
    // cannot run out of room and its result needs no check. An empty text gives an empty string.
    std::u16string result(utf8ToUtf16(inText.data(), inText.size(), nullptr, 0), u'\0');
    utf8ToUtf16(inText.data(), inText.size(), result.data(), result.size());
    return result;
}

std::string utf16ToUtf8(std::u16string_view inText) {
    // Counts, then fills, as in utf8ToUtf16; the sizes agree because both passes run the same code
    // on the same input.
    std::string result(utf16ToUtf8(inText.data(), inText.size(), nullptr, 0), '\0');
    utf16ToUtf8(inText.data(), inText.size(), result.data(), result.size());
    return result;
}

}  // namespace LmxOs
