// See OffscreenRenderer.h.
#include "tools/lmx-render/OffscreenRenderer.h"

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

}  // namespace

OffscreenRenderer::OffscreenRenderer(int inWidth, int inHeight) : m_width(inWidth), m_height(inHeight) {
    m_context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (m_context == nullptr) throw std::runtime_error("cannot create an OSMesa context");
    m_buffer.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
    if (!OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, m_width, m_height)) {
        OSMesaDestroyContext(m_context);
        throw std::runtime_error("OSMesa cannot draw a picture of " + std::to_string(m_width) + " x " +
                                 std::to_string(m_height) + " pixels");
    }
}

OffscreenRenderer::~OffscreenRenderer() {
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(m_context);
}

void OffscreenRenderer::setScene(const view::SceneMesh& inScene) {
    m_low = inScene.low;
    m_high = inScene.high;
    m_origin = (inScene.low + inScene.high) * 0.5;
    m_opaque.clear();
    m_translucent.clear();
    for (std::size_t m = 0; m < inScene.triangles.size(); ++m) {
        const view::Material& material = inScene.materials[m];
        std::vector<Vertex>& target = material.translucent() ? m_translucent : m_opaque;
        const std::vector<Vec3>& corners = inScene.triangles[m];
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            const Vec3 a = corners[i] - m_origin;
            const Vec3 b = corners[i + 1] - m_origin;
            const Vec3 c = corners[i + 2] - m_origin;
            const Vec3 n = view::normalized(view::cross(b - a, c - a));
            for (const Vec3& p : {a, b, c}) {
                target.push_back(Vertex{
                    {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
                    {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)},
                    {static_cast<float>(material.red), static_cast<float>(material.green),
                     static_cast<float>(material.blue), static_cast<float>(material.alpha)}});
            }
        }
    }
}

std::vector<std::uint8_t> OffscreenRenderer::render(const view::ViewFrame& inView) {
    const Vec3 eye = inView.eye - m_origin;
    const Vec3& s = inView.sight;
    const Vec3& u = inView.up;
    const Vec3& r = inView.right;

    // The depth range: what the scene's box spans along the line of sight.
    double nearest = std::numeric_limits<double>::infinity();
    double farthest = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 4) ? m_high.x : m_low.x, (i & 2) ? m_high.y : m_low.y, (i & 1) ? m_high.z : m_low.z};
        const double d = view::dot(corner - m_origin - eye, s);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    const double far = std::max(farthest, 0.0) * 1.01 + 1.0;

    glViewport(0, 0, m_width, m_height);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(m_width) / m_height;
    if (inView.perspective) {
        const double near = std::max(nearest * 0.99, far * 1e-4);
        const double top = near * std::tan(inView.verticalFov * 0.5);
        glFrustum(-top * aspect, top * aspect, -top, top, near, far);
    } else {
        // The square of side size fits the picture: it spans the picture's shorter side.
        const double half = inView.size * 0.5;
        const double halfWidth = aspect >= 1.0 ? half * aspect : half;
        const double halfHeight = aspect >= 1.0 ? half : half / aspect;
        glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, 0.0, far);
    }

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

    // Rows: right, up, and the view's -Z along the line of sight.
    const double view[16] = {r.x, u.x, -s.x, 0.0, r.y, u.y, -s.y, 0.0, r.z, u.z, -s.z, 0.0,
                             -view::dot(r, eye), -view::dot(u, eye), view::dot(s, eye), 1.0};
    glLoadMatrixd(view);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    auto draw = [](const std::vector<Vertex>& vertices) {
        if (vertices.empty()) return;
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices[0].position);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), vertices[0].normal);
        glColorPointer(4, GL_FLOAT, sizeof(Vertex), vertices[0].colour);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    draw(m_opaque);

    if (!m_translucent.empty()) {
        // Back to front by the depth of each triangle's centre; they test depth but do not write it.
        const std::size_t count = m_translucent.size() / 3;
        std::vector<double> depth(count);
        for (std::size_t t = 0; t < count; ++t) {
            Vec3 centre;
            for (std::size_t k = 0; k < 3; ++k) {
                const float* p = m_translucent[3 * t + k].position;
                centre = centre + Vec3{p[0], p[1], p[2]};
            }
            depth[t] = view::dot(centre * (1.0 / 3.0) - eye, s);
        }
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
        std::vector<Vertex> sorted;
        sorted.reserve(m_translucent.size());
        for (std::size_t t : order)
            for (std::size_t k = 0; k < 3; ++k) sorted.push_back(m_translucent[3 * t + k]);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw(sorted);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glFinish();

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

}  // namespace KrLmx::render
