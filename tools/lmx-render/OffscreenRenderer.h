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

    /** The nearest and the farthest depth of the scene's corners along a line of sight, in metres. */
    struct Depths {
        double nearest;
        double farthest;
    };

    /** Where the depth buffer's range begins and ends, in metres along the line of sight. */
    struct Slice {
        double near;
        double far;
    };

    void releaseBuffers();
    /** Why nothing can be drawn through inView before the scene is placed, or empty. */
    std::string nothingToDraw(const view::ViewFrame& inView) const;
    /** Fills the buffers of positions with the corners in metres from inView's eye; their depths. */
    Depths placeScene(const view::ViewFrame& inView);
    /** The depth ranges to draw, the farthest first; none when nothing lies in front of the view. */
    std::vector<Slice> slices(const view::ViewFrame& inView, const Depths& inDepths) const;
    /** The light, the materials and the view's axes; the eye is the origin. */
    void setUpView(const view::ViewFrame& inView);
    void setProjection(const view::ViewFrame& inView, const Slice& inSlice) const;
    /** The scene through inView, each slice over a cleared depth buffer, the opaque faces first. */
    void drawSlices(const view::ViewFrame& inView, const std::vector<Slice>& inSlices);
    void drawOpaque();
    void drawTranslucent(const view::ViewFrame& inView);
    /** Per definition, its triangles from back to front along inView's line of sight. */
    std::vector<std::size_t> backToFront(std::size_t inDefinition, const view::ViewFrame& inView) const;
    /** The vertices of inShape's translucent triangles in inOrder, each with its material's colour. */
    std::vector<Vertex> translucentVertices(const view::Shape& inShape, const std::vector<std::size_t>& inOrder) const;
    /** Draws vertices [inFirst, inFirst + inCount) of the arrays set, flushing as Mesa's queue fills. */
    void drawTriangles(std::size_t inFirst, std::size_t inCount);
    /** The picture drawn, as RGB rows from the top. */
    std::vector<std::uint8_t> pixels() const;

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
    /** Vertices drawn since the last flush. */
    std::size_t m_sinceFlush = 0;
};

}  // namespace KrLmx::render
