// The C ABI over LmxExporter: statuses and failure texts of every function, texts reaching the
// storage as UTF-8, values passed through unchanged, whole exports (and what a failed one names), and
// sun settings at their time of day, read back from the document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <random>
#include <thread>

#include "LmxDocumentReader.h"
#include "AbiExporter.h"
#include "LmxExporterHandle.h"
#include "lmxexporter.h"
#include "TestFolder.h"

// C linkage keeps the name unmangled, so this declaration links to a definition compiled as C.
extern "C" int lmx_test_from_c(void);

namespace {

namespace fs = std::filesystem;

// The error number follows this prefix directly: a missing folder gives the prefix and then "2".
// Tests either append the number they expect or cut the prefix off and parse what remains.
const std::string kOpenFailure =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";

using Exporter = LmxTest::AbiExporter;

using LmxTest::TestFolder;

// The result owns its characters. A `utf16(x).c_str()` written inside a call is valid until that
// whole expression ends, which covers the call but nothing after it.
std::u16string utf16(const fs::path& path) { return path.u16string(); }

// One row of a table of failing calls. `name` is also the start of the error text the call must
// give, so it has to match the function's own wording. The lambda runs in the loop, not while the
// table is built.
struct Call {
    const char* name;
    std::function<int()> call;
};

TEST(LmxAbi, ANullHandleGivesStatus6AndNamesTheFunction) {
    // These start at values the calls have no reason to write, so that the checks after the loop
    // can show that a call refused for its null handle left its out value alone.
    int flag = -1;
    int32_t index = -1;
    uint64_t bytes = 7;
    const Call calls[] = {
        {"lmx_exporter_is_empty", [&] { return lmx_exporter_is_empty(nullptr, &flag); }},
        {"lmx_exporter_export", [&] { return lmx_exporter_export(nullptr, u"out.lmx", &flag); }},
        {"lmx_exporter_add_heliodon", [&] { return lmx_exporter_add_heliodon(nullptr, u"Sun", 0, 0, 0, &index); }},
        {"lmx_exporter_add_heliodon_at",
         [&] { return lmx_exporter_add_heliodon_at(nullptr, u"Sun", 0, 0, 0, 12, 0, &index); }},
        {"lmx_exporter_add_view",
         [&] { return lmx_exporter_add_view(nullptr, u"View", 1, 1, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1, &index); }},
        {"lmx_exporter_add_material",
         [&] { return lmx_exporter_add_material(nullptr, u"Glass", 0, 0, 0, 0, &index); }},
        {"lmx_exporter_add_triangle", [&] { return lmx_exporter_add_triangle(nullptr, 0, 0, 0, 1, 0, 0, 0, 1, 0, -1); }},
        {"lmx_exporter_begin_mesh", [&] { return lmx_exporter_begin_mesh(nullptr); }},
        {"lmx_exporter_add_mesh_vertex", [&] { return lmx_exporter_add_mesh_vertex(nullptr, 0, 0, 0); }},
        {"lmx_exporter_add_mesh_triangle", [&] { return lmx_exporter_add_mesh_triangle(nullptr, 0, 1, 2, -1); }},
        {"lmx_exporter_end_mesh", [&] { return lmx_exporter_end_mesh(nullptr); }},
        {"lmx_exporter_memory", [&] { return lmx_exporter_memory(nullptr, &bytes); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 6);
        // For the mesh end the expected text is "lmx_exporter_end_mesh - e is NULL", built from
        // the row's name.
        EXPECT_EQ(std::string(lmx_last_error()), std::string(c.name) + " - e is NULL");
    }
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(bytes, 7u);
}

TEST(LmxAbi, ANullOutPointerGivesStatus6AndCollectsNothing) {
    TestFolder folder{"lmx-host-"};
    const std::u16string target = utf16(folder.path() / "out.lmx");
    // The handle is valid here, so the missing out pointer is the one thing wrong in each row.
    // `lmx_exporter_new` takes no handle and is tested in the same way.
    Exporter e;
    const Call calls[] = {
        {"lmx_exporter_new", [&] { return lmx_exporter_new(nullptr); }},
        {"lmx_exporter_is_empty", [&] { return lmx_exporter_is_empty(e.get(), nullptr); }},
        {"lmx_exporter_export", [&] { return lmx_exporter_export(e.get(), target.c_str(), nullptr); }},
        {"lmx_exporter_add_heliodon", [&] { return lmx_exporter_add_heliodon(e.get(), u"Sun", 0, 0, 0, nullptr); }},
        {"lmx_exporter_add_heliodon_at",
         [&] { return lmx_exporter_add_heliodon_at(e.get(), u"Sun", 0, 0, 0, 12, 0, nullptr); }},
        {"lmx_exporter_add_view",
         [&] { return lmx_exporter_add_view(e.get(), u"View", 1, 1, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1, nullptr); }},
        {"lmx_exporter_add_material",
         [&] { return lmx_exporter_add_material(e.get(), u"Glass", 0, 0, 0, 0, nullptr); }},
        {"lmx_exporter_memory", [&] { return lmx_exporter_memory(e.get(), nullptr); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 6);
        EXPECT_EQ(std::string(lmx_last_error()), std::string(c.name) + " - out is NULL");
    }
    // The out pointer has to be checked before any work is done. Otherwise the export would leave
    // a file behind, and an added sun, view or material would stay in the storage with an index
    // its caller never learned.
    EXPECT_FALSE(fs::exists(folder.path() / "out.lmx"));
    EXPECT_TRUE(e.storage().heliodons().empty());
    EXPECT_TRUE(e.storage().views().empty());
    EXPECT_EQ(e.storage().scene().materialCount(), 0u);
}

TEST(LmxAbi, NewSetsOutToNullBeforeAnythingElse) {
    // On success the caller owns the handle and must give it back with `lmx_exporter_free`.
    // Freeing null is allowed, so cleanup code needs no check of its own; the test passes if that
    // second call simply returns.
    lmx_exporter* e = nullptr;
    ASSERT_EQ(lmx_exporter_new(&e), 0);
    ASSERT_NE(e, nullptr);
    lmx_exporter_free(e);
    lmx_exporter_free(nullptr);
}

TEST(LmxAbi, ANullTextGivesStatus3AndCollectsNothing) {
    Exporter e;
    int flag = -1;
    int32_t index = -1;
    // A null text gives 3, the status of an invalid argument, while a null handle or out pointer
    // gives 6. Each name holds the function and the parameter, so the expected text reads for
    // instance "lmx_exporter_add_view - name is NULL".
    const Call calls[] = {
        {"lmx_exporter_export - fileName", [&] { return lmx_exporter_export(e.get(), nullptr, &flag); }},
        {"lmx_exporter_add_heliodon - name", [&] { return lmx_exporter_add_heliodon(e.get(), nullptr, 0, 0, 0, &index); }},
        // The text is checked before the time of day.
        {"lmx_exporter_add_heliodon_at - name",
         [&] { return lmx_exporter_add_heliodon_at(e.get(), nullptr, 0, 0, 0, 24, 60, &index); }},
        {"lmx_exporter_add_view - name",
         [&] { return lmx_exporter_add_view(e.get(), nullptr, 1, 1, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1, &index); }},
        {"lmx_exporter_add_material - name",
         [&] { return lmx_exporter_add_material(e.get(), nullptr, 0, 0, 0, 0, &index); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 3);
        EXPECT_EQ(std::string(lmx_last_error()), std::string(c.name) + " is NULL");
    }
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(e.storage().heliodons().empty());
    EXPECT_TRUE(e.storage().views().empty());
    EXPECT_EQ(e.storage().scene().materialCount(), 0u);
}

TEST(LmxAbi, AnUnopenablePathGivesStatus1WithTheOpenTextAndKeepsTheHandleUsable) {
    TestFolder folder{"lmx-host-"};
    Exporter e;
    int32_t index = -1;
    ASSERT_EQ(lmx_exporter_add_heliodon(e.get(), u"Sun", 0.5, 0.25, 1.0, &index), 0);
    ASSERT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 1, 0, 0, 0, 1, 0, -1), 0);

    // The target's parent folder does not exist. The export must report that and not create the
    // folder, which is why the test folder is still empty afterwards.
    const std::u16string missing = utf16(folder.path() / "no-such-folder" / "out.lmx");
    int result = -1;
    EXPECT_EQ(lmx_exporter_export(e.get(), missing.c_str(), &result), 1);
    EXPECT_EQ(std::string(lmx_last_error()), kOpenFailure + "2");
    // The result is written on success alone; after a failure the caller's value stands.
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(fs::is_empty(folder.path()));

    // The failure changed nothing collected, and the next call succeeds and clears the text.
    EXPECT_EQ(e.storage().heliodons().size(), 1u);
    // The triangle added before the failed export has three different corners, so the scene is
    // still not empty and the flag becomes 0.
    int empty = -1;
    EXPECT_EQ(lmx_exporter_is_empty(e.get(), &empty), 0);
    EXPECT_EQ(empty, 0);
    EXPECT_STREQ(lmx_last_error(), "");
}

// The file and the system's reason come with the open failure's text, which stays as it was.
TEST(LmxAbi, AFileThatCannotBeOpenedIsNamedWithTheSystemsReason) {
    TestFolder folder{"lmx-host-"};
    // A folder that bears the target's name makes the second row fail in another way than a
    // missing parent: the path exists but cannot be opened for writing.
    fs::create_directory(folder.path() / "folder.lmx");
    Exporter e;
    ASSERT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 1, 0, 0, 0, 1, 0, -1), 0);

