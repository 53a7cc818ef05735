// See OffscreenRenderer.h.
#include "OffscreenRenderer.h"

// Buffer objects (OpenGL 1.5), which libOSMesa exports.
#define GL_GLEXT_PROTOTYPES
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace KrLmx::render {

namespace {

using view::Vec3;

constexpr double kMetresPerUnit = 0.01;
/** Beyond this many metres nothing is drawn: the depth range stays within single precision. */
constexpr double kFarthest = 1e38;
/**
 * Nearer than this many metres nothing is drawn: the terms of a depth range this near stay within
 * single precision, and ranges that grow from here by kSliceRatio reach kFarthest in kMostSlices.
 */
constexpr double kNearest = 1e-30;
/**
 * A 24-bit depth buffer tells surfaces apart to about a thousandth of their distance over a range
 * of this ratio between its far and near planes.
 */
constexpr double kSliceRatio = 1e4;
constexpr std::size_t kMostSlices = 17;
/** The most vertices one draw call takes, a whole number of triangles. */
constexpr std::size_t kMostVertices = std::size_t{3} << 28;

/**
 * Mesa keeps every triangle drawn, sorted into the picture's tiles, until the picture is flushed:
 * flushing after about this many vertices bounds that memory, however often a definition is drawn.
 */
constexpr std::size_t kVerticesPerFlush = std::size_t{3} << 18;

}  // namespace

// OSMesa draws straight into m_buffer, four bytes a pixel, so that vector must keep its size and
// place while the context is current. The context has a 24-bit depth buffer and no stencil or
// accumulation buffer.
OffscreenRenderer::OffscreenRenderer(int inWidth, int inHeight) : m_width(inWidth), m_height(inHeight) {
    m_context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (m_context == nullptr) throw std::runtime_error("cannot create an OSMesa context");
    m_buffer.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
    if (!OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, m_width, m_height)) {
        // The destructor does not run for an object whose constructor throws, so the context has
        // to be released here.
        OSMesaDestroyContext(m_context);
        throw std::runtime_error("OSMesa cannot draw a picture of " + std::to_string(m_width) + " x " +
                                 std::to_string(m_height) + " pixels");
    }
}

OffscreenRenderer::~OffscreenRenderer() {
    // Deleting buffers is a GL call and needs a current context, so it comes before the context is
    // detached and destroyed.
    releaseBuffers();
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(m_context);
}

void OffscreenRenderer::releaseBuffers() {
    if (!m_buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
    m_buffers.clear();
}

// Keeps a pointer to the scene, not a copy: the scene must outlive the later calls to render and
// keep its definitions and shapes unchanged. Normals do not depend on the view and are uploaded
// once here. Positions are relative to the eye, so they are only given their room here and are
// filled in by render.
void OffscreenRenderer::setScene(const view::SceneMesh& inScene) {
    m_scene = &inScene;
    m_normals.assign(inScene.definitions.size(), {});
    m_positions.assign(inScene.definitions.size(), {});
    // Per definition a buffer of positions and one of normals, which every instance draws from.
    releaseBuffers();
    // Definition d has its positions in buffer 2 * d and its normals in 2 * d + 1; drawOpaque and
    // render use the same numbering.
    m_buffers.resize(2 * inScene.definitions.size());
    if (!m_buffers.empty()) glGenBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
    for (std::size_t d = 0; d < inScene.definitions.size(); ++d) {
        const std::vector<Vec3>& corners = inScene.definitions[d].corners;
        std::vector<float>& normals = m_normals[d];
        normals.resize(corners.size() * 3);
        // Three corners in a row make a triangle, and all three get its flat normal. Writing the
        // test as i + 2 < size, not i < size - 2, keeps an empty list from wrapping around.
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            const Vec3 n = view::normalized(view::cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]));
            for (std::size_t k = 0; k < 3; ++k) {
                float* to = normals.data() + 3 * (i + k);
                to[0] = static_cast<float>(n.x);
                to[1] = static_cast<float>(n.y);
                to[2] = static_cast<float>(n.z);
            }
        }
        m_positions[d].resize(corners.size() * 3);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[2 * d + 1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(normals.size() * sizeof(float)), normals.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OffscreenRenderer::drawTriangles(std::size_t inFirst, std::size_t inCount) {
    for (std::size_t done = 0; done < inCount; done += kMostVertices) {
        const std::size_t count = std::min(kMostVertices, inCount - done);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(inFirst + done), static_cast<GLsizei>(count));
        m_sinceFlush += count;
        if (m_sinceFlush >= kVerticesPerFlush) {
            glFlush();
            m_sinceFlush = 0;
        }
    }
}

