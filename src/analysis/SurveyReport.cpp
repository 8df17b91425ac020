#include "SurveyReport.h"

#include "BreakOutPainter.h"
#include "DistributionPainter.h"
#include "PaintFont.h"
#include "SurveyCsv.h"
#include "SurveyEvaluation.h"
#include "SurveyFigures.h"
#include "TablePainter.h"
#include "texts/AnalysisTexts.h"
#include "texts/ReportTexts.h"
#include "texts/Texts.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A length in the user's number format, as many decimals as it has: "20", "0,2", "200".
QString LengthText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 6);
}

// Label and value lines in two columns; returns the height used.
double DrawRows(QPainter& p, const QRectF& r, const std::vector<std::pair<QString, QString>>& rows,
                double unit)
{
    p.setFont(PaintFont(unit, 10.5));
    const QFontMetricsF fm(p.font());
    const double line = fm.height() + 3 * unit;
    double y = r.top();
    bool shade = false;
    for (const auto& [label, value] : rows) {
        if (shade) p.fillRect(QRectF(r.left(), y, r.width(), line), QColor(0xf2, 0xf2, 0xf2));
        shade = !shade;
        p.setPen(QColor(20, 20, 20));
        p.drawText(QRectF(r.left() + 4 * unit, y, r.width() * 0.62, line), Qt::AlignVCenter | Qt::AlignLeft,
                   label);
        p.drawText(QRectF(r.left() + r.width() * 0.62, y, r.width() * 0.38 - 4 * unit, line),
                   Qt::AlignVCenter | Qt::AlignRight, value);
        y += line;
    }
    return y - r.top();
}

// The kΩ·cm range of resistivity class `c` and the mV range of potential class `row` under
// `t`, for the risk matrix's headings.
QString ResistivityRange(int c, int lang)
{
    const QString unit = AnalysisText::UnitKOhmCm[lang];
    if (c == 0) return QStringLiteral("> %1 %2").arg(kResistivityBounds[0]).arg(unit);
    if (c == kResistivityClassCount - 1)
        return QStringLiteral("≤ %1 %2").arg(kResistivityBounds[std::size_t(c - 1)]).arg(unit);
    return QStringLiteral("%1 … %2 %3")
        .arg(kResistivityBounds[std::size_t(c)])
        .arg(kResistivityBounds[std::size_t(c - 1)])
        .arg(unit);
}

QString PotentialRange(int row, const PotentialThresholds& t, int lang)
{
    const QString unit = AnalysisText::UnitMv[lang];
    if (row == 0) return QStringLiteral("> %1 %2").arg(t.upper).arg(unit);
    if (row == kPotentialClassCount - 1) return QStringLiteral("< %1 %2").arg(t.lower).arg(unit);
    return QStringLiteral("%1 … %2 %3").arg(t.lower).arg(t.upper).arg(unit);
}

// The risk matrix as a table: potential classes down, resistivity classes across, each heading
// with its range, the potentials' those of the survey's own thresholds.
void DrawRiskMatrix(QPainter& p, const QRectF& r, const PotentialThresholds& t, int lang, double unit)
{
    using namespace AnalysisText;
    p.setFont(PaintFont(unit, 12, true));
    QFontMetricsF fm(p.font());
    p.setPen(QColor(20, 20, 20));
    p.drawText(QPointF(r.left(), r.top() + fm.ascent()), RiskMatrix[lang]);
    const double top = r.top() + fm.height() + 4 * unit;
    p.setFont(PaintFont(unit, 9));
    fm = QFontMetricsF(p.font());
    const double head = r.width() * 0.34;
    const double cellW = (r.width() - head) / kResistivityClassCount;
    const double headH = 3 * fm.height() + 6 * unit;
    const double cellH = 3 * fm.height() + 6 * unit;
    for (int c = 0; c < kResistivityClassCount; ++c)
        p.drawText(QRectF(r.left() + head + c * cellW, top, cellW, headH), Qt::AlignCenter | Qt::TextWordWrap,
                   ResistivityClassNames[std::size_t(c)][lang] + QLatin1Char('\n') +
                       ResistivityRange(c, lang));
    for (int row = 0; row < kPotentialClassCount; ++row) {
        const double y = top + headH + row * cellH;
        p.setPen(QColor(20, 20, 20));
        p.drawText(
            QRectF(r.left(), y, head - 4 * unit, cellH), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
            PotentialClassNames[std::size_t(row)][lang] + QLatin1Char('\n') + PotentialRange(row, t, lang));
        for (int c = 0; c < kResistivityClassCount; ++c) {
            const ::CombinedRisk risk = Combine(PotentialClass(row), ResistivityClass(c));
            const QRectF cell(r.left() + head + c * cellW, y, cellW, cellH);
            p.fillRect(cell, RiskColor(risk));
            p.setPen(QPen(Qt::white, 1 * unit));
            p.drawRect(cell);
            p.setPen(risk == ::CombinedRisk::Severe || risk == ::CombinedRisk::High ? Qt::white
                                                                                    : QColor(20, 20, 20));
            p.drawText(cell, Qt::AlignCenter | Qt::TextWordWrap, RiskNames[std::size_t(risk)][lang]);
        }
    }
}

