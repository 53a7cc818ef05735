// lmx-inspect: the exact JSON of a small document, --summary, and its exits on bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "LmxDocumentReader.h"
#include "LmxDocTestSupport.h"
#include "TestFolder.h"

namespace KrLmx {
namespace {

using LmxTest::ToolRun;

/** Runs inCommand through bash, with lmx-inspect's path in $TOOL. */
ToolRun shell(const std::string& inCommand) {
    // The path goes into a variable of this one bash, in single quotes so that spaces in it
    // survive; commands then use it as "$TOOL". The status that comes back is that of the last
    // command in inCommand, which for a pipeline is its last stage.
    return LmxTest::runTool("bash", {"-c", "TOOL='" + std::string(LMX_INSPECT) + "'; " + inCommand});
}

// The arguments are pasted in unquoted and bash splits them at spaces. That lets one string carry
// a file and an option, and it means a path given here must hold no spaces or shell characters.
ToolRun inspect(const std::string& inArguments) { return shell("\"$TOOL\" " + inArguments); }

/** inText with every "{name}" replaced by the hex identifier given for it. */
std::string filled(std::string inText, const std::vector<std::pair<std::string, CLmxUUID>>& inIds) {
    for (const auto& [name, id] : inIds) {
        const std::string key = "{" + name + "}";
        // The search starts over from the beginning after each replacement, and ends because a hex
        // identifier holds no braces and so cannot bring the key back. The braces also keep
        // "{layer}" from matching the field name "layers".
        for (size_t at; (at = inText.find(key)) != std::string::npos;) inText.replace(at, key.size(), doc::uuidToHex(id));
    }
    return inText;
}

// Builds one small document through the manager and keeps its bytes, its geometry and its
// identifiers for the tests. The values set here are spelled out again in kExpected, so a change
// to one needs the same change in the other.
class DocumentJsonTool : public ::testing::Test {
protected:
    void SetUp() override {
        ILmxMgr& m = *static_cast<ILmxMgr*>(mgr);
        ILmxLayer* layer = m.getLayerMgr()->createAt(-1);
        layer->getBasicData()->setName("Revit");
        ILmxLmxObjectDefinition* definition = m.getObjectDefinitionMgr()->createAt(-1);
        ILmxObjectInstance* instance = m.getObjectInstanceMgr()->createAt(-1);
        instance->setObjectName("ModelObject");
        instance->setLayer(layer->getBasicData()->getUUID());
        ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
        component->setDefinition(definition->getBasicData()->getUUID());
        // This property belongs to the instance's component, not to the document's own list. In
        // the JSON it therefore appears under "component", while the top-level "properties" holds
        // just the one named "Default".
        ILmxProperty* grey = component->getPropertyMgr()->createAt(-1);
        grey->getBasicData()->setName("DEFAULT");
        grey->setDiffuse(TLmxColor<unsigned char>(128, 128, 128, 0));
        // Grey has a transparency and the "Default" property has none, so the expected text covers
        // both an object and null for that field. The fourth colour argument is the one printed as
        // "a".
        grey->setTransparency(TLmxColor<unsigned char>(50, 50, 50, 0));
        ILmxCamera* camera = m.getCameraMgr()->createAt(-1);
        camera->getBasicData()->setName("3D");
        camera->makeCurrent();
        camera->setPosition(CLmxPoint(152.4, -1524.0, 76.2));
        // Extremes of a double: a very large value and the smallest subnormal one. They must come
        // out as 1e+300 and -5e-324, neither rounded to zero nor padded with digits.
        camera->setTarget(CLmxPoint(0.1, 1e300, -5e-324));
        // Negative zero has to keep its sign in the text, as "-0.0".
        camera->setRoll(-0.0);
        camera->setFocal(75.0);
        *camera->getViewInfo()->getLayerUUIDMgr()->createAt(-1) = layer->getBasicData()->getUUID();
        // The view gets no target and no layer, which must print as null and as an empty list; the
        // camera above has both. In turn the view names a heliodon and the camera leaves its own
        // null.
        ILmxParallelView* view = m.getParallelViewMgr()->createAt(-1);
        view->setViewType(2);
        view->getBasicData()->setName("Plan");
        // JSON has no number for NaN or the infinities, so the expected text carries them as the
        // strings "NaN", "Infinity" and "-Infinity".
        view->setSize(std::numeric_limits<double>::quiet_NaN());
        view->setPosition(CLmxPoint(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 0));
        view->getViewInfo()->setHeliodonName("Default");

        geometry.points = {CLmxPoint(0, 0, 0), CLmxPoint(30.48, -0.0, 1.0 / 3.0), CLmxPoint(-2.5, 60.96, 1e-7)};
        // The first polygon's corners have no texture coordinates and print "uv": null. The second
        // one's do, and its last corner, at (0, 0), must print as [0.0, 0.0] and not as null. Its
        // material of -1 must come through as a signed number.
        geometry.polygons = {{0, true, {test::corner(0), test::corner(1), test::corner(2)}},
                             {-1, true, {test::corner(2, 0.25f, 0.1f), test::corner(1, -0.0f, 1.0f), test::corner(0, 0, 0)}}};
        bytes = test::writtenBytes(m, geometry);
        // SetUp creates neither a property in the document's list nor a heliodon. Index 0 of each
        // is one that the manager already holds, and both are expected under the name "Default".
        ids = {{"layer", layer->getBasicData()->getUUID()},
               {"property", m.getPropertyMgr()->getAt(0)->getBasicData()->getUUID()},
               {"definition", definition->getBasicData()->getUUID()},
               {"instance", instance->getBasicData()->getUUID()},
               {"grey", grey->getBasicData()->getUUID()},
               {"heliodon", m.getHeliodonMgr()->getAt(0)->getBasicData()->getUUID()},
               {"camera", camera->getBasicData()->getUUID()},
               {"view", view->getBasicData()->getUUID()}};
    }