std::string OffscreenRenderer::nothingToDraw(const view::ViewFrame& inView) const {
    if (!inView.problem.empty()) return "the view cannot be drawn: " + inView.problem;
    if (m_scene == nullptr || m_scene->definitions.empty()) return "the document has no face to draw";
    return {};
}

OffscreenRenderer::Depths OffscreenRenderer::placeScene(const view::ViewFrame& inView) {
    // Positions in metres from the eye: single precision is finest where the view looks from, and no
    // point far off (a stray corner) moves the others.
    Depths depths{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (std::size_t d = 0; d < m_scene->definitions.size(); ++d) {
        const std::vector<Vec3>& corners = m_scene->definitions[d].corners;
        float* to = m_positions[d].data();
        for (std::size_t c = 0; c < corners.size(); ++c) {
            const Vec3 p = (corners[c] - inView.eye) * kMetresPerUnit;
            const double depth = view::dot(p, inView.sight);
            depths.nearest = std::min(depths.nearest, depth);
            depths.farthest = std::max(depths.farthest, depth);
            to[3 * c] = static_cast<float>(p.x);
            to[3 * c + 1] = static_cast<float>(p.y);
            to[3 * c + 2] = static_cast<float>(p.z);
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[2 * d]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_positions[d].size() * sizeof(float)),
                     m_positions[d].data(), GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return depths;
}

std::vector<OffscreenRenderer::Slice> OffscreenRenderer::slices(const view::ViewFrame& inView, const Depths& inDepths) const {
    // A scene deeper than kSliceRatio (a stray point far away) is drawn in several ranges, the
    // farthest first, each over a cleared depth buffer. A centimetre, or less for a scene smaller
    // than a metre, is as near as a view shows, and never less than kNearest.
    const double lowest = std::max({inDepths.nearest * 0.99, std::min(0.01, inDepths.farthest / kSliceRatio), kNearest});
    const double far = std::min(inDepths.farthest * 1.01 + 0.01, kFarthest);
    std::vector<Slice> out;
    if (!(inDepths.farthest > kNearest) || lowest >= far) return out;
    // From kNearest on, kMostSlices ranges reach kFarthest: the last one ends at far.
    for (double from = lowest; out.size() < kMostSlices && from < far; from *= kSliceRatio)
        out.push_back({from, std::min(from * kSliceRatio, far)});
    // A parallel view shows everything in front of its position.
    if (!inView.perspective && inDepths.nearest <= 0.0) out.front().near = 0.0;
    std::reverse(out.begin(), out.end());
    return out;
}

void OffscreenRenderer::setUpView(const view::ViewFrame& inView) {
    // The light is given in eye space, before the view transform.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat toLight[4] = {-0.35f, 0.55f, 0.75f, 0.0f};
    const GLfloat ambient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, toLight);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_FLAT);
    glDisable(GL_CULL_FACE);

    // Rows: right, up, and the view's -Z along the line of sight; the eye is the origin.
    const Vec3& s = inView.sight;
    const Vec3& u = inView.up;
    const Vec3& r = inView.right;
    const double view[16] = {r.x, u.x, -s.x, 0.0, r.y, u.y, -s.y, 0.0, r.z, u.z, -s.z, 0.0, 0.0, 0.0, 0.0, 1.0};
    glLoadMatrixd(view);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

void OffscreenRenderer::setProjection(const view::ViewFrame& inView, const Slice& inSlice) const {
    const double aspect = static_cast<double>(m_width) / m_height;
    const double n = inSlice.near;
    const double f = inSlice.far;
    glMatrixMode(GL_PROJECTION);
    if (inView.perspective) {
        // glFrustum's matrix for a frustum centred on the line of sight, made from the field's
        // tangent rather than from the near plane's half-height, which for a narrow field close by
        // is below single precision.
        const double t = std::tan(inView.verticalFov * 0.5);
        const double frustum[16] = {1.0 / (t * aspect), 0.0, 0.0, 0.0, 0.0, 1.0 / t, 0.0, 0.0,
                                    0.0, 0.0, -(f + n) / (f - n), -1.0, 0.0, 0.0, -2.0 * f * n / (f - n), 0.0};
        glLoadMatrixd(frustum);
    } else {
        // The square of side size fits the picture: it spans the picture's shorter side.
        const double half = inView.size * 0.5 * kMetresPerUnit;
        const double halfWidth = aspect >= 1.0 ? half * aspect : half;
        const double halfHeight = aspect >= 1.0 ? half : half / aspect;
        glLoadIdentity();
        glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, n, f);
    }
    glMatrixMode(GL_MODELVIEW);
}

