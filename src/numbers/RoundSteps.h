#pragma once
// Round numbers for axes and scales: one way for every chart, map, histogram and scale bar of
// the program to pick a step and the ticks it gives. No Qt.
#include <span>
#include <vector>

/// The multipliers of a power of ten that count as round, ascending within [1, 10): whole-number
/// axes and scale bars take 1, 2, 5; value axes and histogram bins take 2.5 as well.
inline constexpr double kOneTwoFive[] = {1, 2, 5};
inline constexpr double kOneTwoHalfFive[] = {1, 2, 2.5, 5};

/// The smallest round number (m·10^k, m one of `multipliers`) at or above `least`; one within a
/// billionth below `least` counts, so that rounding dust in a span (0.1 + 0.2) does not push the
/// step to the next round number. 0 when `least` is not a positive finite number.
double RoundAtLeast(double least, std::span<const double> multipliers);

/// The largest round number at or below `most` (with the same allowance); 0 when `most` is not a
/// positive finite number.
double RoundAtMost(double most, std::span<const double> multipliers);

/// The step of an axis over `span` that cuts it into at most `count` steps: the smallest round
/// number doing so, and never less than `least` (1 for an axis of whole numbers). 0 when `span`
/// is not a positive finite number or `count` is below 1.
double AxisStep(double span, int count, std::span<const double> multipliers, double least = 0);

/// The ticks of an axis from `min` to `max` at `step`: the whole multiples of the step in
/// ascending order, an end within a billionth of a step counted in. 0 is exactly 0 (never -0 or
/// 2.2e-16), however the ends were computed. None for a step that is not positive, a range that is
/// not finite or upside down, or one that would need more than a million ticks.
std::vector<double> StepTicks(double min, double max, double step);
