// lmx-render and lmx-to-gltf on bad input: a damaged document, a document without views, a view name
// that names none, a folder that cannot be written; and the names the pictures get.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "ViewTestSupport.h"

using namespace LmxViewTest;
using LmxTest::TestFolder;

namespace {

const std::string kRender = LMX_RENDER;
const std::string kToGltf = LMX_TO_GLTF;
const std::string kInspect = LMX_INSPECT;

// An opaque red cube, 2 ft on a side, about the origin: centre, half sizes, colour, then
// transparency. The tests here look at exit codes, messages and file names, so one plain box is
// enough.
const std::vector<Box> kOneBox = {{{0, 0, 0}, {1, 1, 1}, 1, 0, 0, 0}};

// Turns the error line of lmx-inspect into the one another tool should print, by swapping the
// leading program name: "lmx-inspect: x" becomes "lmx-render: x". It replaces by length and does
// not check that the line starts with that name, so pass it only lines printed by lmx-inspect. The
// line is taken by value, so the caller's copy stays as it was for the next comparison.
std::string withTool(std::string line, const std::string& tool) {
    return line.replace(0, std::string("lmx-inspect").size(), tool);
}

}  // namespace

// lmx-inspect serves as the reference here: its message is captured for each bad file, and the
// other two tools must print the same text under their own names. The wording can therefore change
// without touching this test, as long as all three change together.
TEST(ViewTools, ADamagedDocumentGivesLmxInspectsOneLineError) {
    TestFolder folder;
    const std::string good = folder.file("good.lmx");
    exportScene(kOneBox, {{"Front", true, true, {0, -20, 0}, {0, -1, 0}, {0, 0, 1}}}, good);
    const std::string bytes = LmxTest::readBytes(good);
    const std::string truncated = folder.file("truncated.lmx");
    // The first half keeps the opening bytes intact, so this file fails on what is missing further
    // in, while the next one differs from the good document in its first four bytes alone.
    LmxTest::writeBytes(truncated, bytes.substr(0, bytes.size() / 2));
    const std::string wrongMagic = folder.file("magic.lmx");
    LmxTest::writeBytes(wrongMagic, "LMXX" + bytes.substr(4));

    // The last path is never created, which adds a file that cannot be opened to the two that can
    // be read but are damaged.
    for (const std::string& file : {truncated, wrongMagic, folder.file("missing.lmx")}) {
        SCOPED_TRACE(file);
        const ToolRun inspect = runTool(kInspect, {file});
        ASSERT_EQ(inspect.status, 1);
        // Fatal, because the comparisons below rest on this text being a single error line.
        ASSERT_EQ(std::count(inspect.err.begin(), inspect.err.end(), '\n'), 1) << inspect.err;

        const ToolRun render = runTool(kRender, {file, "--out", folder.file("pictures")});
        EXPECT_EQ(render.status, 1);
        EXPECT_EQ(render.err, withTool(inspect.err, "lmx-render"));
        // Nothing may be created before the document has been read. Each pass uses the same output
        // paths, so a folder or file left by one bad document would also fail the passes after it.
        EXPECT_FALSE(std::filesystem::exists(folder.file("pictures")));

        const ToolRun gltf = runTool(kToGltf, {file, folder.file("out.glb")});
        EXPECT_EQ(gltf.status, 1);
        EXPECT_EQ(gltf.err, withTool(inspect.err, "lmx-to-gltf"));
        EXPECT_FALSE(std::filesystem::exists(folder.file("out.glb")));
    }
}

