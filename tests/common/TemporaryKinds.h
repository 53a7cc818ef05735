// The kinds of temporary an export writes into, for tests run once per kind: on Linux unnamed ones
// (O_TMPFILE, true) and the named ones of file systems without them (false); elsewhere named ones
// only, as the platform makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LmxTest {

inline std::vector<bool> temporaryKinds() {
#if defined(__linux__)
    return {true, false};
#else
    return {true};
#endif
}

inline std::string temporaryKindName(const ::testing::TestParamInfo<bool>& inKind) {
    return inKind.param ? "AsThePlatformMakesThem" : "Named";
}

}  // namespace LmxTest
