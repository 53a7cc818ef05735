// A document built through the interfaces, written and read back, holds every value that was set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "LmxDocumentReader.h"
#include "LmxDocTestSupport.h"

namespace KrLmx {
namespace {

// inIndex must be in range: getAt answers null otherwise, and the result is dereferenced at once.
// The reference points into the object itself, so it is good only while that object lives.
template <typename T>
const CLmxUUID& idOf(TLmxObjectMgr<T>* inList, int inIndex) {
    return inList->getAt(inIndex)->getBasicData()->getUUID();
}

// Compares the stored bits, because == holds 0.0 and -0.0 equal and would hide a lost sign. Float
// arguments widen to double without loss, so it serves for UV values as well.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fatal check keeps an empty optional from being dereferenced. It leaves this helper only; the
// calling test runs on after the failure.
void expectPoint(const std::optional<CLmxPoint>& inPoint, double x, double y, double z) {
    ASSERT_TRUE(inPoint);
    EXPECT_TRUE(sameBits(inPoint->x, x) && sameBits(inPoint->y, y) && sameBits(inPoint->z, z))
        << inPoint->x << " " << inPoint->y << " " << inPoint->z;
}

// Each test gets its own sample document, already written and read back, and compares read with
// what mgr and geometry still hold.
class LmxRoundTrip : public ::testing::Test {
protected:
    // A fatal failure in here makes the test framework skip the test's body, so the tests may rely
    // on read being filled.
    void SetUp() override {
        // geometry is kept as a member because the manager does not store points or polygons; the
        // tests need it both to write again and to compare.
        geometry = test::fillSampleDocument(*static_cast<ILmxMgr*>(mgr));
        const auto bytes = test::writtenBytes(*static_cast<ILmxMgr*>(mgr), geometry);
        ASSERT_FALSE(bytes.empty());
        read = doc::readDocument(bytes);
    }

    TLmxComPtr<ILmxMgr> mgr = test::newManager();
    test::TestGeometry geometry;
    doc::Document read;
};

TEST_F(LmxRoundTrip, LayersPropertiesAndDefinitions) {
    EXPECT_EQ(read.version, 50u);
    ASSERT_EQ(read.layers.size(), 2u);
    EXPECT_EQ(read.layers[0].uuid, idOf(mgr->getLayerMgr(), 0));
    EXPECT_EQ(read.layers[0].name, "Revit");
    EXPECT_EQ(read.layers[1].uuid, idOf(mgr->getLayerMgr(), 1));
    EXPECT_FALSE(read.layers[1].name);

    // The new document's default property takes index 0, so the one added by the sample is at 1.
    ASSERT_EQ(read.properties.size(), 2u);
    EXPECT_EQ(read.properties[1].uuid, idOf(mgr->getPropertyMgr(), 1));
    EXPECT_EQ(read.properties[1].name, "Extra");
    // Diffuse and transparency are stored independently: one may be unset while the other has a
    // value.
    EXPECT_FALSE(read.properties[1].diffuse);
    EXPECT_EQ(read.properties[1].transparency, doc::Color(7, 8, 9, 10));

    ASSERT_EQ(read.definitions.size(), 1u);
    const doc::Definition& d = read.definitions[0];
    EXPECT_EQ(d.uuid, idOf(mgr->getObjectDefinitionMgr(), 0));
    EXPECT_EQ(d.name, "Body");
    ASSERT_EQ(d.properties.size(), 1u);
    EXPECT_EQ(d.properties[0].name, "DefMat");
    // The channels are checked by name, with four different values, so a swapped order cannot
    // pass; comparing with a doc::Color built from the same argument order could miss it.
    const doc::Color diffuse = *d.properties[0].diffuse;
    EXPECT_EQ(diffuse.a, 40);
    EXPECT_EQ(diffuse.r, 10);
    EXPECT_EQ(diffuse.g, 20);
    EXPECT_EQ(diffuse.b, 30);
}

TEST_F(LmxRoundTrip, PointsAndPolygonsWithAndWithoutUV) {
    const doc::Definition& d = read.definitions[0];
    // The count is a field of its own beside the list, since a counts-only read fills it and
    // leaves the list empty.
    ASSERT_EQ(d.pointCount, geometry.points.size());
    ASSERT_EQ(d.points.size(), geometry.points.size());
    for (size_t i = 0; i < d.points.size(); ++i) {
        expectPoint(d.points[i], geometry.points[i].x, geometry.points[i].y, geometry.points[i].z);
    }

    ASSERT_EQ(d.polygonCount, 3u);
    ASSERT_EQ(d.polygons.size(), 3u);
    EXPECT_EQ(d.polygons[0].material, 2);
    EXPECT_EQ(d.polygons[1].material, 0);
    EXPECT_EQ(d.polygons[2].material, -1);  // the storage never set one
    for (size_t p = 0; p < 3; ++p) {
        const auto& given = geometry.polygons[p].corners;
        const auto& got = d.polygons[p].corners;
        ASSERT_EQ(got.size(), given.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].point, given[k].getIndex());
            EXPECT_EQ(got[k].flags, given[k].getFlags());
            EXPECT_EQ(got[k].hasUV(), given[k].getUseUV());
            // u and v are compared only where the corner uses them; for the others just the
            // missing UV is checked.
            if (given[k].getUseUV()) {
                EXPECT_TRUE(sameBits(got[k].u, given[k].getU()));
                EXPECT_TRUE(sameBits(got[k].v, given[k].getV()));
            }
        }
    }
    // The bit comparison in the loop would also pass if the sample held +0 here, so this line
    // makes sure that the negative zero is really being tested.
    EXPECT_TRUE(std::signbit(d.polygons[1].corners[2].u));  // -0.0f stays -0.0f
}