    // A target that cannot be opened, with the error number and reason expected where the system
    // is not Windows. On Windows the number is read from the failure text instead.
    struct Case {
        const char* name;
        fs::path target;
        int linuxError;
        const char* linuxReason;
    };
    const Case cases[] = {
        {"missing folder", folder.path() / "no-such-folder" / fs::path(u8"Gr\u00fcn.lmx"), 2, "No such file or directory"},
        {"folder as target", folder.path() / "folder.lmx", 21, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        ASSERT_EQ(lmx_exporter_export(e.get(), utf16(c.target).c_str(), &result), 1);
        const std::string text = lmx_last_error();
        // `rfind` with position 0 looks at the start alone, so this is a "starts with" test. It
        // must hold before the next line, because `std::stoi` throws when what follows the prefix
        // is not a number.
        ASSERT_EQ(text.rfind(kOpenFailure, 0), 0u) << text;
        const int error = std::stoi(text.substr(kOpenFailure.size()));
        // The path comes back as UTF-8 whatever the platform's own path encoding is; the "ü" in
        // the first row's file name would show a wrong conversion.
        EXPECT_EQ(std::string(lmx_last_error_path()), LmxTest::utf8Of(c.target));
#if defined(_WIN32)
        // Windows numbers a folder in the way its own way; the reason is the text of that number.
        if (c.linuxError == 2) {
            EXPECT_EQ(error, 2);
        }
        EXPECT_STREQ(lmx_last_error_reason(), std::strerror(error));
#else
        EXPECT_EQ(error, c.linuxError);
        EXPECT_STREQ(lmx_last_error_reason(), c.linuxReason);
#endif
        EXPECT_EQ(result, -1);
    }
    // Nothing new in the folder, and a success clears all three.
    EXPECT_EQ(folder.list(), std::vector<std::string>{"folder.lmx"});
    int empty = -1;
    EXPECT_EQ(lmx_exporter_is_empty(e.get(), &empty), 0);
    EXPECT_STREQ(lmx_last_error(), "");
    EXPECT_STREQ(lmx_last_error_path(), "");
    EXPECT_STREQ(lmx_last_error_reason(), "");
}

TEST(LmxAbi, AFailureThatNamesNoFileLeavesPathAndReasonEmpty) {
    EXPECT_EQ(lmx_exporter_end_mesh(nullptr), 6);
    EXPECT_STRNE(lmx_last_error(), "");
    // The two getters give an empty string and not null when no file is involved: `EXPECT_STREQ`
    // treats a null pointer and "" as different.
    EXPECT_STREQ(lmx_last_error_path(), "");
    EXPECT_STREQ(lmx_last_error_reason(), "");
}

TEST(LmxAbi, TheLastErrorBelongsToItsThread) {
    // This thread fails first, so the other thread would see this text if the last error were
    // shared between threads.
    EXPECT_EQ(lmx_exporter_begin_mesh(nullptr), 6);
    // The starting value tells an empty text that was read from a lambda that did not run.
    std::string seenOnOtherThread = "unset";
    std::string failureOnOtherThread;
    std::thread other([&] {
        // The text is copied into a `std::string` at once, since the next ABI call on this thread
        // replaces it.
        seenOnOtherThread = lmx_last_error();
        lmx_exporter_end_mesh(nullptr);
        failureOnOtherThread = lmx_last_error();
    });
    // The join must come before the strings are read; until then the other thread may still be
    // writing them.
    other.join();
    EXPECT_EQ(seenOnOtherThread, "");
    EXPECT_EQ(failureOnOtherThread, "lmx_exporter_end_mesh - e is NULL");
    EXPECT_STREQ(lmx_last_error(), "lmx_exporter_begin_mesh - e is NULL");
}

// A text as the caller passes it and the bytes the storage must then hold.
struct TextCase {
    const char* name;
    std::u16string utf16;  // may hold a NUL: the ABI sees the text up to it
    std::string utf8;
};

TEST(LmxAbi, TextsReachTheStorageAsUtf8) {
    // The row with the embedded NUL gives its length, 4 + 1 + 4 = 9, because building from the
    // bare pointer would stop at "Wall" and the row would test nothing. In the surrogate pair row
    // U+1F3E0 is the units D83C DFE0 and becomes the four bytes F0 9F 8F A0. In the last row the
    // "x" after the lone surrogate must survive as a letter of its own.
    const TextCase cases[] = {
        {"ASCII", u"Level 1", "Level 1"},
        {"accented letter as two bytes", u"B\u00e9ton", "B\xC3\xA9ton"},
        {"empty", u"", ""},
        {"cut at an embedded NUL", std::u16string(u"Wall\0Door", 9), "Wall"},
        {"CJK as three bytes", u"\u5efa\u7269", "\xE5\xBB\xBA\xE7\x89\xA9"},
        {"surrogate pair as four bytes", u"\U0001F3E0", "\xF0\x9F\x8F\xA0"},
        {"lone surrogate as U+FFFD", std::u16string{0xD800, u'x'}, "\xEF\xBF\xBDx"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new exporter for each row keeps the row's sun and view at index 0 and its material the
        // single one.
        Exporter e;
        int32_t index = -1;
        ASSERT_EQ(lmx_exporter_add_heliodon(e.get(), c.utf16.c_str(), 0, 0, 0, &index), 0);
        ASSERT_EQ(lmx_exporter_add_view(e.get(), c.utf16.c_str(), 0, 0, -1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, &index), 0);
        ASSERT_EQ(lmx_exporter_add_material(e.get(), c.utf16.c_str(), 0, 0, 0, 0, &index), 0);
        EXPECT_EQ(e.storage().heliodons().at(0).name, c.utf8);
        EXPECT_EQ(e.storage().views().at(0).name, c.utf8);
        ASSERT_EQ(e.storage().scene().materialCount(), 1u);
        // Name conversion is checked for each of the three functions, as each one takes its text
        // separately.
        EXPECT_EQ(e.storage().scene().materialAt(0)->name(), c.utf8);
    }
}

TEST(LmxAbi, ValuesAndIndicesPassThroughUnchanged) {
    Exporter e;
    int32_t index = -1;
    // The comparisons below are exact, with no tolerance: a change of unit or a detour through
    // `float` would alter 0.7 and fail.
    ASSERT_EQ(lmx_exporter_add_heliodon(e.get(), u"Sun", 0.7, -1.25, 5.5, &index), 0);
    EXPECT_EQ(index, 0);
    // A second sun of the same name becomes an entry of its own with the next index. Materials
    // behave differently further down.
    ASSERT_EQ(lmx_exporter_add_heliodon(e.get(), u"Sun", 0, 0, 0, &index), 0);
    EXPECT_EQ(index, 1);
    const XCRevitExtStorage::Heliodon& sun = e.storage().heliodons().at(0);
    EXPECT_EQ(sun.latitude, 0.7);
    EXPECT_EQ(sun.longitude, -1.25);
    EXPECT_EQ(sun.timeZone, 5.5);

    // Any nonzero flag is true.
    ASSERT_EQ(lmx_exporter_add_view(e.get(), u"3D", 2, 0, 7, 96, 1.5, 2.5, 3.5, 0.25, -0.5, 1, -0.0, 0.125, 1e300,
                                    &index), 0);
    EXPECT_EQ(index, 0);
    const XCRevitExtStorage::View& view = e.storage().views().at(0);
    EXPECT_TRUE(view.isActive);
    EXPECT_FALSE(view.isPerspective);
    // Two suns exist, yet the index 7 is accepted and stored: a view's sun index is not checked
    // against the suns added so far.
    EXPECT_EQ(view.heliodonIndex, 7);
    EXPECT_EQ(view.scale, 96);
    EXPECT_EQ(view.eyePosition.x, 1.5);
    EXPECT_EQ(view.eyePosition.y, 2.5);
    EXPECT_EQ(view.eyePosition.z, 3.5);
    EXPECT_EQ(view.viewDirection.x, 0.25);
    EXPECT_EQ(view.viewDirection.y, -0.5);
    EXPECT_EQ(view.viewDirection.z, 1.0);
    // -0.0 compares equal to 0.0, so the sign bit is the way to see that the value passed through
    // unchanged.
    EXPECT_TRUE(std::signbit(view.upDirection.x));
    EXPECT_EQ(view.upDirection.y, 0.125);
    EXPECT_EQ(view.upDirection.z, 1e300);

    int32_t glass = -1;
    int32_t again = -1;
    int32_t stone = -1;
    ASSERT_EQ(lmx_exporter_add_material(e.get(), u"Glass", 0.1, 0.2, 0.3, 0.9, &glass), 0);
    ASSERT_EQ(lmx_exporter_add_material(e.get(), u"Stone", 0.5, 0.5, 0.5, 0, &stone), 0);
    // Materials are found by name. The second "Glass" has other values but gets index 0 back, and
    // asking for it after "Stone" shows that the index is not simply the latest one.
    ASSERT_EQ(lmx_exporter_add_material(e.get(), u"Glass", 1, 1, 1, 0, &again), 0);
    EXPECT_EQ(glass, 0);
    EXPECT_EQ(stone, 1);
    EXPECT_EQ(again, 0);

    int empty = -1;
    ASSERT_EQ(lmx_exporter_is_empty(e.get(), &empty), 0);
    EXPECT_EQ(empty, 1);
    // All three corners are the same point and merge into one vertex. The face is kept, but the
    // scene still counts as empty, so a caller cannot take "empty" to mean "no faces".
    ASSERT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 0, 0, 0, 0, 0, 0, glass), 0);
    ASSERT_EQ(lmx_exporter_is_empty(e.get(), &empty), 0);
    EXPECT_EQ(empty, 1);  // one vertex, one face

