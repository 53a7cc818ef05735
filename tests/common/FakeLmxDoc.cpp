// The fake document library: registry, objects, the pull of writeDocument, and the factory.
#include "FakeLmxDoc.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

using namespace KrLmx;

namespace LmxFake {

namespace {

// State shared by the whole process: the factory, the managers and the free functions below work
// on it, and it lasts from one test to the next until reset() is called.
struct Registry {
    Config config;
    // Owned through pointers, so that the raw pointers given out by newLmxMgr stay valid while the
    // vector grows. A released manager stays here too, and its log can still be read.
    std::vector<std::unique_ptr<FakeMgr>> managers;
    std::vector<FactoryCall> factoryCalls;
    std::vector<std::string> misuse;
    // From the four words of a uuid to the label of the object it was made for; uuidText() reads
    // it to put labels in the log in place of digits.
    std::map<std::vector<uint32_t>, std::string> owners;
    // Not set back by reset(), so a uuid kept from an earlier test does not equal one made later.
    uint32_t nextUuid = 1;
};

Registry& registry() {
    // Made on first use, so it is ready even when called while other static objects are being
    // initialised. Its contents have no lock.
    static Registry instance;
    return instance;
}

std::string number(double value) {
    char text[40];
    // 17 significant digits tell any two different doubles apart, so a log entry shows the exact
    // value: 0.5 gives "0.5", but 0.1 gives "0.10000000000000001". The longest result, sign and
    // exponent included, fits the 40 characters.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string point(const CLmxPoint& p) { return number(p.x) + ", " + number(p.y) + ", " + number(p.z); }

std::string color(const TLmxColor<unsigned char>& c) {
    // std::to_string widens the unsigned char to int, so 255 is written as "255"; appended
    // directly it would go in as a single character.
    return "r=" + std::to_string(c.r) + " g=" + std::to_string(c.g) + " b=" + std::to_string(c.b) +
           " a=" + std::to_string(c.a);
}

// A null pointer must not reach std::string's constructor. The setters store this result as well
// as log it, so a name set to null reads back as the text "<null>".
std::string text(const char* s) { return s == nullptr ? "<null>" : s; }

std::vector<uint32_t> key(const CLmxUUID& uuid) {
    // A vector because it brings the ordering std::map needs; the words are compared from the
    // first to the last.
    return {uuid.m_words[0], uuid.m_words[1], uuid.m_words[2], uuid.m_words[3]};
}

// Writer requests are for the pull only; the writer ends through destroy() in every case.
class WriterGuard {
public:
    WriterGuard(FakeMgr& mgr, ILmxExtStorageWriter::IWriter* writer) : m_mgr(mgr), m_writer(writer) {}
    // Runs on each way out of pull() once the guard exists: a failed count, a failed point or
    // polygon, an exception, or success. The entry is noted first, so it stands in the log before
    // anything destroy() itself leads to.
    ~WriterGuard() {
        m_mgr.note("destroy()");
        m_writer->destroy();
    }
    // A copy would call destroy() on the same writer a second time.
    WriterGuard(const WriterGuard&) = delete;
    WriterGuard& operator=(const WriterGuard&) = delete;

private:
    FakeMgr& m_mgr;
    ILmxExtStorageWriter::IWriter* m_writer;
};


}  // namespace

// Gives the live settings, to be changed in place. The managers read them at the time of a call,
// so a change between two calls affects the second one.
Config& config() { return registry().config; }

void reset() {
    Registry& r = registry();
    // Destroys the managers, so pointers and references to them or to their objects must not be
    // used after this.
    r.managers.clear();
    r.factoryCalls.clear();
    r.misuse.clear();
    r.owners.clear();
    // Assigned rather than replaced, so a reference obtained from config() earlier stays valid and
    // sees the defaults.
    r.config = Config();
}

const std::vector<std::unique_ptr<FakeMgr>>& managers() { return registry().managers; }

FakeMgr& lastManager() {
    // back() on an empty vector is undefined, so a test whose code never reached the factory, or
    // was refused by noManager, stops here with a message.
    if (registry().managers.empty()) {
        std::fprintf(stderr, "LmxFake::lastManager: the factory made no manager\n");
        std::abort();
    }
    return *registry().managers.back();
}

const std::vector<FactoryCall>& factoryCalls() { return registry().factoryCalls; }

// Holds the calls noted on a manager whose reference count was zero; empty when there were none.
const std::vector<std::string>& misuse() { return registry().misuse; }

// Other entries may stand between the expected ones. With the log {a, b, a}, {b, a} is found, but
// {a, b, b} is not. An empty list of expected entries gives true.
bool containsInOrder(const std::vector<std::string>& log, std::initializer_list<std::string> expected) {
    auto at = log.begin();
    for (const std::string& entry : expected) {
        while (at != log.end() && *at != entry) ++at;
        if (at == log.end()) return false;
        // Steps past the match, so that an entry expected twice has to be in the log twice.
        ++at;
    }
    return true;
}

// Gives the first match. Check for -1 before comparing two positions: a missing entry would
// otherwise seem to come before one that is there.
int indexOf(const std::vector<std::string>& log, const std::string& entry) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == entry) return static_cast<int>(i);
    return -1;
}

