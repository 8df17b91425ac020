#include "Survey.h"

#include "Statistics.h"
#include "SurveyCsv.h"
#include "SurveyGeometry.h"
#include "archive/ArchiveTable.h"
#include "texts/Texts.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace {

// Positions past this are no instrument's (its numbers are bytes); they would only make a
// project file's nonsense into a huge grid.
constexpr int kMaxPosition = 999;

// The first run of digits (with a leading minus) in `text`, or 0 when there is none.
long long LeadingNumber(QStringView text, bool* ok = nullptr)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    const qsizetype start = i;
    if (i < text.size() && text[i] == QLatin1Char('-')) ++i;
    const qsizetype digits = i;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9') && i - digits < 9)
        ++i;
    if (ok) *ok = i > digits;
    return i > digits ? text.mid(start, i - start).toLongLong() : 0;
}

// Series and point of a column-5 cell: "series   |   point".
std::pair<int, int> SeriesAndPoint(const QString& cell, bool* ok)
{
    const qsizetype bar = cell.indexOf(QLatin1Char('|'));
    bool okSeries = false, okPoint = false;
    const long long series = LeadingNumber(QStringView(cell).left(bar < 0 ? cell.size() : bar), &okSeries);
    const long long point = bar < 0 ? 0 : LeadingNumber(QStringView(cell).mid(bar + 1), &okPoint);
    *ok = okSeries && okPoint;
    return {int(series), int(point)};
}

bool ReadValue(const QString& cell, double* value)
{
    QString text = cell.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Two digits of `t` at `i` as a number, or -1.
int TwoDigits(QStringView t, qsizetype i)
{
    if (i + 1 >= t.size() || !t[i].isDigit() || !t[i + 1].isDigit()) return -1;
    return (t[i].unicode() - '0') * 10 + (t[i + 1].unicode() - '0');
}

// The date of a date cell: the instrument's "dd.MM.yyyy" read directly (the common case, and
// the one a 1760-row archive must read fast), any other form through the user's locale.
QDate ReadingDate(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t.size() == 10 && t[2] == QLatin1Char('.') && t[5] == QLatin1Char('.')) {
        const int d = TwoDigits(t, 0), m = TwoDigits(t, 3), c = TwoDigits(t, 6), y = TwoDigits(t, 8);
        if (d >= 0 && m >= 0 && c >= 0 && y >= 0) {
            const QDate date(c * 100 + y, m, d);
            if (date.isValid()) return date;
        }
    }
    static const QLocale locale;
    QDate d = locale.toDate(t, QLocale::ShortFormat);
    for (const char* format : {"dd.MM.yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "M/d/yyyy", "dd.MM.yy", "M/d/yy"}) {
        if (d.isValid()) break;
        d = QDate::fromString(t, QLatin1String(format));
    }
    if (!d.isValid()) return {};
    // Two-digit years are read as 19xx; the instrument has only written 20xx.
    if (d.year() < 2000) d = d.addYears(100);
    return d;
}

// The time of a time cell "hh:mm:ss"; midnight when it cannot be read.
QTime ReadingTime(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t.size() == 8 && t[2] == QLatin1Char(':') && t[5] == QLatin1Char(':')) {
        const QTime time(TwoDigits(t, 0), TwoDigits(t, 3), TwoDigits(t, 6));
        if (time.isValid()) return time;
    }
    return QTime(0, 0);
}

// The moment of a row's reading from its date and time cells; invalid without a readable date.
QDateTime ReadingMoment(const ArchiveTable& table, int row)
{
    const QDate d = ReadingDate(table.cell(9, row));
    if (!d.isValid()) return {};
    return QDateTime(d, ReadingTime(table.cell(10, row)));
}

// Object names as SameObjectName compares them: Latin capitals folded, everything else exact.
QString NameKey(const QString& name)
{
    QString key = name;
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
    return key;
}

