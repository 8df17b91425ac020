#pragma once
// The visits the user joined or split by hand, kept as survey keys (SurveyKey) in the record
// file beside the records, and the changes the window makes to them. No window code.
#include "system/WholeFileSave.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

/// A visit joined to the visit before it of the same object and sensor.
struct VisitJoin {
    QString earlier, later; ///< survey keys
    bool operator==(const VisitJoin&) const = default;
};

/// A survey split at a day: the readings before it, and those from it on.
struct VisitSplit {
    QString survey; ///< survey key
    QDate day;
    bool operator==(const VisitSplit&) const = default;
};

/// Everything the user changed in the grouping of visits. An entry whose keys name no survey
/// changes nothing and is kept as it is.
struct VisitEdits {
    std::vector<VisitJoin> joins;
    std::vector<VisitSplit> splits;
    bool empty() const { return joins.empty() && splits.empty(); }
    bool operator==(const VisitEdits&) const = default;
};

/// Joins the visit `later` to the visit before it, `earlier` (survey keys): undoes the split that
/// parted them where there is one, otherwise adds the join.
void JoinVisits(VisitEdits& edits, const QString& earlier, const QString& later);
/// Splits the survey `survey` at `day`: undoes the join that put that day's visit into it where
/// there is one, otherwise adds the split.
void SplitVisit(VisitEdits& edits, const QString& survey, const QDate& day);

/// The edits kept in the record file at `path`; none when it holds none, does not exist or cannot
/// be read (the records' load says why).
VisitEdits LoadVisitEdits(const QString& path);
/// Changes the edits kept in the record file at `path` by `change`, the file's records and other
/// entries left as they are; in turn with the record saves (RecordFileTurns). A file that holds no
/// record file is replaced by one without records.
SaveResult SaveVisitEdits(const QString& path, const std::function<void(VisitEdits&)>& change);