TEST_F(LmxRoundTrip, InstanceAndComponent) {
    ASSERT_EQ(read.instances.size(), 1u);
    const doc::Instance& i = read.instances[0];
    EXPECT_EQ(i.uuid, idOf(mgr->getObjectInstanceMgr(), 0));
    // The instance's basic name and its object name are separate values; only the second one is
    // set here.
    EXPECT_FALSE(i.name);
    EXPECT_EQ(i.objectName, "ModelObject");
    // The links are compared with the identifiers as read, so they must resolve within the written
    // document itself.
    EXPECT_EQ(i.layer, read.layers[0].uuid);
    EXPECT_EQ(i.component.definition, read.definitions[0].uuid);
    ASSERT_EQ(i.component.properties.size(), 2u);
    EXPECT_EQ(i.component.properties[0].name, "Wood \xC3\xA9");
    EXPECT_EQ(i.component.properties[0].diffuse, doc::Color(200, 100, 50, 0));
    EXPECT_EQ(i.component.properties[0].transparency, doc::Color(51, 51, 51, 0));
    // A property without values is still written, so it keeps its place and counts in the list.
    EXPECT_FALSE(i.component.properties[1].name);
    EXPECT_FALSE(i.component.properties[1].diffuse);
    EXPECT_FALSE(i.component.properties[1].transparency);
}

TEST_F(LmxRoundTrip, HeliodonsPlaceAndTime) {
    ASSERT_EQ(read.heliodons.size(), 3u);
    EXPECT_EQ(read.heliodons[0].name, "Default");
    const doc::Heliodon& sun = read.heliodons[1];
    EXPECT_EQ(sun.uuid, idOf(mgr->getHeliodonMgr(), 1));
    EXPECT_EQ(sun.name, "Sun");
    // The place and time zone values take both signs, so a field read back as unsigned would show
    // here.
    EXPECT_EQ(sun.longitude, -1799);
    EXPECT_EQ(sun.latitude, 1799);
    EXPECT_EQ(sun.timeZone, -300);
    EXPECT_EQ(sun.hour, 12);
    EXPECT_EQ(sun.minute, 0);
    const doc::Heliodon& unset = read.heliodons[2];
    // Only the document's first heliodon comes with default values; this one was given none and
    // must read back as unset, not as zeros.
    EXPECT_FALSE(unset.name || unset.longitude || unset.latitude || unset.timeZone || unset.hour || unset.minute);
}

