// The material, sun and view phases against the document test double: which objects are made, what
// they receive and in which order, and what happens when the library refuses or answers null.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "XCRevitExtStorage.h"
#include "TLmxComPtr.h"
#include "FakeLmxDoc.h"

namespace {

using KrLmx::CLmxPoint;
using KrLmx::CLmxUUID;
using KrLmx::ILmxMgr;
using KrLmx::TLmxColor;
using KrLmx::TLmxComPtr;
using LmxFake::Collection;
using LmxFake::FakeMgr;
using Vertex = XCScene::Vertex;
using Color = TLmxColor<unsigned char>;
using Calls = std::vector<std::string>;

/** The calls made on one object, in order: "setName" for "cameras[0].setName(P)" with prefix "cameras[0]". */
Calls callsOn(const std::vector<std::string>& log, const std::string& prefix) {
    Calls calls;
    for (const std::string& entry : log) {
        // The dot is part of the match, so an object whose label merely starts with the prefix is
        // left out. Calls on nested objects do match and keep their path, as in
        // "viewInfo.setHeliodonName".
        if (entry.compare(0, prefix.size() + 1, prefix + ".") != 0) continue;
        const std::string rest = entry.substr(prefix.size() + 1);
        calls.push_back(rest.substr(0, rest.find('(')));
    }
    return calls;
}

// Counts entries equal to the whole text. A refused call is logged with " -> null" at its end, so
// it counts only when that ending is given too.
int countOf(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (const std::string& e : log) n += e == entry ? 1 : 0;
    return n;
}

// Unlike ==, this tells -0.0 from 0.0, which the roll checks depend on, and it allows no rounding
// tolerance.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool samePoint(const std::optional<CLmxPoint>& a, const CLmxPoint& b) {
    // A point that was never set compares as different, so a missing setPosition or setTarget
    // fails the check.
    return a && sameBits(a->x, b.x) && sameBits(a->y, b.y) && sameBits(a->z, b.z);
}

void collectBox(XCRevitExtStorage& storage) {
    // The two triangles span 10 by 20 by 5 units with the middle at (5, 10, 2.5). The expected
    // targets and sizes of views follow from this box.
    storage.addTriangle(Vertex(0, 0, 0), Vertex(10, 0, 0), Vertex(10, 20, 0), -1);
    storage.addTriangle(Vertex(0, 0, 5), Vertex(0, 20, 5), Vertex(10, 20, 5), -1);
}

// Lies 60 units from the middle of the box along y. With kSouth as the view direction the target
// comes out at greater y, so that vector points from the scene towards the eye.
const Vertex kEye(5, -50, 2.5);
const Vertex kSouth(0, -1, 0);
const Vertex kUp(0, 0, 1);

// Gives each test a fresh fake library and holds the manager under test. The fake's configuration
// and logs are global, so a test that runs several cases has to drop m_mgr and reset the fake
// between them.
class Phases : public ::testing::Test {
protected:
    void SetUp() override { LmxFake::reset(); }
    void TearDown() override {
        // The manager is let go before misuse is read, so that calls made during the release fall
        // under the check too. The reset comes last because it would clear what the check reads.
        m_mgr = TLmxComPtr<ILmxMgr>();
        EXPECT_TRUE(LmxFake::misuse().empty());
        LmxFake::reset();
    }

    /** A new fake manager, held until the test ends. */
    FakeMgr& newManager() {
        // A second call replaces the held manager, so references into the earlier one must not be
        // used after it.
        m_mgr = ILmxMgr::newLmxMgr(nullptr);
        return LmxFake::lastManager();
    }
    /** The whole document assembly on a new fake manager. */
    FakeMgr& initialise(XCRevitExtStorage& storage) {
        // The reference stays usable after the build because m_mgr keeps the manager alive. If the
        // build throws, the caller never gets it; such a test calls newManager itself.
        FakeMgr& mgr = newManager();
        storage.initialise(m_mgr);
        return mgr;
    }

    TLmxComPtr<ILmxMgr> m_mgr;
};

// --- Materials -------------------------------------------------------------------------------------

