// The export sequence against the fake document library: its order, and that a failing export
// reports itself and leaves the file at the target exactly as it was, with nothing left beside it.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LmxExporter.h"
#include "TestFolder.h"
#include "FakeLmxDoc.h"

using LmxFake::Collection;
using LmxFake::WriteOutcome;
using LmxTest::readBytes;
using LmxTest::TestFolder;
using LmxTest::writeBytes;

namespace {

// The text stops just before the error number, so a test appends the number it expects. A missing
// folder gives kOpenFailed + "2".
const std::string kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
const std::string kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";
const std::string kPrevious = "the document of an earlier export\n";

class Export : public ::testing::Test {
protected:
    // Both triangles use the points (1,0,0) and (0,1,0), so six corners yield four vertices, which
    // is the count the log check in the first test relies on. The second triangle carries -1,
    // meaning no material, and the only non-zero height, so it covers both the material fallback
    // and the scaling of z.
    void SetUp() override {
        LmxFake::reset();
        exporter.AddMaterial("Brick", 0.5, 0.25, 0.125, 0.0);
        exporter.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
        exporter.AddTriangle({0, 1, 0}, {1, 0, 0}, {1, 1, 2}, -1);
        exporter.AddHeliodon("Noon", 0.8, 0.1, 1.0);
        exporter.AddView("Front", true, true, 0, 100, {0, -10, 5}, {0, 1, 0}, {0, 0, 1});
    }
    // The checks must come before reset(), because reset() empties the list of managers and the
    // loop would then have nothing to look at. They run after each test, so failing exports also
    // have to release their manager.
    void TearDown() override {
        EXPECT_TRUE(LmxFake::misuse().empty());
        for (const auto& mgr : LmxFake::managers()) EXPECT_TRUE(mgr->released()) << "manager " << mgr->serial();
        LmxFake::reset();
    }

    /** What the export must not change: the collected data (the material phase may add "DEFAULT"). */
    struct Collected {
        uint32_t vertices, faces, materials;
        size_t heliodons, views;
    };
    // Takes counts only. The snapshot is cheap enough to repeat before each export, and
    // expectSameCollected() compares two of them.
    Collected collected() {
        XCRevitExtStorage& s = exporter.storage();
        return {s.scene().vertexCount(), s.scene().faceCount(), s.scene().materialCount(), s.heliodons().size(),
                s.views().size()};
    }
    // The material count may stay or grow by one, while the other counts must match exactly. The
    // name check on index 0 shows that an added material went behind the existing ones, so face
    // indices such as 0 still mean the same material.
    void expectSameCollected(const Collected& before) {
        const Collected after = collected();
        EXPECT_EQ(after.vertices, before.vertices);
        EXPECT_EQ(after.faces, before.faces);
        EXPECT_EQ(after.heliodons, before.heliodons);
        EXPECT_EQ(after.views, before.views);
        EXPECT_GE(after.materials, before.materials);
        EXPECT_LE(after.materials, before.materials + 1);
        EXPECT_EQ(exporter.storage().scene().materialAt(0)->name(), "Brick");
    }

    LmxExporter exporter;
    TestFolder folder;
};

}  // namespace