    std::string saved(const std::vector<std::byte>& inBytes, const std::string& inName) {
        const std::string path = folder.file(inName);
        LmxTest::writeBytes(path, std::string(reinterpret_cast<const char*>(inBytes.data()), inBytes.size()));
        return path;
    }

    LmxTest::TestFolder folder{"lmx-inspect-"};

    TLmxComPtr<ILmxMgr> mgr = test::newManager();
    // Kept after SetUp because the number test compares the printed points with these doubles, and
    // the failed-write test extends a copy of it.
    test::TestGeometry geometry;
    std::vector<std::byte> bytes;
    // Placeholder name in kExpected and the identifier that filled() puts there.
    std::vector<std::pair<std::string, CLmxUUID>> ids;
};

// Compared as text, so field order, the indentation of two spaces and the closing newline all
// count. The raw string opens directly on the brace to avoid a leading empty line. Identifiers
// stand as "{name}" because they are read from the document at run time.
const char* const kExpected = R"({
  "version": 50,
  "layers": [
    {
      "uuid": "{layer}",
      "name": "Revit"
    }
  ],
  "properties": [
    {
      "uuid": "{property}",
      "name": "Default",
      "diffuse": {
        "a": 0,
        "r": 128,
        "g": 128,
        "b": 128
      },
      "transparency": null
    }
  ],
  "definitions": [
    {
      "uuid": "{definition}",
      "name": null,
      "properties": [],
      "pointCount": 3,
      "polygonCount": 2,
      "points": [
        [
          0.0,
          0.0,
          0.0
        ],
        [
          30.48,
          -0.0,
          0.3333333333333333
        ],
        [
          -2.5,
          60.96,
          1e-07
        ]
      ],
      "polygons": [
        {
          "material": 0,
          "corners": [
            {
              "point": 0,
              "uv": null
            },
            {
              "point": 1,
              "uv": null
            },
            {
              "point": 2,
              "uv": null
            }
          ]
        },
        {
          "material": -1,
          "corners": [
            {
              "point": 2,
              "uv": [
                0.25,
                0.10000000149011612
              ]
            },
            {
              "point": 1,
              "uv": [
                -0.0,
                1.0
              ]
            },
            {
              "point": 0,
              "uv": [
                0.0,
                0.0
              ]
            }
          ]
        }
      ]
    }
  ],
  "instances": [
    {
      "uuid": "{instance}",
      "objectName": "ModelObject",
      "layer": "{layer}",
      "component": {
        "definition": "{definition}",
        "properties": [
          {
            "uuid": "{grey}",
            "name": "DEFAULT",
            "diffuse": {
              "a": 0,
              "r": 128,
              "g": 128,
              "b": 128
            },
            "transparency": {
              "a": 0,
              "r": 50,
              "g": 50,
              "b": 50
            }
          }
        ]
      }
    }
  ],
  "heliodons": [
    {
      "uuid": "{heliodon}",
      "name": "Default",
      "longitude": 0,
      "latitude": 0,
      "timeZone": 0,
      "hour": 12,
      "minute": 0
    }
  ],
  "cameras": [
    {
      "uuid": "{camera}",
      "name": "3D",
      "current": true,
      "position": [
        152.4,
        -1524.0,
        76.2
      ],
      "target": [
        0.1,
        1e+300,
        -5e-324
      ],
      "roll": -0.0,
      "focal": 75.0,
      "heliodon": null,
      "layers": [
        "{layer}"
      ]
    }
  ],
  "parallelViews": [
    {
      "uuid": "{view}",
      "name": "Plan",
      "viewType": 2,
      "current": 0,
      "position": [
        "Infinity",
        "-Infinity",
        0.0
      ],
      "target": null,
      "size": "NaN",
      "heliodon": "Default",
      "layers": []
    }
  ]
}
)";