    // A mesh goes in by a fixed order of calls: begin, its vertices, triangles that name those
    // vertices by position from 0, then end. Here 0, 1, 2 are the three points just added.
    ASSERT_EQ(lmx_exporter_begin_mesh(e.get()), 0);
    ASSERT_EQ(lmx_exporter_add_mesh_vertex(e.get(), 1, 0, 0), 0);
    ASSERT_EQ(lmx_exporter_add_mesh_vertex(e.get(), 0, 1, 0), 0);
    ASSERT_EQ(lmx_exporter_add_mesh_vertex(e.get(), 0, 0, 1), 0);
    ASSERT_EQ(lmx_exporter_add_mesh_triangle(e.get(), 0, 1, 2, stone), 0);
    ASSERT_EQ(lmx_exporter_end_mesh(e.get()), 0);
    ASSERT_EQ(lmx_exporter_is_empty(e.get(), &empty), 0);
    EXPECT_EQ(empty, 0);
    const XCScene& scene = e.storage().scene();
    ASSERT_EQ(scene.faceCount(), 2u);
    // Face 0 is the single triangle added before the mesh, so the mesh's face is 1.
    EXPECT_EQ(scene.faceAt(1).materialIndex(), stone);

    uint64_t bytes = 0;
    ASSERT_EQ(lmx_exporter_memory(e.get(), &bytes), 0);
    EXPECT_EQ(bytes, e.get()->exporter.HeldBytes());
}

