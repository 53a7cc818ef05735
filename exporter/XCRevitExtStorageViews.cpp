// The view phase: views become perspective cameras and parallel views.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "XCRevitExtStorage.h"
#include "kr_matrix44.h"
#include "kr_point.h"
#include "kr_vector.h"

using namespace KrLmx;

namespace {

using Point = kr_point3<double>;
using Vector = TKrBaseVector<double>;
using UnitVector = TKrUnitVector<double>;
using Matrix = kr_matrix44<double>;

// What the document's view values mean is written down in docs/lmx-file-format.md.
constexpr double kCameraFocal = 75.0;          // a 75 mm lens on 35 mm film, for every camera
constexpr int kParallelProjectionViewType = 2;  // the view type of a parallel projection
constexpr int kCurrentView = 1;                 // a parallel view's value for the current view

Vector asVector(const XCScene::Vertex& v) { return Vector(v.x, v.y, v.z); }

// The box holds finite coordinates only (XCScene::bboxmin), yet the plain arithmetic below overflows
// for some of them (a corner at 1e300 squares to infinity). Where it does, the same value is taken
// again by a way that stays in range; every other scene keeps the plain arithmetic, bit for bit, and
// a NaN (an eye or a direction the host sent as NaN) stays the NaN the plain arithmetic gives, so
// that its bits do not depend on a library's hypot.

/** The box centre on one axis in document units, (hi + lo)·f·0.5; halved first where that overflows. */
double centreOf(double lo, double hi, double f) {
    const double centre = (hi + lo) * f * 0.5;
    return std::isinf(centre) ? (hi * 0.5 + lo * 0.5) * f : centre;
}

/** The length of v; without squaring where the squares overflow. */
double lengthOf(const Vector& v) {
    const double length = v.length();
    if (!std::isinf(length)) return length;
    if (std::isinf(v.x) || std::isinf(v.y) || std::isinf(v.z)) return std::numeric_limits<double>::infinity();
    return std::hypot(v.x, v.y, v.z);
}

/**
 * A length beyond the range of a double (a box that far out has no centre a double can hold) is
 * taken as the largest one: the target stays on the line of sight, the size a number.
 */
double inRange(double length) { return std::min(length, std::numeric_limits<double>::max()); }

}  // namespace

void XCRevitExtStorage::viewPhase(ILmxMgr* mgr, const ILmxLayer* layer) {
    // Both collections are taken first: without either, the document gets no view at all.
    TLmxObjectMgr<ILmxCamera>* cameras = mgr->getCameraMgr();
    TLmxObjectMgr<ILmxParallelView>* parallelViews = mgr->getParallelViewMgr();
    if (cameras == nullptr || parallelViews == nullptr) return;

    for (const View& view : m_views) {
        if (view.isPerspective) {
            ILmxCamera* camera = cameras->createAt(-1);
            if (camera == nullptr) continue;
            camera->getBasicData()->setName(view.name.c_str());
            if (view.isActive) camera->makeCurrent();
            camera->setPosition(computePosition(view));
            camera->setTarget(computeTarget(view));
            camera->setRoll(computeRoll(view));
            camera->setFocal(computeFocal(view));
            setViewInfo(view, layer, camera->getViewInfo());
        } else {
            ILmxParallelView* parallelView = parallelViews->createAt(-1);
            if (parallelView == nullptr) continue;
            parallelView->setViewType(kParallelProjectionViewType);
            parallelView->getBasicData()->setName(view.name.c_str());
            if (view.isActive) parallelView->setCurrent(kCurrentView);
            parallelView->setPosition(computePosition(view));
            parallelView->setTarget(computeTarget(view));
            parallelView->setSize(computeSize(view));
            setViewInfo(view, layer, parallelView->getViewInfo());
        }
    }
}

CLmxPoint XCRevitExtStorage::computePosition(const View& view) const {
    const double f = m_lengthFactor;
    return CLmxPoint(view.eyePosition.x * f, view.eyePosition.y * f, view.eyePosition.z * f);
}

