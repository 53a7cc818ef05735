// A test double of the document library (static library lmx_fake_doc).
//
// It provides the library's factory KrLmx::newLmxMgr, so a test that links lmx_exporter_core with
// lmx_fake_mgr_factory (tests/common/CMakeLists.txt) gets fake managers wherever the exporter asks
// for one. Each fake manager holds an in-memory document that tests can read back, records every
// call made on it in order, and can be told, before it is made, to refuse, to answer null, to throw
// or to fail.
//
// Use:
//   LmxFake::reset();                                    // in SetUp: no managers, empty logs, defaults
//   LmxFake::config().refuse.insert(LmxFake::Collection::Layers);
//   ... run the code under test ...
//   LmxFake::FakeMgr& mgr = LmxFake::lastManager();
//   EXPECT_TRUE(LmxFake::containsInOrder(mgr.log(), {"layers.createAt(-1) -> null"}));
//   EXPECT_TRUE(LmxFake::misuse().empty());              // in TearDown
//
// Managers stay readable after their last Release (until reset()), so a test can inspect the
// document an export has finished with; any call made on a released manager or on one of its
// objects is recorded in misuse().
//
// The log. Every call that changes the document, every collection getter of the manager and every
// call of writeDocument's pull is one entry; pure reads (getBasicData, getUUID, getCount, getAt,
// getters of values) are not logged. Objects are named by where they live: "definitions[0]",
// "instances[0].component", "instances[0].component.properties[2]", "cameras[1].viewInfo".
// Identifiers are written as the name of the object that owns them ("layers[0]"), "null" for the
// null identifier, and as 32 hex digits otherwise. Numbers are written with %.17g. Examples:
//   getLayerMgr()
//   layers.createAt(-1)                      layers.createAt(-1) -> null      (refused)
//   layers[0].setName(Revit)                 corners.createAt(-1) -> throw    (told to throw)
//   instances[0].setLayer(layers[0])
//   instances[0].component.setDefinition(definitions[0])
//   instances[0].component.properties[0].setDiffuse(r=128 g=128 b=128 a=0)
//   heliodons[1].place.setLatitude(2917)     heliodons[1].time.setHour(12)
//   cameras[0].setPosition(1, 2, 3)          cameras[0].viewInfo.setHeliodonName(Sun)
//   writeDocument()
//   createGeometryWriter(definitions[0]) -> writer     (or -> null)
//   getNbPoints() -> 3    getPoint(0) -> true    getNbPolygons() -> 1    getPolygon(0) -> true
//   destroy()
//   writeDocument -> true                    (or -> false, -> throw)
//   AddRef() -> 2    Release() -> 0
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "ILmxExtStorage.h"
#include "ILmxMgr.h"
#include "ILmxWriteStream.h"
#include "LmxMgrFactory.h"