// Grid, origin and dates of an object from its points.
void PlaceOnGrid(SurveyObject& o)
{
    if (o.points.empty()) return;
    int maxPoint = 0, maxSeries = 0;
    o.firstPoint = o.firstSeries = kMaxPosition;
    for (const SurveyPoint& p : o.points) {
        o.firstPoint = std::min(o.firstPoint, p.point);
        o.firstSeries = std::min(o.firstSeries, p.series);
        maxPoint = std::max(maxPoint, p.point);
        maxSeries = std::max(maxSeries, p.series);
    }
    o.grid = ValueGrid(maxPoint - o.firstPoint + 1, maxSeries - o.firstSeries + 1);
    for (const SurveyPoint& p : o.points)
        if (!o.grid.has(p.point - o.firstPoint, p.series - o.firstSeries))
            o.grid.set(p.point - o.firstPoint, p.series - o.firstSeries, p.value);
}

} // namespace

SensorKind SensorOfText(const QString& cell)
{
    const QString text = cell.trimmed();
    for (int sensor = 0; sensor < 2; ++sensor)
        for (int lang = 0; lang < 2; ++lang)
            if (text == ExchangeText::SensorNames[std::size_t(sensor)][lang].trimmed())
                return SensorKind(sensor);
    return SensorKind::Other;
}

bool SameObjectName(const QString& a, const QString& b) { return SameDiagramText(a, b); }

std::vector<RowBlock> BlocksOfSurfaces(const std::vector<DiagramSurface>& surfaces)
{
    std::vector<RowBlock> blocks;
    int row = 1;
    for (const DiagramSurface& s : surfaces) {
        blocks.push_back({row, int(s.points.size())});
        row += int(s.points.size());
    }
    return blocks;
}

std::vector<RowBlock> SurfaceBlocks(const ArchiveTable& table)
{
    // The grouping does not depend on the language; only the surfaces' sensor kinds would.
    return BlocksOfSurfaces(buildSurfaces(table, 0).surfaces);
}

std::vector<double> SurveyObject::values() const
{
    std::vector<double> v;
    v.reserve(points.size());
    for (const SurveyPoint& p : points) v.push_back(p.value);
    return v;
}

std::vector<SurveyObject> SurveyObjects(const ArchiveTable& table, std::span<const RowBlock> blocks)
{
    std::vector<SurveyObject> objects;
    for (const RowBlock& block : blocks) {
        const int end = block.firstRow + block.rowCount;
        for (int r = block.firstRow; r < end;) {
            SurveyObject o;
            o.name = table.cell(1, r);
            o.sensor = SensorOfText(table.cell(2, r));
            bool stepsSet = false;
            std::map<int, SeriesSteps> seriesSteps;
            for (; r < end && SensorOfText(table.cell(2, r)) == o.sensor; ++r) {
                bool positionOk = false;
                const auto [series, point] = SeriesAndPoint(table.cell(5, r), &positionOk);
                double value = 0;
                if (!positionOk || !ReadValue(table.cell(4, r), &value) || series < 0 || point < 0 ||
                    series > kMaxPosition || point > kMaxPosition) {
                    ++o.unreadable;
                    continue;
                }
                const SeriesSteps steps{series, int(std::max(1LL, LeadingNumber(table.cell(7, r)))),
                                        int(std::max(1LL, LeadingNumber(table.cell(8, r))))};
                if (!stepsSet) {
                    o.stepX = steps.stepX;
                    o.stepY = steps.stepY;
                    stepsSet = true;
                }
                seriesSteps.emplace(series, steps); // the series' first row in the table
                o.points.push_back({r, series, point, value});
            }
            for (const auto& [s, steps] : seriesSteps) o.seriesSteps.push_back(steps);
            PlaceOnGrid(o);
            objects.push_back(std::move(o));
        }
    }
    return objects;
}