TEST_F(Export, WritesTheDocumentAndReleasesTheManager) {
    const std::string target = folder.file("model.lmx");
    writeBytes(target, kPrevious);
    ASSERT_TRUE(exporter.Export(target.c_str()));

    ASSERT_EQ(LmxFake::factoryCalls().size(), 1u);
    EXPECT_EQ(LmxFake::factoryCalls()[0].version, 50);
    EXPECT_EQ(LmxFake::factoryCalls()[0].feedback, nullptr);
    // The pointer handed to the factory has to be null on entry, so a manager left from somewhere
    // else cannot be mistaken for a new one.
    EXPECT_TRUE(LmxFake::factoryCalls()[0].outWasNull);

    LmxFake::FakeMgr& mgr = LmxFake::lastManager();
    EXPECT_EQ(readBytes(target), mgr.writtenBytes());
    // Comparing the whole listing, and not just the target, also catches a temporary file left
    // beside it.
    EXPECT_EQ(folder.list(), std::vector<std::string>{"model.lmx"});
    EXPECT_EQ(mgr.writeDocumentCalls(), 1);
    // The points and polygons are pulled by the library while writeDocument() is running, so the
    // writer's calls stand between its start and its result. The writer is destroyed before that
    // result, and the manager is released last.
    EXPECT_TRUE(LmxFake::containsInOrder(
        mgr.log(), {"getObjectDefinitionMgr()", "instances[0].component.setDefinition(definitions[0])",
                    "writeDocument()", "createGeometryWriter(definitions[0]) -> writer", "getNbPoints() -> 4",
                    "getNbPolygons() -> 2", "destroy()", "writeDocument -> true", "Release() -> 0"}));
    EXPECT_EQ(mgr.log().back(), "Release() -> 0");

    const LmxFake::FakeDefinition& definition = mgr.definitions.at(0);
    ASSERT_EQ(definition.points.size(), 4u);
    // The first triangle takes indices 0 to 2 and the second adds only (1,1,2), which becomes
    // index 3. Its height of 2 is multiplied by 30.48.
    EXPECT_EQ(definition.points[3].z, 2 * 30.48);
    ASSERT_EQ(definition.polygons.size(), 2u);
    EXPECT_EQ(definition.polygons[0].materialIndex, 0);
    // Read after the export, since assembly may have added a material. The triangle stored with -1
    // must point at the last material of that final list.
    const uint32_t lastMaterial = exporter.storage().scene().materialCount() - 1;
    EXPECT_EQ(definition.polygons[1].materialIndex, static_cast<int>(lastMaterial));
    EXPECT_EQ(exporter.storage().liveWriters(), 0);
}

// Tried once with no file at the target and once with one, because a missing manager must neither
// create nor touch it. The factory is asked again on the second attempt, so the first failure is
// not remembered.
TEST_F(Export, NoManagerMeansFalseAndNoFile) {
    LmxFake::config().noManager = true;
    const std::string target = folder.file("model.lmx");
    EXPECT_FALSE(exporter.Export(target.c_str()));
    EXPECT_TRUE(folder.list().empty());

    writeBytes(target, kPrevious);
    EXPECT_FALSE(exporter.Export(target.c_str()));
    EXPECT_EQ(readBytes(target), kPrevious);
    EXPECT_EQ(LmxFake::factoryCalls().size(), 2u);
}

TEST_F(Export, AnEmptyStorageStillWritesADocument) {
    // A separate exporter is used because the fixture's own one is filled in SetUp(). It has no
    // points or polygons, yet the library still asks for both counts and a document is written.
    LmxExporter empty;
    ASSERT_TRUE(empty.IsEmpty());
    const std::string target = folder.file("empty.lmx");
    ASSERT_TRUE(empty.Export(target.c_str()));
    EXPECT_EQ(readBytes(target), LmxFake::lastManager().writtenBytes());
    EXPECT_TRUE(LmxFake::containsInOrder(LmxFake::lastManager().log(), {"getNbPoints() -> 0", "getNbPolygons() -> 0"}));
}

