// The reading of a view's stored values; see ViewFrame.h.
#include "ViewFrame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>

#include "SceneMesh.h"

namespace KrLmx::view {

namespace {

/** The widest field of view a camera gets: the double just below half a turn. */
const double kWidestFov = std::nextafter(std::numbers::pi, 0.0);

Vec3 asVec(const std::optional<CLmxPoint>& p) { return p ? Vec3{p->x, p->y, p->z} : Vec3{}; }

/** A value that is set and positive (+Inf too); NaN is not. */
bool positive(const std::optional<double>& v) { return v && *v > 0.0; }

bool finitePoint(const CLmxPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

/**
 * The first thing wrong with where the view stands and looks, or nothing. Only the target's
 * direction from the eye counts, so any finite target will do, however far off.
 */
std::string placeProblem(const std::optional<CLmxPoint>& inPosition, const std::optional<CLmxPoint>& inTarget) {
    if (inPosition && !usablePoint(*inPosition)) return "its position is not a usable point";
    if (inTarget && !finitePoint(*inTarget)) return "its target is not a finite point";
    return {};
}

/** v turned by angle about the unit axis k, by the right-hand rule. */
Vec3 rotate(const Vec3& v, const Vec3& k, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + cross(k, v) * s + k * (dot(k, v) * (1.0 - c));
}

/**
 * Fills sight, up and right from eye and target; a view without a line of sight looks along +Y.
 * The difference of a usable eye and a finite target is finite, and its direction is taken in full
 * precision however far the target lies.
 */
void frame(ViewFrame& view, const Vec3& target, double roll) {
    view.sight = direction(target - view.eye);
    if (length(view.sight) == 0.0) view.sight = {0.0, 1.0, 0.0};
    view.up = defaultUp(view.sight);
    // The stored roll turns the default up by its opposite about the line of sight.
    if (roll != 0.0 && std::isfinite(roll)) view.up = normalized(rotate(view.up, view.sight, -roll));
    view.right = normalized(cross(view.sight, view.up));
}

}  // namespace

Vec3 defaultUp(const Vec3& sight) {
    const Vec3 w = normalized(sight);
    const Vec3 candidate = std::fabs(w.z) > 0.98 ? Vec3{0.0, 1.0, 0.0} : Vec3{0.0, 0.0, 1.0};
    return normalized(cross(cross(w, candidate), w));
}

std::vector<ViewFrame> viewFrames(const doc::Document& inDocument) {
    std::vector<ViewFrame> views;
    for (const doc::Camera& camera : inDocument.cameras) {
        ViewFrame view;
        view.name = camera.name.value_or("");
        view.position = views.size();
        view.perspective = true;
        view.current = camera.current;
        view.problem = placeProblem(camera.position, camera.target);
        view.eye = asVec(camera.position);
        frame(view, asVec(camera.target), camera.roll.value_or(0.0));
        // A lens so short that the field rounds to half a turn gets the widest field below it; one
        // so long that no single-precision angle holds its field shows nothing.
        const double focal = positive(camera.focal) ? *camera.focal : kDefaultFocalMm;
        view.verticalFov = std::min(2.0 * std::atan(0.5 * kFilmHeightMm / focal), kWidestFov);
        if (view.problem.empty() && !(view.verticalFov >= FLT_MIN)) view.problem = "its focal length is out of range";
        views.push_back(view);
    }
    for (const doc::ParallelView& parallel : inDocument.parallelViews) {
        ViewFrame view;
        view.name = parallel.name.value_or("");
        view.position = views.size();
        view.perspective = false;
        view.current = parallel.current != 0;
        view.problem = placeProblem(parallel.position, parallel.target);
        view.eye = asVec(parallel.position);
        frame(view, asVec(parallel.target), 0.0);
        // A view of a scene without extent still shows a metre.
        view.size = positive(parallel.size) ? *parallel.size : 100.0;
        const double halfMetres = view.size * 0.005;
        if (view.problem.empty() && (halfMetres < FLT_MIN || halfMetres > FLT_MAX))
            view.problem = "its size is out of range";
        views.push_back(view);
    }
    return views;
}

std::size_t currentViewIndex(const std::vector<ViewFrame>& inViews) {
    for (const ViewFrame& view : inViews)
        if (view.current) return view.position;
    return 0;
}

}  // namespace KrLmx::view