std::string uuidText(const CLmxUUID& uuid) {
    if (uuid.IsNULL()) return "null";
    auto found = registry().owners.find(key(uuid));
    // A uuid the fake made prints as its object's label. One from elsewhere, or from before a
    // reset(), is not in the map and prints as 32 hex digits, which with the ending zero fill the
    // 33 characters.
    if (found != registry().owners.end()) return found->second;
    char hex[33];
    std::snprintf(hex, sizeof hex, "%08x%08x%08x%08x", uuid.m_words[0], uuid.m_words[1], uuid.m_words[2],
                  uuid.m_words[3]);
    return hex;
}

namespace detail {

CLmxUUID newUuid(const std::string& label) {
    CLmxUUID uuid;
    uuid.m_words[0] = 0x4c4d5846u;  // "LMXF"
    // The counter makes the uuid unique; the fixed first word marks it as one of the fake's when
    // it is seen as digits.
    uuid.m_words[3] = registry().nextUuid++;
    registry().owners[key(uuid)] = label;
    return uuid;
}

// Decides whether a collection may make an object, and logs the decision: the call alone when
// admitted, with " -> null" when refused, with " -> throw" before the exception. A kind listed for
// both throws, as that is tested first.
bool admitCreate(const Context& ctx, Collection kind, const std::string& call) {
    if (ctx.config().throwOnCreate.count(kind) != 0) {
        ctx.note(call + " -> throw");
        throw std::runtime_error("createAt failed (told to)");
    }
    if (ctx.config().refuse.count(kind) != 0) {
        ctx.note(call + " -> null");
        return false;
    }
    ctx.note(call);
    return true;
}

}  // namespace detail

// Objects at any depth log through their manager, which keeps one list in the order of the calls.
// Using such an object after the manager's last release is thereby recorded as misuse too.
void Context::note(const std::string& entry) const { m_mgr->note(entry); }

FakeBasicData::FakeBasicData(const Context& ctx, std::string label)
    : m_ctx(ctx), m_label(std::move(label)), m_uuid(detail::newUuid(m_label)) {}

void FakeBasicData::setName(const char* inName) {
    m_ctx.note(m_label + ".setName(" + text(inName) + ")");
    m_name = text(inName);
}

void FakeProperty::setDiffuse(const TLmxColor<unsigned char>& inColor) {
    m_ctx.note(label() + ".setDiffuse(" + color(inColor) + ")");
    diffuse = inColor;
}

void FakeProperty::setTransparency(const TLmxColor<unsigned char>& inColor) {
    m_ctx.note(label() + ".setTransparency(" + color(inColor) + ")");
    transparency = inColor;
}

