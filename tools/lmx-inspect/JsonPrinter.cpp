// See JsonPrinter.h.
#include "JsonPrinter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace KrLmx::inspect {

namespace {

// dump's own bounds for writing a number without an exponent: the decimal point falls after at most
// kMaxExp digits, or is followed by fewer than -kMinExp zeros before the first significant digit.
constexpr int kMinExp = -4;
constexpr int kMaxExp = 15;

void print(const nlohmann::ordered_json& inValue, int inIndent, int inDepth, std::string& out) {
    const std::string inner(static_cast<std::size_t>(inIndent) * (inDepth + 1), ' ');
    const std::string outer(static_cast<std::size_t>(inIndent) * inDepth, ' ');
    if (inValue.is_object()) {
        if (inValue.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& [key, value] : inValue.items()) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            out += nlohmann::ordered_json(key).dump();
            out += ": ";
            print(value, inIndent, inDepth + 1, out);
        }
        out += "\n" + outer + "}";
    } else if (inValue.is_array()) {
        if (inValue.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& value : inValue) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            print(value, inIndent, inDepth + 1, out);
        }
        out += "\n" + outer + "]";
    } else if (inValue.is_number_float() && std::isfinite(inValue.get<double>())) {
        out += jsonNumber(inValue.get<double>());
    } else {
        out += inValue.dump();
    }
}

}  // namespace

std::string jsonNumber(double inValue) {
    std::string out = std::signbit(inValue) ? "-" : "";
    const double magnitude = std::fabs(inValue);
    if (magnitude == 0.0) return out + "0.0";

    // The shortest digits d.ddd and the exponent e of magnitude = d.ddd x 10^e.
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
    const std::string_view written(text, static_cast<std::size_t>(end - text));
    const std::size_t e = written.find('e');
    std::string digits(written.substr(0, e));
    if (digits.size() > 1) digits.erase(1, 1);
    const int exponent = std::atoi(std::string(written.substr(e + 1)).c_str());

    // The decimal point falls after n of the k digits.
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;
    if (k <= n && n <= kMaxExp) return out + digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    if (0 < n && n <= kMaxExp) return out + digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    if (kMinExp < n && n <= 0) return out + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    // At least two digits in the exponent, as printf gives them.
    const int shown = n - 1;
    const int size = std::abs(shown);
    out += shown < 0 ? "e-" : "e+";
    if (size < 10) out += '0';
    return out + std::to_string(size);
}

std::string printJson(const nlohmann::ordered_json& inValue, int inIndent) {
    std::string out;
    print(inValue, inIndent, 0, out);
    return out;
}

}  // namespace KrLmx::inspect
