// lmx-inspect's numbers, on Linux and on Windows alike: each reads back to the very double stored,
// and none has more significant digits than that takes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LmxDocTestSupport.h"
#include "TestFolder.h"

namespace KrLmx {
namespace {

/** The significant digits of a JSON number: its digits without the exponent, leading and trailing zeros. */
std::string significant(const std::string& inNumber) {
    std::string digits;
    for (const char c : inNumber.substr(0, inNumber.find_first_of("eE"))) {
        if (c >= '0' && c <= '9') digits += c;
    }
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

/** Whether some decimal of inDigits significant digits reads back to inValue. */
bool fewerWillDo(double inValue, int inDigits) {
    if (inDigits < 1) return false;
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text - 1, inValue, std::chars_format::scientific, inDigits - 1).ptr;
    *const_cast<char*>(end) = '\0';
    const double back = std::strtod(text, nullptr);
    return std::memcmp(&back, &inValue, sizeof back) == 0;
}

TEST(DocumentJsonNumbers, RandomDoublesReadBackAndAreNoLongerThanNeeded) {
    // Half random bit patterns, half decimals of 6 to 15 digits over many magnitudes (as a host's
    // feet times 30.48 give them); 30,000 in all.
    std::mt19937_64 random(20240601);
    test::TestGeometry geometry;
    std::vector<double> values;
    while (values.size() < 30000) {
        double v;
        if (values.size() % 2 == 0) {
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) continue;
        } else {
            const int digits = 6 + static_cast<int>(random() % 10);
            const long long mantissa = static_cast<long long>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
            const int exponent = static_cast<int>(random() % 24) - 12;
            v = std::strtod((std::to_string(random() % 2 ? mantissa : -mantissa) + "e" + std::to_string(exponent)).c_str(), nullptr);
        }
        values.push_back(v);
    }
    for (std::size_t i = 0; i < values.size(); i += 3) geometry.points.emplace_back(values[i], values[i + 1], values[i + 2]);

    TLmxComPtr<ILmxMgr> mgr = test::newManager();
    mgr->getObjectDefinitionMgr()->createAt(-1);
    const std::vector<std::byte> bytes = test::writtenBytes(*mgr, geometry);
    ASSERT_FALSE(bytes.empty());
    LmxTest::TestFolder folder("lmx-inspect-");
    const std::string path = folder.file("numbers.lmx");
    LmxTest::writeBytes(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const LmxTest::ToolRun run = LmxTest::runTool(LmxTest::builtProgram(LMX_INSPECT), {path});
    ASSERT_EQ(run.status, 0) << run.err;

    // The numbers of "points", in order, as printed.
    const std::size_t from = run.out.find("\"points\": [");
    const std::size_t to = run.out.find("\"polygons\"", from);
    ASSERT_NE(from, std::string::npos);
    std::vector<std::string> printed;
    for (std::size_t at = from + 11; at < to;) {
        const std::size_t start = run.out.find_first_of("-0123456789", at);
        if (start >= to) break;
        const std::size_t end = run.out.find_first_not_of("-+.0123456789eE", start);
        printed.push_back(run.out.substr(start, end - start));
        at = end;
    }
    ASSERT_EQ(printed.size(), values.size());
    int wrong = 0;
    for (std::size_t i = 0; i < values.size() && wrong < 10; ++i) {
        const double back = std::strtod(printed[i].c_str(), nullptr);
        const bool same = std::memcmp(&back, &values[i], sizeof back) == 0;
        const int digits = static_cast<int>(significant(printed[i]).size());
        const bool shortest = !fewerWillDo(values[i], digits - 1);
        if (!same || !shortest) {
            ++wrong;
            ADD_FAILURE() << printed[i] << (same ? " is longer than needed" : " does not read back") << " for "
                          << std::to_string(values[i]);
        }
    }
}

}  // namespace
}  // namespace KrLmx
