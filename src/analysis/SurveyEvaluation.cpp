#include "SurveyEvaluation.h"

#include "SurveyFigures.h"
#include "texts/AnalysisTexts.h"

#include <QLocale>

#include <cmath>

namespace {

// A whole or decimal number in the user's format, as many decimals as it has.
QString NumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 6);
}

// mV with its sign written out and a true minus: "+119", "−81".
QString SignedMv(double mV)
{
    const long rounded = std::lround(mV);
    if (rounded < 0) return QChar(0x2212) + QString::number(-rounded);
    return (rounded > 0 ? QStringLiteral("+") : QString()) + QString::number(rounded);
}

} // namespace

ReferenceElectrode ElectrodeOf(const SurveyRecord& record)
{
    if (record.electrode) return *record.electrode;
    if (const auto guessed = GuessElectrode(record.electrodeText)) return *guessed;
    return Electrode::CuCuSO4;
}

bool ElectrodeUnconfirmed(const SurveyRecord& record)
{
    return !record.electrode && !record.electrodeText.trimmed().isEmpty();
}

ThresholdsInForce EvaluationOf(const SurveyRecord& record)
{
    const ReferenceElectrode electrode = ElectrodeOf(record);
    if (record.thresholdSource == ThresholdSource::Standard) return StandardThresholds(electrode);
    return EngineerThresholds(electrode, record.thresholds.upper, record.thresholds.lower,
                              record.thresholdSource);
}

QString ElectrodeName(const ReferenceElectrode& electrode, int lang)
{
    if (electrode.kind == Electrode::Other)
        return QString(AnalysisText::OtherElectrodeLine[lang]).arg(SignedMv(electrode.otherOffset));
    return AnalysisText::Electrodes[std::size_t(electrode.kind)][lang];
}

QString ConvertedLimitsText(const ReferenceElectrode& electrode, int lang)
{
    using namespace AnalysisText;
    QString name = ElectrodeShortNames[std::size_t(electrode.kind)][lang];
    if (electrode.kind != Electrode::CuCuSO4)
        name = QString(OffsetFromCuCuSO4[lang]).arg(name, SignedMv(ReferenceOffset(electrode)));
    const PotentialThresholds t = ThresholdsFor(electrode);
    return QString(ConvertedLimits[lang]).arg(name, SignedMv(t.upper), SignedMv(t.lower));
}

QString TemperatureText(const SurveyRecord& record, int lang)
{
    using namespace AnalysisText;
    const auto one = [&](const std::optional<double>& value, const QString& text) {
        if (value) return ValueText(*value) + QStringLiteral(" °C");
        if (!text.trimmed().isEmpty()) return QString(NotANumberKept[lang]).arg(text.trimmed());
        return TemperatureNotRecorded[lang];
    };
    return QString(TemperatureLine[lang])
        .arg(one(record.airTemperature, record.airTemperatureText),
             one(record.concreteTemperature, record.concreteTemperatureText));
}

QString TemperatureNote(const SurveyRecord& record, int lang)
{
    // The range within which the standard lets the temperature's influence be neglected:
    // 72 ± 10 °F.
    constexpr double kMiddle = 22.2, kHalfWidth = 5.5;
    const bool concrete = record.concreteTemperature.has_value();
    const std::optional<double> t = concrete ? record.concreteTemperature : record.airTemperature;
    if (!t || std::abs(*t - kMiddle) <= kHalfWidth) return QString();
    return QString(AnalysisText::TemperatureNote[lang])
        .arg(concrete ? AnalysisText::ConcreteName[lang] : AnalysisText::AirName[lang], ValueText(*t));
}

QString ToleranceText(const SurveyRecord& record, int lang)
{
    return QString(AnalysisText::ToleranceLine[lang])
        .arg(NumberText(record.potentialTolerance), NumberText(record.resistivityTolerance));
}

std::vector<QString> MissingForIssue(const SurveyRecord& record, SensorKind sensor, int lang)
{
    using namespace AnalysisText;
    std::vector<QString> missing;
    if (sensor == SensorKind::Potential && !record.electrode) missing.push_back(MissingElectrode[lang]);
    if (sensor == SensorKind::Potential && record.thresholdSource != ThresholdSource::Standard &&
        record.thresholdReason.trimmed().isEmpty())
        missing.push_back(MissingReason[lang]);
    if (!record.airTemperature && !record.concreteTemperature) missing.push_back(MissingTemperature[lang]);
    return missing;
}
