// Whole exports through our document library, read back from the file: the properties, heliodons,
// cameras and parallel views that the three phases define, and an export that fails in the view phase.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LmxExporter.h"
#include "LmxDocumentReader.h"
#include "TestFolder.h"

namespace {

using KrLmx::CLmxPoint;
using KrLmx::CLmxUUID;
using Color = KrLmx::doc::Color;
using Vertex = XCScene::Vertex;
using LmxTest::TestFolder;

// Compares representations, not values: 0.0 and -0.0 differ here although == calls them equal, and
// a NaN matches a NaN with the same bits. An empty optional matches nothing.
bool sameBits(const std::optional<double>& a, double b) {
    return a && std::bit_cast<uint64_t>(*a) == std::bit_cast<uint64_t>(b);
}

::testing::AssertionResult samePoint(const std::optional<CLmxPoint>& a, const CLmxPoint& b) {
    // Returning an AssertionResult lets EXPECT_TRUE print the coordinates that were read, where a
    // plain bool would only say false.
    if (!a) return ::testing::AssertionFailure() << "no point";
    if (sameBits(a->x, b.x) && sameBits(a->y, b.y) && sameBits(a->z, b.z)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a->x << ", " << a->y << ", " << a->z << ")";
}

// Two triangles, not a closed box, but together they span 0..10, 0..20 and 0..5. The middle of
// that extent, (5, 10, 2.5), is what the expected view targets follow from.
void addBox(LmxExporter& exporter, int32_t material) {
    exporter.AddTriangle(Vertex(0, 0, 0), Vertex(10, 0, 0), Vertex(10, 20, 0), material);
    exporter.AddTriangle(Vertex(0, 0, 5), Vertex(0, 20, 5), Vertex(10, 20, 5), -1);
}

const Vertex kEye(5, -50, 2.5);
const Vertex kSouth(0, -1, 0);
const Vertex kUp(0, 0, 1);

// Copies the names in index order, so a list taken before an export can be compared with the scene
// afterwards.
std::vector<std::string> materialNames(const XCScene& scene) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < scene.materialCount(); ++i) names.push_back(scene.materialAt(i)->name());
    return names;
}

