// The manager's smart pointer keeps the reference count exact, and ILmxMgr::newLmxMgr fills it
// from the library's factory.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "ILmxMgr.h"
#include "TLmxComPtr.h"
#include "FakeLmxDoc.h"

using KrLmx::TLmxComPtr;

namespace {

// The pointer under test holds this interface rather than the concrete class. The destructor is
// protected and not virtual, so nothing can delete an object through the interface; its lifetime
// hangs on Release alone.
class ICounted : public KrLmx::IUnknown {
public:
    virtual int value() const = 0;

protected:
    ~ICounted() = default;
};

// Lives on the test's stack, so Release only counts down and deletes nothing. That lets a test
// read refs after the last pointer is gone and expect exactly 0.
class Counted final : public ICounted {
public:
    explicit Counted(int value) : m_value(value) {}
    KrLmx::LmxResult QueryInterface(const KrLmx::LmxIID&, void**) override { return KrLmx::kLmxNoInterface; }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    int value() const override { return m_value; }

    uint32_t refs = 1;  // the reference a factory hands out

private:
    int m_value;
};

/** A smart pointer holding the one reference of object, as a factory leaves it. */
TLmxComPtr<ICounted> adopt(Counted& object) {
    // The holder must be empty here, since GetPointerAdress throws on a filled one. Writing
    // through the slot skips AddRef, so the count stays at the 1 that object started with.
    TLmxComPtr<ICounted> ptr;
    *ptr.GetPointerAdress() = &object;
    return ptr;
}

// Runs f and gives the text of its std::runtime_error. An exception of another type passes through
// and fails the calling test.
template <typename F>
std::string thrownText(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

}  // namespace

TEST(TLmxComPtr, EmptyHolderConvertsToNullAndFalse) {
    TLmxComPtr<ICounted> ptr;
    EXPECT_FALSE(ptr);
    EXPECT_EQ(static_cast<ICounted*>(ptr), nullptr);
    // The arrow operator throws before value() is entered, so no call is made on a null object.
    EXPECT_EQ(thrownText([&] { ptr->value(); }), "TLmxComPtr::operator->() - Dereferencing NULL");
}

TEST(TLmxComPtr, FilledHolderReachesObjectWithoutTakingReferences) {
    Counted object(7);
    {
        TLmxComPtr<ICounted> ptr = adopt(object);
        EXPECT_TRUE(ptr);
        EXPECT_EQ(static_cast<ICounted*>(ptr), &object);
        EXPECT_EQ(ptr->value(), 7);
        EXPECT_EQ(TLmxComPtr<ICounted>::asIUnknown(ptr), static_cast<KrLmx::IUnknown*>(&object));
        EXPECT_EQ(object.refs, 1u);
        // Handing out the slot of a filled holder would let a caller overwrite the pointer and
        // lose its reference. The refusal must also leave the count at 1.
        EXPECT_EQ(thrownText([&] { ptr.GetPointerAdress(); }), "TLmxComPtr::GetPointerAdress() - Bad usage");
        EXPECT_EQ(object.refs, 1u);
    }
    EXPECT_EQ(object.refs, 0u);
}

// The count goes 1 on adoption, 2 after the copy constructor and 3 after the assignment. The inner
// scope then gives back two and the outer scope the last.
TEST(TLmxComPtr, CopiesAddOneReferenceAndEachReleasesOne) {
    Counted object(1);
    {
        TLmxComPtr<ICounted> first = adopt(object);
        {
            TLmxComPtr<ICounted> second(first);
            EXPECT_EQ(object.refs, 2u);
            TLmxComPtr<ICounted> third;
            third = second;
            EXPECT_EQ(object.refs, 3u);
            EXPECT_EQ(static_cast<ICounted*>(third), &object);
        }
        EXPECT_EQ(object.refs, 1u);
    }
    EXPECT_EQ(object.refs, 0u);
}

TEST(TLmxComPtr, AssignmentReleasesTheOldObjectAndSurvivesSelfAssignment) {
    Counted a(1);
    Counted b(2);
    {
        TLmxComPtr<ICounted> pa = adopt(a);
        TLmxComPtr<ICounted> pb = adopt(b);
        // Assignment gives up a's single reference (1 to 0) and adds one to b (1 to 2), as both
        // holders now share b.
        pa = pb;
        EXPECT_EQ(a.refs, 0u);
        EXPECT_EQ(b.refs, 2u);

        // A second name for the same holder, which makes the next line a self-assignment.
        // Afterwards b must still be held and counted twice, once each for pa and pb.
        TLmxComPtr<ICounted>& alias = pa;
        pa = alias;
        EXPECT_EQ(b.refs, 2u);
        EXPECT_EQ(pa->value(), 2);

        // Assigning an empty holder is the way to let go early: b drops from 2 to 1, the reference
        // pb still has.
        pa = TLmxComPtr<ICounted>();
        EXPECT_FALSE(pa);
        EXPECT_EQ(b.refs, 1u);
    }
    EXPECT_EQ(b.refs, 0u);
}

TEST(TLmxComPtr, MovesTransferTheReference) {
    Counted a(1);
    Counted b(2);
    {
        TLmxComPtr<ICounted> pa = adopt(a);
        TLmxComPtr<ICounted> moved(std::move(pa));
        EXPECT_EQ(a.refs, 1u);
        EXPECT_EQ(static_cast<ICounted*>(moved), &a);

        TLmxComPtr<ICounted> pb = adopt(b);
        // The target gives back a (1 to 0) and takes over b's reference without adding one. A move
        // that copied instead would show 2 for b.
        moved = std::move(pb);
        EXPECT_EQ(a.refs, 0u);
        EXPECT_EQ(b.refs, 1u);
    }
    EXPECT_EQ(b.refs, 0u);
}

class NewLmxMgr : public ::testing::Test {
protected:
    void SetUp() override { LmxFake::reset(); }
    void TearDown() override {
        // The misuse record is checked before the reset that prepares the fake for the next test.
        EXPECT_TRUE(LmxFake::misuse().empty());
        LmxFake::reset();
    }
};

TEST_F(NewLmxMgr, AsksTheFactoryForVersion50WithAnEmptySlot) {
    // Only the address of this int matters: it is a recognizable pointer to compare with the one
    // the factory received.
    int feedbackTag = 0;
    auto* feedback = reinterpret_cast<KrLmx::ILmxFeedback*>(&feedbackTag);
    {
        TLmxComPtr<KrLmx::ILmxMgr> mgr = KrLmx::ILmxMgr::newLmxMgr(feedback);
        ASSERT_TRUE(mgr);
        EXPECT_EQ(static_cast<KrLmx::ILmxMgr*>(mgr), &LmxFake::lastManager());
        EXPECT_EQ(LmxFake::lastManager().refCount(), 1u);
    }
    // Stops the test unless there was exactly one call, so that indexing element 0 below is valid.
    ASSERT_EQ(LmxFake::factoryCalls().size(), 1u);
    const LmxFake::FactoryCall& call = LmxFake::factoryCalls()[0];
    EXPECT_EQ(call.version, 50);
    EXPECT_EQ(call.feedback, feedback);
    EXPECT_TRUE(call.outWasNull);
    // The fake's manager can still be asked after its last reference went with the scope above.
    EXPECT_TRUE(LmxFake::lastManager().released());
}

TEST_F(NewLmxMgr, IsEmptyWhenTheLibraryMakesNone) {
    // The factory is still called once but yields no manager. The result is then an empty holder,
    // not an exception.
    LmxFake::config().noManager = true;
    TLmxComPtr<KrLmx::ILmxMgr> mgr = KrLmx::ILmxMgr::newLmxMgr(nullptr);
    EXPECT_FALSE(mgr);
    EXPECT_EQ(LmxFake::factoryCalls().size(), 1u);
    EXPECT_TRUE(LmxFake::managers().empty());
}
