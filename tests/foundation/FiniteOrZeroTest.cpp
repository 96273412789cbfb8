// A figure that is not a number becomes 0 and every finite one passes unchanged, at both widths and across
// the narrowing from double to float.
#include "foundation/FiniteOrZero.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// An input and the result expected for it. Both have type T, so the float cases are compared at
// float width.
template <class T>
struct Case {
    T value;
    T expected;
};

// EXPECT_EQ also catches a NaN that slips through, since NaN equals nothing. The smallest denormal
// must come back as itself, not be flushed to 0.
TEST(FiniteOrZeroTest, OnlyNonFiniteFiguresBecomeZero) {
    using D = std::numeric_limits<double>;
    const Case<double> doubles[] = {
        {D::quiet_NaN(), 0.0}, {-D::quiet_NaN(), 0.0},
        {D::infinity(), 0.0},  {-D::infinity(), 0.0},
        {-12.5, -12.5},        {D::denorm_min(), D::denorm_min()},
        {D::max(), D::max()},  {D::lowest(), D::lowest()},
    };
    for (const Case<double>& c : doubles)
        EXPECT_EQ(FiniteOrZero(c.value), c.expected) << c.value;

    using F = std::numeric_limits<float>;
    const Case<float> floats[] = {
        {F::quiet_NaN(), 0.0f}, {F::infinity(), 0.0f}, {-F::infinity(), 0.0f},
        {3.25f, 3.25f},         {F::max(), F::max()},  {F::denorm_min(), F::denorm_min()},
    };
    for (const Case<float>& c : floats)
        EXPECT_EQ(FiniteOrZero(c.value), c.expected) << c.value;
}

TEST(FiniteOrZeroTest, ADoubleNarrowsToTheFloatItRoundsTo) {
    // The nearest float to 0.1 is not equal to the double 0.1, so this holds only if the result
    // was really rounded to float. The next figure, 25000000, is exact at both widths.
    EXPECT_EQ(FiniteFloatOrZero(0.1), 0.1f);
    EXPECT_EQ(FiniteFloatOrZero(-2.5e7), -2.5e7f);
    EXPECT_EQ(FiniteFloatOrZero(std::numeric_limits<double>::quiet_NaN()), 0.0f);
    EXPECT_EQ(FiniteFloatOrZero(-std::numeric_limits<double>::infinity()), 0.0f);
}

}  // namespace
