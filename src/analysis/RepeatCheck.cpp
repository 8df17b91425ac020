#include "RepeatCheck.h"

#include <cmath>

RepeatTable CheckRepeats(const SurveyObject& survey, const RepeatTolerance& tolerance)
{
    RepeatTable table;
    for (const ReplacedReading& r : survey.replacedReadings) {
        RepeatRow row{r, r.keptValue - r.earlierValue};
        const double mean = (std::abs(r.keptValue) + std::abs(r.earlierValue)) / 2;
        row.percent = mean > 0 ? std::abs(row.difference) / mean * 100 : 0;
        if (survey.sensor == SensorKind::Potential)
            row.beyond = std::abs(row.difference) > tolerance.potentialMv;
        else if (survey.sensor == SensorKind::Resistance)
            row.beyond = row.percent > tolerance.resistivityPercent;
        if (row.beyond) ++table.beyond;
        table.rows.push_back(row);
    }
    return table;
}