TEST(LmxAbi, ASunSettingKeepsItsTimeOfDayInTheDocument) {
    TestFolder folder{"lmx-host-"};
    Exporter e;
    ASSERT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 1, 0, 0, 0, 1, 0, -1), 0);
    // The first row uses the call without a time and must come out as 12:00. The "Midnight" row
    // gives 0:00 explicitly, so a zero mistaken for "no time given" would turn up as noon.
    const struct {
        const char16_t* name;
        const char* utf8;
        int32_t hour, minute;  // -1: the four-argument form
        int32_t expectedHour, expectedMinute;
    } suns[] = {{u"Noon", "Noon", -1, -1, 12, 0},
                {u"Dawn", "Dawn", 6, 45, 6, 45},
                {u"Midnight", "Midnight", 0, 0, 0, 0},
                {u"Late", "Late", 23, 59, 23, 59}};
    for (const auto& sun : suns) {
        int32_t index = -1;
        // A negative hour in the table picks the form without a time; it is not passed to the ABI.
        const int status = sun.hour < 0 ? lmx_exporter_add_heliodon(e.get(), sun.name, 0.8, 0.1, 1.0, &index)
                                        : lmx_exporter_add_heliodon_at(e.get(), sun.name, 0.8, 0.1, 1.0, sun.hour,
                                                                       sun.minute, &index);
        ASSERT_EQ(status, 0) << lmx_last_error();
    }
    const fs::path target = folder.path() / "suns.lmx";
    int result = -1;
    ASSERT_EQ(lmx_exporter_export(e.get(), utf16(target).c_str(), &result), 0) << lmx_last_error();
    ASSERT_EQ(result, 1);

    // The document's own "Default" first, then the sun settings in order.
    const KrLmx::doc::Document document = KrLmx::doc::readDocumentFile(LmxTest::utf8Of(target), KrLmx::doc::ReadGeometry::eCountsOnly);
    // One sun of the document's own and the four added here make five, which is why the loop below
    // reads at `i + 1`.
    ASSERT_EQ(document.heliodons.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        const KrLmx::doc::Heliodon& heliodon = document.heliodons[i + 1];
        // The name is optional in the document, so the trace needs a stand-by text for a sun
        // without one.
        SCOPED_TRACE(heliodon.name.value_or("(no name)"));
        EXPECT_EQ(heliodon.name, suns[i].utf8);
        EXPECT_EQ(heliodon.hour, suns[i].expectedHour);
        EXPECT_EQ(heliodon.minute, suns[i].expectedMinute);
        // 0.8 × 180 / π is 45.8366 degrees, and times 60 that is 2750.2 minutes.
        EXPECT_EQ(heliodon.latitude, 2750);  // 0.8 rad in minutes of arc, truncated
    }
}

