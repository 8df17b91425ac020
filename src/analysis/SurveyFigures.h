#pragma once
// The figures of one object as the window, the clipboard and the report show them: summary,
// class shares and their texts in a language. No window code.
#include "BreakOut.h"
#include "CorrosionClasses.h"
#include "RepeatCheck.h"
#include "Statistics.h"
#include "Survey.h"
#include "SurveyGeometry.h"

#include <QString>
#include <QStringList>

#include <vector>

struct ClassShare {
    QString name;
    int count = 0;
    double percent = 0;
};

struct ObjectFigures {
    Summary summary;
    /// Potential classes or resistivity classes in order of rising risk; empty for another sensor.
    std::vector<ClassShare> classes;
};

ObjectFigures FiguresOf(const SurveyObject& object, Electrode electrode, int lang);
/// Potentials classed by the thresholds in force.
ObjectFigures FiguresOf(const SurveyObject& object, const PotentialThresholds& thresholds, int lang);

/// Where the thresholds come from: "limits of ASTM C876", "set by the engineer" or "thresholds set
/// by the engineer from the cumulative distribution (RILEM TC 154-EMC)".
QString ThresholdSourceText(const ThresholdsInForce& thresholds, int lang);

/// The unit of the object's readings ("mV", "kOhm·cm"; empty for another sensor).
QString UnitText(SensorKind sensor, int lang);

/// The readings each class takes, in the order of the classes: "> -200 mV", "-200 … -350 mV",
/// "< -350 mV" for potentials; resistivities from the class table, a bound going to the class
/// below it. Empty for another sensor.
std::vector<QString> ClassRanges(SensorKind sensor, const PotentialThresholds& thresholds, int lang);

/// The standard's classes with their limits for the report: the edition and the limits converted
/// to the electrode of `standard`, naming the offset used, or the resistivity table. Empty for
/// another sensor.
QString StandardLimitsText(SensorKind sensor, const ThresholdsInForce& standard, int lang);

/// A reading with one decimal, in the user's number format without group separators.
QString ValueText(double value);

/// "Name, sensor, dates" as the object list and the report name an object: the day of its
/// readings, or first – last day for a survey over several days; no dates where none were read.
QString ObjectTitle(const SurveyObject& object, int lang);

/// Label and value of each statistics line: the summary with its percentiles, the readings
/// replaced or unreadable, then one line per class.
std::vector<std::pair<QString, QString>> StatisticsRows(const SurveyObject& object, Electrode electrode,
                                                        int lang);
/// With replaced readings, a line counts those beyond `tolerance`.
std::vector<std::pair<QString, QString>> StatisticsRows(const SurveyObject& object,
                                                        const PotentialThresholds& thresholds, int lang,
                                                        const RepeatTolerance& tolerance = {});

/// A table as the report and the window show it: column titles, rows of texts, and the rows to
/// make stand out.
struct TextTable {
    QStringList header;
    std::vector<QStringList> rows;
    std::vector<bool> flagged;
};

/// The tolerance that applies to the survey's sensor: "±10 mV", "10 %"; empty for another sensor.
QString ToleranceText(SensorKind sensor, const RepeatTolerance& tolerance, int lang);

/// Every replaced reading: series, point, the earlier reading and its time, the kept reading and
/// its time, the difference (kept − earlier; for resistivities with its share of the two) and
/// whether it is within the tolerance. Rows beyond it are flagged.
TextTable RepeatTableTexts(const SurveyObject& survey, const RepeatTable& table, int lang);

/// The suggested openings: mark, series, point, x and y (measured from point 1 of series 1, in
/// `unit`), value and class.
TextTable OpeningTableTexts(const SurveyObject& survey, const std::vector<SuggestedOpening>& openings,
                            LengthUnit unit, int lang);

/// Where the steps change between series, the note naming each run of series with its steps;
/// empty when every series has the same steps.
QString StepsChangeText(const SurveyObject& survey, LengthUnit unit, int lang);

/// The combined risk of a potential survey with its resistivity survey as the report lists it:
/// the shares over the positions both surveys measured, one row per risk level with its count and
/// share, and the positions only one survey measured, counted apart.
struct CombinedRiskFigures {
    QString pairedLine;
    std::vector<std::pair<QString, QString>> rows;
    QString unpairedLine;
};
CombinedRiskFigures CombinedRiskRows(const SurveyObject& potential, const SurveyObject& resistivity,
                                     const PotentialThresholds& thresholds, SeriesAlignment alignment,
                                     int lang);

/// The statistics as tab-separated text for the clipboard: the object's title, the electrode
/// (potential only), then the rows; CR LF after every line.
QString StatisticsTsv(const SurveyObject& object, Electrode electrode, int lang);
/// The same with the thresholds in force and their source on the thresholds line.
QString StatisticsTsv(const SurveyObject& object, const ThresholdsInForce& thresholds, int lang);