bool FakeProperty::copyFrom(const ILmxProperty& inOther) {
    // Only the fake's own properties have the fields copied below. Another implementation of the
    // interface gives a null pointer here; the call is logged with "<foreign>" and fails, leaving
    // this property unchanged.
    const auto* other = dynamic_cast<const FakeProperty*>(&inOther);
    m_ctx.note(label() + ".copyFrom(" + (other != nullptr ? other->label() : std::string("<foreign>")) + ")");
    if (other == nullptr) return false;
    // Goes through setName(), so the log gets a second entry for the name, while the two colours
    // are assigned with no entry of their own. A source without a name leaves the present name.
    // The uuid is not copied.
    if (other->name()) m_basic.setName(other->name()->c_str());
    diffuse = other->diffuse;
    transparency = other->transparency;
    return true;
}

FakeDefinition::FakeDefinition(const Context& ctx, std::string label)
    : FakeObjectBase(ctx, label), properties(ctx, Collection::DefinitionProperties, label + ".properties") {}

TLmxObjectMgr<ILmxProperty>* FakeDefinition::getPropertyMgr() {
    // Logged before the setting is looked at, so a request answered with null is in the log as
    // well.
    m_ctx.note(label() + ".getPropertyMgr()");
    if (m_ctx.config().nullCollections.count(Collection::DefinitionProperties) != 0) return nullptr;
    return &properties;
}

// label is copied for properties and moved into m_label last. If m_label were declared ahead of
// properties in the class, properties would be built from an emptied string.
FakeComponent::FakeComponent(const Context& ctx, std::string label)
    : properties(ctx, Collection::ComponentProperties, label + ".properties"), m_ctx(ctx), m_label(std::move(label)) {}

void FakeComponent::setDefinition(const CLmxUUID& inDefinition) {
    // The log shows the label of the definition when the fake made it, so a test can tell which
    // one was linked. The uuid is stored without checking that such a definition exists.
    m_ctx.note(m_label + ".setDefinition(" + uuidText(inDefinition) + ")");
    m_definition = inDefinition;
}

TLmxObjectMgr<ILmxProperty>* FakeComponent::getPropertyMgr() {
    m_ctx.note(m_label + ".getPropertyMgr()");
    if (m_ctx.config().nullCollections.count(Collection::ComponentProperties) != 0) return nullptr;
    return &properties;
}

FakeInstance::FakeInstance(const Context& ctx, std::string label)
    : FakeObjectBase(ctx, label), component(ctx, label + ".component") {}

void FakeInstance::setObjectName(const char* inName) {
    m_ctx.note(label() + ".setObjectName(" + text(inName) + ")");
    objectName = text(inName);
}

ILmxInternalComponentInstance* FakeInstance::getInternalComponentInstance() {
    m_ctx.note(label() + ".getInternalComponentInstance()");
    if (m_ctx.config().nullComponent) return nullptr;
    return &component;
}

void FakeInstance::setLayer(const CLmxUUID& inLayer) {
    m_ctx.note(label() + ".setLayer(" + uuidText(inLayer) + ")");
    layer = inLayer;
}

void FakeTime::setHour(int inHour) {
    // Stored as given, with no range check, here and in the setters of time and place that follow;
    // a test sees exactly what the caller passed.
    m_ctx.note(m_label + ".setHour(" + std::to_string(inHour) + ")");
    hour = inHour;
}

void FakeTime::setMinute(int inMinute) {
    m_ctx.note(m_label + ".setMinute(" + std::to_string(inMinute) + ")");
    minute = inMinute;
}

void FakePlace::setLongitude(int inMinutes) {
    m_ctx.note(m_label + ".setLongitude(" + std::to_string(inMinutes) + ")");
    longitude = inMinutes;
}

void FakePlace::setLatitude(int inMinutes) {
    m_ctx.note(m_label + ".setLatitude(" + std::to_string(inMinutes) + ")");
    latitude = inMinutes;
}

