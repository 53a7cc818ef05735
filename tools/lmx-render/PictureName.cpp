// See PictureName.h.
#include "PictureName.h"

#include <cstdio>

namespace KrLmx::render {

// Cleans the view's name byte by byte and puts its number in front, so the two UTF-8 bytes of "ü"
// give one underscore: position 0 with "Küche 1" becomes "01-K_che_1.png".
std::string pictureName(std::size_t inPosition, const std::string& inViewName) {
    std::string name;
    for (const char c : inViewName) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        if (safe) {
            name += c;
        } else if (name.empty() || name.back() != '_') {
            name += '_';
        }
        if (name.size() >= 80) break;
    }
    // An empty name and one made only of dots and underscores both end here.
    if (name.find_first_not_of("._") == std::string::npos) name = "view";
    char number[32];
    std::snprintf(number, sizeof number, "%02zu", inPosition + 1);
    return std::string(number) + "-" + name + ".png";
}

}  // namespace KrLmx::render