TEST_F(Export, AFailingExportLeavesAnExistingTargetAsItWas) {
    struct Case {
        const char* what;
        std::function<void(LmxFake::Config&)> configure;
        bool throws;
        std::string text;  // the exception's text when it throws
        bool wrote;        // writeDocument was reached
    };
    // Failures inside the library arrive in two ways. A refused layer and a throwing
    // writeDocument() reach the caller as exceptions, while a throw during a polygon fill is
    // turned into a false answer by the writer, so Export() returns false without throwing. Only
    // the refused layer stops the export before writeDocument().
    const Case cases[] = {
        {"layer refused", [](LmxFake::Config& c) { c.refuse.insert(Collection::Layers); }, true,
         "Can't create layer", false},
        {"writeDocument answers false", [](LmxFake::Config& c) { c.writeOutcome = WriteOutcome::ReturnFalse; },
         false, "", true},
        {"writeDocument throws", [](LmxFake::Config& c) { c.writeOutcome = WriteOutcome::Throw; }, true,
         "writeDocument failed (told to)", true},
        {"a polygon fill fails", [](LmxFake::Config& c) { c.throwOnCreate.insert(Collection::Corners); }, false, "",
         true},
    };
    const std::string target = folder.file("model.lmx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the settings and managers of the case before. Without it the failures would add up
        // and the check for exactly one manager would fail from the second case on.
        LmxFake::reset();
        c.configure(LmxFake::config());
        writeBytes(target, kPrevious);
        // Taken anew for each case, because an earlier export may already have added its one
        // material. A single snapshot before the loop would mix the effects of several exports.
        const Collected before = collected();

        if (c.throws) {
            try {
                exporter.Export(target.c_str());
                ADD_FAILURE() << "Export did not throw";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), c.text);
            }
        } else {
            EXPECT_FALSE(exporter.Export(target.c_str()));
        }

        EXPECT_EQ(readBytes(target), kPrevious);
        EXPECT_EQ(folder.list(), std::vector<std::string>{"model.lmx"});
        ASSERT_EQ(LmxFake::managers().size(), 1u);
        EXPECT_TRUE(LmxFake::lastManager().released());
        EXPECT_EQ(LmxFake::lastManager().writeDocumentCalls(), c.wrote ? 1 : 0);
        EXPECT_EQ(exporter.storage().liveWriters(), 0);
        expectSameCollected(before);
    }
}

TEST_F(Export, ANewTargetDoesNotAppearWhenTheExportFails) {
    // With no earlier file there is nothing to preserve, so the folder must stay empty, without
    // even a partial document.
    LmxFake::config().writeOutcome = WriteOutcome::ReturnFalse;
    EXPECT_FALSE(exporter.Export(folder.file("model.lmx").c_str()));
    EXPECT_TRUE(folder.list().empty());
}

TEST_F(Export, AnUnwritablePathThrowsTheOpenTextAfterAssembly) {
    const Collected before = collected();
    // The folder "missing" is never created, so opening a file in it fails with error 2, ENOENT.
    const std::string target = folder.file("missing/model.lmx");
    try {
        exporter.Export(target.c_str());
        ADD_FAILURE() << "Export did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), kOpenFailed + "2");
    }
    expectSameCollected(before);
    ASSERT_EQ(LmxFake::managers().size(), 1u);
    EXPECT_EQ(LmxFake::lastManager().definitions.size(), 1);  // the document was assembled
    // Opening the output comes after assembly but before writeDocument(), so one definition exists
    // and the write call count is still zero.
    EXPECT_EQ(LmxFake::lastManager().writeDocumentCalls(), 0);
    EXPECT_TRUE(folder.list().empty());
}

