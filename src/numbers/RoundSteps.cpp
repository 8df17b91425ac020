#include "RoundSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Tolerance, in parts of the value compared, for numbers that should be round but carry the
// rounding of the arithmetic that produced them.
constexpr double kDust = 1e-9;

// The power of ten at or below x (> 0). log10 may land a hair off near a power of ten; the
// result is put right against x itself.
double DecadeOf(double x)
{
    double decade = std::pow(10.0, std::floor(std::log10(x)));
    if (decade > x) decade /= 10;
    if (decade * 10 <= x) decade *= 10;
    return decade;
}

bool Usable(double x) { return x > 0 && std::isfinite(x); }

} // namespace

double RoundAtLeast(double least, std::span<const double> multipliers)
{
    if (!Usable(least) || multipliers.empty()) return 0;
    const double decade = DecadeOf(least);
    double round = multipliers.front() * decade * 10;
    for (double m : multipliers)
        if (m * decade >= least * (1 - kDust)) {
            round = m * decade;
            break;
        }
    return std::isfinite(round) ? round : 0; // none above the largest double
}

double RoundAtMost(double most, std::span<const double> multipliers)
{
    if (!Usable(most) || multipliers.empty()) return 0;
    const double reach = std::min(most * (1 + kDust), std::numeric_limits<double>::max());
    const double decade = DecadeOf(reach);
    for (auto m = multipliers.rbegin(); m != multipliers.rend(); ++m)
        if (*m * decade <= reach) return *m * decade;
    return multipliers.back() * decade / 10;
}

double AxisStep(double span, int count, std::span<const double> multipliers, double least)
{
    if (!Usable(span) || count < 1) return 0;
    return std::max(least, RoundAtLeast(span / count, multipliers));
}

std::vector<double> StepTicks(double min, double max, double step)
{
    std::vector<double> ticks;
    if (!Usable(step) || !std::isfinite(min) || !std::isfinite(max) || max < min) return ticks;
    const double first = std::ceil(min / step - kDust);
    const double last = std::floor(max / step + kDust);
    if (!(last - first < 1e6)) return ticks;
    // Multiples rather than a running sum, which would carry its rounding from tick to tick.
    for (double k = first; k <= last; ++k) ticks.push_back(k == 0 ? 0.0 : k * step);
    return ticks;
}
