#pragma once
// Which surveys a report holds and who issues it: the surveys grouped by structure, element and
// date as the report dialog lists them, the surveys ticked at first, the issue details kept in
// the record file, and what keeps a report from being issued. No window code.
#include "Survey.h"
#include "SurveyRecord.h"
#include "system/WholeFileSave.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

/// A survey as the report dialog lists it.
struct ReportSurvey {
    int object = 0; ///< index into the surveys
    QString label;  ///< date, sensor and object name
};
struct ReportElement {
    QString name;
    std::vector<ReportSurvey> surveys; ///< by date of the first reading
};
struct ReportStructure {
    QString name;
    std::vector<ReportElement> elements; ///< by name
};

/// The structure a survey belongs to: its record's, or the object name when the record has none.
QString StructureOf(const SurveyObject& survey, const SurveyRecords& records);
/// The element likewise.
QString ElementOf(const SurveyObject& survey, const SurveyRecords& records);

/// The surveys grouped by structure (by name), then element, then date. `lang` names the sensors.
std::vector<ReportStructure> GroupForReport(const std::vector<SurveyObject>& surveys,
                                            const SurveyRecords& records, int lang);

/// The surveys ticked when the dialog opens: every survey of the shown survey's structure, and
/// nothing of another; none when `shown` is no survey.
std::vector<int> TickedAtFirst(const std::vector<SurveyObject>& surveys, const SurveyRecords& records,
                               int shown);

/// What the report dialog takes besides the surveys; kept in the record file.
struct ReportIssue {
    QString number, client, engineer;
    QDate issued;
    bool combinedPage = true; ///< the combined potential × resistivity page goes in
    bool operator==(const ReportIssue&) const = default;
};

/// The issue details kept in the record file at `path`; the defaults (today, combined page in)
/// when it holds none or cannot be read.
ReportIssue LoadReportIssue(const QString& path, const QDate& today);
/// Puts `issue` into the record file at `path`, its records left as they are.
SaveResult SaveReportIssue(const QString& path, const ReportIssue& issue);

/// What keeps a report of the `chosen` surveys from being issued, one line a fault: a survey
/// without a record, or what its record lacks (MissingForIssue). Empty when it can be issued.
QStringList MissingForReport(const std::vector<int>& chosen, const std::vector<SurveyObject>& surveys,
                             const SurveyRecords& records, int lang);