void FakePlace::setTimeZone(int inMinutes) {
    m_ctx.note(m_label + ".setTimeZone(" + std::to_string(inMinutes) + ")");
    timeZone = inMinutes;
}

FakeHeliodon::FakeHeliodon(const Context& ctx, std::string label)
    : FakeObjectBase(ctx, label), time(ctx, label + ".time"), place(ctx, label + ".place") {}

FakeViewInfo::FakeViewInfo(const Context& ctx, std::string label)
    : layers(ctx, Collection::ViewLayers, label + ".layers"), m_ctx(ctx), m_label(std::move(label)) {}

void FakeViewInfo::setHeliodonName(const char* inName) {
    m_ctx.note(m_label + ".setHeliodonName(" + text(inName) + ")");
    heliodonName = text(inName);
}

TLmxObjectMgr<CLmxUUID>* FakeViewInfo::getLayerUUIDMgr() {
    m_ctx.note(m_label + ".getLayerUUIDMgr()");
    if (m_ctx.config().nullCollections.count(Collection::ViewLayers) != 0) return nullptr;
    return &layers;
}

FakeCamera::FakeCamera(const Context& ctx, std::string label)
    : FakeObjectBase(ctx, label), viewInfo(ctx, label + ".viewInfo") {}

ILmxViewInfo* FakeCamera::getViewInfo() {
    m_ctx.note(label() + ".getViewInfo()");
    // The same setting governs cameras and parallel views, so both answer null together.
    if (m_ctx.config().nullViewInfo) return nullptr;
    return &viewInfo;
}

void FakeCamera::setPosition(const CLmxPoint& inPosition) {
    m_ctx.note(label() + ".setPosition(" + point(inPosition) + ")");
    position = inPosition;
}

void FakeCamera::setTarget(const CLmxPoint& inTarget) {
    m_ctx.note(label() + ".setTarget(" + point(inTarget) + ")");
    target = inTarget;
}

void FakeCamera::makeCurrent() {
    m_ctx.note(label() + ".makeCurrent()");
    // Other cameras keep their flag, so after several calls the log tells which came last.
    current = true;
}

void FakeCamera::setRoll(double inRoll) {
    m_ctx.note(label() + ".setRoll(" + number(inRoll) + ")");
    roll = inRoll;
}

void FakeCamera::setFocal(double inFocal) {
    m_ctx.note(label() + ".setFocal(" + number(inFocal) + ")");
    focal = inFocal;
}

FakeParallelView::FakeParallelView(const Context& ctx, std::string label)
    : FakeObjectBase(ctx, label), viewInfo(ctx, label + ".viewInfo") {}

ILmxViewInfo* FakeParallelView::getViewInfo() {
    m_ctx.note(label() + ".getViewInfo()");
    if (m_ctx.config().nullViewInfo) return nullptr;
    return &viewInfo;
}

void FakeParallelView::setViewType(int inViewType) {
    m_ctx.note(label() + ".setViewType(" + std::to_string(inViewType) + ")");
    viewType = inViewType;
}

void FakeParallelView::setCurrent(int inCurrent) {
    m_ctx.note(label() + ".setCurrent(" + std::to_string(inCurrent) + ")");
    current = inCurrent;
}

void FakeParallelView::setSize(double inSize) {
    m_ctx.note(label() + ".setSize(" + number(inSize) + ")");
    size = inSize;
}

void FakeParallelView::setPosition(const CLmxPoint& inPosition) {
    m_ctx.note(label() + ".setPosition(" + point(inPosition) + ")");
    position = inPosition;
}

void FakeParallelView::setTarget(const CLmxPoint& inTarget) {
    m_ctx.note(label() + ".setTarget(" + point(inTarget) + ")");
    target = inTarget;
}

FakePolygon::FakePolygon(const Context& ctx, std::string label)
    : corners(ctx, Collection::Corners, label + ".corners"), m_ctx(ctx), m_label(std::move(label)) {}

