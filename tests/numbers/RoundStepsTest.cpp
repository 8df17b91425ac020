// Round numbers for axes: the step each range gets and the ticks it gives, over ranges that are
// tiny, negative, empty, crossing zero, huge or carry rounding dust; and the round numbers around
// a value that bins, scale bars and iso-line intervals are built from.
#include "numbers/RoundSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <sstream>
#include <vector>

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// Ticks compared to a billionth of the step: k·step and a literal may differ in the last bit.
::testing::AssertionResult SameTicks(const std::vector<double>& got, const std::vector<double>& want,
                                     double step)
{
    bool same = got.size() == want.size();
    for (std::size_t i = 0; same && i < got.size(); ++i) same = std::abs(got[i] - want[i]) <= 1e-9 * step;
    if (same) return ::testing::AssertionSuccess();
    auto text = [](const std::vector<double>& v) {
        std::ostringstream os;
        for (double t : v) os << t << ' ';
        return os.str();
    };
    return ::testing::AssertionFailure() << "got " << text(got) << "want " << text(want);
}

TEST(AxisSteps, StepAndTicksOfEveryKindOfRange)
{
    const struct Case {
        const char* what;
        double min, max;
        int count;
        bool whole; // an axis of whole numbers: 1, 2, 5 and no step below 1
        double step;
        std::vector<double> ticks;
    } cases[] = {
        {"tiny", 1e-12, 3e-12, 4, false, 5e-13, {1e-12, 1.5e-12, 2e-12, 2.5e-12, 3e-12}},
        {"tiny, whole numbers", 0.2, 0.8, 4, true, 1, {}},
        {"negative", -480, -120, 6, false, 100, {-400, -300, -200}},
        {"negative, 2.5 steps", -1, -0.1, 4, false, 0.25, {-1, -0.75, -0.5, -0.25}},
        {"zero width", 5, 5, 10, false, 0, {}},
        {"zero width, whole numbers", 5, 5, 10, true, 0, {}},
        {"crossing zero", -0.3, 0.3, 6, false, 0.1, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
        {"crossing zero, whole numbers",
         -999,
         999,
         25,
         true,
         100,
         {-900, -800, -700, -600, -500, -400, -300, -200, -100, 0, 100, 200, 300, 400, 500, 600, 700, 800,
          900}},
        {"one whole number inside", 0.5, 1.5, 12, true, 1, {1}},
        {"huge", -1e300, 1e300, 4, false, 5e299, {-1e300, -5e299, 0, 5e299, 1e300}},
        {"huge, whole numbers", 0, 2e15, 2, true, 1e15, {0, 1e15, 2e15}},
        {"wider than a double", -kMax, kMax, 4, false, 0, {}},
        {"upside down", 3, 1, 4, false, 0, {}},
        {"not a number", kNaN, 1, 4, false, 0, {}},
        {"no steps asked", 0, 10, 0, false, 0, {}},
        // 0.1 + 0.2 is a hair above 0.3: three steps of 0.1 still do, not two of 0.25.
        {"rounding dust", 0, 0.1 + 0.2, 3, false, 0.1, {0, 0.1, 0.2, 0.3}},
        {"ends off the steps", 3, 250, 5, false, 50, {50, 100, 150, 200, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::span<const double> round =
            c.whole ? std::span<const double>(kOneTwoFive) : std::span<const double>(kOneTwoHalfFive);
        const double step = AxisStep(c.max - c.min, c.count, round, c.whole ? 1 : 0);
        EXPECT_NEAR(step, c.step, 1e-9 * c.step);
        const std::vector<double> ticks = StepTicks(c.min, c.max, step);
        EXPECT_TRUE(SameTicks(ticks, c.ticks, step));
        for (double t : ticks)
            if (std::abs(t) < 1e-9 * step) {
                EXPECT_EQ(t, 0.0);
                EXPECT_FALSE(std::signbit(t)) << "-0 is shown as \"-0\"";
            }
    }
}

TEST(AxisSteps, TicksOfAGivenStep)
{
    // Ends within a billionth of a step count in: 0.7 / 0.1 is a hair below 7.
    EXPECT_TRUE(SameTicks(StepTicks(0, 0.7, 0.1), {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}, 0.1));
    EXPECT_TRUE(SameTicks(StepTicks(0.1 + 0.2, 0.6, 0.3), {0.3, 0.6}, 0.3));
    // A single point on a step, or between steps.
    EXPECT_EQ(StepTicks(2, 2, 1), std::vector<double>{2});
    EXPECT_TRUE(StepTicks(2.5, 2.5, 1).empty());
    // Steps that are no steps, and ranges far too long for them.
    EXPECT_TRUE(StepTicks(0, 1, 0).empty());
    EXPECT_TRUE(StepTicks(0, 1, -1).empty());
    EXPECT_TRUE(StepTicks(0, 1, kInf).empty());
    EXPECT_TRUE(StepTicks(0, 1e7, 1).empty());
    EXPECT_EQ(StepTicks(0, 1e5, 1).size(), 100001u);
}

TEST(AxisSteps, RoundNumbersAroundAValue)
{
    const struct {
        double value;
        double atLeast125, atLeast1225, atMost125;
    } cases[] = {
        {1, 1, 1, 1},
        {1.9, 2, 2, 1},
        {2.1, 5, 2.5, 2},
        {4.99, 5, 5, 2},
        {7, 10, 10, 5},
        {0.3, 0.5, 0.5, 0.2},
        {180, 200, 200, 100},
        {1e-300, 1e-300, 1e-300, 1e-300},
        {3e-7, 5e-7, 5e-7, 2e-7},
        {1e300, 1e300, 1e300, 1e300},
        // A hair off a round number is that number, on either side.
        {999.9999999999999, 1000, 1000, 1000},
        {1000.0000000000001, 1000, 1000, 1000},
        // Above the largest round number a double holds there is none.
        {kMax, 0, 0, 1e308},
        {0, 0, 0, 0},
        {-5, 0, 0, 0},
        {kInf, 0, 0, 0},
        {kNaN, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(RoundAtLeast(c.value, kOneTwoFive), c.atLeast125);
        EXPECT_DOUBLE_EQ(RoundAtLeast(c.value, kOneTwoHalfFive), c.atLeast1225);
        EXPECT_DOUBLE_EQ(RoundAtMost(c.value, kOneTwoFive), c.atMost125);
    }
}

} // namespace