namespace LmxFake {

/** The collections of a fake document, by kind. */
enum class Collection {
    Definitions,           // getObjectDefinitionMgr()
    Instances,             // getObjectInstanceMgr()
    Layers,                // getLayerMgr()
    Cameras,               // getCameraMgr()
    ParallelViews,         // getParallelViewMgr()
    Heliodons,             // getHeliodonMgr()
    ManagerProperties,     // the manager's own getPropertyMgr()
    DefinitionProperties,  // a definition's getPropertyMgr()
    ComponentProperties,   // an internal component's getPropertyMgr()
    Corners,               // a polygon's getVertexMgr(), during writeDocument's pull
    ViewLayers,            // a view info's getLayerUUIDMgr()
};

/** What writeDocument does once it has pulled the geometry and written its bytes. */
enum class WriteOutcome {
    Succeed,      // answers true
    ReturnFalse,  // answers false
    Throw,        // throws std::runtime_error("writeDocument failed (told to)")
};

/**
 * How the next managers behave. Read by each fake object when it is called, so a test may also
 * change it between calls.
 */
struct Config {
    /** The factory leaves its out-pointer null. */
    bool noManager = false;
    /** createAt on a collection of these kinds answers null (and logs "-> null"). */
    std::set<Collection> refuse;
    /** The getter of a collection of these kinds answers null. */
    std::set<Collection> nullCollections;
    /** createAt on a collection of these kinds throws std::runtime_error("createAt failed (told to)"). */
    std::set<Collection> throwOnCreate;
    /** getInternalComponentInstance answers null. */
    bool nullComponent = false;
    /** getViewInfo of cameras and parallel views answers null. */
    bool nullViewInfo = false;
    /** writeDocument's ending, after the pull and the bytes. */
    WriteOutcome writeOutcome = WriteOutcome::Succeed;
    /** Bytes writeDocument writes after the document, in 64 KiB pieces (to make large files). */
    size_t paddingBytes = 0;
    /** What a new document holds, as the real library's does. */
    int defaultHeliodons = 1;
    int defaultManagerProperties = 1;
};

/** The configuration used by the fake objects; reset() restores the defaults. */
Config& config();

class FakeMgr;

/** Forgets every manager (deleting them), the factory calls, the misuse list and the configuration. */
void reset();
/** Every manager the factory made since reset(), oldest first. */
const std::vector<std::unique_ptr<FakeMgr>>& managers();
/** The newest manager; aborts the test program if there is none. */
FakeMgr& lastManager();

/** One call of the factory KrLmx::newLmxMgr. */
struct FactoryCall {
    int32_t version;
    KrLmx::ILmxFeedback* feedback;
    bool outWasNull;  // the out-pointer pointed to a null pointer, as the contract asks
    bool made;        // a manager was handed out
};
const std::vector<FactoryCall>& factoryCalls();

/** Calls made on released managers or their objects, one text per call. */
const std::vector<std::string>& misuse();

/** True when every entry of expected appears in log, in that order (others may come between). */
bool containsInOrder(const std::vector<std::string>& log, std::initializer_list<std::string> expected);
/** The position of the first entry equal to entry, or -1. */
int indexOf(const std::vector<std::string>& log, const std::string& entry);
/** An identifier as the log writes it. */
std::string uuidText(const KrLmx::CLmxUUID& uuid);

/** Where a fake object logs to and reads its configuration from: its manager. */
class Context {
public:
    explicit Context(FakeMgr* mgr) : m_mgr(mgr) {}
    void note(const std::string& entry) const;
    const Config& config() const { return LmxFake::config(); }
    FakeMgr* mgr() const { return m_mgr; }

private:
    FakeMgr* m_mgr;
};

/** A fake collection: elements of type C (derived from, or equal to, I), owned by unique_ptr. */
template <typename I, typename C>
class FakeObjectMgr final : public KrLmx::TLmxObjectMgr<I> {
public:
    FakeObjectMgr(const Context& ctx, Collection kind, std::string label)
        : m_ctx(ctx), m_kind(kind), m_label(std::move(label)) {}

    int getCount() const override { return static_cast<int>(m_items.size()); }
    void removeAt(int inIndex) override {
        m_ctx.note(m_label + ".removeAt(" + std::to_string(inIndex) + ")");
        if (inIndex >= 0 && inIndex < getCount()) m_items.erase(m_items.begin() + inIndex);
    }
    I* getAt(int inIndex) override { return inIndex >= 0 && inIndex < getCount() ? m_items[inIndex].get() : nullptr; }
    I* createAt(int inIndex) override;

    /** For tests: the elements as their fake type. */
    int size() const { return getCount(); }
    C& at(int inIndex) { return *m_items.at(static_cast<size_t>(inIndex)); }
    const C& at(int inIndex) const { return *m_items.at(static_cast<size_t>(inIndex)); }
    const std::string& label() const { return m_label; }

private:
    Context m_ctx;
    Collection m_kind;
    std::string m_label;
    std::vector<std::unique_ptr<C>> m_items;
};

/** The identifier and name of a fake object. */
class FakeBasicData final : public KrLmx::ILmxBasicData {
public:
    FakeBasicData(const Context& ctx, std::string label);
    const KrLmx::CLmxUUID& getUUID() const override { return m_uuid; }
    void setName(const char* inName) override;