void FakePolygon::setMaterialIndex(int inMaterialIndex) {
    m_ctx.note(m_label + ".setMaterialIndex(" + std::to_string(inMaterialIndex) + ")");
    materialIndex = inMaterialIndex;
    // Tells a material index that was set from one left at its initial value, even when the two
    // numbers are equal.
    materialSet = true;
}

TLmxObjectMgr<CLmxVertex>* FakePolygon::getVertexMgr() {
    // Unlike the other getters this one logs nothing, so the log of a pull has no entry for it. A
    // writer can be given null here and has to cope with that inside getPolygon().
    if (m_ctx.config().nullCollections.count(Collection::Corners) != 0) return nullptr;
    return &corners;
}

FakeMgr::FakeMgr(int serial)
    : definitions(Context(this), Collection::Definitions, "definitions"),
      instances(Context(this), Collection::Instances, "instances"),
      layers(Context(this), Collection::Layers, "layers"),
      cameras(Context(this), Collection::Cameras, "cameras"),
      parallelViews(Context(this), Collection::ParallelViews, "parallelViews"),
      heliodons(Context(this), Collection::Heliodons, "heliodons"),
      properties(Context(this), Collection::ManagerProperties, "properties"),
      m_serial(serial) {
    // What a new document holds, made without consulting refusals.
    const Config saved = config();
    // The settings are meant for the code under test. Left in place, they could refuse or throw on
    // the objects the document starts with; the saved copy puts them back afterwards.
    config().refuse.clear();
    config().throwOnCreate.clear();
    for (int i = 0; i < saved.defaultHeliodons; ++i) heliodons.createAt(-1);
    for (int i = 0; i < saved.defaultManagerProperties; ++i) properties.createAt(-1);
    config() = saved;
    // Drops the entries made by the objects created above, so a test's log starts with the first
    // call from outside.
    m_log.clear();
}

LmxResult FakeMgr::QueryInterface(const LmxIID&, void** outObject) {
    note("QueryInterface()");
    // With a place for the answer, that place is set to null and the interface is refused; the
    // reference count does not change in either case.
    if (outObject == nullptr) return kLmxPointer;
    *outObject = nullptr;
    return kLmxNoInterface;
}

uint32_t FakeMgr::AddRef() {
    note("AddRef() -> " + std::to_string(m_refs + 1));
    return ++m_refs;
}

uint32_t FakeMgr::Release() {
    // Noted while the old count still holds: the release from 1 to 0 logs "Release() -> 0" and is
    // not misuse, but a call after it is. Nothing is deleted at zero, as the registry owns the
    // manager.
    note("Release() -> " + std::to_string(m_refs - 1));
    return --m_refs;
}

void FakeMgr::note(const std::string& entry) {
    // Misuse is recorded and the call goes on, so a test finds it through misuse() and the log
    // stays complete.
    if (m_refs == 0) registry().misuse.push_back("manager " + std::to_string(m_serial) + " used after release: " + entry);
    m_log.push_back(entry);
}

std::string FakeMgr::nameOf(const CLmxUUID& uuid) const { return uuidText(uuid); }

// This and the getters after it log the request, then answer null if the settings name that
// collection. The pointer leads to a member of the manager, is not counted as a reference, and
// ends with the manager.
TLmxObjectMgr<ILmxCamera>* FakeMgr::getCameraMgr() {
    note("getCameraMgr()");
    return config().nullCollections.count(Collection::Cameras) != 0 ? nullptr : &cameras;
}

TLmxObjectMgr<ILmxProperty>* FakeMgr::getPropertyMgr() {
    note("getPropertyMgr()");
    return config().nullCollections.count(Collection::ManagerProperties) != 0 ? nullptr : &properties;
}

TLmxObjectMgr<ILmxParallelView>* FakeMgr::getParallelViewMgr() {
    note("getParallelViewMgr()");
    return config().nullCollections.count(Collection::ParallelViews) != 0 ? nullptr : &parallelViews;
}

