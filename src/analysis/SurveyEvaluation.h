#pragma once
// Each survey's evaluation from its own record: the electrode and the thresholds in force with
// their source, the texts that name them, the temperature the report states with the standard's
// note, and what a record still lacks before a report issues. No window code.
#include "CorrosionClasses.h"
#include "RepeatCheck.h"
#include "Survey.h"
#include "SurveyRecord.h"

#include <QString>

#include <vector>

/// The electrode the record was measured against: the one picked from the list, else the one its
/// older text names, else Cu/CuSO4.
ReferenceElectrode ElectrodeOf(const SurveyRecord& record);
/// True while an older record's electrode text stands without an electrode picked from the list.
bool ElectrodeUnconfirmed(const SurveyRecord& record);
/// The thresholds the survey is classed by: the engineer's, else the ASTM C876 limits for its
/// electrode.
ThresholdsInForce EvaluationOf(const SurveyRecord& record);

/// The electrode as the list and the report name it; an "other" one with its offset.
QString ElectrodeName(const ReferenceElectrode& electrode, int lang);
/// The ASTM C876 limits converted to the electrode, naming the offset used: "Ag/AgCl (sat. KCl),
/// +119 mV from Cu/CuSO4: corrosion unlikely > −81 mV; uncertain; likely < −231 mV".
QString ConvertedLimitsText(const ReferenceElectrode& electrode, int lang);

/// "Air temperature 18,5 °C, concrete temperature 14,0 °C", an older text kept as written, or
/// "not recorded".
QString TemperatureText(const SurveyRecord& record, int lang);
/// The standard's temperature note when the concrete temperature (without it, the air
/// temperature) lies outside 22.2 ± 5.5 °C; empty otherwise or when neither was recorded.
QString TemperatureNote(const SurveyRecord& record, int lang);
/// "Repeatability tolerance: 10 mV for potential, 10 % for resistivity".
QString ToleranceText(const SurveyRecord& record, int lang);
/// The repeatability tolerance the record sets, as repeated readings are checked against it.
inline RepeatTolerance ToleranceOf(const SurveyRecord& record)
{
    return {record.potentialTolerance, record.resistivityTolerance};
}

/// What the record of a survey of `sensor` lacks before its report issues, one text each: the
/// electrode picked from the list (potentials), the reason for thresholds the engineer set, a
/// temperature as a number. Empty when nothing is missing.
std::vector<QString> MissingForIssue(const SurveyRecord& record, SensorKind sensor, int lang);
