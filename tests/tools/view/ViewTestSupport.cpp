// See ViewTestSupport.h.
#include "ViewTestSupport.h"

#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace LmxViewTest {

// Order matters: the sun is added before the views and each material before its mesh, because the
// later calls take the identifiers the earlier ones return. Throws when the export reports
// failure.
void exportScene(const std::vector<Box>& inBoxes, const std::vector<HostView>& inViews, const std::string& inPath,
                 const std::vector<Triangle>& inTriangles) {
    LmxExporter exporter;
    const int32_t sun = exporter.AddHeliodon("Sun", 0.8, 0.1, 1.0);
    for (std::size_t i = 0; i < inBoxes.size(); ++i) {
        const Box& b = inBoxes[i];
        const std::string name = "Box " + std::to_string(i);
        const int32_t material = exporter.AddMaterial(name.c_str(), b.red, b.green, b.blue, b.transparency);
        exporter.BeginMesh();
        // Corner numbers start again at 0 for each box, as each is a mesh of its own, so the side
        // table needs no offset.
        for (int k = 0; k < 8; ++k) {
            exporter.AddMeshVertex(Vertex(b.centre.x + ((k & 4) ? b.half.x : -b.half.x),
                                          b.centre.y + ((k & 2) ? b.half.y : -b.half.y),
                                          b.centre.z + ((k & 1) ? b.half.z : -b.half.z)));
        }
        // Two triangles per side: -x, +x, -y, +y, -z, +z.
        const uint32_t sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& s : sides) {
            exporter.AddMeshTriangle(s[0], s[1], s[2], material);
            exporter.AddMeshTriangle(s[0], s[2], s[3], material);
        }
        exporter.EndMesh();
    }
    for (const Triangle& t : inTriangles) exporter.AddTriangle(t.a, t.b, t.c, -1);
    for (const HostView& v : inViews)
        exporter.AddView(v.name.c_str(), v.active, v.perspective, sun, 100, v.eye, v.direction, v.up);
    if (!exporter.Export(inPath.c_str())) throw std::runtime_error("the export to " + inPath + " failed");
}

Picture readPicture(const std::string& inPath) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three bytes per pixel whatever the file holds; channels receives
    // the file's own count and is not used.
    unsigned char* pixels = stbi_load(inPath.c_str(), &w, &h, &channels, 3);
    if (pixels == nullptr) throw std::runtime_error("cannot read the picture " + inPath);
    Picture p;
    p.width = w;
    p.height = h;
    // The cast comes first so that the product is computed as size_t and not as int. The pixels
    // are copied before stb's buffer is freed.
    p.rgb.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(pixels);
    return p;
}

// A channel counts as lit above 80 and dark below 40; values between are neither, so blended
// pixels give -1. For example 200, 30, 10 is red and 200, 60, 10 is none. White is none too,
// because yellow needs a dark blue channel.
int hueOf(const std::uint8_t* inPixel) {
    const std::uint8_t* p = inPixel;
    const bool r = p[0] > 80, g = p[1] > 80, b = p[2] > 80;
    const bool r0 = p[0] < 40, g0 = p[1] < 40, b0 = p[2] < 40;
    if (r && g0 && b0) return 0;
    if (g && r0 && b0) return 1;
    if (b && r0 && g0) return 2;
    if (r && g && b0) return 3;
    return -1;
}

}  // namespace LmxViewTest