TLmxObjectMgr<ILmxHeliodon>* FakeMgr::getHeliodonMgr() {
    note("getHeliodonMgr()");
    return config().nullCollections.count(Collection::Heliodons) != 0 ? nullptr : &heliodons;
}

TLmxObjectMgr<ILmxObjectInstance>* FakeMgr::getObjectInstanceMgr() {
    note("getObjectInstanceMgr()");
    return config().nullCollections.count(Collection::Instances) != 0 ? nullptr : &instances;
}

TLmxObjectMgr<ILmxLayer>* FakeMgr::getLayerMgr() {
    note("getLayerMgr()");
    return config().nullCollections.count(Collection::Layers) != 0 ? nullptr : &layers;
}

TLmxObjectMgr<ILmxLmxObjectDefinition>* FakeMgr::getObjectDefinitionMgr() {
    note("getObjectDefinitionMgr()");
    return config().nullCollections.count(Collection::Definitions) != 0 ? nullptr : &definitions;
}

// Reads one definition's geometry through a writer, points before polygons, logging each request
// with its result. False means the writer was missing or a request failed; what was read up to
// then stays in the definition.
bool FakeMgr::pull(FakeDefinition& definition, ILmxExtStorageWriter& storage) {
    ILmxExtStorageWriter::IWriter* writer = storage.createGeometryWriter(definition.uuid());
    note("createGeometryWriter(" + uuidText(definition.uuid()) + ") -> " + (writer != nullptr ? "writer" : "null"));
    if (writer == nullptr) return false;
    // Made only once the writer is known not to be null, since the guard's destructor calls it
    // without a test.
    WriterGuard guard(*this, writer);

    // A document may be written more than once; without this the geometry of a second pull would
    // be added to the first.
    definition.points.clear();
    definition.polygons.clear();
    definition.pulledPointCount = writer->getNbPoints();
    note("getNbPoints() -> " + std::to_string(definition.pulledPointCount));
    // This value reports a failure and is not a number of points, so it must be caught before the
    // loop uses it as a limit. The polygon count below is treated alike.
    if (definition.pulledPointCount == KrLmx::kLmxFailedCount) return false;
    for (unsigned i = 0; i < definition.pulledPointCount; ++i) {
        CLmxPoint p;
        const bool ok = writer->getPoint(&p, i);
        note("getPoint(" + std::to_string(i) + ") -> " + (ok ? "true" : "false"));
        if (!ok) return false;
        definition.points.push_back(p);
    }

    definition.pulledPolygonCount = writer->getNbPolygons();
    note("getNbPolygons() -> " + std::to_string(definition.pulledPolygonCount));
    if (definition.pulledPolygonCount == KrLmx::kLmxFailedCount) return false;
    for (unsigned i = 0; i < definition.pulledPolygonCount; ++i) {
        // Lives for one turn of the loop, so a writer must not keep the pointer it gets. What it
        // filled in is copied to a PulledPolygon below.
        FakePolygon polygon(Context(this), definition.label() + ".polygons[" + std::to_string(i) + "]");
        const bool ok = writer->getPolygon(&polygon, i);
        note("getPolygon(" + std::to_string(i) + ") -> " + (ok ? "true" : "false"));
        if (!ok) return false;
        PulledPolygon pulled;
        pulled.materialIndex = polygon.materialIndex;
        pulled.materialSet = polygon.materialSet;
        for (int k = 0; k < polygon.corners.size(); ++k) pulled.corners.push_back(polygon.corners.at(k));
        definition.polygons.push_back(std::move(pulled));
    }
    return true;
}