    const std::string& label() const { return m_label; }
    /** The name last set, or none. */
    const std::optional<std::string>& name() const { return m_name; }

private:
    Context m_ctx;
    std::string m_label;
    KrLmx::CLmxUUID m_uuid;
    std::optional<std::string> m_name;
};

/** Data shared by every fake object with basic data. */
class FakeObjectBase {
public:
    FakeObjectBase(const Context& ctx, std::string label) : m_ctx(ctx), m_basic(ctx, std::move(label)) {}
    const std::string& label() const { return m_basic.label(); }
    const KrLmx::CLmxUUID& uuid() const { return m_basic.getUUID(); }
    const std::optional<std::string>& name() const { return m_basic.name(); }

protected:
    Context m_ctx;
    mutable FakeBasicData m_basic;
};

class FakeProperty final : public KrLmx::ILmxProperty, public FakeObjectBase {
public:
    FakeProperty(const Context& ctx, std::string label) : FakeObjectBase(ctx, std::move(label)) {}
    KrLmx::ILmxBasicData* getBasicData() const override { return &m_basic; }
    void setDiffuse(const KrLmx::TLmxColor<unsigned char>& inColor) override;
    void setTransparency(const KrLmx::TLmxColor<unsigned char>& inColor) override;
    /** Copies the name and colours of another fake property (not its identifier). */
    bool copyFrom(const KrLmx::ILmxProperty& inOther) override;

    std::optional<KrLmx::TLmxColor<unsigned char>> diffuse;
    std::optional<KrLmx::TLmxColor<unsigned char>> transparency;
};

/** The geometry writeDocument pulled for one definition. */
struct PulledPolygon {
    int materialIndex = -1;  // as set through setMaterialIndex; -1 also when never set
    bool materialSet = false;
    std::vector<KrLmx::CLmxVertex> corners;
};

class FakeDefinition final : public KrLmx::ILmxLmxObjectDefinition, public FakeObjectBase {
public:
    FakeDefinition(const Context& ctx, std::string label);
    KrLmx::ILmxBasicData* getBasicData() const override { return &m_basic; }
    KrLmx::TLmxObjectMgr<KrLmx::ILmxProperty>* getPropertyMgr() override;

    FakeObjectMgr<KrLmx::ILmxProperty, FakeProperty> properties;
    /** Filled by writeDocument: the counts the writer answered, then what was pulled. */
    unsigned pulledPointCount = 0;
    unsigned pulledPolygonCount = 0;
    std::vector<KrLmx::CLmxPoint> points;
    std::vector<PulledPolygon> polygons;
};

class FakeLayer final : public KrLmx::ILmxLayer, public FakeObjectBase {
public:
    FakeLayer(const Context& ctx, std::string label) : FakeObjectBase(ctx, std::move(label)) {}
    KrLmx::ILmxBasicData* getBasicData() const override { return &m_basic; }
};

class FakeComponent final : public KrLmx::ILmxInternalComponentInstance {
public:
    FakeComponent(const Context& ctx, std::string label);
    void setDefinition(const KrLmx::CLmxUUID& inDefinition) override;
    const KrLmx::CLmxUUID& getDefinition() const override { return m_definition; }
    KrLmx::TLmxObjectMgr<KrLmx::ILmxProperty>* getPropertyMgr() override;

    FakeObjectMgr<KrLmx::ILmxProperty, FakeProperty> properties;

private:
    Context m_ctx;
    std::string m_label;
    KrLmx::CLmxUUID m_definition;
};

class FakeInstance final : public KrLmx::ILmxObjectInstance, public FakeObjectBase {
public:
    FakeInstance(const Context& ctx, std::string label);
    KrLmx::ILmxBasicData* getBasicData() const override { return &m_basic; }
    void setObjectName(const char* inName) override;
    KrLmx::ILmxInternalComponentInstance* getInternalComponentInstance() override;
    void setLayer(const KrLmx::CLmxUUID& inLayer) override;

    std::optional<std::string> objectName;
    KrLmx::CLmxUUID layer;
    FakeComponent component;
};

class FakeTime final : public KrLmx::ILmxTime {
public:
    FakeTime(const Context& ctx, std::string label) : m_ctx(ctx), m_label(std::move(label)) {}
    void setHour(int inHour) override;
    void setMinute(int inMinute) override;

