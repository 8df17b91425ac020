#pragma once
// Readings of a position measured again in the same survey, checked against the repeatability
// tolerance: how far the kept reading lies from the one it replaced. No window code.
#include "Survey.h"

#include <vector>

/// How far a repeated reading may lie from the one it replaced: potentials in mV, resistivities
/// in per cent of the mean of the two readings. A difference equal to the tolerance is within it.
struct RepeatTolerance {
    double potentialMv = 10;
    double resistivityPercent = 10;
};

struct RepeatRow {
    ReplacedReading reading;
    double difference = 0; ///< kept − earlier, in the sensor's unit
    double percent = 0;    ///< |difference| in per cent of the mean of the two readings' sizes
    bool beyond = false;   ///< beyond the tolerance (never for another sensor: it has none)
};

struct RepeatTable {
    std::vector<RepeatRow> rows; ///< as the survey lists its replaced readings
    int beyond = 0;
};

RepeatTable CheckRepeats(const SurveyObject& survey, const RepeatTolerance& tolerance = {});