namespace {

struct Reading {
    int row = 0;
    QDate day;                 // invalid without a readable date
    qint64 moment = LLONG_MIN; // milliseconds from day 0; first when undated
    bool readable = false;
    int series = 0, point = 0;
    double value = 0;
};

struct ReadingGroup {
    SensorKind sensor = SensorKind::Other;
    std::vector<Reading> readings;
};

using Run = std::vector<const Reading*>;

// The readings of the table by object (names folded as SameObjectName folds them) and sensor.
std::map<std::pair<QString, int>, ReadingGroup> ReadingGroups(const ArchiveTable& table)
{
    std::map<std::pair<QString, int>, ReadingGroup> groups;
    for (int r = 1; r < table.rowCount(); ++r) {
        const QString name = table.cell(1, r);
        const SensorKind sensor = SensorOfText(table.cell(2, r));
        Reading reading{r, ReadingDate(table.cell(9, r))};
        if (reading.day.isValid())
            reading.moment = reading.day.toJulianDay() * 86400000LL +
                             ReadingTime(table.cell(10, r)).msecsSinceStartOfDay();
        bool positionOk = false;
        const auto [series, point] = SeriesAndPoint(table.cell(5, r), &positionOk);
        reading.readable = positionOk && ReadValue(table.cell(4, r), &reading.value) && series >= 0 &&
                           point >= 0 && series <= kMaxPosition && point <= kMaxPosition;
        reading.series = series;
        reading.point = point;
        if (name.trimmed().isEmpty() && table.cell(4, r).trimmed().isEmpty()) continue; // blank row
        ReadingGroup& g = groups[{NameKey(name), int(sensor)}];
        g.sensor = sensor;
        g.readings.push_back(reading);
    }
    return groups;
}

// The visits of one object and sensor: its readings in measuring order (rows measured at the
// same moment ordered by what they hold, never by where they stand in the table), cut where the
// numbering restarts on a new day or a day follows the last after more than kVisitGapDays.
std::vector<Run> Visits(const ArchiveTable& table, std::vector<Reading>& readings)
{
    std::sort(readings.begin(), readings.end(), [&](const Reading& a, const Reading& b) {
        if (a.moment != b.moment) return a.moment < b.moment;
        if (a.readable != b.readable) return a.readable < b.readable;
        if (a.series != b.series) return a.series < b.series;
        if (a.point != b.point) return a.point < b.point;
        if (a.value != b.value) return a.value < b.value;
        return table.cell(1, a.row) < table.cell(1, b.row);
    });
    std::vector<Run> runs;
    QDate day, lastDatedDay;
    int lastSeries = -1;
    for (const Reading& reading : readings) {
        const QDate readingDay = reading.day;
        const bool newDay = runs.empty() || readingDay != day;
        const bool restarted = newDay && reading.readable && lastSeries >= 0 && reading.series <= lastSeries;
        const bool longGap =
            readingDay.isValid() && lastDatedDay.isValid() && lastDatedDay.daysTo(readingDay) > kVisitGapDays;
        if (runs.empty() || restarted || longGap) runs.emplace_back();
        runs.back().push_back(&reading);
        day = readingDay;
        if (readingDay.isValid()) lastDatedDay = readingDay;
        if (reading.readable) lastSeries = reading.series;
    }
    return runs;
}

QDateTime MomentOf(const Reading* r)
{
    if (!r->day.isValid()) return {};
    return QDateTime(r->day, QTime::fromMSecsSinceStartOfDay(int(r->moment % 86400000LL)));
}

// The steps of each series of a visit, from the first reading of the series; the survey's own
// steps from its first reading.
void TakeSteps(const ArchiveTable& table, const Run& run, SurveyObject& o)
{
    std::map<int, SeriesSteps> steps;
    bool first = true;
    for (const Reading* reading : run) {
        if (!reading->readable || steps.count(reading->series)) continue;
        const SeriesSteps s{reading->series, int(std::max(1LL, LeadingNumber(table.cell(7, reading->row)))),
                            int(std::max(1LL, LeadingNumber(table.cell(8, reading->row))))};
        steps[reading->series] = s;
        if (first) {
            o.stepX = s.stepX;
            o.stepY = s.stepY;
            first = false;
        }
    }
    for (const auto& [series, s] : steps) o.seriesSteps.push_back(s);
}

// One visit as a survey: the latest reading of each position counts, the earlier ones are kept
// beside it as replaced.
SurveyObject SurveyOfVisit(const ArchiveTable& table, SensorKind sensor, const Run& run)
{
    SurveyObject o;
    o.name = table.cell(1, run.front()->row);
    o.sensor = sensor;
    std::map<std::pair<int, int>, std::vector<const Reading*>> byPosition; // (series, point), in order
    const Reading *firstDated = nullptr, *lastDated = nullptr;
    for (const Reading* reading : run) {
        if (!reading->readable) {
            ++o.unreadable;
            continue;
        }
        if (reading->day.isValid()) {
            if (!firstDated) firstDated = reading;
            lastDated = reading;
        }
        byPosition[{reading->series, reading->point}].push_back(reading);
    }
    if (firstDated) {
        o.first = MomentOf(firstDated);
        o.last = MomentOf(lastDated);
    }
    if (byPosition.empty()) return o;
    TakeSteps(table, run, o);
    for (const auto& [position, readings] : byPosition) {
        const Reading* kept = readings.back();
        o.points.push_back({kept->row, position.first, position.second, kept->value});
        for (std::size_t k = 0; k + 1 < readings.size(); ++k)
            o.replacedReadings.push_back({position.first, position.second, readings[k]->row,
                                          readings[k]->value, MomentOf(readings[k]), kept->row, kept->value,
                                          MomentOf(kept)});
    }
    o.replaced = int(o.replacedReadings.size());
    PlaceOnGrid(o);
    return o;
}

// The key of the survey a visit makes (SurveyKey), without making the survey.
QString KeyOfVisit(const ArchiveTable& table, SensorKind sensor, const Run& run)
{
    SurveyObject o;
    o.name = table.cell(1, run.front()->row);
    o.sensor = sensor;
    // As SurveyOfVisit takes it: the first reading that is readable and dated.
    const auto first = std::find_if(run.begin(), run.end(),
                                    [](const Reading* r) { return r->readable && r->day.isValid(); });
    if (first != run.end()) o.first = MomentOf(*first);
    return SurveyKey(o);
}

// A visit while the user's edits are applied: its readings, its key, and every key it was known
// by (its own and those of the visits it was split from), so that an edit made after a split or
// a join still finds its visit whatever order the edits are applied in.
struct EditedVisit {
    Run run;
    QString key;
    std::set<QString> known;
};

// Splits visits[k] at `day`: the readings before it (and those without a date) stay, those from
// it on make the next visit. False where `day` is not one of the visit's days or is its first.
bool SplitAt(const ArchiveTable& table, SensorKind sensor, std::vector<EditedVisit>& visits, std::size_t k,
             const QDate& day)
{
    Run& run = visits[k].run;
    const auto dated =
        std::find_if(run.begin(), run.end(), [](const Reading* r) { return r->day.isValid(); });
    const auto from = std::find_if(run.begin(), run.end(),
                                   [&](const Reading* r) { return r->day.isValid() && r->day >= day; });
    if (dated == run.end() || (*dated)->day >= day || from == run.end() || (*from)->day != day) return false;
    EditedVisit later{Run(from, run.end()), {}, visits[k].known};
    run.erase(from, run.end());
    later.key = KeyOfVisit(table, sensor, later.run);
    later.known.insert(later.key);
    visits.insert(visits.begin() + std::ptrdiff_t(k) + 1, std::move(later));
    return true;
}

// The visits of one object and sensor after the user's joins and splits. Each edit applies once,
// as soon as the visits it names are there (splits before joins in each round); one whose keys
// name none of these visits changes nothing.
std::vector<Run> EditVisits(const ArchiveTable& table, SensorKind sensor, std::vector<Run> runs,
                            const VisitEdits& edits)
{
    std::vector<EditedVisit> visits;
    for (Run& run : runs) {
        const QString key = KeyOfVisit(table, sensor, run);
        visits.push_back({std::move(run), key, {key}});
    }
    std::vector<bool> splitDone(edits.splits.size()), joinDone(edits.joins.size());
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t e = 0; e < edits.splits.size(); ++e) {
            const VisitSplit& split = edits.splits[e];
            for (std::size_t k = 0; k < visits.size() && !splitDone[e]; ++k)
                if (visits[k].known.count(split.survey) && SplitAt(table, sensor, visits, k, split.day))
                    splitDone[e] = changed = true;
        }
        for (std::size_t e = 0; e < edits.joins.size(); ++e) {
            const VisitJoin& join = edits.joins[e];
            for (std::size_t k = 1; k < visits.size() && !joinDone[e]; ++k) {
                EditedVisit &earlier = visits[k - 1], &later = visits[k];
                if (later.key != join.later || !earlier.known.count(join.earlier)) continue;
                // Both in measuring order and one after the other: together still in order.
                earlier.run.insert(earlier.run.end(), later.run.begin(), later.run.end());
                earlier.known.merge(later.known);
                visits.erase(visits.begin() + std::ptrdiff_t(k));
                joinDone[e] = changed = true;
            }
        }
    }
    std::vector<Run> edited;
    for (EditedVisit& v : visits) edited.push_back(std::move(v.run));
    return edited;
}

} // namespace

