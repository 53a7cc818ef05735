// PNG encoding through stb_image_write.
#include "PngImage.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace KrLmx::render {

// Collects the encoder's output in a string through a callback that keeps no state of its own;
// rows are packed at inWidth * 3 bytes, so inRgb must hold inWidth * inHeight * 3 bytes, which is
// not checked here.
std::string encodePng(const std::vector<std::uint8_t>& inRgb, int inWidth, int inHeight) {
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, inWidth, inHeight, 3, inRgb.data(), inWidth * 3) == 0)
        throw std::runtime_error("cannot encode a PNG picture");
    return png;
}

}  // namespace KrLmx::render
