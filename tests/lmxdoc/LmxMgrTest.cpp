// The in-memory document: factory, reference counting, collections and what each object stores.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "LmxDocumentReader.h"
#include "LmxInterfaceIds.h"
#include "LmxDocTestSupport.h"

namespace KrLmx {
namespace {

using test::newManager;

// Shows what inMgr holds by way of the written bytes, so a test that uses it depends on the writer
// and the reader too. The geometry passed is empty. The check on the bytes is not fatal: reading
// goes ahead even after it fails.
doc::Document writtenAndRead(ILmxMgr& inMgr) {
    const auto bytes = test::writtenBytes(inMgr, {});
    EXPECT_FALSE(bytes.empty());
    return doc::readDocument(bytes);
}

TEST(LmxFactory, Version50GivesOneReferenceOtherVersionsAndNullOutGiveNone) {
    ILmxMgr* mgr = nullptr;
    newLmxMgr(&mgr, eVersionLMX50, nullptr);
    ASSERT_NE(mgr, nullptr);
    // The factory already gave one reference, so AddRef answers 2; both calls answer the count
    // after the change.
    EXPECT_EQ(mgr->AddRef(), 2u);
    EXPECT_EQ(mgr->Release(), 1u);
    EXPECT_EQ(mgr->Release(), 0u);  // deleted here; the sanitizers see a leak or a double free

    // 49 and 51 are the direct neighbours of the accepted 50, so a range test in place of an exact
    // one would show up here.
    for (int version : {0, 49, 51, 65, -1}) {
        ILmxMgr* none = nullptr;
        newLmxMgr(&none, static_cast<EVersionLMX>(version), nullptr);
        EXPECT_EQ(none, nullptr) << version;
    }
    newLmxMgr(nullptr, eVersionLMX50, nullptr);  // nothing to fill, nothing made
}

TEST(LmxFactory, QueryInterfaceAnswersIUnknownAndILmxMgrWithAReference) {
    auto mgr = newManager();
    ILmxMgr* raw = mgr;
    void* out = nullptr;

    ASSERT_EQ(raw->QueryInterface(kIID_ILmxMgr, &out), kLmxOk);
    EXPECT_EQ(out, static_cast<void*>(raw));
    ASSERT_EQ(raw->QueryInterface(kIID_IUnknown, &out), kLmxOk);
    EXPECT_EQ(out, static_cast<void*>(static_cast<IUnknown*>(raw)));
    // mgr held one reference and the two successful queries added one each, which makes 3; the two
    // releases bring it to 2 and then to 1, leaving mgr's own.
    EXPECT_EQ(raw->Release(), 2u);
    EXPECT_EQ(raw->Release(), 1u);

    LmxIID other = kIID_ILmxMgr;
    // One flipped bit in the last byte gives an identifier that differs nowhere else, so a
    // comparison that stops early would wrongly accept it.
    other.data4[7] ^= 1;
    // out starts non-null, so finding null afterwards proves that the failed query cleared it.
    out = raw;
    EXPECT_EQ(raw->QueryInterface(other, &out), kLmxNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(raw->QueryInterface(kIID_ILmxMgr, nullptr), kLmxPointer);
    EXPECT_EQ(raw->AddRef(), 2u);  // still exactly one reference held by mgr
    raw->Release();
}

TEST(LmxDocument, NewDocumentHoldsOneDefaultHeliodonAndOneDefaultProperty) {
    auto mgr = newManager();
    EXPECT_EQ(mgr->getHeliodonMgr()->getCount(), 1);
    EXPECT_EQ(mgr->getPropertyMgr()->getCount(), 1);
    for (auto count : {mgr->getLayerMgr()->getCount(), mgr->getObjectDefinitionMgr()->getCount(),
                       mgr->getObjectInstanceMgr()->getCount(), mgr->getCameraMgr()->getCount(),
                       mgr->getParallelViewMgr()->getCount()}) {
        EXPECT_EQ(count, 0);
    }
    ILmxLmxObjectDefinition* definition = mgr->getObjectDefinitionMgr()->createAt(-1);
    ASSERT_NE(definition, nullptr);
    // The default property belongs to the document's own collection; a definition's collection
    // starts empty.
    EXPECT_EQ(definition->getPropertyMgr()->getCount(), 0);

    const doc::Document read = writtenAndRead(*static_cast<ILmxMgr*>(mgr));
    ASSERT_EQ(read.heliodons.size(), 1u);
    const doc::Heliodon& h = read.heliodons[0];
    EXPECT_EQ(h.name, "Default");
    EXPECT_EQ(h.longitude, 0);
    EXPECT_EQ(h.latitude, 0);
    EXPECT_EQ(h.timeZone, 0);
    EXPECT_EQ(h.hour, 12);
    EXPECT_EQ(h.minute, 0);
    ASSERT_EQ(read.properties.size(), 1u);
    EXPECT_EQ(read.properties[0].name, "Default");
    EXPECT_EQ(read.properties[0].diffuse, doc::Color(128, 128, 128, 0));
    EXPECT_FALSE(read.properties[0].transparency);
}

TEST(LmxDocument, CollectionsAppendInsertRemoveAndAnswerNullOutOfRange) {
    auto mgr = newManager();
    TLmxObjectMgr<ILmxLayer>* layers = mgr->getLayerMgr();
    ILmxLayer* a = layers->createAt(-1);
    ILmxLayer* c = layers->createAt(-1);
    // createAt inserts in front of the element now at that index: a, c becomes a, b, c, and the
    // next call at 0 gives first, a, b, c.
    ILmxLayer* b = layers->createAt(1);
    ILmxLayer* first = layers->createAt(0);
    ASSERT_EQ(layers->getCount(), 4);
    EXPECT_EQ(layers->getAt(0), first);
    EXPECT_EQ(layers->getAt(1), a);
    EXPECT_EQ(layers->getAt(2), b);
    EXPECT_EQ(layers->getAt(3), c);
    for (int bad : {-1, 4, 100, -100}) EXPECT_EQ(layers->getAt(bad), nullptr) << bad;
    // createAt takes -1 as "append", while getAt treats it as out of range. With four elements, 5
    // lies beyond the end, and -2 has no such special meaning.
    for (int bad : {5, -2}) EXPECT_EQ(layers->createAt(bad), nullptr) << bad;

    layers->removeAt(0);
    layers->removeAt(7);   // out of range: nothing happens
    layers->removeAt(-1);
    ASSERT_EQ(layers->getCount(), 3);
    EXPECT_EQ(layers->getAt(0), a);
    EXPECT_EQ(layers->getAt(2), c);

    // The same rules for plain values.
    TLmxObjectMgr<CLmxUUID>* ids = mgr->getCameraMgr()->createAt(-1)->getViewInfo()->getLayerUUIDMgr();
    *ids->createAt(-1) = a->getBasicData()->getUUID();
    *ids->createAt(0) = c->getBasicData()->getUUID();
    EXPECT_EQ(ids->createAt(3), nullptr);
    ASSERT_EQ(ids->getCount(), 2);
    EXPECT_EQ(*ids->getAt(0), c->getBasicData()->getUUID());
    EXPECT_EQ(ids->getAt(2), nullptr);
    // The list holds c, a at this point, so removing the front one moves a from index 1 to index
    // 0.
    ids->removeAt(0);
    EXPECT_EQ(*ids->getAt(0), a->getBasicData()->getUUID());
}

// Identifiers must differ across kinds of object and across managers, because one set collects
// those of two documents. The loop adds 500 * 4 of them and the two heliodons bring the total to
// 2002.
TEST(LmxDocument, IdentifiersAreUniqueAndNeverNull) {
    auto mgr = newManager();
    auto other = newManager();
    std::set<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> seen;
    const auto add = [&](const ILmxBasic* inObject) {
        const CLmxUUID& id = inObject->getBasicData()->getUUID();
        EXPECT_FALSE(id.IsNULL());
        // emplace answers false in second when the key is already there, so a duplicate is
        // reported at the object that repeats it. The four words go into a tuple because the set
        // needs an ordering.
        EXPECT_TRUE(seen.emplace(id.m_words[0], id.m_words[1], id.m_words[2], id.m_words[3]).second);
    };
    for (int i = 0; i < 500; ++i) {
        add(mgr->getLayerMgr()->createAt(-1));
        add(mgr->getPropertyMgr()->createAt(-1));
        add(mgr->getObjectInstanceMgr()->createAt(-1));
        add(other->getLayerMgr()->createAt(-1));
    }
    // These heliodons come with a new document and not from a createAt call here; a fixed
    // identifier for them would collide between the two managers.
    add(mgr->getHeliodonMgr()->getAt(0));
    add(other->getHeliodonMgr()->getAt(0));
}

TEST(LmxDocument, InstanceComponentIsItsOwnAndTheSameEachCall) {
    auto mgr = newManager();
    ILmxObjectInstance* first = mgr->getObjectInstanceMgr()->createAt(-1);
    ILmxObjectInstance* second = mgr->getObjectInstanceMgr()->createAt(-1);
    ILmxInternalComponentInstance* component = first->getInternalComponentInstance();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(first->getInternalComponentInstance(), component);
    EXPECT_NE(second->getInternalComponentInstance(), component);
    ASSERT_NE(component->getPropertyMgr(), nullptr);
    // Each instance has its own component with its own property collection, so materials added to
    // one do not appear in another.
    EXPECT_NE(component->getPropertyMgr(), second->getInternalComponentInstance()->getPropertyMgr());
    EXPECT_EQ(component->getPropertyMgr()->getCount(), 0);

    EXPECT_TRUE(component->getDefinition().IsNULL());
    CLmxUUID id;
    id.m_words[2] = 9;
    // The setter takes an identifier that names no object in the document. Such a reference is
    // refused later, when writeDocument checks it.
    component->setDefinition(id);
    EXPECT_EQ(component->getDefinition(), id);
}

TEST(LmxDocument, CopyFromTakesValuesNotTheIdentifier) {
    auto mgr = newManager();
    TLmxObjectMgr<ILmxProperty>* props = mgr->getPropertyMgr();
    ILmxProperty* source = props->createAt(-1);
    source->getBasicData()->setName("Stone");
    source->setDiffuse(TLmxColor<unsigned char>(1, 2, 3, 4));
    ILmxProperty* target = props->createAt(-1);
    // The target gets a value that the source lacks, so the copy has to clear it; copying just the
    // set values would leave 9, 9, 9, 9 behind.
    target->setTransparency(TLmxColor<unsigned char>(9, 9, 9, 9));
    const CLmxUUID targetId = target->getBasicData()->getUUID();

    EXPECT_TRUE(target->copyFrom(*source));
    EXPECT_EQ(target->getBasicData()->getUUID(), targetId);

    const doc::Document read = writtenAndRead(*static_cast<ILmxMgr*>(mgr));
    // The new document's default property is at index 0, the source at 1 and the target at 2.
    ASSERT_EQ(read.properties.size(), 3u);
    const doc::Property& copy = read.properties[2];
    EXPECT_EQ(copy.uuid, targetId);
    EXPECT_EQ(copy.name, "Stone");
    EXPECT_EQ(copy.diffuse, doc::Color(1, 2, 3, 4));
    EXPECT_FALSE(copy.transparency);  // unset in the source, so unset in the copy
    // Copying an object onto itself must succeed too.
    EXPECT_TRUE(target->copyFrom(*target));
}

TEST(LmxDocument, TextsAreStoredAsWellFormedUtf8) {
    struct Case {
        const char* given;
        const char* stored;
    };
    // Each ill-formed part becomes one U+FFFD, the bytes EF BF BD. E2 82 is the start of a
    // possible sequence and counts as one part. In ED A0 80 the second byte may not follow ED, so
    // each of the three bytes is replaced by itself; F4 90 80 80 gives four marks for the same
    // reason.
    const Case cases[] = {
        {"", ""},
        {"Revit \xE2\x82\xAC \xF0\x9F\x98\x80", "Revit \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\x80z", "a\xEF\xBF\xBDz"},                           // lone continuation byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},               // overlong: two subparts
        {"\xE2\x82", "\xEF\xBF\xBD"},                           // truncated sequence: one subpart
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
        {"x\xFFy\xFE", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        auto mgr = newManager();
        // The same text goes in through three different setters, so each of them has to do the
        // replacement.
        mgr->getLayerMgr()->createAt(-1)->getBasicData()->setName(c.given);
        ILmxObjectInstance* instance = mgr->getObjectInstanceMgr()->createAt(-1);
        instance->setObjectName(c.given);
        // The view's heliodon name is free text: the document is written although no heliodon has
        // this name, unlike a layer identifier, which must name an existing layer.
        mgr->getCameraMgr()->createAt(-1)->getViewInfo()->setHeliodonName(c.given);
        const doc::Document read = writtenAndRead(*static_cast<ILmxMgr*>(mgr));
        EXPECT_EQ(read.layers[0].name, c.stored) << c.given;
        EXPECT_EQ(read.instances[0].objectName, c.stored) << c.given;
        EXPECT_EQ(read.cameras[0].viewInfo.heliodonName, c.stored) << c.given;
    }

    auto mgr = newManager();
    ILmxLayer* layer = mgr->getLayerMgr()->createAt(-1);
    // A name is set first, so that the null below has to clear it. An empty text is different: it
    // is stored as a present, empty value, as the first case above shows.
    layer->getBasicData()->setName("gone");
    layer->getBasicData()->setName(nullptr);  // a null text leaves the value unset
    EXPECT_FALSE(writtenAndRead(*static_cast<ILmxMgr*>(mgr)).layers[0].name);
}

}  // namespace
}  // namespace KrLmx