// Electrode (marked while unconfirmed), thresholds in force, their source and the engineer's reason.
QString EvaluationLine(const SurveyRecord& record, int lang)
{
    using namespace AnalysisText;
    const ThresholdsInForce t = EvaluationOf(record);
    QString electrode = ElectrodeName(t.electrode, lang);
    if (::ElectrodeUnconfirmed(record))
        electrode += QStringLiteral(" (") +
                     AnalysisText::ElectrodeUnconfirmed[lang].arg(record.electrodeText.trimmed()) + ')';
    QString source = ThresholdSourceText(t, lang);
    if (t.setByEngineer() && !record.thresholdReason.trimmed().isEmpty())
        source += QStringLiteral(", ") + ReasonLine[lang].arg(record.thresholdReason.trimmed());
    return ElectrodeLine[lang].arg(electrode) + QStringLiteral(";  ") +
           ThresholdsLine[lang].arg(t.values.upper).arg(t.values.lower) + QStringLiteral(";  ") +
           ThresholdSourceLine[lang].arg(source);
}

// Wrapped lines from `y` down, each at most `lines` lines high; returns where the next goes.
double DrawLines(QPainter& p, const QRectF& page, double y, const QStringList& texts, double unit,
                 bool bold = false, int lines = 2)
{
    p.setFont(PaintFont(unit, 10.5, bold));
    const QFontMetricsF fm(p.font());
    p.setPen(QColor(20, 20, 20));
    for (const QString& f : texts) {
        const QRectF room(page.left(), y, page.width(), fm.height() * lines);
        const QRectF used = p.boundingRect(room, Qt::TextWordWrap, f);
        p.drawText(room, Qt::TextWordWrap, f);
        y += std::min(used.height(), room.height()) + 1 * unit;
    }
    return y;
}

// What a page of one survey is painted from.
struct PageContext {
    QPainter& p;
    const ArchiveTable& table;
    const std::vector<SurveyObject>& objects;
    const ReportOptions& options;
    double unit = 1;
    int lang = 0;
    QRectF page;
    SurveyReportPage rp;
    const SurveyObject& object;
    const SurveyObject* partner = nullptr;
    PotentialThresholds thresholds;
    MapOptions map;      ///< in the survey's own unit and orientation
    SurveyRecord record; ///< empty without one
    bool hasRecord = false;
    ThresholdsInForce evaluation = {}; ///< the survey's own, from its record
    RepeatTolerance tolerance = {};    ///< the survey's own, from its record
};

// What the frame of a page shows besides the page number.
struct FrameTexts {
    QString title;   ///< the program's title line
    QString printed; ///< date of printing
    QString survey;  ///< structure, element, survey date(s) and sensor of the page's survey
    QString number;  ///< the report number line; empty without a number
    QString draft;   ///< the draft mark; empty for a report that issues
};

