#include "SurveyCsv.h"

#include "SurveyPlan.h"

#include <QStringList>

#include <algorithm>

namespace {

QString KeyWith(const SurveyObject& survey, const QString& when)
{
    static const char* const sensors[] = {"potential", "resistance", "other"};
    return survey.name.trimmed() + QLatin1Char('|') + QLatin1String(sensors[int(survey.sensor)]) +
           QLatin1Char('|') + (survey.first.isValid() ? when : QStringLiteral("-"));
}

} // namespace

QString SurveyKey(const SurveyObject& survey)
{
    return KeyWith(survey, survey.first.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

QString DayKey(const SurveyObject& survey)
{
    return KeyWith(survey, survey.first.date().toString(Qt::ISODate));
}

std::vector<PlanPoint> DrawnPositions(const SurveyObject& survey, LengthUnit unit, const Orientation& o)
{
    // Placed by the map's own plan, so that a file and the map never disagree.
    const SurveyPlan plan(survey, unit, o);
    std::vector<PlanPoint> at;
    at.reserve(survey.points.size());
    for (const SurveyPoint& p : survey.points) at.push_back(plan.at(p.point, p.series));
    return at;
}

namespace {

QString Field(QString text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Number(double v) { return QString::number(v, 'g', 12); }

} // namespace

QString SurveyCsv(const SurveyObject& survey, LengthUnit unit, const Orientation& o,
                  const std::function<QString(double)>& classOf, int lang)
{
    const QString u = UnitText(unit, lang);
    const bool potential = survey.sensor == SensorKind::Potential;
    const QString valueUnit = potential ? (lang == 0 ? QStringLiteral("мВ") : QStringLiteral("mV"))
                                        : (lang == 0 ? QStringLiteral("кОм·см") : QStringLiteral("kOhm·cm"));
    QStringList header{
        QStringLiteral("x (%1)").arg(u), QStringLiteral("y (%1)").arg(u),
        (lang == 0 ? QStringLiteral("значение (%1)") : QStringLiteral("value (%1)")).arg(valueUnit),
        lang == 0 ? QStringLiteral("класс") : QStringLiteral("class"),
        lang == 0 ? QStringLiteral("строка") : QStringLiteral("row")};
    QString out = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    const std::vector<PlanPoint> at = DrawnPositions(survey, unit, o);
    for (std::size_t k = 0; k < survey.points.size(); ++k) {
        const SurveyPoint& p = survey.points[k];
        out += Number(at[k].x) + QLatin1Char(',') + Number(at[k].y) + QLatin1Char(',') + Number(p.value) +
               QLatin1Char(',') + Field(classOf ? classOf(p.value) : QString()) + QLatin1Char(',') +
               QString::number(p.row) + QStringLiteral("\r\n");
    }
    return out;
}
