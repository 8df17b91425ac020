#pragma once
// The survey record an engineer fills in for each survey (structure, conditions, electrode check,
// ...), with the unit and orientation the survey is drawn in. Records are kept in a file of their
// own beside the project, never in the project file. No window code.
#include "Survey.h"
#include "SurveyGeometry.h"
#include "system/WholeFileSave.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

struct SurveyRecord {
    QString structure, element, location, client, operatorName, instrumentSerial;
    QString electrode, electrodeCheck; ///< electrode in use and its check reading
    QString airTemperature, concreteTemperature;
    QString surfaceCondition, preWetting;
    QString connectionPoint, continuityCheck;
    QString coverDepth, notes;
    LengthUnit unit = LengthUnit::Centimetre;
    Orientation orientation;

    /// True when none of the texts was filled in (unit and orientation don't count).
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
/// its first reading; version 2 by the moment.
inline constexpr int kRecordFileVersion = 2;

QByteArray RecordsToJson(const SurveyRecords& records);
/// The records of a file's text; nullopt with `why` set when it is not a record file or one of a
/// later version. `version`, when given, receives the file's version.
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
/// folder when it is missing.
SaveResult SaveRecords(const QString& path, const SurveyRecords& records);
/// Puts `record` under `key` in the file at `path` and removes the keys `dropped`, leaving the
/// file's other records as they are now: reads kept in one file (the unsaved reads share one)
/// never overwrite each other's records. Saves from several threads take turns. A file that
/// cannot be read is replaced by `record` alone.
SaveResult SaveRecord(const QString& path, const QString& key, const SurveyRecord& record,
                      const std::vector<QString>& dropped = {});
