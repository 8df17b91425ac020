#pragma once
// Where to open the concrete to confirm a survey: its positions in the worst class. No window code.
#include "CorrosionClasses.h"
#include "Survey.h"

#include <vector>

struct BreakOutPosition {
    int number = 0; ///< 1, 2, … in series then point order
    int series = 0;
    int point = 0;
    double x = 0; ///< in the table's length units, as MeasuredPosition places the reading
    double y = 0;
    double value = 0;
    int row = 0; ///< table row of the reading
};

/// The positions of `survey` in its sensor's worst class: potentials more negative than
/// `thresholds.lower` ("corrosion likely"), resistivities in the "high" class; none for another
/// sensor.
std::vector<BreakOutPosition> BreakOutPositions(const SurveyObject& survey,
                                                const PotentialThresholds& thresholds);

/// A place suggested for opening the concrete, so that every class is confirmed.
struct SuggestedOpening {
    int number = 0; ///< 1, 2, … through the classes in order of rising risk
    int series = 0;
    int point = 0;
    double x = 0; ///< in the table's length units, as MeasuredPosition places the reading
    double y = 0;
    double value = 0;
    int classIndex = 0; ///< the reading's class, in order of rising risk
    int row = 0;        ///< table row of the reading
};

/// Up to `perClass` positions of each class, spread over the area: the two farthest apart, then
/// each next the one farthest from those already chosen; of equal choices the one of the lower
/// series, then point. Within a class in series then point order. None for another sensor.
std::vector<SuggestedOpening> SuggestedOpenings(const SurveyObject& survey,
                                                const PotentialThresholds& thresholds, int perClass = 2);
