// lmx-inspect.exe as a Windows user starts it: a wide command line naming a document whose name lies
// outside the ANSI code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DocumentJson.h"
#include "LmxDocTestSupport.h"
#include "LmxDocumentReader.h"
#include "TestFolder.h"

namespace KrLmx {
namespace {

std::string withoutCarriageReturns(std::string inText) {
    std::erase(inText, '\r');
    return inText;
}

TEST(DocumentJsonToolWin32, OpensNamesOutsideTheAnsiCodePage) {
    const std::vector<std::byte> bytes = test::sampleDocumentBytes();
    ASSERT_FALSE(bytes.empty());
    const std::string expected = inspect::toJsonText(doc::readDocument(bytes, doc::ReadGeometry::eCountsOnly), true);
    const std::string tool = LmxTest::builtProgram(LMX_INSPECT);

    LmxTest::TestFolder folder("lmx-inspect-");
    for (const std::string name : {"exp-\u00e9\u65e5.lmx", "exp-\U0001F600.lmx", "exp-\uFFFD.lmx"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name);
        LmxTest::writeBytes(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

        const LmxTest::ToolRun run = LmxTest::runTool(tool, {path, "--summary"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(withoutCarriageReturns(run.out), expected);

        // A missing file of such a name is named in UTF-8 in the one line of the failure.
        std::filesystem::remove(LmxTest::pathOf(path));
        const LmxTest::ToolRun missing = LmxTest::runTool(tool, {path});
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(missing.err.find(name + ": cannot open"), std::string::npos) << missing.err;
    }
}

}  // namespace
}  // namespace KrLmx
