// Pictures of a scene drawn by Mesa's software OpenGL into memory (OSMesa): no GPU, no display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SceneMesh.h"
#include "ViewFrame.h"

struct osmesa_context;

namespace KrLmx::render {

/**
 * One offscreen OpenGL context with a colour and a 24-bit depth buffer of a fixed size. Faces are lit
 * by one white directional light from the viewer's upper left, both sides alike, over a white
 * background; opaque triangles are drawn first, then translucent ones blended from back to front.
 * Each definition's triangles are held once and drawn once per instance that shows them.
 */
class OffscreenRenderer {
public:
    /** Throws std::runtime_error when the size is not one OSMesa supports or no context can be had. */
    OffscreenRenderer(int inWidth, int inHeight);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /** Makes inScene the one drawn; it must outlive the renders. */
    void setScene(const view::SceneMesh& inScene);

    struct Picture {
        /** width × height RGB pixels, top row first. */
        std::vector<std::uint8_t> rgb;
        /** Why the picture shows only the background, when nothing could be drawn; empty otherwise. */
        std::string nothingDrawn;
    };

    /** The picture through inView. */
    Picture render(const view::ViewFrame& inView);

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    struct Vertex {
        float position[3];
        float normal[3];
        float colour[4];
    };

    /** Where the depth buffer's range begins and ends, in metres along the line of sight. */
    struct Slice {
        double near;
        double far;
    };
    std::vector<Slice> slices(const view::ViewFrame& inView, double inNearest, double inFarthest) const;
    void releaseBuffers();
    void drawOpaque();
    void drawTranslucent(const view::ViewFrame& inView);

    int m_width;
    int m_height;
    osmesa_context* m_context = nullptr;
    std::vector<std::uint8_t> m_buffer;
    const view::SceneMesh* m_scene = nullptr;
    /** Per definition: a normal per corner, and the corners in metres from the eye of the view drawn. */
    std::vector<std::vector<float>> m_normals;
    std::vector<std::vector<float>> m_positions;
    /** The OpenGL buffers of those: positions of definition d at 2d, its normals at 2d + 1. */
    std::vector<unsigned int> m_buffers;
};

}  // namespace KrLmx::render