TEST_F(DocumentJsonTool, PrintsTheDocumentAsJson) {
    const ToolRun run = inspect(saved(bytes, "small.lmx"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, filled(kExpected, ids));
}

TEST_F(DocumentJsonTool, NumbersReadBackToTheSameDouble) {
    const auto json = nlohmann::json::parse(inspect(saved(bytes, "numbers.lmx")).out);
    const auto& points = json["definitions"][0]["points"];
    ASSERT_EQ(points.size(), geometry.points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const CLmxPoint& p = geometry.points[i];
        // Spelling out the type of the first pair is enough: it fixes the element type of the
        // list, and the other two braces convert to it.
        for (const auto& [got, given] : {std::pair{points[i][0], p.x}, {points[i][1], p.y}, {points[i][2], p.z}}) {
            const double value = got.get<double>();
            // The bytes are compared because == takes -0.0 and 0.0 as equal, and the second
            // point's y is -0.0.
            EXPECT_EQ(std::memcmp(&value, &given, sizeof value), 0) << got.dump();
        }
    }
    // This is the 0.1f of the second polygon's first corner. It is printed as the float widened to
    // a double, 0.10000000149011612, so it equals the widened float exactly and still narrows back
    // to 0.1f.
    const double v = json["definitions"][0]["polygons"][1]["corners"][0]["uv"][1].get<double>();
    EXPECT_EQ(static_cast<float>(v), 0.1f);
    EXPECT_EQ(v, static_cast<double>(0.1f));
}

TEST_F(DocumentJsonTool, SummaryKeepsTheCountsAndDropsPointsAndPolygons) {
    const std::string file = saved(bytes, "summary.lmx");
    // The option is accepted on either side of the file name.
    for (const std::string& arguments : {file + " --summary", "--summary " + file}) {
        const ToolRun run = inspect(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // An ordered_json keeps the fields in the order of the text; plain json would sort them by
        // name and the dump would no longer match. Erasing the two arrays leaves "pointCount" and
        // "polygonCount" in place.
        auto full = nlohmann::ordered_json::parse(filled(kExpected, ids));
        full["definitions"][0].erase("points");
        full["definitions"][0].erase("polygons");
        EXPECT_EQ(run.out, full.dump(2) + "\n");
    }
}

TEST_F(DocumentJsonTool, ABadFileGivesOneLineOnStandardErrorAndStatusOne) {
    const std::vector<std::byte> truncated(bytes.begin(), bytes.end() - 1);
    auto trailing = bytes;
    trailing.push_back(std::byte{0});
    // One byte too few, one byte too many, and no file at all. The reported offset of the extra
    // byte equals the document's length, as offsets count from 0.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {saved(truncated, "truncated.lmx"), "truncated document"},
        {saved(trailing, "trailing.lmx"), "1 bytes after the end of the document at offset " + std::to_string(bytes.size())},
        {"/nonexistent-folder/none.lmx", "cannot open /nonexistent-folder/none.lmx: No such file or directory"},
    };
    for (const auto& c : cases) {
        const ToolRun run = inspect(c.path);
        EXPECT_EQ(run.status, 1) << c.path;
        EXPECT_EQ(run.out, "") << c.path;
        // rfind with position 0 tests for a prefix: the line has to start with the tool's name and
        // the path as it was given.
        EXPECT_EQ(run.err.rfind("lmx-inspect: " + c.path + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first newline is also the last character, so the message is a single finished line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST_F(DocumentJsonTool, AFailedWriteToStandardOutputGivesOneLineAndStatusOne) {
    // Large enough that most of the JSON goes out before the final flush; small enough to stay in the buffer.
    test::TestGeometry large = geometry;
    for (int i = 0; i < 5000; ++i) large.points.emplace_back(i * 0.1, -i * 0.2, i / 3.0);
    const std::string big = saved(test::writtenBytes(*static_cast<ILmxMgr*>(mgr), large), "large.lmx");
    const std::string small = saved(bytes, "small-out.lmx");
    // Writing to /dev/full fails for lack of space, and >&- starts the tool with its standard
    // output closed. Each is tried with a large and a small output, as an error may surface while
    // writing or not before the final flush.
    const struct {
        std::string command;
        std::string reason;
    } cases[] = {
        {"\"$TOOL\" " + big + " >/dev/full", "No space left on device"},
        {"\"$TOOL\" " + small + " --summary >/dev/full", "No space left on device"},
        {"\"$TOOL\" " + big + " >&-", "Bad file descriptor"},
        {"\"$TOOL\" " + small + " >&-", "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        const ToolRun run = shell(c.command);
        EXPECT_EQ(run.status, 1) << c.command;
        EXPECT_EQ(run.err, "lmx-inspect: cannot write to standard output: " + c.reason + "\n") << c.command;
    }
}

// Where the address space cannot be limited, the cases that would need the limit to stay harmless
// are left out.
using LmxTest::kCanLimitMemory;
/** The tool with inArguments, with an address space that a reader taking in its whole input would overrun. */
std::string limitedTool(const std::string& inArguments) {
    // The parentheses confine the limit to a subshell, which exec then replaces with timeout. bash
    // counts ulimit -v in KiB, so the limit is 1,024,000,000 bytes. A tool that hangs is ended
    // after 60 seconds with a status of 124, which the tests' check for 1 catches.
    return std::string("(") + (kCanLimitMemory ? "ulimit -v 1000000; " : "") + "exec timeout 60 \"$TOOL\" " + inArguments + ")";
}
// The header of a version 50 document, for printf.
const std::string kHeader = R"(printf "LMXD\r\n\032\n2\0\0\0")";

TEST_F(DocumentJsonTool, AnEndlessInputIsRefusedAtItsHeader) {
    // The input has no end, so the tool can finish only by judging the first bytes before asking
    // for more.
    const ToolRun run = shell(limitedTool("/dev/zero"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lmx-inspect: /dev/zero: not an LMX document (bad magic) at offset 0\n");
}

TEST_F(DocumentJsonTool, AStreamIsReadOnlyAsFarAsTheDocumentGoes) {
    // The writer of the stream is stopped by the closed pipe only if the tool stopped reading.
    const ToolRun zeros = shell("{ " + kHeader + "; head -c 67108864 /dev/zero; } | " + limitedTool("/dev/stdin") +
                                "; echo \"${PIPESTATUS[@]}\"");
    // PIPESTATUS prints the writer's status, then the tool's. "0 1" would mean that head delivered
    // all its 64 MiB. Offset 40 in the message is the 12 bytes of header plus 28 zero bytes, that
    // is seven four-byte counts of zero, one for each list in kExpected.
    EXPECT_NE(zeros.out.rfind("0 1\n"), 0u) << "the whole stream was read";
    EXPECT_NE(zeros.out.find(" 1\n"), std::string::npos) << zeros.out;
    EXPECT_EQ(zeros.err, "lmx-inspect: /dev/stdin: bytes after the end of the document at offset 40\n");

    // A count that promises more than ever comes allocates nothing for it.
    const ToolRun promise = shell("{ " + kHeader + R"(; printf "\377\377\377\377"; } | )" + limitedTool("/dev/stdin"));
    // The four bytes \377 read as the count 4294967295, directly after the 12 bytes of header. It
    // is refused against what is left of the input, here 0 bytes.
    EXPECT_EQ(promise.status, 1);
    EXPECT_EQ(promise.err, "lmx-inspect: /dev/stdin: layer count 4294967295 is more than the 0 bytes that follow can "
                           "hold at offset 12\n");

    // A whole document through a pipe reads as it does from its file.
    const std::string file = saved(bytes, "piped.lmx");
    const ToolRun piped = shell("cat " + file + " | \"$TOOL\" /dev/stdin");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, filled(kExpected, ids));
    const std::vector<std::byte> truncated(bytes.begin(), bytes.end() - 1);
    const ToolRun cut = shell("cat " + saved(truncated, "piped-truncated.lmx") + " | \"$TOOL\" /dev/stdin");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err.rfind("lmx-inspect: /dev/stdin: truncated document", 0), 0u) << cut.err;
}

TEST_F(DocumentJsonTool, AFileIsReadOnlyAsFarAsTheDocumentGoes) {
    if (!kCanLimitMemory) GTEST_SKIP() << "needs a limit on the address space";
    // A document followed by a hole of 2 GiB: the file's size alone does not justify reading it all.
    const std::string file = saved(bytes, "sparse.lmx");
    // truncate lengthens the file without storing data for the hole. At 2147483648 bytes it
    // exceeds the limit on the address space, so reading it whole would fail. The size of a file
    // is known, so the message can count the bytes left over, unlike that for a stream.
    const ToolRun run = shell("truncate -s 2G " + file + " && " + limitedTool(file));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lmx-inspect: " + file + ": " + std::to_string((uint64_t{2} << 30) - bytes.size()) +
                           " bytes after the end of the document at offset " + std::to_string(bytes.size()) + "\n");
}

TEST_F(DocumentJsonTool, AMissingOrUnknownArgumentGivesUsageAndStatusTwo) {
    const std::string file = saved(bytes, "usage.lmx");
    // In turn: nothing, the option without a file, an unknown option, two files, the option twice.
    // The file exists and is valid, so the refusal comes from the arguments alone; status 2 tells
    // it apart from the 1 of a failed read or write.
    for (const std::string& arguments : {std::string(""), std::string("--summary"), file + " --verbose",
                                        file + " " + file, file + " --summary --summary"}) {
        const ToolRun run = inspect(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_EQ(run.err, "usage: lmx-inspect FILE [--summary]\n") << arguments;
    }
}

}  // namespace
}  // namespace KrLmx
