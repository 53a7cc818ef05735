// The element scope through the C ABI: statuses and texts of its two functions, names and categories
// reaching the storage as UTF-8, and misuse failing with status 1 before anything changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AbiExporter.h"
#include "TestFolder.h"
#include "lmxexporter.h"

namespace {

namespace fs = std::filesystem;
using LmxTest::TestFolder;

// Drives the element functions of the C ABI through valid and invalid orders of calls, checking
// status and exact error text, then looks in the storage for what was kept. The misuse test takes
// a single exporter through all its states, so each step depends on the ones before it. The call
// passed as status has already run when the body reads the last error.
void expectStatus(int status, int expected, const std::string& text) {
    EXPECT_EQ(status, expected);
    EXPECT_EQ(std::string(lmx_last_error()), text);
}

TEST(LmxAbiElements, NullHandlesAndTextsFailAndOpenNothing) {
    expectStatus(lmx_exporter_begin_element(nullptr, u"Wall", u"Walls"), 6, "lmx_exporter_begin_element - e is NULL");
    expectStatus(lmx_exporter_end_element(nullptr), 6, "lmx_exporter_end_element - e is NULL");
    const LmxTest::AbiExporter e;
    expectStatus(lmx_exporter_begin_element(e.get(), nullptr, u"Walls"), 3, "lmx_exporter_begin_element - name is NULL");
    expectStatus(lmx_exporter_begin_element(e.get(), u"Wall", nullptr), 3,
                 "lmx_exporter_begin_element - category is NULL");
    // Neither refused begin may leave an element open, or the next valid begin would fail as
    // nested.
    EXPECT_FALSE(e.storage().elementOpen());
}

TEST(LmxAbiElements, MisuseIsStatus1NamingTheStateAndChangesNothing) {
    TestFolder folder{"lmx-host-"};
    const LmxTest::AbiExporter e;
    expectStatus(lmx_exporter_end_element(e.get()), 1,
                 "XCRevitExtStorage::endElement - no element is open (endElement without beginElement)");
    ASSERT_EQ(lmx_exporter_begin_element(e.get(), u"B\u00e9ton \U0001F3E0", u"\u5efa\u7269"), 0);
    ASSERT_EQ(lmx_exporter_add_triangle(e.get(), 0, 0, 0, 1, 0, 0, 0, 1, 0, -1), 0);
    expectStatus(lmx_exporter_begin_element(e.get(), u"nested", u"Doors"), 1,
                 "XCRevitExtStorage::beginElement - an element is open (beginElement without endElement)");
    const std::u16string target = (folder.path() / "inside.lmx").u16string();
    int written = -1;
    // A refused export must leave written at its initial -1 and create no file in the folder.
    expectStatus(lmx_exporter_export(e.get(), target.c_str(), &written), 1,
                 "LmxExporter::Export - an element is open (BeginElement without EndElement)");
    EXPECT_EQ(written, -1);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    // The mesh is opened within the element, so it has to be ended first; the refused end leaves
    // the element open for the later one.
    ASSERT_EQ(lmx_exporter_begin_mesh(e.get()), 0);
    expectStatus(lmx_exporter_end_element(e.get()), 1,
                 "XCRevitExtStorage::endElement - a mesh is open (beginMesh without endMesh)");
    ASSERT_EQ(lmx_exporter_end_mesh(e.get()), 0);
    ASSERT_EQ(lmx_exporter_end_element(e.get()), 0);
    EXPECT_STREQ(lmx_last_error(), "");

    // One element, named as given, in UTF-8.
    ASSERT_EQ(e.storage().elements().count(), 1u);
    // U+00E9 becomes two bytes, C3 A9, and U+1F3E0, a surrogate pair in UTF-16, becomes the four
    // bytes F0 9F 8F A0.
    EXPECT_STREQ(e.storage().elements().at(0).name, "B\xC3\xA9ton \xF0\x9F\x8F\xA0");
    EXPECT_EQ(e.storage().elements().category(0), "\xE5\xBB\xBA\xE7\x89\xA9");

    ASSERT_EQ(lmx_exporter_begin_mesh(e.get()), 0);
    expectStatus(lmx_exporter_begin_element(e.get(), u"in a mesh", u"Doors"), 1,
                 "XCRevitExtStorage::beginElement - a mesh is open (beginMesh without endMesh)");
    EXPECT_FALSE(e.storage().elementOpen());
    ASSERT_EQ(lmx_exporter_end_mesh(e.get()), 0);
    // The exporter that refused this path earlier must accept it once nothing is open.
    ASSERT_EQ(lmx_exporter_export(e.get(), target.c_str(), &written), 0) << lmx_last_error();
    EXPECT_EQ(written, 1);
}

}  // namespace
