/*
 * Turns a parsed document into one tree of ordered JSON and then into text. Small converters for
 * single values (numbers, optional values, texts, identifiers, points) feed those for lists and
 * definitions, and toJson assembles their results under the top-level keys. Nothing is kept
 * between calls. Since ordered_json holds keys in the order they were inserted, the order of the
 * initialisers and assignments here is the order in the output.
 */
#include "DocumentJson.h"

#include <cmath>

#include "JsonPrinter.h"
#include "LmxDocumentReader.h"

namespace KrLmx::inspect {

namespace {

using json = nlohmann::ordered_json;

// Non-finite values must become strings here: nlohmann writes them as null, which would look the
// same as a value never set.
json number(double inValue) {
    if (std::isnan(inValue)) return "NaN";
    if (std::isinf(inValue)) return inValue > 0 ? "Infinity" : "-Infinity";
    return inValue;
}

// inToJson runs only when a value is present, so converters passed in need no case for a missing
// one.
template <typename T, typename ToJson>
json optional(const std::optional<T>& inValue, ToJson inToJson) {
    return inValue ? inToJson(*inValue) : json(nullptr);
}

// A text that is set but empty stays "", distinct from the null of one never set.
json text(const std::optional<std::string>& inText) {
    return optional(inText, [](const std::string& s) { return json(s); });
}

json uuid(const CLmxUUID& inId) { return doc::uuidToHex(inId); }

// Each coordinate is converted on its own: (1, NaN, 0) gives [1.0, "NaN", 0.0].
json point(const CLmxPoint& inPoint) { return json::array({number(inPoint.x), number(inPoint.y), number(inPoint.z)}); }

json color(const doc::Color& inColor) {
    return json{{"a", inColor.a}, {"r", inColor.r}, {"g", inColor.g}, {"b", inColor.b}};
}

json properties(const std::vector<doc::Property>& inList) {
    // Starting from an array rather than a default json matters for an empty list, which would
    // otherwise come out as null instead of [].
    json out = json::array();
    for (const doc::Property& p : inList) {
        out.push_back(json{{"uuid", uuid(p.uuid)},
                           {"name", text(p.name)},
                           {"diffuse", optional(p.diffuse, color)},
                           {"transparency", optional(p.transparency, color)}});
    }
    return out;
}

json layerList(const std::vector<CLmxUUID>& inLayers) {
    json out = json::array();
    for (const CLmxUUID& id : inLayers) out.push_back(uuid(id));
    return out;
}

// The counts come from the definition's own fields, not from the sizes of its vectors, so they do
// not depend on points and polygons being filled.
json definition(const doc::Definition& inDefinition, bool inSummary) {
    json out{{"uuid", uuid(inDefinition.uuid)},
             {"name", text(inDefinition.name)},
             {"properties", properties(inDefinition.properties)},
             {"pointCount", inDefinition.pointCount},
             {"polygonCount", inDefinition.polygonCount}};
    if (inSummary) return out;

    json points = json::array();
    for (const CLmxPoint& p : inDefinition.points) points.push_back(point(p));
    json polygons = json::array();
    for (const doc::Polygon& polygon : inDefinition.polygons) {
        json corners = json::array();
        for (const doc::Corner& c : polygon.corners) {
            // A corner without texture coordinates keeps the key with null. A u of 0.1f widens to
            // a double that prints as 0.10000000149011612.
            corners.push_back(json{{"point", c.point},
                                   {"uv", c.hasUV() ? json::array({number(c.u), number(c.v)}) : json(nullptr)}});
        }
        polygons.push_back(json{{"material", polygon.material}, {"corners", std::move(corners)}});
    }
    // Added last, these keys follow the counts, so summary and full output begin with the same
    // five keys.
    out["points"] = std::move(points);
    out["polygons"] = std::move(polygons);
    return out;
}

}  // namespace

json toJson(const doc::Document& inDocument, bool inSummary) {
    // Integers bypass number and print without a decimal point: 8 stays 8, where a double would
    // print as 8.0.
    const auto optionalInt = [](const std::optional<int32_t>& v) {
        return optional(v, [](int32_t i) { return json(i); });
    };
    const auto optionalDouble = [](const std::optional<double>& v) { return optional(v, number); };
    const auto optionalPoint = [](const std::optional<CLmxPoint>& v) { return optional(v, point); };

    json layers = json::array();
    for (const doc::Layer& l : inDocument.layers) layers.push_back(json{{"uuid", uuid(l.uuid)}, {"name", text(l.name)}});

    json definitions = json::array();
    for (const doc::Definition& d : inDocument.definitions) definitions.push_back(definition(d, inSummary));

    json instances = json::array();
    // An instance refers to its definition and layer by identifier; the geometry is not repeated
    // here, however many instances share it.
    for (const doc::Instance& i : inDocument.instances) {
        instances.push_back(json{
            {"uuid", uuid(i.uuid)},
            {"objectName", text(i.objectName)},
            {"layer", optional(i.layer, uuid)},
            {"component",
             json{{"definition", optional(i.component.definition, uuid)},
                  {"properties", properties(i.component.properties)}}}});
    }

    json heliodons = json::array();
    for (const doc::Heliodon& h : inDocument.heliodons) {
        heliodons.push_back(json{{"uuid", uuid(h.uuid)},
                                 {"name", text(h.name)},
                                 {"longitude", optionalInt(h.longitude)},
                                 {"latitude", optionalInt(h.latitude)},
                                 {"timeZone", optionalInt(h.timeZone)},
                                 {"hour", optionalInt(h.hour)},
                                 {"minute", optionalInt(h.minute)}});
    }

    json cameras = json::array();
    // The heliodon is given by name, while the layers are given by identifier.
    for (const doc::Camera& c : inDocument.cameras) {
        cameras.push_back(json{{"uuid", uuid(c.uuid)},
                               {"name", text(c.name)},
                               {"current", c.current},
                               {"position", optionalPoint(c.position)},
                               {"target", optionalPoint(c.target)},
                               {"roll", optionalDouble(c.roll)},
                               {"focal", optionalDouble(c.focal)},
                               {"heliodon", text(c.viewInfo.heliodonName)},
                               {"layers", layerList(c.viewInfo.layers)}});
    }

    json views = json::array();
    for (const doc::ParallelView& v : inDocument.parallelViews) {
        views.push_back(json{{"uuid", uuid(v.uuid)},
                             {"name", text(v.name)},
                             {"viewType", optionalInt(v.viewType)},
                             {"current", v.current},
                             {"position", optionalPoint(v.position)},
                             {"target", optionalPoint(v.target)},
                             {"size", optionalDouble(v.size)},
                             {"heliodon", text(v.viewInfo.heliodonName)},
                             {"layers", layerList(v.viewInfo.layers)}});
    }

    // The finished lists are moved in to avoid copying whole trees of points and polygons; they
    // are not used afterwards.
    return json{{"version", inDocument.version},
                {"layers", std::move(layers)},
                {"properties", properties(inDocument.properties)},
                {"definitions", std::move(definitions)},
                {"instances", std::move(instances)},
                {"heliodons", std::move(heliodons)},
                {"cameras", std::move(cameras)},
                {"parallelViews", std::move(views)}};
}

// Going through printJson instead of dump gives doubles their shortest form; it ends without a
// newline, so one is added.
std::string toJsonText(const doc::Document& inDocument, bool inSummary) {
    return printJson(toJson(inDocument, inSummary), 2) + "\n";
}

}  // namespace KrLmx::inspect