    std::optional<int> hour;
    std::optional<int> minute;

private:
    Context m_ctx;
    std::string m_label;
};

class FakePlace final : public KrLmx::ILmxPlace {
public:
    FakePlace(const Context& ctx, std::string label) : m_ctx(ctx), m_label(std::move(label)) {}
    void setLongitude(int inMinutes) override;
    void setLatitude(int inMinutes) override;
    void setTimeZone(int inMinutes) override;

    std::optional<int> longitude;
    std::optional<int> latitude;
    std::optional<int> timeZone;

private:
    Context m_ctx;
    std::string m_label;
};

class FakeHeliodon final : public KrLmx::ILmxHeliodon, public FakeObjectBase {
public:
    FakeHeliodon(const Context& ctx, std::string label);
    KrLmx::ILmxBasicData* getBasicData() const override { return &m_basic; }
    KrLmx::ILmxTime& getTime() override { return time; }
    KrLmx::ILmxPlace& getPlace() override { return place; }

    FakeTime time;
    FakePlace place;
};

class FakeViewInfo final : public KrLmx::ILmxViewInfo {
public:
    FakeViewInfo(const Context& ctx, std::string label);
    void setHeliodonName(const char* inName) override;
    KrLmx::TLmxObjectMgr<KrLmx::CLmxUUID>* getLayerUUIDMgr() override;

    std::optional<std::string> heliodonName;
    /** The layers shown; the caller writes each identifier into the element createAt gave. */
    FakeObjectMgr<KrLmx::CLmxUUID, KrLmx::CLmxUUID> layers;

private:
    Context m_ctx;
    std::string m_label;
};

class FakeCamera final : public KrLmx::ILmxCamera, public FakeObjectBase {
public:
    FakeCamera(const Context& ctx, std::string label);
    KrLmx::ILmxBasicData* getBasicData() const override { return &m_basic; }
    KrLmx::ILmxViewInfo* getViewInfo() override;
    void setPosition(const KrLmx::CLmxPoint& inPosition) override;
    void setTarget(const KrLmx::CLmxPoint& inTarget) override;
    void makeCurrent() override;
    void setRoll(double inRoll) override;
    void setFocal(double inFocal) override;

    FakeViewInfo viewInfo;
    std::optional<KrLmx::CLmxPoint> position;
    std::optional<KrLmx::CLmxPoint> target;
    bool current = false;
    std::optional<double> roll;
    std::optional<double> focal;
};

class FakeParallelView final : public KrLmx::ILmxParallelView, public FakeObjectBase {
public:
    FakeParallelView(const Context& ctx, std::string label);
    KrLmx::ILmxBasicData* getBasicData() const override { return &m_basic; }
    KrLmx::ILmxViewInfo* getViewInfo() override;
    void setViewType(int inViewType) override;
    void setCurrent(int inCurrent) override;
    void setSize(double inSize) override;
    void setPosition(const KrLmx::CLmxPoint& inPosition) override;
    void setTarget(const KrLmx::CLmxPoint& inTarget) override;

    FakeViewInfo viewInfo;
    std::optional<int> viewType;
    std::optional<int> current;
    std::optional<double> size;
    std::optional<KrLmx::CLmxPoint> position;
    std::optional<KrLmx::CLmxPoint> target;
};

/** A polygon handed to the storage's writer during writeDocument. */
class FakePolygon final : public KrLmx::ILmxPolygon {
public:
    FakePolygon(const Context& ctx, std::string label);
    void setMaterialIndex(int inMaterialIndex) override;
    KrLmx::TLmxObjectMgr<KrLmx::CLmxVertex>* getVertexMgr() override;

    int materialIndex = -1;
    bool materialSet = false;
    FakeObjectMgr<KrLmx::CLmxVertex, KrLmx::CLmxVertex> corners;

private:
    Context m_ctx;
    std::string m_label;
};

/** A fake document manager. Made only by the factory; owned by the fake's registry. */
class FakeMgr final : public KrLmx::ILmxMgr {
public:
    explicit FakeMgr(int serial);
    ~FakeMgr() = default;