// Having nothing to draw counts as success: status 0, with the notice on standard output rather
// than standard error, and no empty folder left behind.
TEST(ViewTools, ADocumentWithoutViewsRendersNothingAndSaysSo) {
    TestFolder folder;
    const std::string document = folder.file("noviews.lmx");
    exportScene(kOneBox, {}, document);
    const ToolRun run = runTool(kRender, {document, "--out", folder.file("pictures")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "lmx-render: " + document + " has no camera or parallel view: no picture made\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("pictures")));
}

// The number is the view's position in the document. In the name, a run of unsuitable characters
// becomes one underscore: in the second view ": " gives one, and so does the final slash with the
// two-byte letter after it. Dots stay, but no slash survives, so a name starting with "../" cannot
// lead out of the folder. An empty name becomes "view".
TEST(ViewTools, PicturesAreNamedByPositionAndSafeNameAndOneCanBeChosen) {
    TestFolder folder;
    const std::string document = folder.file("views.lmx");
    exportScene(kOneBox,
                {{"Front", true, true, {0, -20, 0}, {0, -1, 0}, {0, 0, 1}},
                 {"../Plan: Level 1/\xc3\xa9", false, false, {0, 0, 20}, {0, 0, 1}, {0, 1, 0}},
                 {"", false, false, {0, -20, 0}, {0, -1, 0}, {0, 0, 1}}},
                document);
    const std::string out = folder.file("pictures");
    ToolRun run = runTool(kRender, {document, "--out", out, "--width", "64", "--height", "48"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, out + "/01-Front.png\n" + out + "/02-.._Plan_Level_1_.png\n" + out + "/03-view.png\n");
    EXPECT_EQ(LmxTest::namesIn(out), (std::vector<std::string>{"01-Front.png", "02-.._Plan_Level_1_.png", "03-view.png"}));

    const std::string chosen = folder.file("chosen");
    // The view is chosen by its name as stored in the document, not by the cleaned file name. Its
    // picture keeps number 02, the position among all views, even though it is the only one made.
    run = runTool(kRender, {document, "--out", chosen, "--view", "../Plan: Level 1/\xc3\xa9"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, chosen + "/02-.._Plan_Level_1_.png\n");
    // No size was passed this time, so this is the default width.
    EXPECT_EQ(readPicture(chosen + "/02-.._Plan_Level_1_.png").width, 1280);

    // A well-formed command that names an unknown view gives status 1, as a bad document does;
    // status 2 is kept for wrong usage.
    run = runTool(kRender, {document, "--out", chosen, "--view", "Back"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lmx-render: " + document + ": no view is named 'Back'\n");
}

TEST(ViewTools, AFolderThatCannotBeWrittenFailsWithOneLineAndLeavesNoPartialPicture) {
    TestFolder folder;
    const std::string document = folder.file("views.lmx");
    exportScene(kOneBox,
                {{"Front", true, true, {0, -20, 0}, {0, -1, 0}, {0, 0, 1}},
                 {"Side", true, true, {20, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
                document);

    // A file where the folder should be, and a folder below a file.
    const std::string file = folder.file("file");
    LmxTest::writeBytes(file, "x");
    // In the first case the output path itself is a regular file; in the second its parent is, so
    // the folder cannot be created.
    for (const std::string& out : {file, file + "/pictures"}) {
        const ToolRun run = runTool(kRender, {document, "--out", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; any other outcome gives npos.
        EXPECT_EQ(run.err.rfind("lmx-render: ", 0), 0u) << run.err;
        // The file in the way must keep its content, not be replaced by a folder or a picture.
        EXPECT_EQ(LmxTest::readBytes(file), "x");
    }

    // The second picture's name is taken by a folder: the first picture stays whole, and no
    // temporary file is left beside them.
    const std::string out = folder.file("pictures");
    // This also creates the pictures folder itself, so the run gets past that step and fails only
    // when it comes to the second picture.
    std::filesystem::create_directories(out + "/02-Side.png");
    const ToolRun run = runTool(kRender, {document, "--out", out, "--width", "64", "--height", "48"});
    EXPECT_EQ(run.status, 1);
    // Each path is printed once its picture is finished, so the output still lists the first one
    // although the run fails.
    EXPECT_EQ(run.out, out + "/01-Front.png\n");
    // Only the start is compared; the reason that follows the path is left open.
    EXPECT_EQ(run.err.rfind("lmx-render: cannot write " + out + "/02-Side.png: ", 0), 0u) << run.err;
    // The whole listing is compared, so a leftover temporary file of any name would show up here.
    EXPECT_EQ(LmxTest::namesIn(out), (std::vector<std::string>{"01-Front.png", "02-Side.png"}));
    EXPECT_EQ(readPicture(out + "/01-Front.png").width, 64);

    // lmx-to-gltf likewise leaves nothing at a target it cannot write.
    const ToolRun gltf = runTool(kToGltf, {document, file + "/model.glb"});
    EXPECT_EQ(gltf.status, 1);
    EXPECT_EQ(std::count(gltf.err.begin(), gltf.err.end(), '\n'), 1) << gltf.err;
}

// The document is valid, so each refusal comes from the command line alone. Both tools answer with
// status 2 and exactly their usage line.
TEST(ViewTools, BadUsageGivesTheUsageLine) {
    TestFolder folder;
    const std::string document = folder.file("views.lmx");
    exportScene(kOneBox, {{"Front", true, true, {0, -20, 0}, {0, -1, 0}, {0, 0, 1}}}, document);
    // In order: no output folder, no document, a width of zero, a height above the accepted range,
    // a number with trailing text, an unknown option, and an option without its value.
    const std::vector<std::vector<std::string>> renderCases = {
        {document}, {"--out", folder.file("p")}, {document, "--out", folder.file("p"), "--width", "0"},
        {document, "--out", folder.file("p"), "--height", "9000"}, {document, "--out", folder.file("p"), "--width", "12x"},
        {document, "--out", folder.file("p"), "--colour", "red"}, {document, "--out"}};
    for (const auto& args : renderCases) {
        const ToolRun run = runTool(kRender, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "usage: lmx-render DOC --out DIR [--width W] [--height H] [--view NAME]\n");
    }
    // First the output is missing, then its extension is neither of the two accepted.
    for (const auto& args : std::vector<std::vector<std::string>>{{document}, {document, folder.file("m.obj")}}) {
        const ToolRun run = runTool(kToGltf, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "usage: lmx-to-gltf DOC OUT.glb|OUT.gltf\n");
    }
    // Checked once after all the cases: none of the refused runs may have created the folder.
    EXPECT_FALSE(std::filesystem::exists(folder.file("p")));
}
