// Document assembly: the skeleton in its order, the creation checks, the phases after it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "XCRevitExtStorage.h"
#include "FakeLmxDoc.h"

using namespace KrLmx;
using LmxFake::Collection;

namespace {

// Every test gets a new fixture object and so an empty storage, but the fake's state sits behind
// the free functions of LmxFake and outlives a test. It is therefore reset both before and after
// each one.
class Assembly : public ::testing::Test {
protected:
    void SetUp() override { LmxFake::reset(); }
    void TearDown() override {
        // Read before the reset below, so that the check sees what this test did.
        EXPECT_TRUE(LmxFake::misuse().empty());
        LmxFake::reset();
    }

    /** A new fake manager, made as the export makes it. */
    LmxFake::FakeMgr& newManager() {
        ILmxMgr* raw = nullptr;
        // raw only receives the out parameter; the tests need the concrete FakeMgr, with its log
        // and collections, and take it from lastManager().
        newLmxMgr(&raw, eVersionLMX50, nullptr);
        return LmxFake::lastManager();
    }

    /** Something of every kind, so that a phase that runs leaves a trace. */
    void collect() {
        storage.addMaterial("Brick", 0.5, 0.25, 0.125, 0.0);
        // The last 0 is the index of Brick, the first material; the view's 0 below picks Noon in
        // the same way, so collect() relies on a storage that was empty.
        storage.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
        storage.addHeliodon("Noon", 0.8, 0.1, 1.0);
        storage.addView("Front", true, true, 0, 100, {0, -10, 5}, {0, 1, 0}, {0, 0, 1});
    }

    XCRevitExtStorage storage;
};

}  // namespace

TEST_F(Assembly, BuildsTheSkeletonInOrderEvenWithNothingCollected) {
    LmxFake::FakeMgr& mgr = newManager();
    storage.initialise(&mgr);

    const std::vector<std::string> skeleton = {
        "getObjectDefinitionMgr()",
        "definitions.createAt(-1)",
        "getObjectInstanceMgr()",
        "instances.createAt(-1)",
        "getLayerMgr()",
        "layers.createAt(-1)",
        "layers[0].setName(Revit)",
        "instances[0].setLayer(layers[0])",
        "instances[0].setObjectName(ModelObject)",
        "instances[0].getInternalComponentInstance()",
        "instances[0].component.setDefinition(definitions[0])",
    };
    // Guards the iterator arithmetic below, which would run past the end of a shorter log. Only
    // the beginning is compared, so later phases may log more.
    ASSERT_GE(mgr.log().size(), skeleton.size());
    EXPECT_EQ(std::vector<std::string>(mgr.log().begin(), mgr.log().begin() + skeleton.size()), skeleton);

    EXPECT_EQ(storage.getLmxMgr(), &mgr);
    ASSERT_EQ(mgr.definitions.size(), 1);
    ASSERT_EQ(mgr.instances.size(), 1);
    ASSERT_EQ(mgr.layers.size(), 1);
    const LmxFake::FakeInstance& instance = mgr.instances.at(0);
    EXPECT_EQ(instance.objectName, "ModelObject");
    // The links between objects are uuids, so comparing them shows that instance, layer and
    // definition belong together.
    EXPECT_EQ(instance.layer, mgr.layers.at(0).uuid());
    EXPECT_EQ(mgr.layers.at(0).name(), "Revit");
    EXPECT_EQ(instance.component.getDefinition(), mgr.definitions.at(0).uuid());
    EXPECT_FALSE(mgr.definitions.at(0).name());
    EXPECT_EQ(mgr.refCount(), 1u);  // assembly takes no reference
}

// The cases follow the order of creation, so the expected counts show how far assembly came.
// Refusing layers, for example, leaves one definition and one instance but no layer, and nothing
// is rolled back.
TEST_F(Assembly, ACreationThatFailsStopsWithItsTextAndKeepsWhatWasMade) {
    struct Case {
        const char* what;
        void (*configure)(LmxFake::Config&);
        const char* text;
        int definitions, instances, layers;
    };
    const Case cases[] = {
        {"definition", [](LmxFake::Config& c) { c.refuse.insert(Collection::Definitions); },
         "Can't create internal object definition", 0, 0, 0},
        {"instance", [](LmxFake::Config& c) { c.refuse.insert(Collection::Instances); },
         "Can't create object instance", 1, 0, 0},
        {"layer", [](LmxFake::Config& c) { c.refuse.insert(Collection::Layers); }, "Can't create layer", 1, 1, 0},
        {"component", [](LmxFake::Config& c) { c.nullComponent = true; },
         "Can't create internal component instance", 1, 1, 1},
    };
    // Collected once, since the storage is shared by all the cases; repeating it in the loop would
    // pile up scene data.
    collect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the refusal of the case before, which would otherwise stop this one too early; it
        // has to precede configure.
        LmxFake::reset();
        c.configure(LmxFake::config());
        LmxFake::FakeMgr& mgr = newManager();
        const uint32_t materials = storage.scene().materialCount();

        try {
            storage.initialise(&mgr);
            ADD_FAILURE() << "initialise did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }

        EXPECT_EQ(mgr.definitions.size(), c.definitions);
        EXPECT_EQ(mgr.instances.size(), c.instances);
        EXPECT_EQ(mgr.layers.size(), c.layers);
        EXPECT_EQ(storage.getLmxMgr(), &mgr);
        // Every check comes before the phases: no material added, no property, heliodon or view made.
        EXPECT_EQ(storage.scene().materialCount(), materials);
        // With the definition or the instance refused there is no instance 0 to look at.
        if (c.instances == 1) {
            EXPECT_EQ(mgr.instances.at(0).component.properties.size(), 0);
        }
        // A new manager already holds its default heliodons, so the untouched count is that
        // default and not zero.
        EXPECT_EQ(mgr.heliodons.size(), LmxFake::Config().defaultHeliodons);
        EXPECT_EQ(mgr.cameras.size(), 0);
        EXPECT_EQ(mgr.parallelViews.size(), 0);
    }
}

TEST_F(Assembly, PhasesRunAfterTheSkeletonInOrderMaterialsSunViews) {
    collect();
    LmxFake::FakeMgr& mgr = newManager();
    storage.initialise(&mgr);

    const int component = LmxFake::indexOf(mgr.log(), "instances[0].component.setDefinition(definitions[0])");
    const int material = LmxFake::indexOf(mgr.log(), "instances[0].component.properties.createAt(-1)");
    const int sun = LmxFake::indexOf(mgr.log(), "getHeliodonMgr()");
    const int view = LmxFake::indexOf(mgr.log(), "getCameraMgr()");
    // What collect() gave makes every phase leave its trace: one missing is a phase that did not run.
    ASSERT_GE(component, 0) << "no component";
    ASSERT_GE(material, 0) << "the material phase made no property";
    ASSERT_GE(sun, 0) << "the sun phase did not ask for the heliodons";
    ASSERT_GE(view, 0) << "the view phase did not ask for the cameras";
    EXPECT_LT(component, material);
    EXPECT_LT(material, sun);
    EXPECT_LT(sun, view);
}