TEST_F(LmxRoundTrip, CamerasAndParallelViews) {
    ASSERT_EQ(read.cameras.size(), 2u);
    const doc::Camera& cam = read.cameras[0];
    EXPECT_EQ(cam.uuid, idOf(mgr->getCameraMgr(), 0));
    EXPECT_EQ(cam.name, "Cam");
    EXPECT_TRUE(cam.current);
    // 152.4 has no exact binary form, so equal bits show that the coordinate was not narrowed to
    // float or rounded on its way through the file.
    expectPoint(cam.position, 152.4, -1524.0, 76.2);
    expectPoint(cam.target, 152.4, 304.8, 76.2);
    ASSERT_TRUE(cam.roll);
    EXPECT_TRUE(sameBits(*cam.roll, -0.0));
    EXPECT_EQ(cam.focal, 75.0);
    EXPECT_EQ(cam.viewInfo.heliodonName, "Sun");
    // The view's layers keep the order in which they were added, since the vectors are compared
    // element by element.
    EXPECT_EQ(cam.viewInfo.layers, (std::vector<CLmxUUID>{read.layers[0].uuid, read.layers[1].uuid}));
    const doc::Camera& bare = read.cameras[1];
    EXPECT_FALSE(bare.name || bare.current || bare.position || bare.target || bare.roll || bare.focal ||
                 bare.viewInfo.heliodonName);
    EXPECT_TRUE(bare.viewInfo.layers.empty());

    ASSERT_EQ(read.parallelViews.size(), 2u);
    const doc::ParallelView& plan = read.parallelViews[0];
    EXPECT_EQ(plan.uuid, idOf(mgr->getParallelViewMgr(), 0));
    EXPECT_EQ(plan.name, "Plan");
    EXPECT_EQ(plan.viewType, 2);
    EXPECT_EQ(plan.current, 1);
    expectPoint(plan.position, 152.4, 304.8, 3000.0);
    expectPoint(plan.target, 152.4, 304.8, -1.5e-7);
    EXPECT_EQ(plan.size, 609.6);
    EXPECT_EQ(plan.viewInfo.heliodonName, "Sun");
    EXPECT_EQ(plan.viewInfo.layers, std::vector<CLmxUUID>{read.layers[0].uuid});
    const doc::ParallelView& bareView = read.parallelViews[1];
    EXPECT_FALSE(bareView.name || bareView.viewType || bareView.position || bareView.target || bareView.size);
    // A parallel view's current is a number that reads back as 0 when it was not set, so it stands
    // apart from the unset values checked above.
    EXPECT_EQ(bareView.current, 0);
}

TEST_F(LmxRoundTrip, CountsOnlyKeepsCountsAndDropsGeometry) {
    const auto bytes = test::writtenBytes(*static_cast<ILmxMgr*>(mgr), geometry);
    // Counts-only reading leaves the two lists empty but must still get past the geometry in the
    // bytes, so the same full document is used as input.
    const doc::Document summary = doc::readDocument(bytes, doc::ReadGeometry::eCountsOnly);
    ASSERT_EQ(summary.definitions.size(), 1u);
    EXPECT_EQ(summary.definitions[0].pointCount, 4u);
    EXPECT_EQ(summary.definitions[0].polygonCount, 3u);
    EXPECT_TRUE(summary.definitions[0].points.empty());
    EXPECT_TRUE(summary.definitions[0].polygons.empty());
    // Leaving out the geometry must not cost the rest of the document: both cameras are still
    // read.
    EXPECT_EQ(summary.cameras.size(), 2u);
}

// Writing must leave the manager as it was and put in nothing that changes from run to run, such
// as a time or a fresh identifier.
TEST_F(LmxRoundTrip, WritingTwiceGivesTheSameBytes) {
    EXPECT_EQ(test::writtenBytes(*static_cast<ILmxMgr*>(mgr), geometry),
              test::writtenBytes(*static_cast<ILmxMgr*>(mgr), geometry));
}

}  // namespace
}  // namespace KrLmx