TEST(ExportPhases, DocumentHoldsTheDefinedPropertiesHeliodonsAndViews) {
    LmxExporter exporter;
    const int32_t red = exporter.AddMaterial("Red", 1.0, 0.5, 0.0, 0.0);
    exporter.AddMaterial("Glass", 0.2, 0.4, 0.6, 0.2);
    addBox(exporter, red);
    // Angles go in as radians, latitude first, and come out as whole minutes of arc. Here
    // 0.5235987755982988 is 30 degrees, or 1800 minutes, but the product falls just short and is
    // cut towards zero, giving 1799 and -1799. The time zone goes from hours to minutes: 5.75
    // becomes 345.
    exporter.AddHeliodon("Paris", 0.5235987755982988, -0.5235987755982988, 1.0);
    exporter.AddHeliodon("Delhi", 0.7853981633974483, 1.5707963267948966, 5.75);
    exporter.AddView("Active camera", true, true, 1, 100, kEye, kSouth, kUp);
    exporter.AddView("Plan", false, false, 0, 50, Vertex(5, 10, 100), Vertex(0, 0, 1), Vertex(0, 1, 0));
    // Same eye and direction as the active camera but with the up vector reversed, which must show
    // as a half turn of roll.
    exporter.AddView("Camera", false, true, 0, 100, kEye, kSouth, Vertex(0, 0, -1));
    exporter.AddView("Section", true, false, 7, 100, kEye, kSouth, kUp);  // names no sun setting

    TestFolder folder;
    const std::string path = folder.file("scene.lmx");
    ASSERT_TRUE(exporter.Export(path.c_str()));
    const KrLmx::doc::Document doc = KrLmx::doc::readDocumentFile(path, KrLmx::doc::ReadGeometry::eCountsOnly);

    // Properties: one per scene material, "DEFAULT" last; the manager's own collection emptied.
    ASSERT_EQ(doc.instances.size(), 1u);
    const auto& properties = doc.instances[0].component.properties;
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].name, std::optional<std::string>("Red"));
    // Channels are scaled by 255 and the fraction dropped: 0.5 gives 127.5 and is stored as 127. A
    // material with transparency 0 gets no transparency entry at all, which differs from an entry
    // of zero.
    EXPECT_EQ(properties[0].diffuse, std::optional<Color>(Color(255, 127, 0, 0)));
    EXPECT_EQ(properties[0].transparency, std::nullopt);
    EXPECT_EQ(properties[1].name, std::optional<std::string>("Glass"));
    EXPECT_EQ(properties[1].diffuse, std::optional<Color>(Color(51, 102, 153, 0)));
    // The transparency 0.2 is expected as 50 in all three channels, while the same 0.2 as a
    // diffuse channel gives 51. The two values are not interchangeable.
    EXPECT_EQ(properties[1].transparency, std::optional<Color>(Color(50, 50, 50, 0)));
    EXPECT_EQ(properties[2].name, std::optional<std::string>("DEFAULT"));
    EXPECT_EQ(properties[2].diffuse, std::optional<Color>(Color(128, 128, 128, 0)));
    EXPECT_EQ(properties[2].transparency, std::nullopt);
    EXPECT_TRUE(doc.properties.empty());

    // Heliodons: the document's own stays as it was, the two sun settings are added beside it.
    ASSERT_EQ(doc.heliodons.size(), 3u);
    // Index 0 is the heliodon the document already had, so the added ones start at 1.
    const auto& paris = doc.heliodons[1];
    EXPECT_EQ(paris.name, std::optional<std::string>("Paris"));
    EXPECT_EQ(paris.longitude, std::optional<int32_t>(-1799));
    EXPECT_EQ(paris.latitude, std::optional<int32_t>(1799));
    EXPECT_EQ(paris.timeZone, std::optional<int32_t>(60));
    const auto& delhi = doc.heliodons[2];
    EXPECT_EQ(delhi.name, std::optional<std::string>("Delhi"));
    EXPECT_EQ(delhi.longitude, std::optional<int32_t>(5400));
    EXPECT_EQ(delhi.latitude, std::optional<int32_t>(2700));
    EXPECT_EQ(delhi.timeZone, std::optional<int32_t>(345));
    for (const auto* h : {&paris, &delhi}) {
        EXPECT_EQ(h->hour, std::optional<int32_t>(12));
        EXPECT_EQ(h->minute, std::optional<int32_t>(0));
    }

    ASSERT_EQ(doc.layers.size(), 1u);
    // Each view must list exactly this one layer as visible.
    const std::vector<CLmxUUID> revit = {doc.layers[0].uuid};

    // Cameras and parallel views are separate lists, each in the order of the AddView() calls: the
    // second flag picks the list, the first marks the current view.
    ASSERT_EQ(doc.cameras.size(), 2u);
    const auto& active = doc.cameras[0];
    EXPECT_EQ(active.name, std::optional<std::string>("Active camera"));
    EXPECT_TRUE(active.current);
    EXPECT_TRUE(samePoint(active.position, CLmxPoint(152.4, -1524, 76.2)));
    // The view looks against the direction passed in: kSouth points to -y, yet the target lies at
    // +y. Its distance reaches the middle of the box, from y = -50 to y = 10, and 10 * 30.48 is
    // 304.8 up to the last bit, which the literal keeps.
    EXPECT_TRUE(samePoint(active.target, CLmxPoint(152.4, 304.79999999999995, 76.2)));
    // The sign of zero is part of the expected output, hence the bitwise comparison.
    EXPECT_TRUE(sameBits(active.roll, -0.0));
    EXPECT_TRUE(sameBits(active.focal, 75.0));
    // Sun indices count the AddHeliodon() calls from 0, so 1 is Delhi. The view stores the
    // heliodon's name.
    EXPECT_EQ(active.viewInfo.heliodonName, std::optional<std::string>("Delhi"));
    EXPECT_EQ(active.viewInfo.layers, revit);
    const auto& camera = doc.cameras[1];
    EXPECT_FALSE(camera.current);
    EXPECT_TRUE(sameBits(camera.roll, -3.141592653589793));
    EXPECT_EQ(camera.viewInfo.heliodonName, std::optional<std::string>("Paris"));
    EXPECT_EQ(camera.viewInfo.layers, revit);

    ASSERT_EQ(doc.parallelViews.size(), 2u);
    const auto& plan = doc.parallelViews[0];
    EXPECT_EQ(plan.name, std::optional<std::string>("Plan"));
    EXPECT_EQ(plan.viewType, std::optional<int32_t>(2));
    EXPECT_EQ(plan.current, 0);
    EXPECT_TRUE(samePoint(plan.position, CLmxPoint(152.4, 304.8, 3048)));
    // A parallel view's target lies at twice the distance to the middle of the box. The eye is at
    // z = 100 and the middle at 2.5, so the target is 195 below the eye, at -95 * 30.48 = -2895.6.
    EXPECT_TRUE(samePoint(plan.target, CLmxPoint(152.4, 304.8, -2895.6000000000004)));
    EXPECT_TRUE(sameBits(plan.size, 304.8));
    EXPECT_EQ(plan.viewInfo.heliodonName, std::optional<std::string>("Paris"));
    EXPECT_EQ(plan.viewInfo.layers, revit);
    const auto& section = doc.parallelViews[1];
    EXPECT_EQ(section.current, 1);
    // Twice the 60 from the eye to the middle of the box puts y at -50 + 120 = 70, and 70 * 30.48
    // is 2133.6.
    EXPECT_TRUE(samePoint(section.target, CLmxPoint(152.4, 2133.6, 76.2)));
    EXPECT_TRUE(sameBits(section.size, 609.6));
    // Sun index 7 is out of range with two settings; the view is still written, just without a
    // heliodon name.
    EXPECT_EQ(section.viewInfo.heliodonName, std::nullopt);
    EXPECT_EQ(section.viewInfo.layers, revit);
}