// Title line, the page's survey, date of printing, rules, report number and page number;
// returns the header's and the footer's edges.
std::pair<double, double> PaintFrame(QPainter& p, const QRectF& page, const FrameTexts& t, int n, int count,
                                     int lang, double unit)
{
    p.setFont(PaintFont(unit, 13, true));
    const QFontMetricsF fm(p.font());
    p.setPen(QColor(20, 20, 20));
    p.drawText(QRectF(page.left(), page.top(), page.width() * 0.7, fm.height()), Qt::AlignLeft, t.title);
    p.setFont(PaintFont(unit, 10));
    const QFontMetricsF small(p.font());
    p.drawText(QRectF(page.left(), page.top(), page.width(), fm.height()), Qt::AlignRight | Qt::AlignVCenter,
               t.printed);
    double headerBottom = page.top() + fm.height() + 2 * unit;
    if (!t.survey.isEmpty() || !t.draft.isEmpty()) {
        p.drawText(QRectF(page.left(), headerBottom, page.width() * 0.75, small.height()), Qt::AlignLeft,
                   small.elidedText(t.survey, Qt::ElideRight, page.width() * 0.75));
        if (!t.draft.isEmpty()) {
            p.setPen(QColor(176, 0, 32));
            p.drawText(QRectF(page.left(), headerBottom, page.width(), small.height()), Qt::AlignRight,
                       t.draft);
            p.setPen(QColor(20, 20, 20));
        }
        headerBottom += small.height();
    }
    headerBottom += 2 * unit;
    p.setPen(QPen(QColor(80, 80, 80), 1 * unit));
    p.drawLine(QPointF(page.left(), headerBottom), QPointF(page.right(), headerBottom));
    const double footerTop = page.bottom() - small.height() - 4 * unit;
    p.drawLine(QPointF(page.left(), footerTop), QPointF(page.right(), footerTop));
    p.setPen(QColor(20, 20, 20));
    p.drawText(QRectF(page.left(), footerTop + 3 * unit, page.width(), small.height()), Qt::AlignLeft,
               t.number.isEmpty() ? t.title : t.number + QStringLiteral(" · ") + t.title);
    p.drawText(QRectF(page.left(), footerTop + 3 * unit, page.width(), small.height()), Qt::AlignRight,
               AnalysisText::Page[lang].arg(n).arg(count));
    return {headerBottom, footerTop};
}

// The draft mark across the page, over what the page shows, faint enough to read through.
void PaintDraftMark(QPainter& p, const QRectF& page, const QString& draft, double unit)
{
    p.save();
    p.setFont(PaintFont(unit, 54, true));
    p.setPen(QColor(176, 0, 32, 60));
    p.translate(page.center());
    p.rotate(-25);
    const QRectF room(-page.width() * 0.6, -page.height() * 0.2, page.width() * 1.2, page.height() * 0.4);
    p.drawText(room, Qt::AlignCenter, draft);
    p.restore();
}

// Structure, element, survey date(s) and sensor of a page's survey, for its header.
QString SurveyHeader(const SurveyObject& object, const SurveyRecords& records, int lang)
{
    const QString dates = !object.first.isValid() ? AnalysisText::DatesUnknown[lang]
                          : object.first.date() == object.last.date()
                              ? QLocale().toString(object.first.date(), QLocale::ShortFormat)
                              : QLocale().toString(object.first.date(), QLocale::ShortFormat) +
                                    QStringLiteral(" – ") +
                                    QLocale().toString(object.last.date(), QLocale::ShortFormat);
    return ReportText::Header[lang].arg(StructureOf(object, records), ElementOf(object, records), dates,
                                        AnalysisText::SensorNames[std::size_t(object.sensor)][lang]);
}

