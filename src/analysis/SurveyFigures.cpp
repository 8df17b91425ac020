#include "SurveyFigures.h"

#include "SurveyEvaluation.h"
#include "texts/AnalysisTexts.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

ObjectFigures FiguresOf(const SurveyObject& object, Electrode electrode, int lang)
{
    return FiguresOf(object, ThresholdsFor(electrode), lang);
}

QString ThresholdSourceText(const ThresholdsInForce& thresholds, int lang)
{
    using namespace AnalysisText;
    switch (thresholds.source) {
    case ThresholdSource::Standard: return ThresholdSourceStandard[lang];
    case ThresholdSource::Engineer: return ThresholdSourceEngineer[lang];
    case ThresholdSource::EngineerFromDistribution: return ThresholdSourceDistribution[lang];
    }
    return QString();
}

ObjectFigures FiguresOf(const SurveyObject& object, const PotentialThresholds& t, int lang)
{
    const std::vector<double> values = object.values();
    ObjectFigures f;
    f.summary = Summarize(values);
    std::vector<int> counts;
    std::vector<QString> names;
    if (object.sensor == SensorKind::Potential) {
        counts.assign(kPotentialClassCount, 0);
        for (double v : values) ++counts[std::size_t(ClassifyPotential(v, t))];
        for (const TextPair& n : AnalysisText::PotentialClassNames) names.push_back(n[lang]);
    } else if (object.sensor == SensorKind::Resistance) {
        counts.assign(kResistivityClassCount, 0);
        for (double v : values) ++counts[std::size_t(ClassifyResistivity(v))];
        for (const TextPair& n : AnalysisText::ResistivityClassNames) names.push_back(n[lang]);
    }
    const std::vector<double> shares = Shares(counts);
    for (std::size_t k = 0; k < counts.size(); ++k) f.classes.push_back({names[k], counts[k], shares[k]});
    return f;
}

QString UnitText(SensorKind sensor, int lang)
{
    switch (sensor) {
    case SensorKind::Potential: return AnalysisText::UnitMv[lang];
    case SensorKind::Resistance: return AnalysisText::UnitKOhmCm[lang];
    default: return QString();
    }
}

std::vector<QString> ClassRanges(SensorKind sensor, const PotentialThresholds& t, int lang)
{
    const QString unit = UnitText(sensor, lang);
    if (sensor == SensorKind::Potential)
        return {QStringLiteral("> %1 %2").arg(t.upper).arg(unit),
                QStringLiteral("%1 … %2 %3").arg(t.upper).arg(t.lower).arg(unit),
                QStringLiteral("< %1 %2").arg(t.lower).arg(unit)};
    if (sensor == SensorKind::Resistance) {
        static_assert(kResistivityBounds.size() + 1 == kResistivityClassCount);
        const auto& b = kResistivityBounds;
        return {QStringLiteral("> %1 %2").arg(b[0]).arg(unit),
                QStringLiteral("%1 … %2 %3").arg(b[1]).arg(b[0]).arg(unit),
                QStringLiteral("%1 … %2 %3").arg(b[2]).arg(b[1]).arg(unit),
                QStringLiteral("≤ %1 %2").arg(b[2]).arg(unit)};
    }
    return {};
}

QString StandardLimitsText(SensorKind sensor, const ThresholdsInForce& standard, int lang)
{
    using namespace AnalysisText;
    if (sensor == SensorKind::Potential)
        return QString(PotentialStandard[lang]).arg(ConvertedLimitsText(standard.electrode, lang));
    const std::vector<QString> ranges = ClassRanges(sensor, {}, lang);
    QStringList classes;
    for (std::size_t k = 0; k < ranges.size(); ++k)
        classes << ResistivityClassNames[k][lang] + QStringLiteral(" ") + ranges[k];
    if (sensor == SensorKind::Resistance)
        return QString(ResistivityStandard[lang]).arg(classes.join(QStringLiteral("; ")));
    return QString();
}

QString ValueText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // No "-0.0" for a mean that rounds to zero.
    const double rounded = std::round(value * 10) / 10;
    return locale.toString(rounded == 0 ? 0.0 : rounded, 'f', 1);
}

QString ObjectTitle(const SurveyObject& object, int lang)
{
    QString title = object.name.trimmed() + QStringLiteral(", ") +
                    AnalysisText::SensorNames[std::size_t(object.sensor)][lang];
    if (object.first.isValid()) {
        const QString format = QStringLiteral("dd.MM.yyyy");
        title += QStringLiteral(", ") + object.first.date().toString(format);
        if (object.last.date() != object.first.date())
            title += QStringLiteral(" – ") + object.last.date().toString(format);
    }
    return title;
}

