// The tools' output file: written whole or not at all, and a failure anywhere (a write that reaches
// the disk on the output's own thread, the sync, the replace) says which call failed and the
// system's reason, the target staying as it was and nothing left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileOutput.h"
#include "OsOutputFileSeam.h"
#include "TestFolder.h"

namespace {

using KrLmx::view::FileOutput;
using LmxOs::OutputStep;
using LmxTest::TestFolder;

/** Fails every step inStep with inError. */
class FailingSeam : public LmxOs::OutputFileSeam {
public:
    FailingSeam(OutputStep inStep, int inError) : m_step(inStep), m_error(inError) {}
    int step(OutputStep inStep, const std::string&) override { return inStep == m_step ? m_error : 0; }

private:
    OutputStep m_step;
    int m_error;
};

/** What FileOutput threw, or "" when it wrote. */
std::string outcome(const std::string& inPath, const std::string& inBytes, LmxOs::OutputFileSeam* inSeam) {
    try {
        FileOutput output(inPath, inSeam);
        // In pieces, more than the output's buffers hold at once.
        for (size_t at = 0; at < inBytes.size(); at += 100000) output.write(std::string_view(inBytes).substr(at, 100000));
        output.commit();
        return "";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

std::string manyBytes() {
    std::string bytes(12 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

}  // namespace

TEST(FileOutput, WritesTheFileWhole) {
    TestFolder folder;
    const std::string target = folder.file("model.glb");
    LmxTest::writeBytes(target, "old");
    const std::string bytes = manyBytes();
    EXPECT_EQ(outcome(target, bytes, nullptr), "");
    EXPECT_TRUE(LmxTest::readBytes(target) == bytes);
    EXPECT_EQ(folder.list(), std::vector<std::string>{"model.glb"});
}

TEST(FileOutput, AFailureNamesTheCallAndTheSystemsReasonAndLeavesTheTargetAsItWas) {
#if defined(_WIN32)
    const std::string sync = "FlushFileBuffers";
#else
    const std::string sync = "fsync";
#endif
    const struct {
        const char* name;
        OutputStep step;
        int error;
        std::string reason;  // "" : the platform's own text for the replace's error
        std::string bytes;
    } cases[] = {
        {"a write of a small file, found at the commit", OutputStep::Write, ENOSPC,
         "write: " + std::string(std::strerror(ENOSPC)), "small"},
        {"a write of a large file, found while writing", OutputStep::Write, ENOSPC,
         "write: " + std::string(std::strerror(ENOSPC)), manyBytes()},
        {"the sync", OutputStep::Sync, EIO, sync + ": " + std::strerror(EIO), "small"},
        {"the replace", OutputStep::Replace, EACCES, "", "small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::string target = folder.file("model.glb");
        LmxTest::writeBytes(target, "old");
        FailingSeam seam(c.step, c.error);
        const std::string text = outcome(target, c.bytes, &seam);
        const std::string start = "cannot write " + target + ": ";
        ASSERT_EQ(text.rfind(start, 0), 0u) << text;
        if (!c.reason.empty()) {
            EXPECT_EQ(text.substr(start.size()), c.reason);
        } else {
            EXPECT_GT(text.size(), start.size() + 2) << text;
        }
        EXPECT_EQ(LmxTest::readBytes(target), "old");
        EXPECT_EQ(folder.list(), std::vector<std::string>{"model.glb"});
    }
}