// The identification block of the report's first page: who issues it, to whom, from which
// file and instrument. Returns where the page's own content starts.
double PaintIdentification(QPainter& p, const QRectF& page, double y,
                           const std::vector<SurveyObject>& objects, const ReportOptions& options,
                           double unit)
{
    const int lang = options.map.lang;
    const ReportIssue& issue = options.issue;
    const auto field = [lang](const TextPair& label, const QString& value) {
        return label[lang] + QStringLiteral(": ") + (value.trimmed().isEmpty() ? QStringLiteral("—") : value);
    };
    QStringList serials;
    for (const SurveyObject& o : objects) {
        const auto it = options.records.find(SurveyKey(o));
        if (it != options.records.end() && !it->second.instrumentSerial.trimmed().isEmpty() &&
            !serials.contains(it->second.instrumentSerial.trimmed()))
            serials << it->second.instrumentSerial.trimmed();
    }
    QStringList lines;
    lines << field(ReportText::Number, issue.number) + QStringLiteral(";  ") +
                 field(ReportText::Client, issue.client) + QStringLiteral(";  ") +
                 field(ReportText::Engineer, issue.engineer) + QStringLiteral(";  ") +
                 field(ReportText::IssueDate, issue.issued.isValid()
                                                  ? QLocale().toString(issue.issued, QLocale::ShortFormat)
                                                  : QString());
    QString source = field(ReportText::SourceFile, QFileInfo(options.sourceFile).fileName()) +
                     QStringLiteral(";  ") + field(ReportText::Serial, serials.join(QStringLiteral(", ")));
    if (!options.firmwareDate.isEmpty())
        source += QStringLiteral(";  ") + field(ReportText::Firmware, options.firmwareDate);
    if (!options.program.isEmpty())
        source += QStringLiteral(";  ") + field(ReportText::Program, options.program);
    lines << source;
    // The title and the signature on the block's first line, so that the first survey keeps its room.
    y += 6 * unit;
    p.setFont(PaintFont(unit, 10.5, true));
    const QFontMetricsF fm(p.font());
    p.setPen(QColor(20, 20, 20));
    p.drawText(QRectF(page.left(), y, page.width(), fm.height()), Qt::AlignLeft,
               ReportText::IdentificationTitle[lang]);
    p.setFont(PaintFont(unit, 10.5));
    p.drawText(QRectF(page.left(), y, page.width(), fm.height()), Qt::AlignRight,
               ReportText::Signature[lang]);
    y = DrawLines(p, page, y + fm.height() + 1 * unit, lines, unit, false, 1);
    p.setPen(QPen(QColor(160, 160, 160), 0.6 * unit));
    p.drawLine(QPointF(page.left(), y + 2 * unit), QPointF(page.right(), y + 2 * unit));
    return y + 2 * unit;
}

QString PageHeading(const PageContext& c)
{
    using namespace AnalysisText;
    const QString title = ObjectTitle(c.object, c.lang);
    switch (c.rp.kind) {
    case ReportPageKind::Combined:
        return title + QStringLiteral(" + ") + SensorNames[std::size_t(SensorKind::Resistance)][c.lang] +
               QStringLiteral(": ") + CombinedRiskTitle[c.lang];
    case ReportPageKind::Distribution: return QString(DistributionTitle[c.lang]).arg(title);
    case ReportPageKind::Repeats: return QString(RepeatsPageTitle[c.lang]).arg(title);
    case ReportPageKind::Survey: break;
    }
    return title;
}

// The lines under the heading: what the page is based on.
QStringList PageFacts(const PageContext& c)
{
    using namespace AnalysisText;
    const int lang = c.lang;
    const ThresholdsInForce& inForce = c.evaluation;
    const QString thresholdsLine = EvaluationLine(c.record, lang);
    QStringList facts;
    const SensorKind sensor = c.object.sensor;
    if (c.rp.kind == ReportPageKind::Survey) {
        if (sensor == SensorKind::Potential) {
            facts << thresholdsLine
                  << StandardLimitsText(SensorKind::Potential, StandardThresholds(inForce.electrode), lang);
            if (inForce.source == ThresholdSource::EngineerFromDistribution)
                facts << PotentialEvaluation[lang];
        } else if (sensor == SensorKind::Resistance) {
            facts << StandardLimitsText(SensorKind::Resistance, {}, lang) << ResistivityBasis[lang];
        }
        facts << TemperatureText(c.record, lang) + QStringLiteral(";  ") + ToleranceText(c.record, lang);
        if (const QString note = ::TemperatureNote(c.record, lang);
            !note.isEmpty() && sensor == SensorKind::Potential)
            facts << note;
        const DateRange dates = MeasurementDates(c.table, c.object);
        facts << (dates.valid() ? DatesLine[lang].arg(QLocale().toString(dates.first, QLocale::ShortFormat),
                                                      QLocale().toString(dates.last, QLocale::ShortFormat))
                                : DatesUnknown[lang]) +
                     QStringLiteral(";  ") +
                     StepsLine[lang].arg(LengthText(FromCentimetres(c.object.stepX, c.map.length)),
                                         LengthText(FromCentimetres(c.object.stepY, c.map.length)),
                                         UnitText(c.map.length, lang));
        const QString steps = StepsChangeText(c.object, c.map.length, lang);
        if (!steps.isEmpty()) facts << steps;
    } else if (c.rp.kind == ReportPageKind::Combined) {
        facts << thresholdsLine;
        const QString alignment =
            c.options.map.alignment == SeriesAlignment::ByNumber ? AlignByNumber[lang] : AlignByOrder[lang];
        facts << Alignment[lang] + QStringLiteral(": ") + alignment;
    } else if (c.rp.kind == ReportPageKind::Repeats) {
        facts << QString(RepeatToleranceLine[lang])
                     .arg(ToleranceText(sensor, c.tolerance, lang).isEmpty()
                              ? QStringLiteral("—")
                              : ToleranceText(sensor, c.tolerance, lang));
    } else if (sensor == SensorKind::Potential) {
        facts << thresholdsLine;
    }
    facts << UnitLine[lang].arg(UnitText(c.map.length, lang)) + QStringLiteral(";  ") +
                 OrientationLine[lang].arg(OrientationText(c.map.orientation, lang));
    return facts;
}

