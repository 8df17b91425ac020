#include "SurveyPlan.h"

#include <algorithm>

SurveyPlan::SurveyPlan(const SurveyObject& survey, LengthUnit unit, const Orientation& orientation)
    : SurveyPlan(survey, unit, orientation, survey.firstPoint, survey.firstPoint + survey.grid.columns() - 1,
                 survey.firstSeries, survey.firstSeries + survey.grid.rows() - 1)
{
}

SurveyPlan::SurveyPlan(const SurveyObject& survey, LengthUnit unit, const Orientation& orientation,
                       int firstPoint, int lastPoint, int firstSeries, int lastSeries)
    : unit_(unit), orientation_(orientation)
{
    steps_.stepX = survey.stepX;
    steps_.stepY = survey.stepY;
    steps_.seriesSteps = survey.seriesSteps;
    // The measured extent from the origin, over every series' own steps; half the largest step
    // beyond the outer nodes.
    double stepX = 0, stepY = 0;
    for (int s = firstSeries; s <= lastSeries; ++s) {
        const SeriesSteps st = steps_.stepsOf(s);
        stepX = std::max(stepX, FromCentimetres(st.stepX, unit));
        stepY = std::max(stepY, FromCentimetres(st.stepY, unit));
        const PlanPoint far = steps_.positionOf(lastPoint, s);
        width = std::max(width, FromCentimetres(far.x, unit));
        height = std::max(height, FromCentimetres(far.y, unit));
    }
    halfX = (orientation.rotate ? stepY : stepX) / 2;
    halfY = (orientation.rotate ? stepX : stepY) / 2;
    bool first = true;
    for (int s = firstSeries; s <= lastSeries; ++s)
        for (const int point : {firstPoint, lastPoint}) {
            const PlanPoint a = at(point, s);
            minX = first ? a.x : std::min(minX, a.x);
            maxX = first ? a.x : std::max(maxX, a.x);
            minY = first ? a.y : std::min(minY, a.y);
            maxY = first ? a.y : std::max(maxY, a.y);
            first = false;
        }
}

PlanPoint SurveyPlan::at(double point, double series) const
{
    const PlanPoint cm = steps_.positionOf(point, series);
    return Orient({FromCentimetres(cm.x, unit_), FromCentimetres(cm.y, unit_)}, width, height, orientation_);
}

PlanFrame FitPlan(const SurveyPlan& plan, const QRectF& room)
{
    const double spanX = plan.maxX - plan.minX + 2 * plan.halfX;
    const double spanY = plan.maxY - plan.minY + 2 * plan.halfY;
    PlanFrame f;
    f.scale = std::max(1e-9, std::min(room.width() / spanX, room.height() / spanY));
    f.plot = QRectF(room.left() + (room.width() - spanX * f.scale) / 2,
                    room.top() + (room.height() - spanY * f.scale) / 2, spanX * f.scale, spanY * f.scale);
    f.x0 = plan.minX - plan.halfX;
    f.y0 = plan.minY - plan.halfY;
    return f;
}