std::vector<SurveyObject> GroupSurveys(const ArchiveTable& table, const VisitEdits& edits)
{
    std::map<std::pair<QString, int>, ReadingGroup> groups = ReadingGroups(table);
    std::vector<SurveyObject> surveys;
    for (auto& [key, g] : groups) {
        std::vector<Run> runs = Visits(table, g.readings);
        if (!edits.empty()) runs = EditVisits(table, g.sensor, std::move(runs), edits);
        for (const Run& run : runs) surveys.push_back(SurveyOfVisit(table, g.sensor, run));
    }
    std::stable_sort(surveys.begin(), surveys.end(), [](const SurveyObject& a, const SurveyObject& b) {
        if (a.first != b.first) return a.first < b.first;
        const QString ka = NameKey(a.name), kb = NameKey(b.name);
        if (ka != kb) return ka < kb;
        return int(a.sensor) < int(b.sensor);
    });
    return surveys;
}

SeriesSteps SurveyObject::stepsOf(int series) const
{
    if (seriesSteps.empty()) return {series, stepX, stepY};
    const auto after = std::upper_bound(seriesSteps.begin(), seriesSteps.end(), series,
                                        [](int s, const SeriesSteps& e) { return s < e.series; });
    return after == seriesSteps.begin() ? seriesSteps.front() : *(after - 1);
}