// Turns what was last pulled into plain text, in the order of the definitions. A triangle with
// material 2 on points 0, 1 and 2 becomes the line "material 2 corners 0 1 2".
std::string FakeMgr::serialise() const {
    std::string out = "LMXFAKE document " + std::to_string(m_serial) + "\n";
    for (int d = 0; d < definitions.size(); ++d) {
        const FakeDefinition& definition = definitions.at(d);
        out += "definition " + definition.label() + " points " + std::to_string(definition.points.size()) + "\n";
        for (const CLmxPoint& p : definition.points) out += point(p) + "\n";
        out += "polygons " + std::to_string(definition.polygons.size()) + "\n";
        for (const PulledPolygon& polygon : definition.polygons) {
            out += "material " + std::to_string(polygon.materialIndex) + " corners";
            // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on " " + std::string.
            for (const CLmxVertex& corner : polygon.corners) {
                out += ' ';
                out += std::to_string(corner.getIndex());
            }
            out += "\n";
        }
    }
    return out;
}

// Pulls the geometry of the definitions first, then writes the text, then the padding, and last
// gives the outcome the settings ask for. inStream must not be null, nor inStorage once there is a
// definition.
bool FakeMgr::writeDocument(ILmxWriteStream* inStream, ILmxExtStorageWriter* inStorage) {
    note("writeDocument()");
    ++m_writeCalls;
    m_written.clear();
    for (int d = 0; d < definitions.size(); ++d) {
        // Pulling is finished before the first byte is written, so a failed pull leaves the stream
        // untouched and m_written empty.
        if (!pull(definitions.at(d), *inStorage)) {
            note("writeDocument -> false");
            return false;
        }
    }

    m_written = serialise();
    // Header and body in separate writes, as a real writer does.
    const size_t half = m_written.size() / 2;
    // An odd size puts the extra byte in the second write: 101 bytes go as 50 and 51.
    inStream->write(m_written.data(), half);
    inStream->write(m_written.data() + half, m_written.size() - half);
    if (config().paddingBytes != 0) {
        const std::string piece(64 * 1024, '#');
        // Sent in pieces of 65536 bytes, the last one shorter: 150000 bytes go as 65536, 65536 and
        // 18928. They are added to m_written too, so it matches what was handed to the stream.
        for (size_t left = config().paddingBytes; left != 0;) {
            const size_t n = left < piece.size() ? left : piece.size();
            inStream->write(piece.data(), n);
            m_written.append(piece.data(), n);
            left -= n;
        }
    }

    // Reached after the bytes have gone out, so with ReturnFalse or Throw the caller is left with
    // a full stream from a write that failed.
    switch (config().writeOutcome) {
        case WriteOutcome::Succeed:
            note("writeDocument -> true");
            return true;
        case WriteOutcome::ReturnFalse:
            note("writeDocument -> false");
            return false;
        case WriteOutcome::Throw:
            note("writeDocument -> throw");
            throw std::runtime_error("writeDocument failed (told to)");
    }
    // Reached only with a setting that is none of the three outcomes; it counts as a failure.
    return false;
}

}  // namespace LmxFake

namespace KrLmx {

// The library's factory, as the fake provides it.
void newLmxMgr(ILmxMgr** outMgr, EVersionLMX inVersion, ILmxFeedback* inFeedback) {
    LmxFake::Registry& r = LmxFake::registry();
    // Read before *outMgr is changed, and with outMgr tested first, so a null outMgr is recorded
    // as false and not dereferenced.
    const bool outWasNull = outMgr != nullptr && *outMgr == nullptr;
    const bool make = outMgr != nullptr && !r.config.noManager;
    // Recorded whether or not a manager is made, so refused calls can be examined too. When
    // refused, *outMgr keeps the value the caller gave it.
    r.factoryCalls.push_back({static_cast<int32_t>(inVersion), inFeedback, outWasNull, make});
    if (!make) return;
    // The serial is the manager's place in the list counted from 1, so it starts again at 1 after
    // reset().
    r.managers.push_back(std::make_unique<LmxFake::FakeMgr>(static_cast<int>(r.managers.size()) + 1));
    *outMgr = r.managers.back().get();
}

}  // namespace KrLmx
