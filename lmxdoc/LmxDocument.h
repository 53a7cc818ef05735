// A plain model of one LMX document as it is stored in a file: what the reader gives back.
//
// Every value that was never set is an empty optional. Identifiers are the objects' own; the
// references between objects (an instance's layer, a component's definition, a view's layers) name
// objects of the same document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LmxTypes.h"

namespace KrLmx::doc {

using Color = TLmxColor<unsigned char>;

/** A material: name, diffuse colour and transparency colour. */
struct Property {
    CLmxUUID uuid;
    std::optional<std::string> name;
    std::optional<Color> diffuse;
    std::optional<Color> transparency;
};

struct Layer {
    CLmxUUID uuid;
    std::optional<std::string> name;
};

/** One polygon corner. u and v are meaningful only when hasUV(). */
struct Corner {
    int32_t point = 0;
    int32_t flags = 0;
    float u = 0.0f;
    float v = 0.0f;

    bool hasUV() const { return (flags & CLmxVertex::kUseUV) != 0; }
};

struct Polygon {
    /** The material index as the storage gave it; -1 when it never set one. */
    int32_t material = -1;
    std::vector<Corner> corners;
};

/**
 * An object definition and its geometry. pointCount and polygonCount always hold the stored counts;
 * points and polygons are empty when the document was read without geometry.
 */
struct Definition {
    CLmxUUID uuid;
    std::optional<std::string> name;
    std::vector<Property> properties;
    uint32_t pointCount = 0;
    uint32_t polygonCount = 0;
    std::vector<CLmxPoint> points;
    std::vector<Polygon> polygons;
};

/** The internal component of an instance: the definition it shows and its own materials. */
struct Component {
    std::optional<CLmxUUID> definition;
    std::vector<Property> properties;
};

struct Instance {
    CLmxUUID uuid;
    std::optional<std::string> name;
    std::optional<std::string> objectName;
    std::optional<CLmxUUID> layer;
    Component component;
};

/** A sun setting; the place in whole minutes of arc (time zone: minutes of time). */
struct Heliodon {
    CLmxUUID uuid;
    std::optional<std::string> name;
    std::optional<int32_t> longitude;
    std::optional<int32_t> latitude;
    std::optional<int32_t> timeZone;
    std::optional<int32_t> hour;
    std::optional<int32_t> minute;
};

/** What a camera or parallel view shows: the heliodon it names and the layers it lists. */
struct ViewInfo {
    std::optional<std::string> heliodonName;
    std::vector<CLmxUUID> layers;
};

struct Camera {
    CLmxUUID uuid;
    std::optional<std::string> name;
    bool current = false;
    std::optional<CLmxPoint> position;
    std::optional<CLmxPoint> target;
    std::optional<double> roll;
    std::optional<double> focal;
    ViewInfo viewInfo;
};

struct ParallelView {
    CLmxUUID uuid;
    std::optional<std::string> name;
    std::optional<int32_t> viewType;
    int32_t current = 0;
    std::optional<CLmxPoint> position;
    std::optional<CLmxPoint> target;
    std::optional<double> size;
    ViewInfo viewInfo;
};

struct Document {
    uint32_t version = 50;
    std::vector<Layer> layers;
    /** The manager's own property collection. */
    std::vector<Property> properties;
    std::vector<Definition> definitions;
    std::vector<Instance> instances;
    std::vector<Heliodon> heliodons;
    std::vector<Camera> cameras;
    std::vector<ParallelView> parallelViews;
};

}  // namespace KrLmx::doc