TEST_F(Phases, SceneMaterialsBecomeComponentPropertiesWithDefaultLast) {
    XCRevitExtStorage storage;
    storage.addMaterial("Red", 1.0, 0.5, 0.0, 0.0);
    storage.addMaterial("Glass", 0.2, 0.4, 0.6, 0.2);
    storage.addMaterial("Half", 0.0, 0.0, 0.0, 0.5);
    storage.addMaterial("Clear", 0.0, 0.0, 0.0, 1.0);
    storage.addMaterial("", 1.5, 0.999, 0.5, 0.0);
    FakeMgr& mgr = initialise(storage);

    struct Expected {
        const char* name;
        Color diffuse;
        // Unset means setTransparency was never called, which differs from a call with black. That
        // is expected wherever the material was added with transparency 0.
        std::optional<Color> transparency;
    };
    // Channels are multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, and 0.999
    // gives 254.745 and so 254. For 1.5 the result 382 exceeds a byte and leaves 382 - 256 = 126.
    const Expected expected[] = {
        {"Red", {255, 127, 0, 0}, std::nullopt},
        {"Glass", {51, 102, 153, 0}, Color(50, 50, 50, 0)},  // 1 - 0.8 is just below 0.2
        {"Half", {0, 0, 0, 0}, Color(127, 127, 127, 0)},
        {"Clear", {0, 0, 0, 0}, Color(255, 255, 255, 0)},
        {"", {126, 254, 127, 0}, std::nullopt},  // 1.5 wraps to 126
        {"DEFAULT", {128, 128, 128, 0}, std::nullopt},
    };
    // The scene's materials land in the component of the first instance, not in the manager's own
    // collection. Five were added, and "DEFAULT" makes six.
    auto& properties = mgr.instances.at(0).component.properties;
    ASSERT_EQ(properties.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].name);
        const LmxFake::FakeProperty& p = properties.at(i);
        EXPECT_EQ(p.name(), std::optional<std::string>(expected[i].name));
        EXPECT_EQ(p.diffuse, std::optional<Color>(expected[i].diffuse));
        EXPECT_EQ(p.transparency, expected[i].transparency);
        const Calls calls = expected[i].transparency ? Calls{"setName", "setDiffuse", "setTransparency"}
                                                     : Calls{"setName", "setDiffuse"};
        EXPECT_EQ(callsOn(mgr.log(), p.label()), calls);
    }
    ASSERT_EQ(storage.scene().materialCount(), 6u);
    EXPECT_EQ(storage.scene().materialAt(5)->name(), "DEFAULT");

    // The copy ran after the properties were made, and emptied the manager's own collection.
    EXPECT_EQ(mgr.properties.size(), 0);
    // The same sequence pins the order of the phases: materials, copy, sun settings, views.
    EXPECT_TRUE(LmxFake::containsInOrder(mgr.log(), {"instances[0].component.properties.createAt(-1)",
                                                     "getObjectInstanceMgr()", "properties.removeAt(0)",
                                                     "getHeliodonMgr()", "getCameraMgr()"}));
}

TEST_F(Phases, DefaultIsAddedOnceAndAHostDefaultKeepsItsColour) {
    XCRevitExtStorage empty;
    // The first export puts "DEFAULT" into the storage's own scene. The second run must find it
    // there and reuse it, so the count stays at 1 although the document is new.
    for (int exportNo = 0; exportNo < 2; ++exportNo) {
        FakeMgr& mgr = initialise(empty);
        ASSERT_EQ(mgr.instances.at(0).component.properties.size(), 1);
        EXPECT_EQ(mgr.instances.at(0).component.properties.at(0).name(), std::optional<std::string>("DEFAULT"));
        EXPECT_EQ(empty.scene().materialCount(), 1u);
    }

    // A material already called "DEFAULT" takes the place of the grey one and keeps its position
    // at the front. Its channels are cut as usual: 0.1 * 255 = 25.5 gives 25.
    XCRevitExtStorage host;
    host.addMaterial("DEFAULT", 0.1, 0.2, 0.3, 0.0);
    host.addMaterial("Wood", 0.5, 0.25, 0.0, 0.0);
    FakeMgr& mgr = initialise(host);
    auto& properties = mgr.instances.at(0).component.properties;
    ASSERT_EQ(properties.size(), 2);
    EXPECT_EQ(properties.at(0).name(), std::optional<std::string>("DEFAULT"));
    EXPECT_EQ(properties.at(0).diffuse, std::optional<Color>(Color(25, 51, 76, 0)));
    EXPECT_EQ(properties.at(1).name(), std::optional<std::string>("Wood"));
    EXPECT_EQ(host.scene().materialCount(), 2u);
}

