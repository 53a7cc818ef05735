// How a document's cameras and parallel views are looked through: where the eye is, where it looks,
// which way is up in the picture and how much the picture spans. docs/lmx-file-format.md ("What a
// view shows") gives the reading; lmx-to-gltf and lmx-render both use it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "LmxDocument.h"
#include "Vec3.h"

namespace KrLmx::view {

/** The film height against which a camera's focal length gives its field of view, in millimetres. */
inline constexpr double kFilmHeightMm = 24.0;
/** The focal length of a camera that stores none. */
inline constexpr double kDefaultFocalMm = 75.0;

struct ViewFrame {
    /** The view's name; empty when it has none. */
    std::string name;
    /** 0-based position among the document's views: its cameras, then its parallel views. */
    std::size_t position = 0;
    bool perspective = true;
    /** A camera marked current, or a parallel view whose current value is not 0. */
    bool current = false;
    /** The eye in document units (centimetres). */
    Vec3 eye;
    /** Unit vectors: the line of sight, the picture's up and its right (sight × up). */
    Vec3 sight;
    Vec3 up;
    Vec3 right;
    /** Cameras: the vertical field of view in radians, above 0 and below pi. */
    double verticalFov = 0.0;
    /** Parallel views: the side of the square the view shows, in centimetres. */
    double size = 0.0;
    /**
     * Why the view cannot be looked through, empty when it can: a position that is no usable point
     * (usablePoint in SceneMesh.h), a target that is not finite, a camera's focal length so long
     * that no single-precision angle holds its field of view (above about 2e39 mm, +Inf included),
     * or a parallel view's size that no single-precision half-width in metres holds (a positive size
     * below about 2.4e-36 or above about 6.8e40, +Inf included).
     */
    std::string problem;
};

/** The up vector of a view along sight without roll: +Z made perpendicular, or +Y for a near-vertical sight. */
Vec3 defaultUp(const Vec3& sight);

/** Every camera then every parallel view of the document, in document order. */
std::vector<ViewFrame> viewFrames(const doc::Document& inDocument);

/** The position of the view listed first in glTF and pictures' order: the first current one, else 0. */
std::size_t currentViewIndex(const std::vector<ViewFrame>& inViews);

}  // namespace KrLmx::view
