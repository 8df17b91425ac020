#pragma once
// The survey record an engineer fills in for each survey (structure, conditions, electrode check,
// ...), with the survey's own evaluation (reference electrode, thresholds and their source,
// temperatures, repeatability tolerances) and the unit and orientation it is drawn in. Records
// are kept in a file of their own beside the project, never in the project file. No window code.
#include "CorrosionClasses.h"
#include "Survey.h"
#include "SurveyGeometry.h"
#include "system/WholeFileSave.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

struct SurveyRecord {
    QString structure, element, location, client, operatorName, instrumentSerial;
    QString electrodeCheck; ///< the electrode's check reading
    QString surfaceCondition, preWetting;
    QString connectionPoint, continuityCheck;
    QString coverDepth, notes;
    LengthUnit unit = LengthUnit::Centimetre;
    Orientation orientation;

    /// The electrode picked from the list; none until the engineer has picked one.
    std::optional<ReferenceElectrode> electrode;
    /// The electrode as a record of an earlier version wrote it, kept as written: unconfirmed
    /// while `electrode` is none.
    QString electrodeText;
    /// The source of the thresholds in force; `thresholds` count only when the engineer set them.
    ThresholdSource thresholdSource = ThresholdSource::Standard;
    PotentialThresholds thresholds;
    QString thresholdReason; ///< why the engineer set them; required before a report issues
    /// °C; none when not recorded or when only an older text that is no number gives it.
    std::optional<double> airTemperature, concreteTemperature;
    /// An older temperature text that is no number, kept as written.
    QString airTemperatureText, concreteTemperatureText;
    /// How far a repeated reading may differ: mV for potentials, per cent for resistivities.
    double potentialTolerance = 10, resistivityTolerance = 10;

    /// True when none of the texts was filled in and no electrode or temperature was recorded
    /// (unit, orientation, thresholds and tolerances don't count).
    bool empty() const;
    bool operator==(const SurveyRecord&) const = default;
};

/// The record's texts in order, with their stored keys; for the dialog, the report and the file.
struct RecordField {
    const char* key;
    QString SurveyRecord::*member;
};
const std::vector<RecordField>& RecordFields();

/// Records by survey key (see SurveyKey in SurveyCsv.h).
using SurveyRecords = std::map<QString, SurveyRecord>;

/// The version of the record file this program writes. Version 1 named a survey by the day of
/// its first reading; version 2 by the moment; version 3 adds the evaluation (electrode picked
/// from the list, thresholds and their source, temperatures as numbers, tolerances), where the
/// earlier versions had the electrode and the temperatures as free texts. Beside "surveys" the file
/// keeps the report's issue details ("report") and the visits joined and split by hand ("joins",
/// "splits", see VisitEdits), which a file of any version may lack.
inline constexpr int kRecordFileVersion = 3;

/// A temperature text as a number of °C ("12,5", "12.5 °C", "-3"); none when it is no number.
std::optional<double> ParseTemperature(const QString& text);

/// The listed electrode a free text names ("Cu/CuSO4", "AgCl 1M", "calomel", ...); none when it
/// names none or more than one. Only a suggestion: the engineer confirms it by picking it.
std::optional<Electrode> GuessElectrode(const QString& text);

QByteArray RecordsToJson(const SurveyRecords& records);
/// The records of a file's text; nullopt with `why` set when it is not a record file or one of a
/// later version. `version`, when given, receives the file's version. In a file of version 1 or
/// 2, a temperature text that is a number becomes the number; every other text stays as written.
std::optional<SurveyRecords> RecordsFromJson(const QByteArray& json, QString* why = nullptr,
                                             int* version = nullptr);

/// Moves every record kept under a survey's day key (a version-1 file) to that survey's key, the
/// first survey of that object, sensor and day taking it; a survey that has a record under its
/// own key keeps it. Records that match no survey stay as they are. Returns the day keys moved.
std::vector<QString> MigrateDayKeys(SurveyRecords& records, const std::vector<SurveyObject>& surveys);

/// The record file of a project saved at `projectPath` ("<name>.ar.survey.json" beside it), or of
/// an unsaved read (a file in the program's data folder) when the path is empty.
QString RecordFilePath(const QString& projectPath);

struct RecordsLoad {
    SurveyRecords records;
    QString error; ///< why the file could not be read; empty when it was read or does not exist
};
/// The records in `path`; none, without error, when there is no such file.
RecordsLoad LoadRecords(const QString& path);
/// Writes `records` to `path` whole (the old file stays as it was on any failure), making its
/// folder when it is missing. The file's other entries (the report's issue details) are kept.
SaveResult SaveRecords(const QString& path, const SurveyRecords& records);
/// Puts `record` under `key` in the file at `path` and removes the keys `dropped`, leaving the
/// file's other records as they are now: reads kept in one file (the unsaved reads share one)
/// never overwrite each other's records. Saves from several threads take turns. A file that
/// cannot be read is replaced by `record` alone.
SaveResult SaveRecord(const QString& path, const QString& key, const SurveyRecord& record,
                      const std::vector<QString>& dropped = {});
/// Held by every read, change and write of a record file, so that saves take turns.
std::mutex& RecordFileTurns();