TEST_F(Phases, ComponentWithoutPropertyCollectionGetsNoDefaultButTheCopyRuns) {
    // Here the component answers null when asked for its collection, so the material phase ends
    // before it adds "DEFAULT" to the scene.
    LmxFake::config().nullCollections.insert(Collection::ComponentProperties);
    XCRevitExtStorage storage;
    storage.addMaterial("Red", 1.0, 0.0, 0.0, 0.0);
    FakeMgr& mgr = initialise(storage);

    EXPECT_EQ(storage.scene().materialCount(), 1u);  // no "DEFAULT"
    EXPECT_EQ(mgr.instances.at(0).component.properties.size(), 0);
    EXPECT_EQ(mgr.properties.size(), 0);
    EXPECT_EQ(countOf(mgr.log(), "properties.removeAt(0)"), 1);
}

TEST_F(Phases, RefusedPropertiesAreSkipped) {
    // Unlike a null collection, this one exists but its createAt answers null. The phase therefore
    // runs to its end and tries twice, once for "Red" and once for "DEFAULT".
    LmxFake::config().refuse.insert(Collection::ComponentProperties);
    XCRevitExtStorage storage;
    storage.addMaterial("Red", 1.0, 0.0, 0.0, 0.0);
    FakeMgr& mgr = initialise(storage);

    EXPECT_EQ(storage.scene().materialCount(), 2u);  // "DEFAULT" is in the scene all the same
    EXPECT_EQ(mgr.instances.at(0).component.properties.size(), 0);
    EXPECT_EQ(countOf(mgr.log(), "instances[0].component.properties.createAt(-1) -> null"), 2);
}

TEST_F(Phases, AddMaterialIgnoresNullArguments) {
    FakeMgr& mgr = newManager();
    XCRevitExtStorage storage;
    XCScene::Material material("Stone");
    material.setDiffuse(0.5, 0.5, 0.5);

    // Either null makes the call do nothing; the second must not leave a nameless property behind,
    // which the count of 1 shows.
    storage.addMaterial(nullptr, &material);
    storage.addMaterial(&mgr.properties, nullptr);
    EXPECT_EQ(mgr.properties.size(), 1);  // the new document's own

    storage.addMaterial(&mgr.properties, &material);
    ASSERT_EQ(mgr.properties.size(), 2);
    EXPECT_EQ(mgr.properties.at(1).name(), std::optional<std::string>("Stone"));
    EXPECT_EQ(mgr.properties.at(1).diffuse, std::optional<Color>(Color(127, 127, 127, 0)));
    EXPECT_FALSE(mgr.properties.at(1).transparency);

    // A material with no colour at all gets a named property and nothing else.
    XCScene::Material bare("Bare");
    storage.addMaterial(&mgr.properties, &bare);
    EXPECT_EQ(callsOn(mgr.log(), mgr.properties.at(2).label()), Calls{"setName"});
}

