#pragma once
// The survey report, per survey: a page with its record, thresholds and their source, the
// standards' editions and class limits, the map with its legend and the statistics; a page with
// the distribution plots, the grid sketch and the break-out map; and after a potential survey
// that has its resistivity survey, a page of combined risk. Page numbers and the program's title
// line on every page. Painted onto any paged device (printer, PDF writer).
#include "MapPainter.h"
#include "RepeatCheck.h"
#include "ReportChoice.h"
#include "Survey.h"
#include "SurveyRecord.h"

#include <QDateTime>
#include <QString>

#include <climits>
#include <vector>

class ArchiveTable;
class QPagedPaintDevice;

struct ReportOptions {
    /// Fill, interval, alignment and language; `combined`, `electrode` and `thresholds` are
    /// ignored: each survey is evaluated by its own record.
    MapOptions map;
    QDateTime printedAt; ///< shown in the header
    /// The surveys' records by SurveyKey; a survey's pages print its record, are evaluated by its
    /// electrode and thresholds and drawn in its unit and orientation (else in those of `map`).
    SurveyRecords records;
    /// Who issues the report; its combined pages go in only when `issue.combinedPage` is set.
    ReportIssue issue;
    bool draft = false;   ///< every page is marked "DRAFT — not for issue"
    QString sourceFile;   ///< the file the readings come from; empty for an unsaved read
    QString firmwareDate; ///< the instrument's firmware date, where the read knows it
    QString program;      ///< the program's name and version
};

/// A4 landscape with 10 mm margins.
void SetUpSurveyReportPage(QPagedPaintDevice& device);

/// What a page of the report shows of its survey.
enum class ReportPageKind {
    Survey = 0,   ///< record, thresholds, standards, map, legend, statistics
    Distribution, ///< histogram, cumulative plot, grid sketch, break-out map and suggested openings
    Combined,     ///< the combined risk with the resistivity survey
    Repeats,      ///< the readings replaced by later ones, as many pages as they take
};

/// Rows of the repeated readings' table on one page.
inline constexpr int kRepeatRowsPerPage = 24;

/// The report's pages in order: object index, what the page shows and, for the repeated
/// readings, which of their pages it is.
struct SurveyReportPage {
    int object = 0;
    ReportPageKind kind = ReportPageKind::Survey;
    int part = 0;
    bool operator==(const SurveyReportPage&) const = default;
};
/// The combined pages go in only when `combined` is set.
std::vector<SurveyReportPage> ReportPages(const std::vector<SurveyObject>& objects, bool combined = true);

/// Paints the report; pages outside firstPage..lastPage are skipped. Returns the page count,
/// 0 when the device cannot be painted on.
int PaintSurveyReport(QPagedPaintDevice& device, const ArchiveTable& table,
                      const std::vector<SurveyObject>& objects, const ReportOptions& options,
                      int firstPage = 1, int lastPage = INT_MAX);