void OffscreenRenderer::drawOpaque() {
    // drawTranslucent leaves the colour array enabled, and while it is on, glColor4f does not set
    // the colour of the vertices. From the second slice on, this line is what makes the material
    // colours count.
    glDisableClientState(GL_COLOR_ARRAY);
    for (const view::Shape& shape : m_scene->shapes) {
        const view::DefinitionMesh& definition = m_scene->definitions[shape.definition];
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[2 * shape.definition]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[2 * shape.definition + 1]);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        for (std::size_t slot = 0; slot < shape.materialCount; ++slot) {
            const view::Material& m = m_scene->materials[shape.firstMaterial + slot];
            const view::TriangleRange range = definition.rangeOf(slot, shape.materialCount);
            if (m.translucent() || range.count == 0) continue;
            glColor4f(static_cast<float>(m.red), static_cast<float>(m.green), static_cast<float>(m.blue),
                      static_cast<float>(m.alpha));
            // No matrix changes between instances, so they fall on the same place. The GL_LEQUAL
            // depth test lets the repeated surfaces pass.
            for (std::size_t i = 0; i < shape.instanceCount; ++i) drawTriangles(3 * range.first, 3 * range.count);
        }
    }
    // drawTranslucent hands GL pointers into ordinary memory. With a buffer still bound, they
    // would be taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