TEST(ExportPhases, HostDefaultAndASingleSunSettingAddNothing) {
    LmxExporter exporter;
    exporter.AddMaterial("DEFAULT", 0.1, 0.2, 0.3, 0.5);
    exporter.AddMaterial("Wood", 0.5, 0.25, 0.0, 0.0);
    exporter.AddHeliodon("Only", 0.0, 0.0, -3.5);
    TestFolder folder;
    const std::string path = folder.file("scene.lmx");

    // The second round would show anything the first had added to the collected data, such as
    // another "DEFAULT" or a heliodon.
    for (int exportNo = 0; exportNo < 2; ++exportNo) {
        ASSERT_TRUE(exporter.Export(path.c_str()));
        const KrLmx::doc::Document doc = KrLmx::doc::readDocumentFile(path);
        const auto& properties = doc.instances.at(0).component.properties;
        ASSERT_EQ(properties.size(), 2u);
        EXPECT_EQ(properties[0].name, std::optional<std::string>("DEFAULT"));
        // The host's own "DEFAULT" keeps its colour and its place at the front: 0.1, 0.2 and 0.3
        // become 25, 51 and 76, not the grey 128 of the one the export adds itself.
        EXPECT_EQ(properties[0].diffuse, std::optional<Color>(Color(25, 51, 76, 0)));
        EXPECT_EQ(properties[0].transparency, std::optional<Color>(Color(127, 127, 127, 0)));
        EXPECT_EQ(properties[1].name, std::optional<std::string>("Wood"));

        // The one sun setting goes into the heliodon the new document holds.
        ASSERT_EQ(doc.heliodons.size(), 1u);
        EXPECT_EQ(doc.heliodons[0].name, std::optional<std::string>("Only"));
        // -3.5 hours are -210 minutes; the sign has to survive the conversion.
        EXPECT_EQ(doc.heliodons[0].timeZone, std::optional<int32_t>(-210));
        EXPECT_TRUE(doc.cameras.empty());
        EXPECT_TRUE(doc.parallelViews.empty());
    }
    EXPECT_EQ(exporter.storage().scene().materialCount(), 2u);
}

