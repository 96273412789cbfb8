// The int32 conversions hold every figure to the int range: truncation toward zero inside it, the nearer limit
// outside it, and 0 for NaN (and for an infinity where only finite figures may count).
#include "foundation/Saturate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SaturateTest, AWideIntegerIsHeldToTheIntRange) {
    const struct {
        int64_t value;
        int32_t expected;
    } cases[] = {
        {0, 0},
        {-7, -7},
        {kMax, kMax},
        {int64_t{kMax} + 1, kMax},
        {kMin, kMin},
        {int64_t{kMin} - 1, kMin},
        {std::numeric_limits<int64_t>::max(), kMax},
        {std::numeric_limits<int64_t>::min(), kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturateInt32(c.value), c.expected) << c.value;
}

TEST(SaturateTest, AFigureTruncatesTowardZeroAndSaturatesAtTheLimits) {
    const struct {
        double value;
        int32_t truncated;
        int32_t finiteTruncated;
    } cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {-0.5, 0, 0},
        {2147483646.9, kMax - 1, kMax - 1},
        {2147483647.5, kMax, kMax},
        {-2147483648.5, kMin, kMin},
        {1e300, kMax, kMax},
        {-1e300, kMin, kMin},
        {kInf, kMax, 0},
        {-kInf, kMin, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TruncToInt32(c.value), c.truncated) << c.value;
        EXPECT_EQ(FiniteTruncToInt32(c.value), c.finiteTruncated) << c.value;
    }
}

}  // namespace