TEST(LmxAbi, ATimeOfDayOutOfRangeGivesStatus3AndCollectsNothing) {
    // The rows sit just outside each end of the ranges and at the limits of `int32_t`. In the last
    // one both values are wrong and the text names the hour, so the hour is checked before the
    // minute.
    const struct {
        int32_t hour, minute;
        const char* text;
    } cases[] = {
        {-1, 0, "lmx_exporter_add_heliodon_at - hour is -1, outside 0..23"},
        {24, 0, "lmx_exporter_add_heliodon_at - hour is 24, outside 0..23"},
        {INT32_MIN, 0, "lmx_exporter_add_heliodon_at - hour is -2147483648, outside 0..23"},
        {INT32_MAX, 0, "lmx_exporter_add_heliodon_at - hour is 2147483647, outside 0..23"},
        {12, -1, "lmx_exporter_add_heliodon_at - minute is -1, outside 0..59"},
        {12, 60, "lmx_exporter_add_heliodon_at - minute is 60, outside 0..59"},
        {24, 60, "lmx_exporter_add_heliodon_at - hour is 24, outside 0..23"},
    };
    Exporter e;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A refused call must leave the index as it was; -7 is not an index a call would give.
        int32_t index = -7;
        EXPECT_EQ(lmx_exporter_add_heliodon_at(e.get(), u"Sun", 0, 0, 0, c.hour, c.minute, &index), 3);
        EXPECT_STREQ(lmx_last_error(), c.text);
        EXPECT_EQ(index, -7);
    }
    EXPECT_TRUE(e.storage().heliodons().empty());
}