// The survey's record; a survey without one says so.
double PaintRecord(const PageContext& c, double y)
{
    using namespace AnalysisText;
    QString recordText;
    if (c.record.empty()) {
        recordText = RecordEmptyNote[c.lang];
    } else {
        QStringList filled;
        const auto& fields = RecordFields();
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const QString v = (c.record.*fields[k].member).simplified();
            if (!v.isEmpty()) filled << RecordFieldNames[k][c.lang] + QStringLiteral(": ") + v;
        }
        recordText = RecordHeading[c.lang] + QStringLiteral(" — ") + filled.join(QStringLiteral(";  "));
    }
    return DrawLines(c.p, c.page, y, {recordText}, c.unit, c.record.empty(), 4);
}

// The plots on the left, big enough to read; the grid sketch, the break-out map and the suggested
// openings on the right, all placed as the map places its positions.
void PaintDistributionPage(const PageContext& c, const QRectF& body)
{
    QPainter& p = c.p;
    const double unit = c.unit;
    const double gap = 14 * unit;
    const double half = (body.width() - gap) / 2;
    const double plotHeight = (body.height() - gap) / 2;
    PaintHistogram(p, QRectF(body.left(), body.top(), half, plotHeight), c.object, c.thresholds, c.lang,
                   unit);
    PaintCumulative(p, QRectF(body.left(), body.top() + plotHeight + gap, half, plotHeight), c.object,
                    c.thresholds, c.lang, unit);
    const double right = body.left() + half + gap;
    const double sketchHeight = (body.height() - 2 * gap) * 0.28;
    const double mapHeight = (body.height() - 2 * gap) * 0.38;
    PaintGridSketch(p, QRectF(right, body.top(), half, sketchHeight), c.object, c.map.length,
                    c.map.orientation, c.lang, unit);
    const double mapTop = body.top() + sketchHeight + gap;
    PaintBreakOutMap(p, QRectF(right, mapTop, half, mapHeight), c.object, c.thresholds, c.map.length,
                     c.map.orientation, c.lang, unit);
    PaintOpeningsTable(
        p, QRectF(right, mapTop + mapHeight + gap, half, body.bottom() - mapTop - mapHeight - gap), c.object,
        c.thresholds, c.map.length, c.lang, unit);
}