// A document of two definitions and three instances built by hand: the copy runs from each
// definition into the components of its instances, never the other way.
TEST_F(Phases, CopyGoesFromDefinitionsIntoTheirInstancesComponents) {
    // With three properties in the manager, a copy that removed just one would leave two behind
    // and be noticed.
    LmxFake::config().defaultManagerProperties = 3;
    FakeMgr& mgr = newManager();
    auto* d0 = mgr.definitions.createAt(-1);
    auto* d1 = mgr.definitions.createAt(-1);
    auto& d0Properties = mgr.definitions.at(0).properties;
    for (const char* name : {"A", "B"}) {
        auto* p = d0Properties.createAt(-1);
        p->getBasicData()->setName(name);
        p->setDiffuse(Color(1, 2, 3, 0));
    }
    for (int i = 0; i < 3; ++i) mgr.instances.createAt(-1);
    auto& i0 = mgr.instances.at(0).component;
    i0.setDefinition(d0->getBasicData()->getUUID());
    // A property already in the component shows that copies are appended after it and do not
    // replace it.
    i0.properties.createAt(-1)->getBasicData()->setName("own");
    // This definition holds no properties, so its instance must end with none. That catches a copy
    // that ignores which definition an instance refers to.
    mgr.instances.at(1).component.setDefinition(d1->getBasicData()->getUUID());
    // instances[2] refers to no definition at all.
    const size_t before = mgr.log().size();

    XCRevitExtStorage storage;
    // The name says the reverse of what happens: properties go from the definition into the
    // instance's component, and the definition keeps its own.
    storage.CopyPropertiesFromInstanceToDefinition(m_mgr);

    ASSERT_EQ(i0.properties.size(), 3);
    EXPECT_EQ(i0.properties.at(0).name(), std::optional<std::string>("own"));
    EXPECT_EQ(i0.properties.at(1).name(), std::optional<std::string>("A"));
    EXPECT_EQ(i0.properties.at(2).name(), std::optional<std::string>("B"));
    EXPECT_EQ(i0.properties.at(2).diffuse, std::optional<Color>(Color(1, 2, 3, 0)));
    EXPECT_EQ(d0Properties.size(), 2);
    EXPECT_EQ(mgr.instances.at(1).component.properties.size(), 0);
    EXPECT_EQ(mgr.instances.at(2).component.properties.size(), 0);

    // Three removals, the manager's collection asked for before each test and each removal.
    const std::vector<std::string> log(mgr.log().begin() + static_cast<std::ptrdiff_t>(before), mgr.log().end());
    EXPECT_EQ(mgr.properties.size(), 0);
    EXPECT_EQ(countOf(log, "properties.removeAt(0)"), 3);
    // Three rounds of one test and one removal make six requests, and the last test, which finds
    // the collection empty, makes seven.
    EXPECT_EQ(countOf(log, "getPropertyMgr()"), 7);
    EXPECT_TRUE(LmxFake::containsInOrder(log, {"instances[0].component.properties.createAt(-1)",
                                               "instances[0].component.properties[1].copyFrom(definitions[0].properties[0])",
                                               "instances[0].component.properties[2].copyFrom(definitions[0].properties[1])",
                                               "getPropertyMgr()", "properties.removeAt(0)"}));
}

TEST_F(Phases, CopyPassesOverComponentsItCannotReach) {
    FakeMgr& mgr = newManager();
    auto* d0 = mgr.definitions.createAt(-1);
    mgr.definitions.at(0).properties.createAt(-1);
    mgr.instances.createAt(-1);
    mgr.instances.at(0).component.setDefinition(d0->getBasicData()->getUUID());
    XCRevitExtStorage storage;

    // A component without a property collection, one whose copies cannot be made, and none at all.
    LmxFake::config().nullCollections.insert(Collection::ComponentProperties);
    storage.CopyPropertiesFromInstanceToDefinition(m_mgr);
    // Each failure is set up alone, so one cannot hide another. The manager and its contents carry
    // on through the three calls.
    LmxFake::config() = LmxFake::Config();
    LmxFake::config().refuse.insert(Collection::ComponentProperties);
    storage.CopyPropertiesFromInstanceToDefinition(m_mgr);
    LmxFake::config() = LmxFake::Config();
    LmxFake::config().nullComponent = true;
    storage.CopyPropertiesFromInstanceToDefinition(m_mgr);

    // None of the three attempts may leave a partial copy, touch the definition's property or stop
    // the manager's collection from being emptied.
    EXPECT_EQ(mgr.instances.at(0).component.properties.size(), 0);
    EXPECT_EQ(mgr.definitions.at(0).properties.size(), 1);
    EXPECT_EQ(mgr.properties.size(), 0);
}

// --- Sun settings ----------------------------------------------------------------------------------

