// lmx-to-gltf.exe as a Windows user starts it: a wide command line naming a document and an output
// whose names lie outside the ANSI code page. It writes under those names what it writes for plain
// ones; a name Windows would take for a device it refuses, saying why.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "LmxDocTestSupport.h"
#include "TestFolder.h"

namespace KrLmx {
namespace {

TEST(GltfToolWin32, ReadsAndWritesNamesOutsideTheAnsiCodePage) {
    const std::vector<std::byte> written = test::sampleDocumentBytes();
    ASSERT_FALSE(written.empty());
    const std::string document(reinterpret_cast<const char*>(written.data()), written.size());
    const std::string tool = LmxTest::builtProgram(LMX_TO_GLTF);

    LmxTest::TestFolder folder("lmx-to-gltf-");
    LmxTest::writeBytes(folder.file("plain.lmx"), document);
    const LmxTest::ToolRun plain = LmxTest::runTool(tool, {folder.file("plain.lmx"), folder.file("plain.glb")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string model = LmxTest::readBytes(folder.file("plain.glb"));
    ASSERT_EQ(model.substr(0, 4), "glTF");

    const std::pair<std::string, std::string> names[] = {{"exp-\u00e9\u65e5.lmx", "exp-\U0001F600.glb"},
                                                         {"exp-\U0001F600.lmx", "exp-\u00e9\u65e5.glb"}};
    for (const auto& [input, output] : names) {
        SCOPED_TRACE(input + " to " + output);
        LmxTest::writeBytes(folder.file(input), document);
        const LmxTest::ToolRun run = LmxTest::runTool(tool, {folder.file(input), folder.file(output)});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(LmxTest::readBytes(folder.file(output)), model);
    }

    // A missing document of such a name is named in UTF-8 in the one line of the failure.
    const std::string missing = "gone-\u00e9\u65e5.lmx";
    const LmxTest::ToolRun run = LmxTest::runTool(tool, {folder.file(missing), folder.file("gone.glb")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(missing + ": cannot open"), std::string::npos) << run.err;
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"exp-\u00e9\u65e5.glb", "exp-\u00e9\u65e5.lmx",
                                                        "exp-\U0001F600.glb", "exp-\U0001F600.lmx", "plain.glb",
                                                        "plain.lmx"}));
}

TEST(GltfToolWin32, ANameWindowsWouldNotStoreIsRefusedSayingWhy) {
    const std::vector<std::byte> written = test::sampleDocumentBytes();
    ASSERT_FALSE(written.empty());
    const std::string tool = LmxTest::builtProgram(LMX_TO_GLTF);
    LmxTest::TestFolder folder("lmx-to-gltf-");
    const std::string document = folder.file("doc.lmx");
    LmxTest::writeBytes(document, std::string(reinterpret_cast<const char*>(written.data()), written.size()));

    // The OS layer's refusal where it gives one, and the system's word for the error in any case.
    const std::pair<std::string, std::string> cases[] = {
        {"NUL.gltf", "\"NUL.gltf\" names the Windows device NUL"},
        {"com1.glb", "\"com1.glb\" names the Windows device COM1"},
        {"a<b.glb", ""},
    };
    for (const auto& [name, refusal] : cases) {
        SCOPED_TRACE(name);
        const LmxTest::ToolRun run = LmxTest::runTool(tool, {document, folder.file(name)});
        EXPECT_EQ(run.status, 1);
        // The last line; the sample document's faces left out come before it.
        const std::size_t last = run.err.rfind('\n', run.err.size() - 2) + 1;
        const std::string line = run.err.substr(last);
        EXPECT_EQ(line.rfind("lmx-to-gltf: cannot write " + folder.file(name) + ": " + refusal, 0), 0u) << run.err;
        EXPECT_NE(line.find("Invalid argument"), std::string::npos) << run.err;
    }
    EXPECT_EQ(folder.list(), std::vector<std::string>{"doc.lmx"});
}

}  // namespace
}  // namespace KrLmx
