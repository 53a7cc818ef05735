// The input file's size: a regular file's is what it holds; a pipe has none, so a reader of one
// is bounded by what arrives.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "OsInputFile.h"
#include "TestFolder.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

TEST(OsInputFile, ARegularFileHasItsSizeAPipeNone) {
    LmxTest::TestFolder folder;
    const std::string path = folder.file("five.bin");
    LmxTest::writeBytes(path, "12345");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(LmxOs::openForReading(path.c_str()), &std::fclose);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(LmxOs::regularFileSize(file.get()), 5u);

    int ends[2];
#ifdef _WIN32
    ASSERT_EQ(_pipe(ends, 64, _O_BINARY), 0);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipeEnd(_fdopen(ends[0], "rb"), &std::fclose);
    _close(ends[1]);
#else
    ASSERT_EQ(pipe(ends), 0);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipeEnd(fdopen(ends[0], "rb"), &std::fclose);
    close(ends[1]);
#endif
    ASSERT_NE(pipeEnd, nullptr);
    EXPECT_EQ(LmxOs::regularFileSize(pipeEnd.get()), std::nullopt);
}