CLmxPoint XCRevitExtStorage::computeTarget(const View& view) {
    const double f = m_lengthFactor;
    const CLmxPoint position = computePosition(view);
    const Point eye(position.x, position.y, position.z);

    // viewDirection points back towards the eye: the line of sight runs along -d.
    Vector d = asVector(view.viewDirection);
    d.Normalize();

    const XCScene& scene = collected();
    const XCScene::Vertex bmin = boxMin(scene);
    const XCScene::Vertex bmax = boxMax(scene);
    const Point centre(centreOf(bmin.x, bmax.x, f), centreOf(bmin.y, bmax.y, f), centreOf(bmin.z, bmax.z, f));

    // The target keeps the eye's distance from the scene's centre; a parallel view looks twice as far.
    double dist = lengthOf(centre - eye);
    if (!view.isPerspective) dist = dist * 2.0;
    dist = inRange(dist);

    const Point target = eye + (-d) * dist;
    return CLmxPoint(target.x, target.y, target.z);
}

double XCRevitExtStorage::computeRoll(const View& view) const {
    const Vector sight = -asVector(view.viewDirection);
    const UnitVector up(asVector(view.upDirection));
    return -sight.RollForUpVector(up);
}

double XCRevitExtStorage::computeFocal(const View& view) const { return view.isPerspective ? kCameraFocal : 0.0; }

double XCRevitExtStorage::computeSize(const View& view) {
    if (view.isPerspective) return 0.0;

    Vector d = asVector(view.viewDirection);
    Vector u = asVector(view.upDirection);
    d.Normalize();
    u.Normalize();

    // The inverse viewing transform takes the box into view axes; throws when up runs along the sight.
    Matrix m;
    m.lookat(Point(0.0, 0.0, 0.0), Point(-d.x, -d.y, -d.z), u);
    m.inverse();

    const XCScene& scene = collected();
    const XCScene::Vertex bmin = boxMin(scene);
    const XCScene::Vertex bmax = boxMax(scene);
    // The larger of the box's extents across the view and along it, the corners scaled by s (an
    // exact power of two); the up extent plays no part.
    const auto extent = [&](double s) {
        const Point corners[8] = {
            Point(bmin.x * s, bmin.y * s, bmin.z * s), Point(bmin.x * s, bmin.y * s, bmax.z * s),
            Point(bmin.x * s, bmax.y * s, bmin.z * s), Point(bmin.x * s, bmax.y * s, bmax.z * s),
            Point(bmax.x * s, bmin.y * s, bmin.z * s), Point(bmax.x * s, bmin.y * s, bmax.z * s),
            Point(bmax.x * s, bmax.y * s, bmin.z * s), Point(bmax.x * s, bmax.y * s, bmax.z * s),
        };
        Point low = m * corners[0];
        Point high = low;
        for (int i = 1; i < 8; ++i) {
            const Point p = m * corners[i];
            if (p.x < low.x) low.x = p.x;
            if (p.x > high.x) high.x = p.x;
            if (p.y < low.y) low.y = p.y;
            if (p.y > high.y) high.y = p.y;
            if (p.z < low.z) low.z = p.z;
            if (p.z > high.z) high.z = p.z;
        }
        const double ex = high.x - low.x;
        const double ez = high.z - low.z;
        return ex > ez ? ex : ez;
    };

    const double size = extent(1.0) * m_lengthFactor;
    // Corners beyond about 1e308 overflow in the transform: halved, they stay in range.
    return std::isinf(size) ? inRange(extent(0.5) * 2.0 * m_lengthFactor) : size;
}

void XCRevitExtStorage::setViewInfo(const View& view, const ILmxLayer* layer, ILmxViewInfo* viewInfo) const {
    if (viewInfo == nullptr) return;

    // An index that names no collected sun setting leaves the heliodon name unset.
    const int32_t index = view.heliodonIndex;
    if (index >= 0 && static_cast<uint64_t>(index) < m_heliodons.size())
        viewInfo->setHeliodonName(m_heliodons[static_cast<size_t>(index)].name.c_str());

    if (layer == nullptr) return;
    TLmxObjectMgr<CLmxUUID>* layers = viewInfo->getLayerUUIDMgr();
    if (layers == nullptr) return;
    CLmxUUID* entry = layers->createAt(-1);
    if (entry == nullptr) return;
    *entry = layer->getBasicData()->getUUID();
    for (const CLmxUUID& categoryLayer : m_elementDocument.layers()) {
        if (CLmxUUID* next = layers->createAt(-1)) *next = categoryLayer;
    }
}