std::vector<std::pair<QString, QString>> StatisticsRows(const SurveyObject& object, Electrode electrode,
                                                        int lang)
{
    return StatisticsRows(object, ThresholdsFor(electrode), lang);
}

std::vector<std::pair<QString, QString>> StatisticsRows(const SurveyObject& object,
                                                        const PotentialThresholds& thresholds, int lang,
                                                        const RepeatTolerance& tolerance)
{
    using namespace AnalysisText;
    const ObjectFigures f = FiguresOf(object, thresholds, lang);
    const QString unit = UnitText(object.sensor, lang);
    const auto withUnit = [&](double v) { return unit.isEmpty() ? ValueText(v) : ValueText(v) + ' ' + unit; };
    std::vector<std::pair<QString, QString>> rows{
        {Count[lang], QString::number(f.summary.count)},
    };
    if (f.summary.count > 0) {
        rows.push_back({Mean[lang], withUnit(f.summary.mean)});
        rows.push_back({Median[lang], withUnit(f.summary.median)});
        rows.push_back({StdDev[lang], withUnit(f.summary.stdDev)});
        rows.push_back({Minimum[lang], withUnit(f.summary.min)});
        rows.push_back({Maximum[lang], withUnit(f.summary.max)});
        for (std::size_t k = 0; k < kPercentiles.size(); ++k)
            rows.push_back(
                {QString(PercentileLabel[lang]).arg(kPercentiles[k]), withUnit(f.summary.percentiles[k])});
    }
    if (object.replaced > 0) rows.push_back({Replaced[lang], QString::number(object.replaced)});
    if (object.replaced > 0 && object.sensor != SensorKind::Other)
        rows.push_back({QString(RepeatBeyondRow[lang]).arg(ToleranceText(object.sensor, tolerance, lang)),
                        QString::number(CheckRepeats(object, tolerance).beyond)});
    if (object.unreadable > 0) rows.push_back({Unreadable[lang], QString::number(object.unreadable)});
    for (const ClassShare& c : f.classes)
        rows.push_back({c.name, QStringLiteral("%1 (%2 %)").arg(c.count).arg(ValueText(c.percent))});
    return rows;
}

CombinedRiskFigures CombinedRiskRows(const SurveyObject& potential, const SurveyObject& resistivity,
                                     const PotentialThresholds& thresholds, SeriesAlignment alignment,
                                     int lang)
{
    using namespace AnalysisText;
    const RiskTally tally = TallyRisk(CombineSurveys(potential, resistivity, thresholds, alignment));
    CombinedRiskFigures f;
    f.pairedLine = QString(PairedLine[lang]).arg(tally.paired);
    for (std::size_t k = 0; k < tally.counts.size(); ++k)
        f.rows.push_back({RiskNames[k][lang],
                          QStringLiteral("%1 (%2 %)").arg(tally.counts[k]).arg(ValueText(tally.percent[k]))});
    f.unpairedLine = QString(UnpairedLine[lang]).arg(tally.potentialOnly).arg(tally.resistivityOnly);
    return f;
}

QString StatisticsTsv(const SurveyObject& object, Electrode electrode, int lang)
{
    return StatisticsTsv(object, StandardThresholds(electrode), lang);
}

QString StatisticsTsv(const SurveyObject& object, const ThresholdsInForce& thresholds, int lang)
{
    const QString eol = QStringLiteral("\r\n");
    QString text = ObjectTitle(object, lang) + eol;
    if (object.sensor == SensorKind::Potential) {
        const PotentialThresholds t = thresholds.values;
        text += AnalysisText::Electrode[lang] + '\t' + ElectrodeName(thresholds.electrode, lang) + eol;
        text += AnalysisText::ThresholdsLine[lang].section(':', 0, 0) + '\t' +
                QStringLiteral("%1 / %2 %3 (%4)")
                    .arg(t.upper)
                    .arg(t.lower)
                    .arg(AnalysisText::UnitMv[lang], ThresholdSourceText(thresholds, lang)) +
                eol;
    }
    for (const auto& [label, value] : StatisticsRows(object, thresholds.values, lang))
        text += label + '\t' + value + eol;
    return text;
}

QString ToleranceText(SensorKind sensor, const RepeatTolerance& tolerance, int lang)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (sensor == SensorKind::Potential)
        return QStringLiteral("±") + locale.toString(tolerance.potentialMv, 'g', 6) + QLatin1Char(' ') +
               AnalysisText::UnitMv[lang];
    if (sensor == SensorKind::Resistance)
        return locale.toString(tolerance.resistivityPercent, 'g', 6) + QStringLiteral(" %");
    return QString();
}