TEST_F(Phases, OneSunSettingGoesIntoTheHeliodonTheDocumentHolds) {
    XCRevitExtStorage storage;
    // Latitude comes first, then longitude, both in radians, then the time zone in hours. The
    // document takes minutes: 30 degrees is 1800, but the conversion lands just below and is cut
    // towards zero to 1799, and -3.5 hours gives -210.
    storage.addHeliodon("Paris", 0.5235987755982988, -0.5235987755982988, -3.5);
    FakeMgr& mgr = initialise(storage);

    ASSERT_EQ(mgr.heliodons.size(), 1);
    // The existing heliodon is filled in only when there is exactly one sun setting and exactly
    // one heliodon; a new one here would leave an unused default beside it.
    EXPECT_EQ(countOf(mgr.log(), "heliodons.createAt(-1)"), 0);
    const LmxFake::FakeHeliodon& h = mgr.heliodons.at(0);
    EXPECT_EQ(h.name(), std::optional<std::string>("Paris"));
    EXPECT_EQ(h.place.longitude, std::optional<int>(-1799));
    EXPECT_EQ(h.place.latitude, std::optional<int>(1799));
    EXPECT_EQ(h.place.timeZone, std::optional<int>(-210));
    EXPECT_EQ(h.time.hour, std::optional<int>(12));
    EXPECT_EQ(h.time.minute, std::optional<int>(0));
    EXPECT_EQ(callsOn(mgr.log(), "heliodons[0]"),
              (Calls{"setName", "place.setLongitude", "place.setLatitude", "place.setTimeZone", "time.setHour",
                     "time.setMinute"}));
}