TEST(LmxAbi, ExportWritesADocumentAndMayBeRepeated) {
    TestFolder folder{"lmx-host-"};
    Exporter e;
    int32_t index = -1;
    ASSERT_EQ(lmx_exporter_add_material(e.get(), u"Stone", 0.5, 0.5, 0.5, 0, &index), 0);
    ASSERT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 1, 0, 0, 0, 1, 0, index), 0);
    // The same handle is exported twice without adding anything in between, so an export must not
    // use up what was collected. The names are `char8_t` because `fs::path` then reads them as
    // UTF-8; plain `char` would be taken in the platform's narrow encoding, which on Windows need
    // not be UTF-8.
    for (const char8_t* name : {u8"first.lmx", u8"second \u00e9.lmx"}) {
        const fs::path target = folder.path() / fs::path(name);
        SCOPED_TRACE(target.string());
        int result = -1;
        ASSERT_EQ(lmx_exporter_export(e.get(), utf16(target).c_str(), &result), 0) << lmx_last_error();
        EXPECT_EQ(result, 1);
        EXPECT_STREQ(lmx_last_error(), "");
        ASSERT_TRUE(fs::exists(target));
        EXPECT_GT(fs::file_size(target), 0u);
    }
}

// The C function returns 0 for success, so another value here means that a check inside it failed.
TEST(LmxAbi, IsCallableFromC) { EXPECT_EQ(lmx_test_from_c(), 0); }

}  // namespace