TEST_F(Export, TwoExportsInARowGiveTwoDocumentsOfTheSameData) {
    const std::string first = folder.file("first.lmx");
    const std::string second = folder.file("second.lmx");
    ASSERT_TRUE(exporter.Export(first.c_str()));
    ASSERT_TRUE(exporter.Export(second.c_str()));

    ASSERT_EQ(LmxFake::managers().size(), 2u);
    const LmxFake::FakeMgr& a = *LmxFake::managers()[0];
    const LmxFake::FakeMgr& b = *LmxFake::managers()[1];
    EXPECT_EQ(readBytes(first), a.writtenBytes());
    EXPECT_EQ(readBytes(second), b.writtenBytes());
    // The storage ends up pointing at the manager of the latest export, not the first. Only the
    // address is compared here.
    EXPECT_EQ(exporter.storage().getLmxMgr(), &b);

    for (const LmxFake::FakeMgr* mgr : {&a, &b}) {
        EXPECT_EQ(mgr->definitions.size(), 1);
        EXPECT_EQ(mgr->instances.size(), 1);
        EXPECT_EQ(mgr->layers.size(), 1);
    }
    const LmxFake::FakeDefinition& da = a.definitions.at(0);
    const LmxFake::FakeDefinition& db = b.definitions.at(0);
    ASSERT_EQ(da.points.size(), db.points.size());
    // Exact comparison of doubles is right here: both runs scale the same stored values in the
    // same way, so a difference in even the last bit means the stored points changed between the
    // exports.
    for (size_t i = 0; i < da.points.size(); ++i) {
        EXPECT_EQ(da.points[i].x, db.points[i].x);
        EXPECT_EQ(da.points[i].y, db.points[i].y);
        EXPECT_EQ(da.points[i].z, db.points[i].z);
    }
    ASSERT_EQ(da.polygons.size(), db.polygons.size());
    for (size_t i = 0; i < da.polygons.size(); ++i) {
        EXPECT_EQ(da.polygons[i].materialIndex, db.polygons[i].materialIndex);
        EXPECT_EQ(da.polygons[i].corners.size(), db.polygons[i].corners.size());
    }
    EXPECT_EQ(a.instances.at(0).component.properties.size(), b.instances.at(0).component.properties.size());
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"first.lmx", "second.lmx"}));
}

#if !defined(_WIN32)
// A file size limit makes the writes come up short for real. The export runs in a child process so
// that the limit stays there.
TEST_F(Export, AShortWriteFailsTheExportAndLeavesTheTargetAsItWas) {
    const std::string target = folder.file("model.lmx");
    writeBytes(target, kPrevious);
    // 4u << 20 is 4 MiB of padding, far above the 256 KiB (256u << 10) the child may write to a
    // file, so the write has to fall short partway through.
    LmxFake::config().paddingBytes = 4u << 20;

    // One pipe carries what the child prints, the other the text of its exception. Keeping them
    // apart lets the parent check each exactly.
    int out[2];
    int report[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(report), 0);
    // fork() copies unflushed stdio buffers. Pending output would be printed a second time by the
    // child and land in the captured text.
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        close(report[0]);
        dup2(out[1], STDOUT_FILENO);
        // By default SIGXFSZ ends the process when the limit is exceeded. Ignored, it lets the
        // write call return an error, which the exporter can then report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256u << 10, 256u << 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Stays 3 when something other than a runtime_error is caught, since the last handler
        // leaves it alone. Exit code 0 stands for the expected exception, not for a successful
        // export.
        int code = 3;
        std::string text;
        try {
            code = exporter.Export(target.c_str()) ? 1 : 2;
        } catch (const std::runtime_error& e) {
            code = 0;
            text = e.what();
        } catch (...) {
        }
        // _exit() does not flush stdio, so buffered text would be lost without this. _exit() is
        // used so that the child does not run on into the remaining tests or the exit handlers
        // copied from the parent.
        std::fflush(stdout);
        (void)!::write(report[1], text.data(), text.size());
        _exit(code);
    }
    // The parent must give up its write ends. read() reports the end of a pipe only once no writer
    // is left, so drain() would otherwise wait forever.
    close(out[1]);
    close(report[1]);
    auto drain = [](int fd) {
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
        close(fd);
        return bytes;
    };
    // Both pipes are emptied before waitpid(). Waiting first could hang if the child blocked on a
    // full pipe while the parent waited for it to exit.
    const std::string printed = drain(out[0]);
    const std::string text = drain(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: reported false, 3: another exception";
    EXPECT_EQ(text, kWriteFailed);
    EXPECT_EQ(printed, kWriteFailed + "\n");  // printed once
    EXPECT_EQ(readBytes(target), kPrevious);
    EXPECT_EQ(folder.list(), std::vector<std::string>{"model.lmx"});
}
#endif  // a file size limit needs POSIX