// The map with its legend, and beside it the statistics or the combined risk.
void PaintMapPage(const PageContext& c, const QRectF& body)
{
    using namespace AnalysisText;
    QPainter& p = c.p;
    const double unit = c.unit;
    const QRectF mapArea(body.left(), body.top(), body.width() * 0.60, body.height());
    const QRectF side(mapArea.right() + 14 * unit, body.top(), body.right() - mapArea.right() - 14 * unit,
                      body.height());
    MapOptions mo = c.map;
    mo.combined = c.rp.kind == ReportPageKind::Combined;
    const SurveyMap map(c.object, c.partner, mo);
    map.paint(p, mapArea, unit);

    p.setFont(PaintFont(unit, 12, true));
    const QFontMetricsF fm(p.font());
    p.setPen(QColor(20, 20, 20));
    const auto note = [&](double top, const QString& text, bool bold = false) {
        p.setFont(PaintFont(unit, 10, bold));
        const QRectF room(side.left(), top, side.width(), std::max(0.0, side.bottom() - top));
        const QRectF used = p.boundingRect(room, Qt::TextWordWrap, text);
        p.setPen(QColor(20, 20, 20));
        p.drawText(room, Qt::TextWordWrap, text);
        return top + used.height() + 4 * unit;
    };
    if (c.rp.kind == ReportPageKind::Combined) {
        p.drawText(QPointF(side.left(), side.top() + fm.ascent()), CombinedRiskTitle[c.lang]);
        // Shares over the positions both surveys measured; the others counted apart.
        const CombinedRiskFigures risk =
            CombinedRiskRows(c.object, *c.partner, c.thresholds, c.options.map.alignment, c.lang);
        double top = side.top() + fm.height() + 4 * unit;
        top = note(top, risk.pairedLine);
        top += DrawRows(p, QRectF(side.left(), top, side.width(), side.height()), risk.rows, unit) + 4 * unit;
        top = note(top, risk.unpairedLine);
        top = note(top, HeuristicNote[c.lang], true) + 8 * unit;
        DrawRiskMatrix(p, QRectF(side.left(), top, side.width(), side.bottom() - top), c.thresholds, c.lang,
                       unit);
        return;
    }
    p.drawText(QPointF(side.left(), side.top() + fm.ascent()), Statistics[c.lang]);
    const double top = side.top() + fm.height() + 4 * unit;
    const double used = DrawRows(p, QRectF(side.left(), top, side.width(), side.height()),
                                 StatisticsRows(c.object, c.thresholds, c.lang, c.tolerance), unit);
    note(top + used + 6 * unit, PercentileRule[c.lang]);
}

// One page of the repeated readings' table.
void PaintRepeatsPage(const PageContext& c, const QRectF& body)
{
    const RepeatTable repeats = CheckRepeats(c.object, c.tolerance);
    const TextTable table = RepeatTableTexts(c.object, repeats, c.lang);
    const std::size_t first = std::size_t(c.rp.part) * kRepeatRowsPerPage;
    const double used = DrawTextTable(c.p, body, table, first, kRepeatRowsPerPage,
                                      {0.6, 0.6, 1, 1.7, 1, 1.7, 1.3, 1.2}, c.unit);
    const std::size_t left = table.rows.size() - std::min(table.rows.size(), first + kRepeatRowsPerPage);
    if (left > 0)
        DrawLines(c.p, body, body.top() + used + 4 * c.unit,
                  {QString(AnalysisText::RepeatsMore[c.lang]).arg(left)}, c.unit);
}

PageContext ContextOf(QPainter& p, const ArchiveTable& table, const std::vector<SurveyObject>& objects,
                      const ReportOptions& options, const SurveyReportPage& rp, const QRectF& page,
                      double unit)
{
    const SurveyObject& object = objects[std::size_t(rp.object)];
    const int partnerIndex = PartnerOf(objects, rp.object);
    PageContext c{p,
                  table,
                  objects,
                  options,
                  unit,
                  options.map.lang,
                  page,
                  rp,
                  object,
                  partnerIndex >= 0 ? &objects[std::size_t(partnerIndex)] : nullptr,
                  options.map.potentialThresholds(),
                  options.map,
                  SurveyRecord{},
                  false};
    // The survey's record: its own evaluation, unit and orientation (else those of the window).
    const auto recordIt = options.records.find(SurveyKey(object));
    if (recordIt != options.records.end()) {
        c.record = recordIt->second;
        c.hasRecord = true;
        c.map.length = c.record.unit;
        c.map.orientation = c.record.orientation;
    }
    c.evaluation = EvaluationOf(c.record);
    c.thresholds = c.evaluation.values;
    c.map.electrode = c.evaluation.electrode.kind;
    c.map.thresholds = c.thresholds;
    c.tolerance = ToleranceOf(c.record);
    return c;
}

