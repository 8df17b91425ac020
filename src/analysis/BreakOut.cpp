#include "BreakOut.h"

#include <algorithm>
#include <cmath>
#include <map>

std::vector<BreakOutPosition> BreakOutPositions(const SurveyObject& survey,
                                                const PotentialThresholds& thresholds)
{
    std::vector<const SurveyPoint*> worst;
    for (const SurveyPoint& p : survey.points) {
        const bool inWorst = (survey.sensor == SensorKind::Potential &&
                              ClassifyPotential(p.value, thresholds) == PotentialClass::Likely) ||
                             (survey.sensor == SensorKind::Resistance &&
                              ClassifyResistivity(p.value) == ResistivityClass::High);
        if (inWorst) worst.push_back(&p);
    }
    std::sort(worst.begin(), worst.end(), [](const SurveyPoint* a, const SurveyPoint* b) {
        return a->series != b->series ? a->series < b->series : a->point < b->point;
    });
    std::vector<BreakOutPosition> list;
    for (const SurveyPoint* p : worst) {
        const PlanPoint at = survey.positionOf(p->point, p->series);
        list.push_back({int(list.size()) + 1, p->series, p->point, at.x, at.y, p->value, p->row});
    }
    return list;
}

namespace {

double Distance(const PlanPoint& a, const PlanPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// `count` of `at` spread apart (indices into `at`, which is in series then point order).
std::vector<std::size_t> SpreadApart(const std::vector<PlanPoint>& at, std::size_t count)
{
    std::vector<std::size_t> chosen;
    if (at.size() <= count) {
        for (std::size_t k = 0; k < at.size(); ++k) chosen.push_back(k);
        return chosen;
    }
    if (count == 0) return chosen;
    std::size_t a = 0, b = 0;
    double farthest = -1;
    for (std::size_t i = 0; i < at.size(); ++i)
        for (std::size_t j = i + 1; j < at.size(); ++j)
            if (Distance(at[i], at[j]) > farthest) {
                farthest = Distance(at[i], at[j]);
                a = i;
                b = j;
            }
    chosen.push_back(a);
    if (count > 1) chosen.push_back(b);
    while (chosen.size() < count) {
        std::size_t best = 0;
        double bestGap = -1;
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (std::find(chosen.begin(), chosen.end(), k) != chosen.end()) continue;
            double gap = INFINITY;
            for (std::size_t c : chosen) gap = std::min(gap, Distance(at[k], at[c]));
            if (gap > bestGap) {
                bestGap = gap;
                best = k;
            }
        }
        chosen.push_back(best);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

} // namespace

std::vector<SuggestedOpening> SuggestedOpenings(const SurveyObject& survey,
                                                const PotentialThresholds& thresholds, int perClass)
{
    if (survey.sensor == SensorKind::Other || perClass <= 0) return {};
    std::map<int, std::vector<const SurveyPoint*>> byClass;
    for (const SurveyPoint& p : survey.points)
        byClass[survey.sensor == SensorKind::Potential ? int(ClassifyPotential(p.value, thresholds))
                                                       : int(ClassifyResistivity(p.value))]
            .push_back(&p);
    std::vector<SuggestedOpening> list;
    for (auto& [classIndex, points] : byClass) {
        std::sort(points.begin(), points.end(), [](const SurveyPoint* a, const SurveyPoint* b) {
            return a->series != b->series ? a->series < b->series : a->point < b->point;
        });
        std::vector<PlanPoint> at;
        for (const SurveyPoint* p : points) at.push_back(survey.positionOf(p->point, p->series));
        for (std::size_t k : SpreadApart(at, std::size_t(perClass))) {
            const SurveyPoint* p = points[k];
            list.push_back(
                {int(list.size()) + 1, p->series, p->point, at[k].x, at[k].y, p->value, classIndex, p->row});
        }
    }
    return list;
}