std::vector<std::size_t> OffscreenRenderer::backToFront(std::size_t inDefinition, const view::ViewFrame& inView) const {
    // By the depth of the triangles' centres.
    const std::vector<float>& p = m_positions[inDefinition];
    const std::size_t count = p.size() / 9;
    std::vector<double> depth(count);
    for (std::size_t t = 0; t < count; ++t) {
        const float* c = p.data() + 9 * t;
        const Vec3 centre{(c[0] + c[3] + c[6]) / 3.0, (c[1] + c[4] + c[7]) / 3.0, (c[2] + c[5] + c[8]) / 3.0};
        depth[t] = view::dot(centre, inView.sight);
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
    return order;
}

std::vector<OffscreenRenderer::Vertex> OffscreenRenderer::translucentVertices(const view::Shape& inShape,
                                                                              const std::vector<std::size_t>& inOrder) const {
    const view::DefinitionMesh& definition = m_scene->definitions[inShape.definition];
    const view::Material* materials = m_scene->materials.data() + inShape.firstMaterial;
    // The material each run draws with, if it is translucent.
    std::vector<const view::Material*> runMaterial(definition.runMaterial.size(), nullptr);
    for (std::size_t slot = 0; slot < inShape.materialCount; ++slot) {
        if (!materials[slot].translucent()) continue;
        const auto [first, last] = definition.runsOf(slot, inShape.materialCount);
        for (std::size_t r = first; r < last; ++r) runMaterial[r] = &materials[slot];
    }

    const std::vector<float>& positions = m_positions[inShape.definition];
    const std::vector<float>& normals = m_normals[inShape.definition];
    std::vector<Vertex> out;
    for (const std::size_t t : inOrder) {
        const auto run = static_cast<std::size_t>(
            std::upper_bound(definition.runStart.begin(), definition.runStart.end(), t) - definition.runStart.begin() - 1);
        const view::Material* m = runMaterial[run];
        if (m == nullptr) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const float* p = positions.data() + 9 * t + 3 * k;
            const float* n = normals.data() + 9 * t + 3 * k;
            out.push_back(Vertex{{p[0], p[1], p[2]},
                                 {n[0], n[1], n[2]},
                                 {static_cast<float>(m->red), static_cast<float>(m->green), static_cast<float>(m->blue),
                                  static_cast<float>(m->alpha)}});
        }
    }
    return out;
}

void OffscreenRenderer::drawTranslucent(const view::ViewFrame& inView) {
    std::vector<std::vector<std::size_t>> orders(m_scene->definitions.size());
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const view::Shape& shape : m_scene->shapes) {
        bool any = false;
        for (std::size_t slot = 0; slot < shape.materialCount && !any; ++slot)
            any = m_scene->materials[shape.firstMaterial + slot].translucent();
        if (!any) continue;
        // A definition's order is made once per picture, for the first shape of it that needs one.
        std::vector<std::size_t>& order = orders[shape.definition];
        if (order.empty()) order = backToFront(shape.definition, inView);
        const std::vector<Vertex> vertices = translucentVertices(shape, order);
        // A translucent material whose runs hold no triangle of this definition draws nothing.
        if (vertices.empty()) continue;
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices.data()->position);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), vertices.data()->normal);
        glColorPointer(4, GL_FLOAT, sizeof(Vertex), vertices.data()->colour);
        for (std::size_t i = 0; i < shape.instanceCount; ++i) drawTriangles(0, vertices.size());
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

std::vector<std::uint8_t> OffscreenRenderer::pixels() const {
    // OSMesa's rows run from the bottom up.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3);
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* from = m_buffer.data() + static_cast<std::size_t>(m_height - 1 - y) * m_width * 4;
        std::uint8_t* to = rgb.data() + static_cast<std::size_t>(y) * m_width * 3;
        for (int x = 0; x < m_width; ++x) {
            to[3 * x] = from[4 * x];
            to[3 * x + 1] = from[4 * x + 1];
            to[3 * x + 2] = from[4 * x + 2];
        }
    }
    return rgb;
}

void OffscreenRenderer::drawSlices(const view::ViewFrame& inView, const std::vector<Slice>& inSlices) {
    setUpView(inView);
    for (const Slice& slice : inSlices) {
        setProjection(inView, slice);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        drawOpaque();
        drawTranslucent(inView);
    }
}

OffscreenRenderer::Picture OffscreenRenderer::render(const view::ViewFrame& inView) {
    glViewport(0, 0, m_width, m_height);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Picture picture;
    picture.nothingDrawn = nothingToDraw(inView);
    if (picture.nothingDrawn.empty()) {
        const std::vector<Slice> ranges = slices(inView, placeScene(inView));
        if (ranges.empty()) picture.nothingDrawn = "no face lies in front of the view";
        else drawSlices(inView, ranges);
    }
    glFinish();
    picture.rgb = pixels();
    return picture;
}

}  // namespace KrLmx::render