void PaintSurveyPage(const PageContext& c, double top, double bottom)
{
    QPainter& p = c.p;
    const double unit = c.unit;
    double y = top + 10 * unit;
    p.setFont(PaintFont(unit, 16, true));
    const QFontMetricsF fm(p.font());
    p.setPen(QColor(20, 20, 20));
    p.drawText(QPointF(c.page.left(), y + fm.ascent()), PageHeading(c));
    y += fm.height() + 4 * unit;
    y = DrawLines(p, c.page, y, PageFacts(c), unit);
    if (c.rp.kind == ReportPageKind::Survey) y = PaintRecord(c, y);
    y += 6 * unit;
    const QRectF body(c.page.left(), y, c.page.width(), bottom - 8 * unit - y);
    switch (c.rp.kind) {
    case ReportPageKind::Distribution: PaintDistributionPage(c, body); break;
    case ReportPageKind::Repeats: PaintRepeatsPage(c, body); break;
    case ReportPageKind::Survey:
    case ReportPageKind::Combined: PaintMapPage(c, body); break;
    }
}

} // namespace

void SetUpSurveyReportPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

std::vector<SurveyReportPage> ReportPages(const std::vector<SurveyObject>& objects, bool combined)
{
    std::vector<SurveyReportPage> pages;
    for (int k = 0; k < int(objects.size()); ++k) {
        const SurveyObject& o = objects[std::size_t(k)];
        if (o.points.empty()) continue;
        pages.push_back({k, ReportPageKind::Survey});
        pages.push_back({k, ReportPageKind::Distribution});
        const int repeats = int(o.replacedReadings.size());
        for (int part = 0; part * kRepeatRowsPerPage < repeats; ++part)
            pages.push_back({k, ReportPageKind::Repeats, part});
        if (combined && o.sensor == SensorKind::Potential && PartnerOf(objects, k) >= 0)
            pages.push_back({k, ReportPageKind::Combined});
    }
    return pages;
}

int PaintSurveyReport(QPagedPaintDevice& device, const ArchiveTable& table,
                      const std::vector<SurveyObject>& objects, const ReportOptions& options, int firstPage,
                      int lastPage)
{
    using namespace AnalysisText;
    const int lang = options.map.lang;
    const std::vector<SurveyReportPage> pages = ReportPages(objects, options.issue.combinedPage);
    const int count = std::max<int>(1, int(pages.size()));
    QPainter p;
    if (!p.begin(&device)) return 0;
    const double unit = device.logicalDpiY() / 96.0;
    const QRectF page(0, 0, device.width(), device.height());
    FrameTexts frame;
    frame.title = MainText::Caption[lang].trimmed() + QStringLiteral(" — ") + ReportTitle[lang];
    frame.printed = QLocale().toString(options.printedAt, QLocale::ShortFormat);
    if (!options.issue.number.trimmed().isEmpty())
        frame.number = ReportText::Footer[lang].arg(options.issue.number.trimmed());
    if (options.draft) frame.draft = ReportText::Draft[lang];
    bool first = true;
    for (int n = 1; n <= count; ++n) {
        if (n < firstPage || n > lastPage) continue;
        if (!first) device.newPage();
        first = false;
        frame.survey = pages.empty() ? QString()
                                     : SurveyHeader(objects[std::size_t(pages[std::size_t(n - 1)].object)],
                                                    options.records, lang);
        const auto [headerBottom, footerTop] = PaintFrame(p, page, frame, n, count, lang, unit);
        double top = headerBottom;
        if (n == 1) top = PaintIdentification(p, page, top, objects, options, unit);
        if (pages.empty()) {
            p.setFont(PaintFont(unit, 12));
            p.drawText(QRectF(page.left(), top + 20 * unit, page.width(), 40 * unit), Qt::AlignLeft,
                       NoObjects[lang]);
        } else {
            PaintSurveyPage(ContextOf(p, table, objects, options, pages[std::size_t(n - 1)], page, unit), top,
                            footerTop);
        }
        if (options.draft) PaintDraftMark(p, page, frame.draft, unit);
    }
    p.end();
    return count;
}