    KrLmx::LmxResult QueryInterface(const KrLmx::LmxIID& inIid, void** outObject) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    /**
     * As the real library: for each definition, asks inStorage for a writer with the definition's
     * identifier, pulls the point count and every point, the polygon count and every polygon (into
     * the definition's pulled data), and destroys the writer. A missing writer, a count of
     * 4294967295 or a false fill stops it: it answers false and writes nothing. Otherwise it writes
     * the bytes of writtenBytes() to inStream (several writes), then ends as config().writeOutcome says.
     */
    bool writeDocument(KrLmx::ILmxWriteStream* inStream, KrLmx::ILmxExtStorageWriter* inStorage) override;
    KrLmx::TLmxObjectMgr<KrLmx::ILmxCamera>* getCameraMgr() override;
    KrLmx::TLmxObjectMgr<KrLmx::ILmxProperty>* getPropertyMgr() override;
    KrLmx::TLmxObjectMgr<KrLmx::ILmxParallelView>* getParallelViewMgr() override;
    KrLmx::TLmxObjectMgr<KrLmx::ILmxHeliodon>* getHeliodonMgr() override;
    KrLmx::TLmxObjectMgr<KrLmx::ILmxObjectInstance>* getObjectInstanceMgr() override;
    KrLmx::TLmxObjectMgr<KrLmx::ILmxLayer>* getLayerMgr() override;
    KrLmx::TLmxObjectMgr<KrLmx::ILmxLmxObjectDefinition>* getObjectDefinitionMgr() override;

    /** The calls made on this manager and its objects, in order. */
    const std::vector<std::string>& log() const { return m_log; }
    void note(const std::string& entry);
    /** Its position among the managers made since reset(), from 1. */
    int serial() const { return m_serial; }
    uint32_t refCount() const { return m_refs; }
    bool released() const { return m_refs == 0; }
    int writeDocumentCalls() const { return m_writeCalls; }
    /** The bytes the last writeDocument wrote to its stream (empty before). */
    const std::string& writtenBytes() const { return m_written; }

    /** The label of the object that owns uuid in this document, or its hex text. */
    std::string nameOf(const KrLmx::CLmxUUID& uuid) const;

    FakeObjectMgr<KrLmx::ILmxLmxObjectDefinition, FakeDefinition> definitions;
    FakeObjectMgr<KrLmx::ILmxObjectInstance, FakeInstance> instances;
    FakeObjectMgr<KrLmx::ILmxLayer, FakeLayer> layers;
    FakeObjectMgr<KrLmx::ILmxCamera, FakeCamera> cameras;
    FakeObjectMgr<KrLmx::ILmxParallelView, FakeParallelView> parallelViews;
    FakeObjectMgr<KrLmx::ILmxHeliodon, FakeHeliodon> heliodons;
    FakeObjectMgr<KrLmx::ILmxProperty, FakeProperty> properties;

private:
    bool pull(FakeDefinition& definition, KrLmx::ILmxExtStorageWriter& storage);
    std::string serialise() const;

    int m_serial;
    uint32_t m_refs = 1;
    int m_writeCalls = 0;
    std::vector<std::string> m_log;
    std::string m_written;
};

namespace detail {
/** Registers uuid's owner for the log; returns a new unique identifier. */
KrLmx::CLmxUUID newUuid(const std::string& label);
/** Raises what config() asks of createAt on a collection of kind, or answers false when refused. */
bool admitCreate(const Context& ctx, Collection kind, const std::string& label);
}  // namespace detail

template <typename I, typename C>
I* FakeObjectMgr<I, C>::createAt(int inIndex) {
    if (!detail::admitCreate(m_ctx, m_kind, m_label + ".createAt(" + std::to_string(inIndex) + ")")) return nullptr;
    const size_t at = inIndex < 0 || inIndex > getCount() ? m_items.size() : static_cast<size_t>(inIndex);
    std::unique_ptr<C> item;
    if constexpr (std::is_constructible_v<C, const Context&, std::string>)
        item = std::make_unique<C>(m_ctx, m_label + "[" + std::to_string(at) + "]");
    else
        item = std::make_unique<C>();
    C* raw = item.get();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return raw;
}

}  // namespace LmxFake