namespace {

QString MomentText(const QDateTime& at)
{
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QStringLiteral("—");
}

QString SignedValueText(double v)
{
    const QString text = ValueText(v);
    return v > 0 && text != ValueText(0) ? QStringLiteral("+") + text : text;
}

QString ClassName(SensorKind sensor, int classIndex, int lang)
{
    if (sensor == SensorKind::Potential)
        return AnalysisText::PotentialClassNames[std::size_t(classIndex)][lang];
    if (sensor == SensorKind::Resistance)
        return AnalysisText::ResistivityClassNames[std::size_t(classIndex)][lang];
    return QString();
}

QString LengthNumber(double v)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 6);
}

} // namespace

TextTable RepeatTableTexts(const SurveyObject& survey, const RepeatTable& table, int lang)
{
    using namespace AnalysisText;
    const QString unit = UnitText(survey.sensor, lang);
    const QString withUnit = unit.isEmpty() ? QString() : QStringLiteral(", ") + unit;
    TextTable t;
    t.header = QStringList{
        SeriesColumn[lang],          PointColumn[lang], RepeatEarlier[lang] + withUnit,    RepeatTime[lang],
        RepeatKept[lang] + withUnit, RepeatTime[lang],  RepeatDifference[lang] + withUnit, QString()};
    for (const RepeatRow& row : table.rows) {
        const ReplacedReading& r = row.reading;
        QString difference = SignedValueText(row.difference);
        if (survey.sensor == SensorKind::Resistance)
            difference += QStringLiteral(" (") + ValueText(row.percent) + QStringLiteral(" %)");
        const QString verdict = survey.sensor == SensorKind::Other
                                    ? QString()
                                    : (row.beyond ? BeyondTolerance[lang] : WithinTolerance[lang]);
        t.rows.push_back(QStringList{QString::number(r.series), QString::number(r.point),
                                     ValueText(r.earlierValue), MomentText(r.earlierAt),
                                     ValueText(r.keptValue), MomentText(r.keptAt), difference, verdict});
        t.flagged.push_back(row.beyond);
    }
    return t;
}

TextTable OpeningTableTexts(const SurveyObject& survey, const std::vector<SuggestedOpening>& openings,
                            LengthUnit unit, int lang)
{
    using namespace AnalysisText;
    const QString length = UnitText(unit, lang);
    const QString valueUnit = UnitText(survey.sensor, lang);
    TextTable t;
    t.header =
        QStringList{OpeningNumber[lang],
                    SeriesColumn[lang],
                    PointColumn[lang],
                    QStringLiteral("X, ") + length,
                    QStringLiteral("Y, ") + length,
                    ValueColumn[lang] + (valueUnit.isEmpty() ? QString() : QStringLiteral(", ") + valueUnit),
                    ClassColumn[lang]};
    for (const SuggestedOpening& o : openings) {
        t.rows.push_back(QStringList{QString(OpeningMark[lang]).arg(o.number), QString::number(o.series),
                                     QString::number(o.point), LengthNumber(FromCentimetres(o.x, unit)),
                                     LengthNumber(FromCentimetres(o.y, unit)), ValueText(o.value),
                                     ClassName(survey.sensor, o.classIndex, lang)});
        t.flagged.push_back(false);
    }
    return t;
}

QString StepsChangeText(const SurveyObject& survey, LengthUnit unit, int lang)
{
    using namespace AnalysisText;
    if (!survey.stepsChange()) return QString();
    QStringList runs;
    const std::vector<SeriesSteps>& steps = survey.seriesSteps;
    for (std::size_t k = 0; k < steps.size();) {
        std::size_t end = k;
        while (end + 1 < steps.size() && steps[end + 1].stepX == steps[k].stepX &&
               steps[end + 1].stepY == steps[k].stepY)
            ++end;
        const QString x = LengthNumber(FromCentimetres(steps[k].stepX, unit));
        const QString y = LengthNumber(FromCentimetres(steps[k].stepY, unit));
        const QString u = UnitText(unit, lang);
        runs << (end == k ? QString(StepsOfSeries[lang]).arg(steps[k].series).arg(x, y, u)
                          : QString(StepsOfSeriesRun[lang])
                                .arg(steps[k].series)
                                .arg(steps[end].series)
                                .arg(x, y, u));
        k = end + 1;
    }
    return QString(StepsChangeNote[lang]).arg(runs.join(QStringLiteral("; ")));
}