TEST_F(Phases, OtherwiseEverySunSettingGetsANewHeliodon) {
    struct Case {
        const char* what;
        int defaultHeliodons;
        int records;
        bool refuse;
        // Refused attempts count here but not in finalCount. In the last case two calls are made,
        // yet the document keeps its single default heliodon.
        int created;  // createAt calls
        int finalCount;
    };
    // The rows depart from the one-setting, one-heliodon case in either number, including zero.
    // New heliodons are then made and the defaults stay as they were.
    const Case cases[] = {
        {"two settings beside the default heliodon", 1, 2, false, 2, 3},
        {"one setting, no heliodon in the document", 0, 1, false, 1, 1},
        {"one setting, two heliodons in the document", 2, 1, false, 1, 3},
        {"no setting", 1, 0, false, 0, 1},
        {"refused heliodons are skipped", 1, 2, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so each case has to clear the previous configuration
        // itself.
        LmxFake::reset();
        LmxFake::config().defaultHeliodons = c.defaultHeliodons;
        if (c.refuse) LmxFake::config().refuse.insert(Collection::Heliodons);
        XCRevitExtStorage storage;
        // The zones become minutes, 5.75 * 60 = 345 and 1.0 * 60 = 60. The shared longitude is 45
        // degrees, or 45 * 60 = 2700.
        const double zones[] = {5.75, 1.0};
        for (int i = 0; i < c.records; ++i)
            storage.addHeliodon(("Sun " + std::to_string(i)).c_str(), 0.0, 0.7853981633974483, zones[i]);
        FakeMgr& mgr = initialise(storage);

        int creates = 0;
        // Matching just the start of the entry also counts refused calls, whose entries end in "
        // -> null"; countOf would miss them.
        for (const std::string& e : mgr.log()) creates += e.rfind("heliodons.createAt(-1)", 0) == 0 ? 1 : 0;
        EXPECT_EQ(creates, c.created);
        ASSERT_EQ(mgr.heliodons.size(), c.finalCount);
        for (int i = c.defaultHeliodons; i < mgr.heliodons.size(); ++i) {
            const LmxFake::FakeHeliodon& h = mgr.heliodons.at(i);
            // New heliodons follow the defaults in the order of the settings, so with one default,
            // heliodon 1 belongs to setting 0.
            const int record = i - c.defaultHeliodons;
            EXPECT_EQ(h.name(), std::optional<std::string>("Sun " + std::to_string(record)));
            EXPECT_EQ(h.place.longitude, std::optional<int>(2700));
            EXPECT_EQ(h.place.latitude, std::optional<int>(0));
            EXPECT_EQ(h.place.timeZone, std::optional<int>(record == 0 ? 345 : 60));
            EXPECT_EQ(h.time.hour, std::optional<int>(12));
            EXPECT_EQ(h.time.minute, std::optional<int>(0));
        }
        for (int i = 0; i < c.defaultHeliodons && i < mgr.heliodons.size(); ++i)
            EXPECT_EQ(callsOn(mgr.log(), mgr.heliodons.at(i).label()), Calls{}) << "default heliodon touched";
        // Let go before the next round resets the fake, so that no manager outlives the state it
        // reports to.
        m_mgr = TLmxComPtr<ILmxMgr>();
    }
}

TEST_F(Phases, AnEmptySunSettingNameIsPassedOnAsAnEmptyText) {
    XCRevitExtStorage storage;
    storage.addHeliodon("", 0.0, 0.0, 0.0);
    // Index 0 ties the view to the sun setting, so one name has to arrive in two places: the
    // heliodon and the camera's view settings.
    storage.addView("P", false, true, 0, 100, kEye, kSouth, kUp);
    FakeMgr& mgr = initialise(storage);
    ASSERT_EQ(mgr.heliodons.size(), 1);
    EXPECT_EQ(mgr.heliodons.at(0).name(), std::optional<std::string>(""));
    ASSERT_EQ(mgr.cameras.size(), 1);
    EXPECT_EQ(mgr.cameras.at(0).viewInfo.heliodonName, std::optional<std::string>(""));
}

TEST_F(Phases, NoHeliodonCollectionEndsOnlyTheSunPhase) {
    LmxFake::config().nullCollections.insert(Collection::Heliodons);
    XCRevitExtStorage storage;
    storage.addHeliodon("Sun", 0.0, 0.0, 0.0);
    storage.addView("P", false, true, 0, 100, kEye, kSouth, kUp);
    FakeMgr& mgr = initialise(storage);
    EXPECT_EQ(mgr.cameras.size(), 1);
    // The view takes the name from the storage's sun setting, not from a heliodon in the document,
    // so it is set although no heliodon could be filled.
    EXPECT_EQ(mgr.cameras.at(0).viewInfo.heliodonName, std::optional<std::string>("Sun"));
}

// --- Views -----------------------------------------------------------------------------------------

TEST_F(Phases, ViewsBecomeCamerasAndParallelViewsInTheirCallOrder) {
    XCRevitExtStorage storage;
    collectBox(storage);
    storage.addHeliodon("Morning", 0.0, 0.0, 0.0);
    storage.addHeliodon("Evening", 0.0, 0.0, 0.0);
    // After the name come the active flag, the perspective flag, the sun setting's index and the
    // scale. Perspective views become cameras, the others parallel views; mixing them shows that
    // each collection keeps the order of its own kind.
    storage.addView("P active", true, true, 1, 100, kEye, kSouth, kUp);
    storage.addView("O inactive", false, false, 0, 50, kEye, kSouth, kUp);
    // An up vector turned sideways is what gives this camera its roll of minus a quarter turn,
    // -1.5707963267948966.
    storage.addView("P inactive", false, true, 1, 1, kEye, kSouth, Vertex(1, 0, 0));
    storage.addView("O active", true, false, 2, 200, Vertex(5, 10, 100), Vertex(0, 0, 1), Vertex(0, 1, 0));
    storage.addView("P no sun", false, true, -1, 100, kEye, kSouth, kUp);
    FakeMgr& mgr = initialise(storage);

    ASSERT_EQ(mgr.cameras.size(), 3);
    ASSERT_EQ(mgr.parallelViews.size(), 2);
    // These calls end the list for both kinds of view, provided the sun setting's index is in
    // range; otherwise setHeliodonName is left out.
    const Calls viewInfo = {"getViewInfo", "viewInfo.setHeliodonName", "viewInfo.getLayerUUIDMgr",
                            "viewInfo.layers.createAt"};
    // Takes the first list by value, so appending to it cannot alter a list used for another
    // check.
    auto with = [](Calls head, const Calls& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    EXPECT_EQ(callsOn(mgr.log(), "cameras[0]"),
              with({"setName", "makeCurrent", "setPosition", "setTarget", "setRoll", "setFocal"}, viewInfo));
    EXPECT_EQ(callsOn(mgr.log(), "cameras[1]"),
              with({"setName", "setPosition", "setTarget", "setRoll", "setFocal"}, viewInfo));
    EXPECT_EQ(callsOn(mgr.log(), "parallelViews[0]"),
              with({"setViewType", "setName", "setPosition", "setTarget", "setSize"}, viewInfo));
    // Heliodon index 2 names no sun setting: the name stays unset.
    EXPECT_EQ(callsOn(mgr.log(), "parallelViews[1]"),
              (Calls{"setViewType", "setName", "setCurrent", "setPosition", "setTarget", "setSize", "getViewInfo",
                     "viewInfo.getLayerUUIDMgr", "viewInfo.layers.createAt"}));
    // Index -1 has the same effect as one past the end: the name is never set, not set to an empty
    // text.
    EXPECT_EQ(mgr.cameras.at(2).viewInfo.heliodonName, std::nullopt);

    const auto& p0 = mgr.cameras.at(0);
    EXPECT_EQ(p0.name(), std::optional<std::string>("P active"));
    EXPECT_TRUE(p0.current);
    // Coordinates are multiplied by 30.48: 5 gives 152.4, -50 gives -1524 and 2.5 gives 76.2.
    EXPECT_TRUE(samePoint(p0.position, CLmxPoint(152.4, -1524, 76.2)));
    // The target lies 60 units ahead of the eye, at y = 10 in the middle of the box. The
    // comparison is by bits, so the expected value carries the rounding in its last digits.
    EXPECT_TRUE(samePoint(p0.target, CLmxPoint(152.4, 304.79999999999995, 76.2)));
    EXPECT_TRUE(p0.roll && sameBits(*p0.roll, -0.0));
    EXPECT_EQ(p0.focal, std::optional<double>(75.0));
    EXPECT_EQ(p0.viewInfo.heliodonName, std::optional<std::string>("Evening"));

    const auto& p1 = mgr.cameras.at(1);
    EXPECT_FALSE(p1.current);
    EXPECT_TRUE(p1.roll && sameBits(*p1.roll, -1.5707963267948966));
    EXPECT_EQ(p1.viewInfo.heliodonName, std::optional<std::string>("Evening"));  // shared with P active

    const auto& o0 = mgr.parallelViews.at(0);
    EXPECT_EQ(o0.name(), std::optional<std::string>("O inactive"));
    EXPECT_EQ(o0.viewType, std::optional<int>(2));
    // An inactive parallel view gets no setCurrent call at all, so the value is unset and not 0.
    EXPECT_EQ(o0.current, std::nullopt);
    // 2133.6 / 30.48 = 70, so this target is 120 units from the eye at y = -50, twice as far as
    // the camera's.
    EXPECT_TRUE(samePoint(o0.target, CLmxPoint(152.4, 2133.6, 76.2)));
    // 609.6 is 20 * 30.48; the active view below, which looks along z, expects 10 * 30.48 = 304.8.
    EXPECT_TRUE(o0.size && sameBits(*o0.size, 609.6));
    EXPECT_EQ(o0.viewInfo.heliodonName, std::optional<std::string>("Morning"));

    const auto& o1 = mgr.parallelViews.at(1);
    EXPECT_EQ(o1.current, std::optional<int>(1));
    EXPECT_TRUE(o1.size && sameBits(*o1.size, 304.8));

    // Every view shows exactly the layer "Revit".
    const CLmxUUID revit = mgr.layers.at(0).uuid();
    // Both kinds are checked in one loop, as the layer is entered by its identifier whether or not
    // a view is active or has a sun setting.
    for (const LmxFake::FakeViewInfo* info :
         {&mgr.cameras.at(0).viewInfo, &mgr.cameras.at(1).viewInfo, &mgr.cameras.at(2).viewInfo,
          &mgr.parallelViews.at(0).viewInfo, &mgr.parallelViews.at(1).viewInfo}) {
        ASSERT_EQ(info->layers.size(), 1);
        EXPECT_EQ(info->layers.at(0), revit);
    }
}

TEST_F(Phases, ViewPhaseNeedsBothCollections) {
    for (Collection missing : {Collection::ParallelViews, Collection::Cameras}) {
        LmxFake::reset();
        LmxFake::config().nullCollections.insert(missing);
        XCRevitExtStorage storage;
        // One view of each kind is needed: with either alone, the collection that does exist would
        // stay empty anyway and prove nothing.
        storage.addView("P", true, true, 0, 100, kEye, kSouth, kUp);
        storage.addView("O", true, false, 0, 100, kEye, kSouth, kUp);
        FakeMgr& mgr = initialise(storage);
        EXPECT_EQ(mgr.cameras.size(), 0);
        EXPECT_EQ(mgr.parallelViews.size(), 0);
        // Both collections are requested before the phase gives up, so the second request appears
        // even when the cameras are the missing ones.
        EXPECT_TRUE(LmxFake::containsInOrder(mgr.log(), {"getCameraMgr()", "getParallelViewMgr()"}));
        m_mgr = TLmxComPtr<ILmxMgr>();
    }
}

TEST_F(Phases, RefusedViewsAreSkippedAndMissingViewSettingsTolerated) {
    // A camera that cannot be made must not stop the parallel view after it, and a refused layer
    // entry must not undo the heliodon name already set.
    LmxFake::config().refuse.insert(Collection::Cameras);
    LmxFake::config().refuse.insert(Collection::ViewLayers);
    XCRevitExtStorage storage;
    collectBox(storage);
    storage.addHeliodon("Sun", 0.0, 0.0, 0.0);
    storage.addView("P", true, true, 0, 100, kEye, kSouth, kUp);
    storage.addView("O", true, false, 0, 100, kEye, kSouth, kUp);
    FakeMgr& mgr = initialise(storage);
    EXPECT_EQ(mgr.cameras.size(), 0);
    ASSERT_EQ(mgr.parallelViews.size(), 1);
    EXPECT_EQ(mgr.parallelViews.at(0).viewInfo.heliodonName, std::optional<std::string>("Sun"));
    EXPECT_EQ(mgr.parallelViews.at(0).viewInfo.layers.size(), 0);

    m_mgr = TLmxComPtr<ILmxMgr>();
    LmxFake::reset();
    // The reset above lifted the refusals, so the camera is made this time. With no view settings
    // to fill, its calls end at getViewInfo.
    LmxFake::config().nullViewInfo = true;
    // The same storage is exported again, which works because building a document leaves the
    // collected views in place.
    FakeMgr& second = initialise(storage);
    ASSERT_EQ(second.cameras.size(), 1);
    EXPECT_EQ(callsOn(second.log(), "cameras[0]"),
              (Calls{"setName", "makeCurrent", "setPosition", "setTarget", "setRoll", "setFocal", "getViewInfo"}));
}

TEST_F(Phases, SetViewInfoWithoutALayerNamesTheHeliodonOnly) {
    FakeMgr& mgr = newManager();
    XCRevitExtStorage storage;
    storage.addHeliodon("Sun", 0.0, 0.0, 0.0);
    storage.addView("P", true, true, 0, 100, kEye, kSouth, kUp);
    // Made by hand because setViewInfo is called directly here, and the view settings need an
    // owner whose label appears in the log.
    mgr.cameras.createAt(-1);
    LmxFake::FakeViewInfo& info = mgr.cameras.at(0).viewInfo;

    // Without a layer the layer list is not even requested. The second call has no settings to
    // fill and must do nothing, so a single setHeliodonName remains in the log.
    storage.setViewInfo(storage.views().at(0), nullptr, &info);
    storage.setViewInfo(storage.views().at(0), nullptr, nullptr);
    EXPECT_EQ(info.heliodonName, std::optional<std::string>("Sun"));
    EXPECT_EQ(callsOn(mgr.log(), "cameras[0].viewInfo"), Calls{"setHeliodonName"});
}

TEST_F(Phases, ParallelViewThatCannotBeSizedFailsTheExport) {
    XCRevitExtStorage storage;
    collectBox(storage);
    storage.addView("before", true, true, 0, 100, kEye, kSouth, kUp);
    // Direction and up vector are the same, so they span no plane and leave the view without a
    // sideways axis. Its matrix has no inverse, and the error thrown there passes through
    // initialise to the caller.
    storage.addView("bad", false, false, 0, 100, kEye, kSouth, kSouth);
    storage.addView("after", false, true, 0, 100, kEye, kSouth, kUp);
    // Made apart from the build so that the reference is still at hand after the exception.
    FakeMgr& mgr = newManager();
    try {
        storage.initialise(m_mgr);
        FAIL() << "initialise did not throw";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "kr_matrix44<Type>::invert() - Matrix cannot be inverted");
    }
    // What was made so far stays in the document; the view after it is never made.
    EXPECT_EQ(mgr.cameras.size(), 1);
    ASSERT_EQ(mgr.parallelViews.size(), 1);
    // The missing setSize shows where the export broke off: the view already had its position and
    // target, and nothing made before the error is taken back.
    EXPECT_EQ(callsOn(mgr.log(), "parallelViews[0]"), (Calls{"setViewType", "setName", "setPosition", "setTarget"}));
}

}  // namespace
