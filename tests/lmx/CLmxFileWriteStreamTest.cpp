// CLmxFileWriteStream on every platform: the target replaced only at finish(), left as it was
// otherwise, names outside ASCII, the open failures every platform numbers alike.
#include "lmx/CLmxFileWriteStream.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "tests/lmx/FileWriteStreamTesting.h"

using KrLmx::CLmxFileWriteStream;
using namespace LmxStreamTest;

TEST_F(FileWriteStream, ReplacesTheTargetOnlyAtFinish) {
    const std::string target = path("scene.lmx");
    writeFile(target, "old document");
    {
        CLmxFileWriteStream stream(target.c_str());
        EXPECT_EQ(readFile(target), "old document");  // not truncated by opening
        stream.write("new ", 4);
        stream.write("document", 8);
        EXPECT_EQ(readFile(target), "old document");
        EXPECT_EQ(names().size(), 2u);  // the target and the file being written
        stream.finish();
        EXPECT_FALSE(stream.hasWriteFailed());
    }
    EXPECT_EQ(readFile(target), "new document");
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
}

TEST_F(FileWriteStream, LeavesTheTargetAsItWasWithoutFinish) {
    const std::string existing = path("existing.lmx");
    writeFile(existing, "old document");
    {
        CLmxFileWriteStream stream(existing.c_str());
        stream.write("partial", 7);
    }
    EXPECT_EQ(readFile(existing), "old document");
    {
        CLmxFileWriteStream stream(path("new.lmx").c_str());
        stream.write("partial", 7);
    }
    EXPECT_EQ(names(), std::set<std::string>{"existing.lmx"});
}

TEST_F(FileWriteStream, AMissingFolderOrNameIsError2) {
    for (const std::string& name : {path("missing/scene.lmx"), std::string()})
        EXPECT_EQ(openFailure(name.c_str()), kOpenFailed + "2") << name;
    EXPECT_THROW(CLmxFileWriteStream stream(nullptr), std::invalid_argument);
    EXPECT_TRUE(names().empty());
}

TEST_F(FileWriteStream, OpensNamesOutsideAsciiAndReplacesIllFormedBytes) {
    const std::string unicodeName = "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.lmx";
    const std::string illFormedName = "a\xff" "b.lmx";
    for (const std::string& name : {unicodeName, illFormedName}) {
        CLmxFileWriteStream stream(path(name).c_str());
        stream.write("x", 1);
        stream.finish();
    }
    EXPECT_EQ(names(), (std::set<std::string>{unicodeName, "a\xef\xbf\xbd" "b.lmx"}));
    EXPECT_EQ(readFile(path(unicodeName)), "x");
}

TEST_F(FileWriteStream, WritesOfNoBytesKeepTheStreamWriting) {
    const std::string target = path("empty.lmx");
    writeFile(target, "old document");
    CLmxFileWriteStream stream(target.c_str());
    stream.write("ignored", 0);
    stream.write(nullptr, 0);
    EXPECT_FALSE(stream.hasWriteFailed());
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
    writeFile(target + "/inside", "x");
    try {
        stream.finish();
        ADD_FAILURE() << "finish succeeded";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("CLmxFileWriteStream::finish - Unable to replace " + target + " by the written file - ", 0),
                  0u)
            << text;
    }
    EXPECT_EQ(names(), std::set<std::string>{"scene.lmx"});
    EXPECT_TRUE(fs::is_directory(pathOf(target)));
    EXPECT_THROW(stream.finish(), std::runtime_error);  // once only
}
