// RGB pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KrLmx::render {

/** The PNG bytes of inRgb, inWidth × inHeight pixels, top row first. */
std::string encodePng(const std::vector<std::uint8_t>& inRgb, int inWidth, int inHeight);

}  // namespace KrLmx::render
