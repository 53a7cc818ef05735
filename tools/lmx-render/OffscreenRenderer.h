// Pictures of a scene drawn by Mesa's software OpenGL into memory (OSMesa): no GPU, no display.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lmx-view/SceneMesh.h"
#include "tools/lmx-view/ViewFrame.h"

struct osmesa_context;

namespace KrLmx::render {

/**
 * One offscreen OpenGL context with a colour and a 24-bit depth buffer of a fixed size. Faces are lit
 * by one white directional light from the viewer's upper left, both sides alike, over a white
 * background; opaque triangles are drawn first, then translucent ones blended from back to front.
 */
class OffscreenRenderer {
public:
    /** Throws std::runtime_error when the size is not one OSMesa supports or no context can be had. */
    OffscreenRenderer(int inWidth, int inHeight);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /** Makes inScene's triangles the ones drawn; keeps no reference to inScene. */
    void setScene(const view::SceneMesh& inScene);

    /** The picture through inView: width × height RGB pixels, top row first. */
    std::vector<std::uint8_t> render(const view::ViewFrame& inView);

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    struct Vertex {
        float position[3];
        float normal[3];
        float colour[4];
    };

    int m_width;
    int m_height;
    osmesa_context* m_context = nullptr;
    std::vector<std::uint8_t> m_buffer;
    /** Positions are relative to the scene's centre, so that floats keep their precision. */
    view::Vec3 m_origin;
    view::Vec3 m_low;
    view::Vec3 m_high;
    std::vector<Vertex> m_opaque;
    std::vector<Vertex> m_translucent;
};

}  // namespace KrLmx::render