TEST(ExportPhases, FailureInTheViewPhaseLeavesTheTargetAndTheCollectedData) {
    LmxExporter exporter;
    exporter.AddMaterial("Red", 1.0, 0.0, 0.0, 0.0);
    addBox(exporter, 0);
    exporter.AddHeliodon("Sun", 0.1, 0.2, 0.0);
    exporter.AddView("Camera", true, true, 0, 100, kEye, kSouth, kUp);
    // With up parallel to the sight no view axes can be formed, so the matrix is singular and its
    // inversion throws. It comes after a valid view, so the phase fails part of the way through.
    exporter.AddView("Broken", false, false, 0, 100, kEye, kSouth, kSouth);  // up along the sight

    TestFolder folder;
    const std::string path = folder.file("scene.lmx");
    LmxTest::writeBytes(path, "an older document");
    // A reference, so the checks after the failed export see the scene as it is then; the counts
    // and names below are copies from before.
    const XCScene& scene = exporter.storage().scene();
    const uint32_t vertices = scene.vertexCount();
    const uint32_t faces = scene.faceCount();
    const std::vector<std::string> materials = materialNames(scene);

    // A try block rather than EXPECT_THROW because the message is checked too. Any other exception
    // type escapes and fails the test.
    try {
        exporter.Export(path.c_str());
        FAIL() << "Export did not throw";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "kr_matrix44<Type>::invert() - Matrix cannot be inverted");
    }

    // The old content must be intact and no temporary may remain beside it.
    EXPECT_EQ(LmxTest::readBytes(path), "an older document");
    EXPECT_EQ(folder.list(), std::vector<std::string>{"scene.lmx"});
    std::vector<std::string> withDefault = materials;
    // "DEFAULT" was added before the view phase failed and is not taken back. It is the one change
    // to the collected data that a failed export leaves.
    withDefault.push_back("DEFAULT");
    EXPECT_EQ(materialNames(scene), withDefault);
    EXPECT_EQ(scene.vertexCount(), vertices);
    EXPECT_EQ(scene.faceCount(), faces);
    EXPECT_EQ(exporter.storage().heliodons().size(), 1u);
    EXPECT_EQ(exporter.storage().views().size(), 2u);
}

// A document whose scene holds stray points (one at infinity, one not a number, one at 1e300) reads
// back with views whose every value is a finite number; without the far one, they are those of the
// scene without the stray points, bit for bit.
TEST(ExportPhases, StrayPointsLeaveEveryViewOfTheDocumentUsable) {
    const double inf = std::numeric_limits<double>::infinity();
    // Builds and exports a fresh scene for each call and returns the seven numbers that depend on
    // the scene's extent: both targets and the parallel view's size.
    const auto views = [inf](bool withStrays, bool withFar) {
        LmxExporter exporter;
        if (withStrays) exporter.AddTriangle(Vertex(inf, 0, 0), Vertex(0, -inf, 0), Vertex(1, 2, std::nan("")), -1);
        addBox(exporter, -1);
        // 1e300 is finite and stays so when scaled by 30.48, but its square overflows to infinity.
        // A check for finite coordinates alone lets it through, so the view calculations
        // themselves have to cope with it.
        if (withFar) exporter.AddTriangle(Vertex(0, 0, 0), Vertex(0, 1e300, 0), Vertex(0, 0, 1e300), -1);
        exporter.AddView("Camera", true, true, 0, 100, kEye, kSouth, kUp);
        exporter.AddView("Plan", false, false, 0, 100, Vertex(5, 10, 100), Vertex(0, 0, 1), Vertex(0, 1, 0));
        TestFolder folder;
        const std::string path = folder.file("scene.lmx");
        EXPECT_TRUE(exporter.Export(path.c_str()));
        const KrLmx::doc::Document doc = KrLmx::doc::readDocumentFile(path, KrLmx::doc::ReadGeometry::eCountsOnly);
        // EXPECT rather than ASSERT, since the lambda returns a value. If a view is missing, at()
        // below throws and ends the test.
        EXPECT_EQ(doc.cameras.size(), 1u);
        EXPECT_EQ(doc.parallelViews.size(), 1u);
        return std::vector<double>{doc.cameras.at(0).target->x,       doc.cameras.at(0).target->y,
                                   doc.cameras.at(0).target->z,       doc.parallelViews.at(0).target->x,
                                   doc.parallelViews.at(0).target->y, doc.parallelViews.at(0).target->z,
                                   *doc.parallelViews.at(0).size};
    };
    const std::vector<double> clean = views(false, false), strays = views(true, false), far = views(true, true);
    for (size_t k = 0; k < clean.size(); ++k) {
        // The far point really does widen the scene, so its views may differ from the clean ones
        // and only have to be finite; the infinite and NaN points must change nothing.
        EXPECT_TRUE(sameBits(strays[k], clean[k])) << k << ": " << strays[k];
        EXPECT_TRUE(std::isfinite(far[k])) << k << ": " << far[k];
    }
}

}  // namespace