bool SurveyObject::stepsChange() const
{
    for (const SeriesSteps& s : seriesSteps)
        if (s.stepX != seriesSteps.front().stepX || s.stepY != seriesSteps.front().stepY) return true;
    return false;
}

PlanPoint SurveyObject::positionOf(double point, double series) const
{
    const auto at = [&](int s) {
        const SeriesSteps steps = stepsOf(s);
        return MeasuredPosition(point, s, steps.stepX, steps.stepY);
    };
    const double below = std::floor(series);
    const double t = series - below;
    const PlanPoint a = at(int(below));
    if (t == 0) return a;
    const PlanPoint b = at(int(below) + 1);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double SurveyObject::xAt(double i) const { return positionOf(firstPoint + i, firstSeries).x; }

double SurveyObject::yAt(double j) const { return positionOf(firstPoint, firstSeries + j).y; }

int PartnerOf(const std::vector<SurveyObject>& objects, int index)
{
    if (index < 0 || index >= int(objects.size())) return -1;
    const SurveyObject& o = objects[std::size_t(index)];
    if (o.sensor == SensorKind::Other) return -1;
    const SensorKind other =
        o.sensor == SensorKind::Potential ? SensorKind::Resistance : SensorKind::Potential;
    for (int k = 0; k < int(objects.size()); ++k) {
        const SurveyObject& c = objects[std::size_t(k)];
        if (c.sensor == other && !c.points.empty() && c.stepX == o.stepX && c.stepY == o.stepY &&
            SameObjectName(c.name, o.name) && c.first.date() == o.first.date())
            return k;
    }
    return -1;
}

SeriesAlignment DefaultAlignment(const SurveyObject& potential, const SurveyObject& resistance)
{
    std::set<int> numbers;
    for (const SurveyPoint& p : potential.points) numbers.insert(p.series);
    for (const SurveyPoint& p : resistance.points)
        if (numbers.count(p.series)) return SeriesAlignment::ByNumber;
    return SeriesAlignment::ByOrder;
}

std::vector<CombinedNode> CombineSurveys(const SurveyObject& potential, const SurveyObject& resistance,
                                         const PotentialThresholds& thresholds, SeriesAlignment alignment)
{
    // Aligned by order, the k-th series of the resistivity survey takes the number of the k-th
    // series of the potential survey; series past the potential survey's last continue its
    // numbering one by one.
    std::map<int, int> resistanceSeries;
    {
        std::set<int> pot, res;
        for (const SurveyPoint& p : potential.points) pot.insert(p.series);
        for (const SurveyPoint& p : resistance.points) res.insert(p.series);
        auto pi = pot.begin();
        int next = pot.empty() ? (res.empty() ? 0 : *res.begin()) : *pot.rbegin() + 1;
        for (int s : res) {
            if (alignment == SeriesAlignment::ByNumber)
                resistanceSeries[s] = s;
            else if (pi != pot.end())
                resistanceSeries[s] = *pi++;
            else
                resistanceSeries[s] = next++;
        }
    }
    struct Pair {
        int potentialRow = -1, resistanceRow = -1;
        double potential = 0, resistance = 0;
    };
    std::map<std::pair<int, int>, Pair> byPosition; // (series, point); earlier rows stand
    for (const SurveyPoint& p : potential.points) {
        Pair& pair = byPosition[{p.series, p.point}];
        if (pair.potentialRow < 0) pair = {p.row, pair.resistanceRow, p.value, pair.resistance};
    }
    for (const SurveyPoint& p : resistance.points) {
        Pair& pair = byPosition[{resistanceSeries[p.series], p.point}];
        if (pair.resistanceRow < 0) {
            pair.resistanceRow = p.row;
            pair.resistance = p.value;
        }
    }
    std::vector<CombinedNode> nodes;
    nodes.reserve(byPosition.size());
    for (const auto& [position, pair] : byPosition) {
        CombinedNode n{position.second, position.first, CombinedRisk::Low, pair.potentialRow,
                       pair.resistanceRow};
        if (pair.potentialRow < 0)
            n.risk = CombinedRisk::NoPotential;
        else if (pair.resistanceRow < 0)
            n.risk = CombinedRisk::NoResistivity;
        else
            n.risk =
                Combine(ClassifyPotential(pair.potential, thresholds), ClassifyResistivity(pair.resistance));
        nodes.push_back(n);
    }
    return nodes;
}

RiskTally TallyRisk(std::span<const CombinedNode> nodes)
{
    RiskTally t;
    for (const CombinedNode& n : nodes) {
        if (n.risk == CombinedRisk::NoPotential)
            ++t.resistivityOnly;
        else if (n.risk == CombinedRisk::NoResistivity)
            ++t.potentialOnly;
        else {
            ++t.counts[std::size_t(n.risk)];
            ++t.paired;
        }
    }
    const std::vector<double> shares = Shares(t.counts);
    std::copy(shares.begin(), shares.end(), t.percent.begin());
    return t;
}

DateRange MeasurementDates(const ArchiveTable& table, const SurveyObject& object)
{
    DateRange range;
    for (const SurveyPoint& p : object.points) {
        const QDateTime moment = ReadingMoment(table, p.row);
        if (!moment.isValid()) continue;
        if (!range.first.isValid() || moment < range.first) range.first = moment;
        if (!range.last.isValid() || moment > range.last) range.last = moment;
    }
    return range;
}

int PreviousVisit(const std::vector<SurveyObject>& surveys, int index)
{
    if (index < 0 || index >= int(surveys.size())) return -1;
    const SurveyObject& o = surveys[std::size_t(index)];
    if (!o.first.isValid()) return -1;
    int previous = -1;
    for (int k = 0; k < int(surveys.size()); ++k) {
        const SurveyObject& c = surveys[std::size_t(k)];
        if (k == index || c.sensor != o.sensor || !c.first.isValid() || c.first >= o.first ||
            !SameObjectName(c.name, o.name))
            continue;
        if (previous < 0 || c.first > surveys[std::size_t(previous)].first) previous = k;
    }
    return previous;
}

std::vector<QDate> MeasurementDays(const ArchiveTable& table, const SurveyObject& survey)
{
    std::set<QDate> days;
    for (const SurveyPoint& p : survey.points)
        if (const QDate d = ReadingDate(table.cell(9, p.row)); d.isValid()) days.insert(d);
    for (const ReplacedReading& r : survey.replacedReadings)
        if (r.earlierAt.isValid()) days.insert(r.earlierAt.date());
    return {days.begin(), days.end()};
}
