// CLmxFileWriteStream on every platform: the target replaced only at finish(), left as it was
// otherwise, names outside ASCII, the open failures every platform numbers alike, and temporaries:
// those no one holds go at the next open, those of live writers stay.
#include "CLmxFileWriteStream.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "FileWriteStreamTesting.h"

using KrLmx::CLmxFileWriteStream;
using namespace LmxStreamTest;

TEST_F(FileWriteStream, ReplacesTheTargetOnlyAtFinish) {
    const std::string target = path("scene.lmx");
    writeBytes(target, "old document");
    {
        CLmxFileWriteStream stream(target.c_str());
        EXPECT_EQ(readBytes(target), "old document");  // not truncated by opening
        stream.write("new ", 4);
        stream.write("document", 8);
        EXPECT_EQ(readBytes(target), "old document");
        // The bytes written so far sit in a temporary in the target's own folder, which is why the
        // target can still be read unchanged above.
        EXPECT_TRUE(onlyATemporaryBeside("scene.lmx"));
        stream.finish();
        EXPECT_FALSE(stream.hasWriteFailed());
    }
    // Read after the stream's scope has ended, so this also shows that destroying a finished
    // stream leaves the new target in place.
    EXPECT_EQ(readBytes(target), "new document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

// Destroying a stream that was never finished abandons the export. Both cases matter: an existing
// target keeps its old bytes, and a target that did not exist is not created.
TEST_F(FileWriteStream, LeavesTheTargetAsItWasWithoutFinish) {
    const std::string existing = path("existing.lmx");
    writeBytes(existing, "old document");
    {
        CLmxFileWriteStream stream(existing.c_str());
        stream.write("partial", 7);
    }
    EXPECT_EQ(readBytes(existing), "old document");
    {
        CLmxFileWriteStream stream(path("new.lmx").c_str());
        stream.write("partial", 7);
    }
    EXPECT_EQ(names(), std::set<std::string>{"existing.lmx"});
}

TEST_F(FileWriteStream, AMissingFolderOrNameIsError2) {
    for (const std::string& name : {path("missing/scene.lmx"), std::string()})
        EXPECT_EQ(openFailure(name.c_str()), kOpenFailed + "2") << name;
    // A null name is a caller's mistake and has its own exception type. An empty name above counts
    // as a failed open with error 2, the number for a missing file or folder.
    EXPECT_THROW(CLmxFileWriteStream stream(nullptr), std::invalid_argument);
    EXPECT_TRUE(names().empty());
}

TEST_F(FileWriteStream, OpensNamesOutsideAsciiAndReplacesIllFormedBytes) {
    // Covers UTF-8 sequences of two, three and four bytes. The last one lies outside the basic
    // plane, so it needs a surrogate pair wherever names are UTF-16.
    const std::string unicodeName = "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.lmx";
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // would become part of it. The byte 0xff never occurs in well-formed UTF-8.
    const std::string illFormedName = "a\xff" "b.lmx";
    for (const std::string& name : {unicodeName, illFormedName}) {
        CLmxFileWriteStream stream(path(name).c_str());
        stream.write("x", 1);
        stream.finish();
    }
    // The bytes ef bf bd are U+FFFD in UTF-8, so one bad byte becomes one replacement character in
    // the stored name.
    EXPECT_EQ(names(), (std::set<std::string>{unicodeName, "a\xef\xbf\xbd" "b.lmx"}));
    EXPECT_EQ(readBytes(path(unicodeName)), "x");
}

TEST_F(FileWriteStream, WritesOfNoBytesKeepTheStreamWriting) {
    const std::string target = path("empty.lmx");
    writeBytes(target, "old document");
    CLmxFileWriteStream stream(target.c_str());
    stream.write("ignored", 0);
    // A null pointer is accepted as long as the length is 0, and it must not mark the stream as
    // failed.
    stream.write(nullptr, 0);
    EXPECT_FALSE(stream.hasWriteFailed());
    // Finishing without any bytes still replaces the target, so the old document gives way to an
    // empty file.
    stream.finish();
    EXPECT_TRUE(fs::exists(pathOf(target)));
    EXPECT_EQ(fs::file_size(pathOf(target)), 0u);
}

TEST_F(FileWriteStream, AFailedReplaceNamesTheTargetAndRemovesTheWrittenFile) {
    const std::string target = path("scene.lmx");
    CLmxFileWriteStream stream(target.c_str());
    stream.write("document", 8);
    // The target turns into a folder that holds something before the stream is done.
    fs::create_directory(pathOf(target));
    writeBytes(target + "/inside", "x");
    try {
        stream.finish();
        ADD_FAILURE() << "finish succeeded";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        // Searching backwards from position 0 can only match at the start, so 0 means the text
        // begins with this prefix. The system's own reason after it may differ by platform.
        EXPECT_EQ(text.rfind("CLmxFileWriteStream::finish - Unable to replace " + target + " by the written file - ", 0),
                  0u)
            << text;
    }
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
    EXPECT_TRUE(fs::is_directory(pathOf(target)));
    EXPECT_THROW(stream.finish(), std::runtime_error);  // once only
}

TEST_P(FileWriteStreamOfEachKind, AnOpenRemovesTheTemporariesNoOneHoldsAndNothingElse) {
    const std::string big(1 << 20, 'x');
    for (int i = 0; i < 3; ++i) writeBytes(path(temporaryName()), big);
    // Near misses of the pattern are someone else's, and so is a folder of the pattern.
    const std::string digits = "0123456789abcdef";
    // Each name misses the pattern by one detail: 15 digits instead of 16, upper-case digits, a
    // suffix after .tmp, a prefix before .lmx-, 17 digits, and no digits at all.
    const std::set<std::string> others = {".lmx-" + digits.substr(1) + ".tmp",
                                          ".lmx-0123456789ABCDEF.tmp",
                                          ".lmx-" + digits + ".tmp.bak",
                                          "x.lmx-" + digits + ".tmp",
                                          ".lmx-" + digits + "0.tmp",
                                          "scene.lmx.tmp"};
    for (const std::string& name : others) writeBytes(path(name), "user's");
    const std::string folderOfThePattern = temporaryName();
    fs::create_directory(pathOf(path(folderOfThePattern)));
    writeBytes(path(folderOfThePattern + "/inside"), "user's");

    std::set<std::string> expected = others;
    expected.insert(folderOfThePattern);
    // The folder is listed right after this open and before any write, so what has gone by then
    // was removed by the open and not by finish().
    CLmxFileWriteStream stream(path("scene.lmx").c_str());
    std::set<std::string> beside = names();
    // Erasing returns how many entries went, so 1 proves the name was still there. Whatever
    // remains in the set afterwards is unaccounted for.
    for (const std::string& name : expected) EXPECT_EQ(beside.erase(name), 1u) << name;
    // None is accepted too, so the test does not demand that the temporary be visible by name. The
    // exact comparison after finish() catches a leftover that slips through here.
    EXPECT_LE(beside.size(), 1u) << "only this export's own temporary may stand beside them";
    stream.write("document", 8);
    stream.finish();
    expected.insert("scene.lmx");
    EXPECT_EQ(names(), expected);
    for (const std::string& name : others) EXPECT_EQ(readBytes(path(name)), "user's") << name;
    EXPECT_EQ(readBytes(path(folderOfThePattern + "/inside")), "user's");
}

namespace {

// Carries data between the test and the hook, which is a plain function that receives only the
// temporary's path.
struct ReplacingMoment {
    std::string folder;
    std::string temporary;
    bool stillThere = false;
    bool otherExportDone = false;
};
ReplacingMoment g_moment;

/** At the moment the first writer replaces its target, a whole second export into its folder. */
void exportBesideTheReplacingWriter(const char* inTemporary) {
    // The export made here calls finish() as well and can reach this hook again. The flag is set
    // before that export starts, so the nesting stops after one level.
    if (g_moment.otherExportDone) return;
    g_moment.otherExportDone = true;
    g_moment.temporary = inTemporary;
    CLmxFileWriteStream other((g_moment.folder + "/other.lmx").c_str());
    other.write("other", 5);
    other.finish();
    // Looked up only after the other export has opened and finished, since its open is what clears
    // away leftovers.
    g_moment.stillThere = fs::exists(pathOf(inTemporary));
}

}  // namespace

// Two writers in one folder, whatever the order of their opens and finishes: neither takes the
// other's temporary for a leftover, while it is written or at the moment it replaces its target.
TEST_P(FileWriteStreamOfEachKind, TwoWritersInOneFolderKeepTheirTemporaries) {
    // Has to exist before the first stream opens, so that index 0 below is the first writer's
    // temporary.
    const CreatedTemporaries created;
    {
        CLmxFileWriteStream first(path("first.lmx").c_str());
        first.write("first ", 6);
        {
            CLmxFileWriteStream second(path("second.lmx").c_str());
            second.write("second", 6);
            second.finish();
        }
        // Fatal on a mismatch, because the next line indexes the list.
        ASSERT_EQ(created.paths().size(), 2u);
        EXPECT_TRUE(fs::exists(pathOf(created.paths()[0]))) << "the first writer's file went at the second's open";
        first.write("document", 8);
        // The test runs once for each kind, and a flag left set by the previous run would make the
        // hook skip its export.
        g_moment = ReplacingMoment{};
        g_moment.folder = folder();
        // Installed after the second writer is done, so the first writer's finish() is the one
        // that triggers it.
        LmxOs::OutputFile::setReplacingHookForTesting(exportBesideTheReplacingWriter);
        // An exception is caught here and recorded as a failure, so the hook is still removed on
        // the next line.
        EXPECT_NO_THROW(first.finish());
        LmxOs::OutputFile::setReplacingHookForTesting(nullptr);
    }
    EXPECT_TRUE(g_moment.otherExportDone);
    EXPECT_TRUE(g_moment.stillThere) << g_moment.temporary;
    EXPECT_EQ(readBytes(path("first.lmx")), "first document");
    EXPECT_EQ(readBytes(path("second.lmx")), "second");
    EXPECT_EQ(readBytes(path("other.lmx")), "other");
    EXPECT_EQ(names(), (std::set<std::string>{"first.lmx", "other.lmx", "second.lmx"}));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, FileWriteStreamOfEachKind, ::testing::ValuesIn(temporaryKinds()),
                         temporaryKindName);
