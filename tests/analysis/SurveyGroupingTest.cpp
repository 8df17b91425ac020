// Surveys grouped from the table whatever its row order, repeat surveys, repeated positions,
// pairing of potential and resistivity, percentiles, class-aligned histograms and break-out lists.
#include "SurveyFixture.h"
#include "analysis/BreakOut.h"
#include "analysis/RepeatCheck.h"
#include "analysis/Statistics.h"
#include "analysis/Survey.h"
#include "analysis/SurveyCsv.h"
#include "analysis/SurveyFigures.h"
#include "analysis/SurveyPlan.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

FixtureRow Reading(const QString& name, int sensor, int series, int point, double value, const QString& date,
                   const QString& time)
{
    FixtureRow r;
    r.name = name;
    r.sensor = sensor;
    r.series = series;
    r.point = point;
    r.value = QString::number(value);
    r.date = date;
    r.time = time;
    return r;
}

// An object surveyed series after series on one day, oldest first, the time rising reading by
// reading from `hour`.
std::vector<FixtureRow> OldestFirst(const QString& name, int sensor, int firstSeries, int series, int points,
                                    const QString& date, int hour, double base)
{
    std::vector<FixtureRow> rows;
    int second = 0;
    for (int s = firstSeries; s < firstSeries + series; ++s)
        for (int p = 1; p <= points; ++p, ++second)
            rows.push_back(
                Reading(name, sensor, s, p, base - 7 * s - 3 * p, date,
                        QTime(hour, second / 60, second % 60).toString(QStringLiteral("hh:mm:ss"))));
    return rows;
}

// What a survey amounts to, independent of the rows it came from.
struct Digest {
    QString title;
    int replaced = 0, unreadable = 0, stepX = 0, firstPoint = 0, firstSeries = 0;
    std::vector<std::tuple<int, int, double>> points;
    std::vector<double> grid;
    Summary summary;

    bool operator==(const Digest& o) const
    {
        return title == o.title && replaced == o.replaced && unreadable == o.unreadable && stepX == o.stepX &&
               firstPoint == o.firstPoint && firstSeries == o.firstSeries && points == o.points &&
               grid == o.grid && summary.count == o.summary.count && summary.mean == o.summary.mean &&
               summary.stdDev == o.summary.stdDev && summary.percentiles == o.summary.percentiles;
    }
};

std::vector<Digest> DigestOf(const std::vector<SurveyObject>& surveys)
{
    std::vector<Digest> digests;
    for (const SurveyObject& o : surveys) {
        Digest d{ObjectTitle(o, 1), o.replaced, o.unreadable, o.stepX, o.firstPoint,
                 o.firstSeries,     {},         {},           {}};
        for (const SurveyPoint& p : o.points) d.points.emplace_back(p.series, p.point, p.value);
        for (int j = 0; j < o.grid.rows(); ++j)
            for (int i = 0; i < o.grid.columns(); ++i)
                d.grid.push_back(o.grid.has(i, j) ? o.grid.at(i, j) : -1e9);
        d.summary = Summarize(o.values());
        digests.push_back(std::move(d));
    }
    return digests;
}

std::vector<Digest> DigestOf(const ArchiveTable& table) { return DigestOf(GroupSurveys(table)); }

// Two objects, both sensors, a repeat survey days later, a re-measured position and an
// unreadable row: everything the grouping has to get right at once.
std::vector<FixtureRow> FieldRows()
{
    std::vector<FixtureRow> rows =
        OldestFirst(QStringLiteral("Мост"), 0, 1, 4, 5, QStringLiteral("03.06.2024"), 9, -150);
    for (const FixtureRow& r :
         OldestFirst(QStringLiteral("Мост"), 1, 5, 4, 5, QStringLiteral("03.06.2024"), 11, 120))
        rows.push_back(r);
    for (const FixtureRow& r :
         OldestFirst(QStringLiteral("Pier B"), 0, 1, 3, 3, QStringLiteral("03.06.2024"), 14, -300))
        rows.push_back(r);
    // The same bridge surveyed again a week later, numbering from 1.
    for (const FixtureRow& r :
         OldestFirst(QStringLiteral("Мост"), 0, 1, 2, 5, QStringLiteral("10.06.2024"), 8, -250))
        rows.push_back(r);
    rows.push_back(Reading(QStringLiteral("Мост"), 0, 2, 3, -480, QStringLiteral("03.06.2024"),
                           QStringLiteral("10:30:00")));
    FixtureRow bad = Reading(QStringLiteral("PIER b"), 0, 2, 2, 0, QStringLiteral("03.06.2024"),
                             QStringLiteral("14:00:30"));
    bad.value = QStringLiteral("—");
    rows.push_back(bad);
    return rows;
}

} // namespace

TEST(GroupSurveys, OneSurveyPerObjectSensorAndRepeatDay)
{
    const std::vector<SurveyObject> surveys = GroupSurveys(FixtureTable(FieldRows()));
    std::vector<QString> titles;
    for (const SurveyObject& o : surveys) titles.push_back(ObjectTitle(o, 1));
    EXPECT_EQ(titles, (std::vector<QString>{"Мост, Potential, 03.06.2024", "Мост, Resistivity, 03.06.2024",
                                            "Pier B, Potential, 03.06.2024", "Мост, Potential, 10.06.2024"}));
    ASSERT_EQ(surveys.size(), 4u);
    EXPECT_EQ(surveys[0].points.size(), 20u);
    EXPECT_EQ(surveys[1].points.size(), 20u);
    EXPECT_EQ(surveys[2].points.size(), 9u);
    EXPECT_EQ(surveys[3].points.size(), 10u);
    // "PIER b" is "Pier B" for the grouping; its unreadable row is counted there.
    EXPECT_EQ(surveys[2].unreadable, 1);
    EXPECT_EQ(surveys[3].firstSeries, 1);
    EXPECT_EQ(surveys[3].grid.rows(), 2);
}

TEST(GroupSurveys, TheLatestReadingOfAPositionCountsEverywhere)
{
    const std::vector<SurveyObject> surveys = GroupSurveys(FixtureTable(FieldRows()));
    ASSERT_FALSE(surveys.empty());
    const SurveyObject& bridge = surveys[0];
    EXPECT_EQ(bridge.replaced, 1);
    // Series 2 point 3 was read at 09:00:07 (-173) and again at 10:30 (-480): the later one holds
    // in the points, the grid, the statistics and the break-out list.
    const auto it = std::find_if(bridge.points.begin(), bridge.points.end(),
                                 [](const SurveyPoint& p) { return p.series == 2 && p.point == 3; });
    ASSERT_NE(it, bridge.points.end());
    EXPECT_EQ(it->value, -480);
    EXPECT_EQ(bridge.grid.at(2, 1), -480);
    EXPECT_EQ(Summarize(bridge.values()).min, -480);
    const auto breakOut = BreakOutPositions(bridge, {-200, -350});
    ASSERT_EQ(breakOut.size(), 1u);
    EXPECT_EQ(breakOut[0].value, -480);

    // The earlier reading placed after the later one in the table changes nothing.
    std::vector<FixtureRow> rows = FieldRows();
    std::reverse(rows.begin(), rows.end());
    EXPECT_EQ(GroupSurveys(FixtureTable(rows))[0].grid.at(2, 1), -480);
}

TEST(GroupSurveys, AnyRowOrderGivesTheSameSurveys)
{
    const std::vector<FixtureRow> rows = FieldRows();
    const std::vector<Digest> expected = DigestOf(FixtureTable(rows));
    ASSERT_EQ(expected.size(), 4u);
    std::mt19937 rng(2511); // fixed seed: a failing order can be found again
    for (int round = 0; round < 40; ++round) {
        std::vector<FixtureRow> shuffled = rows;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        EXPECT_TRUE(DigestOf(FixtureTable(shuffled)) == expected) << "round " << round;
    }
}

TEST(GroupSurveys, ASeriesContinuedOnTheNextDayStaysOneSurvey)
{
    std::vector<FixtureRow> rows =
        OldestFirst(QStringLiteral("Wall"), 0, 1, 2, 3, QStringLiteral("01.07.2024"), 16, -100);
    for (const FixtureRow& r :
         OldestFirst(QStringLiteral("Wall"), 0, 3, 2, 3, QStringLiteral("02.07.2024"), 8, -100))
        rows.push_back(r);
    const std::vector<SurveyObject> surveys = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(surveys.size(), 1u);
    EXPECT_EQ(surveys[0].grid.rows(), 4);
    EXPECT_EQ(ObjectTitle(surveys[0], 1), QStringLiteral("Wall, Potential, 01.07.2024 – 02.07.2024"));
}

TEST(GroupSurveys, ADayMoreThanAWeekAfterTheLastStartsANewVisitWhateverItsNumbering)
{
    // Series 1-2 on 1 July, then series 3-4 some days later: the numbering goes on, so only the
    // gap between the days tells a late continuation from a return visit.
    const struct {
        const char* secondDay;
        std::size_t surveys;
    } cases[] = {{"02.07.2024", 1}, {"08.07.2024", 1}, {"09.07.2024", 2}, {"01.07.2025", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondDay);
        std::vector<FixtureRow> rows =
            OldestFirst(QStringLiteral("Wall"), 0, 1, 2, 3, QStringLiteral("01.07.2024"), 16, -100);
        for (const FixtureRow& r :
             OldestFirst(QStringLiteral("Wall"), 0, 3, 2, 3, QString::fromLatin1(c.secondDay), 8, -200))
            rows.push_back(r);
        const std::vector<SurveyObject> surveys = GroupSurveys(FixtureTable(rows));
        ASSERT_EQ(surveys.size(), c.surveys);
        std::size_t points = 0;
        for (const SurveyObject& o : surveys) {
            EXPECT_EQ(o.replaced, 0);
            points += o.points.size();
        }
        EXPECT_EQ(points, 12u);
        if (c.surveys == 2) {
            EXPECT_EQ(surveys[0].first.date(), QDate(2024, 7, 1));
            EXPECT_EQ(surveys[1].first.date(),
                      QDate::fromString(QString::fromLatin1(c.secondDay), "dd.MM.yyyy"));
            EXPECT_EQ(surveys[1].firstSeries, 3);
        }
    }
}

TEST(GroupSurveys, ANewDayStartingAtTheSeriesTheLastDayEndedOnIsARepeat)
{
    // One series surveyed on one day and the same series again the next: two surveys, each
    // keeping its own readings, not one in which the second day replaces the first.
    std::vector<FixtureRow> rows =
        OldestFirst(QStringLiteral("Wall"), 0, 4, 1, 3, QStringLiteral("01.07.2024"), 16, -100);
    for (const FixtureRow& r :
         OldestFirst(QStringLiteral("Wall"), 0, 4, 1, 3, QStringLiteral("02.07.2024"), 8, -300))
        rows.push_back(r);
    const std::vector<SurveyObject> surveys = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(surveys.size(), 2u);
    EXPECT_EQ(ObjectTitle(surveys[0], 1), QStringLiteral("Wall, Potential, 01.07.2024"));
    EXPECT_EQ(ObjectTitle(surveys[1], 1), QStringLiteral("Wall, Potential, 02.07.2024"));
    for (const SurveyObject& o : surveys) {
        EXPECT_EQ(o.replaced, 0);
        EXPECT_EQ(o.points.size(), 3u);
    }
    ASSERT_FALSE(surveys[0].points.empty());
    EXPECT_EQ(surveys[0].points.front().value, -100 - 7 * 4 - 3);
}

TEST(Pairing, AlignsBySeriesOrderWhenNumbersDoNotOverlap)
{
    const std::vector<SurveyObject> surveys = GroupSurveys(FixtureTable(FieldRows()));
    ASSERT_EQ(surveys.size(), 4u);
    EXPECT_EQ(PartnerOf(surveys, 0), 1);
    EXPECT_EQ(PartnerOf(surveys, 1), 0);
    EXPECT_EQ(PartnerOf(surveys, 3), -1); // the repeat survey's day had no resistivity survey
    const SurveyObject& pot = surveys[0];
    const SurveyObject& res = surveys[1];
    EXPECT_EQ(DefaultAlignment(pot, res), SeriesAlignment::ByOrder);

    const RiskTally byOrder = TallyRisk(CombineSurveys(pot, res, {-200, -350}, SeriesAlignment::ByOrder));
    EXPECT_EQ(byOrder.paired, 20);
    EXPECT_EQ(byOrder.potentialOnly + byOrder.resistivityOnly, 0);

    // By number the resistivity series 5..8 meet no potential series: nothing is paired and no
    // share is invented.
    const RiskTally byNumber = TallyRisk(CombineSurveys(pot, res, {-200, -350}, SeriesAlignment::ByNumber));
    EXPECT_EQ(byNumber.paired, 0);
    EXPECT_EQ(byNumber.potentialOnly, 20);
    EXPECT_EQ(byNumber.resistivityOnly, 20);
    for (double p : byNumber.percent) EXPECT_EQ(p, 0);
}

TEST(Pairing, ResistivitySeriesPastThePotentialSurveysLastAreNumberedOnFromIt)
{
    // Potential series 1..2, resistivity series 5..7: by order 5 pairs with 1 and 6 with 2, and 7
    // becomes series 3 of its own, never a second reading of series 2.
    std::vector<FixtureRow> rows =
        OldestFirst(QStringLiteral("Deck"), 0, 1, 2, 2, QStringLiteral("03.06.2024"), 9, -150);
    for (const FixtureRow& r :
         OldestFirst(QStringLiteral("Deck"), 1, 5, 3, 2, QStringLiteral("03.06.2024"), 11, 120))
        rows.push_back(r);
    const std::vector<SurveyObject> surveys = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(surveys.size(), 2u);
    const std::vector<CombinedNode> nodes =
        CombineSurveys(surveys[0], surveys[1], {-200, -350}, SeriesAlignment::ByOrder);
    std::vector<std::tuple<int, int, bool, bool>> seen; // series, point, has potential, has resistivity
    for (const CombinedNode& n : nodes)
        seen.emplace_back(n.series, n.point, n.potentialRow >= 0, n.resistanceRow >= 0);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool, bool>>{{1, 1, true, true},
                                                                   {1, 2, true, true},
                                                                   {2, 1, true, true},
                                                                   {2, 2, true, true},
                                                                   {3, 1, false, true},
                                                                   {3, 2, false, true}}));
    const RiskTally tally = TallyRisk(nodes);
    EXPECT_EQ(tally.paired, 4);
    EXPECT_EQ(tally.resistivityOnly, 2);
}

TEST(Pairing, SharesCountPairedPositionsOnly)
{
    std::vector<FixtureRow> rows;
    // Potentials at series 1..2 × points 1..2, resistivities at series 1 only: 2 paired, 2 apart.
    rows.push_back(Reading(QStringLiteral("D"), 0, 1, 1, -400, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:00")));
    rows.push_back(Reading(QStringLiteral("D"), 0, 1, 2, -100, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:01")));
    rows.push_back(Reading(QStringLiteral("D"), 0, 2, 1, -400, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:02")));
    rows.push_back(Reading(QStringLiteral("D"), 0, 2, 2, -400, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:03")));
    rows.push_back(
        Reading(QStringLiteral("D"), 1, 1, 1, 5, QStringLiteral("05.05.2024"), QStringLiteral("10:00:00")));
    rows.push_back(
        Reading(QStringLiteral("D"), 1, 1, 2, 200, QStringLiteral("05.05.2024"), QStringLiteral("10:00:01")));
    const std::vector<SurveyObject> s = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(s.size(), 2u);
    ASSERT_EQ(s[0].sensor, SensorKind::Potential);
    EXPECT_EQ(DefaultAlignment(s[0], s[1]), SeriesAlignment::ByNumber);
    const RiskTally t = TallyRisk(CombineSurveys(s[0], s[1], {-200, -350}));
    EXPECT_EQ(t.paired, 2);
    EXPECT_EQ(t.potentialOnly, 2);
    EXPECT_EQ(t.resistivityOnly, 0);
    EXPECT_EQ(t.counts[std::size_t(CombinedRisk::Severe)], 1); // likely × high
    EXPECT_EQ(t.counts[std::size_t(CombinedRisk::Low)], 1);    // unlikely × negligible
    EXPECT_DOUBLE_EQ(t.percent[std::size_t(CombinedRisk::Severe)], 50);

    // As the report lists them, in either language: the paired count, each level with its count
    // and share of the paired positions, and the unpaired ones apart.
    const auto share = [](double percent) { return QLocale().toString(percent, 'f', 1); };
    const CombinedRiskFigures english =
        CombinedRiskRows(s[0], s[1], {-200, -350}, SeriesAlignment::ByNumber, 1);
    EXPECT_EQ(english.pairedLine, QStringLiteral("Shares over 2 positions with both readings"));
    EXPECT_EQ(english.unpairedLine, QStringLiteral("Unpaired: 2 potential only, 0 resistivity only"));
    const std::vector<std::pair<QString, QString>> listed{
        {QStringLiteral("low"), QStringLiteral("1 (%1 %)").arg(share(50))},
        {QStringLiteral("moderate"), QStringLiteral("0 (%1 %)").arg(share(0))},
        {QStringLiteral("high"), QStringLiteral("0 (%1 %)").arg(share(0))},
        {QStringLiteral("severe"), QStringLiteral("1 (%1 %)").arg(share(50))}};
    EXPECT_EQ(english.rows, listed);
    const CombinedRiskFigures russian =
        CombinedRiskRows(s[0], s[1], {-200, -350}, SeriesAlignment::ByNumber, 0);
    EXPECT_EQ(russian.pairedLine, QStringLiteral("Доли по 2 точкам с обоими измерениями"));
    EXPECT_EQ(russian.unpairedLine, QStringLiteral("Без пары: 2 только потенциал, 0 только сопротивление"));
    EXPECT_EQ(russian.rows.at(3).first, QStringLiteral("очень высокий"));
    // Thresholds below both potentials class them as unlikely: the severe position turns moderate.
    const CombinedRiskFigures lowered =
        CombinedRiskRows(s[0], s[1], {-500, -600}, SeriesAlignment::ByNumber, 1);
    EXPECT_EQ(lowered.rows.at(0).second, QStringLiteral("1 (%1 %)").arg(share(50)));
    EXPECT_EQ(lowered.rows.at(1).second, QStringLiteral("1 (%1 %)").arg(share(50)));
    EXPECT_EQ(lowered.rows.at(3).second, QStringLiteral("0 (%1 %)").arg(share(0)));
}

TEST(Percentiles, LinearInterpolationBetweenOrderStatistics)
{
    const std::vector<double> sorted{10, 20, 30, 40, 50};
    const struct {
        double p, expected;
    } cases[] = {{0, 10}, {5, 12}, {10, 14}, {50, 30}, {90, 46}, {95, 48}, {100, 50}, {62.5, 35}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Percentile(sorted, c.p), c.expected) << c.p;
    EXPECT_EQ(Percentile(std::vector<double>{7}, 95), 7);
    EXPECT_EQ(Percentile(std::vector<double>{}, 50), 0);

    // Summarize sorts before it interpolates, and its 50th percentile is the median.
    const Summary s = Summarize(std::vector<double>{-300, -100, -250, -120, -400, -210});
    EXPECT_DOUBLE_EQ(s.percentiles[2], s.median);
    EXPECT_DOUBLE_EQ(s.percentiles[0], -375); // h = 0.25 between -400 and -300
    EXPECT_DOUBLE_EQ(s.percentiles[4], -105); // h = 4.75 between -120 and -100
}

TEST(Histogram, BinsNeverStraddleAClassBoundary)
{
    std::vector<double> potentials;
    for (int k = 0; k < 200; ++k) potentials.push_back(-20 - 2.37 * k);
    const struct {
        std::vector<double> boundaries;
        int bins;
    } cases[] = {
        {{-81, -231}, 12},  // Ag/AgCl thresholds: odd numbers, 150 apart
        {{-200, -350}, 12}, // Cu/CuSO4
        {{-125, -275}, 30},
        {{100, 50, 10}, 12}, // resistivity bounds
    };
    for (const auto& c : cases) {
        const Histogram h = ClassAlignedHistogram(potentials, c.boundaries, c.bins);
        ASSERT_FALSE(h.counts.empty());
        for (double b : c.boundaries) {
            const double k = (b - h.start) / h.width;
            EXPECT_NEAR(k, std::round(k), 1e-9) << b << " is inside a bin of width " << h.width;
        }
        EXPECT_LE(h.start, potentials.back());
        EXPECT_GT(h.end(), potentials.front());
        int total = 0;
        for (int n : h.counts) total += n;
        EXPECT_EQ(total, int(potentials.size()));
    }
}

TEST(Positions, MapCsvBreakOutTableAndSketchPlaceEveryPositionAlike)
{
    // A grid that does not start at point 1 of series 1 (series 3-4, points 2-4), every reading in
    // the worst class so that the break-out table lists them all. Steps 20 × 30 cm throughout; or
    // series 4 measured with steps 25 × 40 cm, placed with its own steps.
    struct Expected {
        int series, point;
        double x, y;
    };
    const struct Case {
        int lastStepX, lastStepY;
        std::vector<Expected> expected;
    } cases[] = {
        {20,
         30,
         {{3, 2, 20, 60}, {3, 3, 40, 60}, {3, 4, 60, 60}, {4, 2, 20, 90}, {4, 3, 40, 90}, {4, 4, 60, 90}}},
        {25,
         40,
         {{3, 2, 20, 60}, {3, 3, 40, 60}, {3, 4, 60, 60}, {4, 2, 25, 120}, {4, 3, 50, 120}, {4, 4, 75, 120}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "series 4 steps " << c.lastStepX << " x " << c.lastStepY);
        std::vector<FixtureRow> rows;
        int second = 0;
        for (int series = 3; series <= 4; ++series)
            for (int point = 2; point <= 4; ++point, ++second) {
                rows.push_back(Reading(QStringLiteral("E"), 0, series, point, -500 - second,
                                       QStringLiteral("05.05.2024"),
                                       QTime(9, 0, second).toString(QStringLiteral("hh:mm:ss"))));
                if (series == 4) {
                    rows.back().stepX = c.lastStepX;
                    rows.back().stepY = c.lastStepY;
                }
            }
        const std::vector<SurveyObject> s = GroupSurveys(FixtureTable(rows));
        ASSERT_EQ(s.size(), 1u);
        const SurveyObject& survey = s[0];
        EXPECT_EQ(survey.stepsChange(), c.lastStepX != 20);

        const std::vector<BreakOutPosition> table = BreakOutPositions(survey, {-200, -350});
        const std::vector<PlanPoint> csv = DrawnPositions(survey, LengthUnit::Centimetre, {});
        const SurveyPlan plan(survey, LengthUnit::Centimetre, {}); // the map's and the grid sketch's
        const QStringList csvLines =
            SurveyCsv(survey, LengthUnit::Centimetre, {}, {}, 1).split(QStringLiteral("\r\n"));
        const std::vector<SuggestedOpening> openings = SuggestedOpenings(survey, {-200, -350}, 6);
        ASSERT_EQ(table.size(), c.expected.size());
        ASSERT_EQ(csv.size(), c.expected.size());
        ASSERT_EQ(openings.size(), c.expected.size());
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            const Expected& e = c.expected[k];
            SCOPED_TRACE(::testing::Message() << "series " << e.series << " point " << e.point);
            ASSERT_EQ(std::make_pair(survey.points[k].series, survey.points[k].point),
                      std::make_pair(e.series, e.point));
            EXPECT_EQ(std::make_pair(table[k].series, table[k].point), std::make_pair(e.series, e.point));
            EXPECT_DOUBLE_EQ(table[k].x, e.x);
            EXPECT_DOUBLE_EQ(table[k].y, e.y);
            EXPECT_EQ(csv[k], (PlanPoint{e.x, e.y}));
            EXPECT_TRUE(csvLines[int(k) + 1].startsWith(QStringLiteral("%1,%2,").arg(e.x).arg(e.y)))
                << csvLines[int(k) + 1].toStdString();
            EXPECT_EQ(plan.at(e.point, e.series), (PlanPoint{e.x, e.y}));
            EXPECT_EQ(survey.positionOf(e.point, e.series), (PlanPoint{e.x, e.y}));
            // The suggested openings name the same places.
            const auto opening =
                std::find_if(openings.begin(), openings.end(), [&](const SuggestedOpening& o) {
                    return o.series == e.series && o.point == e.point;
                });
            ASSERT_NE(opening, openings.end());
            EXPECT_EQ((PlanPoint{opening->x, opening->y}), (PlanPoint{e.x, e.y}));
        }
        // Mirrored, the CSV still places every reading where the map's plan does.
        const Orientation mirrored{true, true, false};
        const std::vector<PlanPoint> flipped = DrawnPositions(survey, LengthUnit::Metre, mirrored);
        const SurveyPlan flippedPlan(survey, LengthUnit::Metre, mirrored);
        for (std::size_t k = 0; k < survey.points.size(); ++k)
            EXPECT_EQ(flipped[k], flippedPlan.at(survey.points[k].point, survey.points[k].series));
    }
}

TEST(Positions, EachSeriesKeepsTheStepsOfItsFirstReading)
{
    // Series 1 and 2 at 20 × 30 cm, series 3 at 50 × 30 cm (one of its readings typed with other
    // steps afterwards), series 5 at 50 × 60 cm; series 4 was not measured.
    std::vector<FixtureRow> rows;
    int second = 0;
    const auto add = [&](int series, int point, int stepX, int stepY) {
        rows.push_back(Reading(QStringLiteral("E"), 0, series, point, -300, QStringLiteral("05.05.2024"),
                               QTime(9, second / 60, second % 60).toString(QStringLiteral("hh:mm:ss"))));
        ++second;
        rows.back().stepX = stepX;
        rows.back().stepY = stepY;
    };
    for (int p = 1; p <= 3; ++p) add(1, p, 20, 30);
    for (int p = 1; p <= 3; ++p) add(2, p, 20, 30);
    add(3, 1, 50, 30);
    add(3, 2, 70, 70);
    add(5, 1, 50, 60);
    const std::vector<SurveyObject> s = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(s.size(), 1u);
    const SurveyObject& o = s[0];
    EXPECT_EQ(o.seriesSteps, (std::vector<SeriesSteps>{{1, 20, 30}, {2, 20, 30}, {3, 50, 30}, {5, 50, 60}}));
    EXPECT_EQ(std::make_pair(o.stepX, o.stepY), std::make_pair(20, 30)); // the survey's first reading
    EXPECT_TRUE(o.stepsChange());
    EXPECT_EQ(o.stepsOf(4), (SeriesSteps{3, 50, 30})); // the series before it
    EXPECT_EQ(o.positionOf(2, 3), (PlanPoint{50, 60}));
    EXPECT_EQ(o.positionOf(1, 5), (PlanPoint{0, 240}));
    // Between series 2 and 3 (an iso-line's crossing) on the straight line between the two.
    EXPECT_EQ(o.positionOf(3, 2.5), (PlanPoint{(40 + 100) / 2.0, (30 + 60) / 2.0}));
    // The plan takes the widest series for its extent.
    const SurveyPlan plan(o, LengthUnit::Centimetre, {});
    EXPECT_DOUBLE_EQ(plan.maxX, 100); // point 3 of series 3 is the farthest along X
    EXPECT_DOUBLE_EQ(plan.maxY, 240);
}

TEST(BreakOut, WorstClassNumberedBySeriesThenPoint)
{
    std::vector<FixtureRow> rows;
    rows.push_back(Reading(QStringLiteral("E"), 0, 2, 1, -500, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:00")));
    rows.push_back(Reading(QStringLiteral("E"), 0, 1, 3, -351, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:01")));
    rows.push_back(Reading(QStringLiteral("E"), 0, 1, 1, -350, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:02")));
    rows.push_back(
        Reading(QStringLiteral("E"), 1, 1, 1, 10, QStringLiteral("05.05.2024"), QStringLiteral("09:00:03")));
    rows.push_back(Reading(QStringLiteral("E"), 1, 1, 2, 10.5, QStringLiteral("05.05.2024"),
                           QStringLiteral("09:00:04")));
    const std::vector<SurveyObject> s = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(s.size(), 2u);
    const auto pot = BreakOutPositions(s[0], {-200, -350});
    ASSERT_EQ(pot.size(), 2u); // -350 is on the boundary: uncertain, not likely
    EXPECT_EQ(std::make_tuple(pot[0].number, pot[0].series, pot[0].point), std::make_tuple(1, 1, 3));
    EXPECT_EQ(std::make_tuple(pot[1].number, pot[1].series, pot[1].point), std::make_tuple(2, 2, 1));
    EXPECT_DOUBLE_EQ(pot[0].x, s[0].xAt(2));
    EXPECT_DOUBLE_EQ(pot[1].y, s[0].yAt(1));
    // Engineer's thresholds move the list with them.
    EXPECT_EQ(BreakOutPositions(s[0], EngineerThresholds(Electrode::CuCuSO4, -300, -450).values).size(), 1u);
    const auto res = BreakOutPositions(s[1], {});
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0].value, 10); // exactly 10 kOhm·cm is high risk
}

TEST(ThresholdSource, NamesTheStandardOrTheEngineer)
{
    EXPECT_EQ(ThresholdSourceText(StandardThresholds(Electrode::CuCuSO4), 1),
              QStringLiteral("limits of ASTM C876"));
    EXPECT_EQ(ThresholdSourceText(StandardThresholds(Electrode::Calomel), 0),
              QStringLiteral("пределы ASTM C876"));
    const ThresholdsInForce own = EngineerThresholds(Electrode::CuCuSO4, -400, -250);
    EXPECT_EQ(ThresholdSourceText(own, 1), QStringLiteral("set by the engineer"));
    EXPECT_EQ(ThresholdSourceText(own, 0), QStringLiteral("задано инженером"));
    const ThresholdsInForce fromData =
        EngineerThresholds(Electrode::CuCuSO4, -250, -400, ThresholdSource::EngineerFromDistribution);
    EXPECT_EQ(
        ThresholdSourceText(fromData, 1),
        QStringLiteral("thresholds set by the engineer from the cumulative distribution (RILEM TC 154-EMC)"));
    EXPECT_EQ(ThresholdSourceText(fromData, 0),
              QStringLiteral("пороги заданы инженером по кумулятивному распределению (RILEM TC 154-EMC)"));
    EXPECT_EQ(own.values.upper, -250); // given the wrong way round
    EXPECT_EQ(own.values.lower, -400);
}

TEST(BreakOut, SuggestedOpeningsSpreadOverEachClass)
{
    // 3 series × 5 points, 20 × 30 cm. Potentials: series 1 "unlikely" (-100), series 2 "uncertain"
    // (-250) but for point 5 (-400), series 3 "likely" (-400) but for point 3 (-100).
    std::vector<FixtureRow> rows;
    int second = 0;
    for (int s = 1; s <= 3; ++s)
        for (int p = 1; p <= 5; ++p, ++second) {
            double v = s == 1 ? -100 : s == 2 ? -250 : -400;
            if (s == 2 && p == 5) v = -400;
            if (s == 3 && p == 3) v = -100;
            rows.push_back(Reading(QStringLiteral("E"), 0, s, p, v, QStringLiteral("05.05.2024"),
                                   QTime(9, 0, second).toString(QStringLiteral("hh:mm:ss"))));
        }
    const std::vector<SurveyObject> s = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(s.size(), 1u);
    using Pick = std::tuple<int, int, int, int>; // number, class, series, point
    const auto picks = [&](int perClass) {
        std::vector<Pick> out;
        for (const SuggestedOpening& o : SuggestedOpenings(s[0], {-200, -350}, perClass)) {
            out.emplace_back(o.number, o.classIndex, o.series, o.point);
            EXPECT_EQ((PlanPoint{o.x, o.y}), s[0].positionOf(o.point, o.series));
        }
        return out;
    };
    // Unlikely: series 1 and (3, 3); its ends are the farthest apart (80 cm; (3, 3) is 72 cm from
    // either). Uncertain: series 2 but for point 5, its first and last. Likely: (2, 5) and series
    // 3 but for point 3; (2, 5) and (3, 1) are the farthest apart.
    EXPECT_EQ(picks(2),
              (std::vector<Pick>{
                  {1, 0, 1, 1}, {2, 0, 1, 5}, {3, 1, 2, 1}, {4, 1, 2, 4}, {5, 2, 2, 5}, {6, 2, 3, 1}}));
    // A third in each class, the one farthest from both chosen: (3, 3) 72 cm from the ends of
    // series 1; (2, 2) or (2, 3) 20 cm from theirs, the lower point; (3, 4) 36 cm from (2, 5)
    // where (3, 5) is 30 cm from it.
    EXPECT_EQ(picks(3), (std::vector<Pick>{{1, 0, 1, 1},
                                           {2, 0, 1, 5},
                                           {3, 0, 3, 3},
                                           {4, 1, 2, 1},
                                           {5, 1, 2, 2},
                                           {6, 1, 2, 4},
                                           {7, 2, 2, 5},
                                           {8, 2, 3, 1},
                                           {9, 2, 3, 4}}));
    // The same choice whatever the order of the rows.
    std::vector<FixtureRow> shuffled = rows;
    std::reverse(shuffled.begin(), shuffled.end());
    const std::vector<SurveyObject> again = GroupSurveys(FixtureTable(shuffled));
    ASSERT_EQ(again.size(), 1u);
    const auto fromRows = SuggestedOpenings(s[0], {-200, -350});
    const auto fromReversed = SuggestedOpenings(again[0], {-200, -350});
    ASSERT_EQ(fromRows.size(), fromReversed.size());
    for (std::size_t k = 0; k < fromRows.size(); ++k)
        EXPECT_EQ(std::make_pair(fromRows[k].series, fromRows[k].point),
                  std::make_pair(fromReversed[k].series, fromReversed[k].point));
    // A class with fewer positions gives what it has; another sensor none.
    EXPECT_EQ(SuggestedOpenings(s[0], {-200, -350}, 20).size(), s[0].points.size());
    SurveyObject other = s[0];
    other.sensor = SensorKind::Other;
    EXPECT_TRUE(SuggestedOpenings(other, {-200, -350}).empty());
}

TEST(Repeats, EveryReplacedReadingBesideTheKeptOneCheckedAgainstTheTolerance)
{
    // Potentials: (1, 1) read again 5 mV lower; (1, 2) read twice more, first 30 mV lower, then
    // 1 mV lower still; (1, 3) once. Rows in no particular order.
    const QString day = QStringLiteral("05.05.2024");
    std::vector<FixtureRow> rows{
        Reading(QStringLiteral("E"), 0, 1, 2, -230, day, QStringLiteral("09:06:00")),
        Reading(QStringLiteral("E"), 0, 1, 1, -300, day, QStringLiteral("09:00:00")),
        Reading(QStringLiteral("E"), 0, 1, 3, -100, day, QStringLiteral("09:02:00")),
        Reading(QStringLiteral("E"), 0, 1, 2, -231, day, QStringLiteral("09:07:00")),
        Reading(QStringLiteral("E"), 0, 1, 1, -305, day, QStringLiteral("09:05:00")),
        Reading(QStringLiteral("E"), 0, 1, 2, -200, day, QStringLiteral("09:01:00")),
        // Resistivities: 20 → 22.5 kOhm·cm is 11.8 % of their mean, 50 → 53 is 5.8 %.
        Reading(QStringLiteral("E"), 1, 1, 1, 20, day, QStringLiteral("10:00:00")),
        Reading(QStringLiteral("E"), 1, 1, 2, 50, day, QStringLiteral("10:01:00")),
        Reading(QStringLiteral("E"), 1, 1, 1, 22.5, day, QStringLiteral("10:02:00")),
        Reading(QStringLiteral("E"), 1, 1, 2, 53, day, QStringLiteral("10:03:00")),
    };
    const std::vector<SurveyObject> s = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(s.size(), 2u);
    const SurveyObject& pot = s[0];
    ASSERT_EQ(pot.sensor, SensorKind::Potential);
    EXPECT_EQ(pot.values(), (std::vector<double>{-305, -231, -100})); // the latest reading counts
    using R = std::tuple<int, int, double, QString, double, QString>;
    std::vector<R> replaced;
    for (const ReplacedReading& r : pot.replacedReadings) {
        replaced.emplace_back(r.series, r.point, r.earlierValue, r.earlierAt.toString("HH:mm"), r.keptValue,
                              r.keptAt.toString("HH:mm"));
        EXPECT_EQ(rows[std::size_t(r.earlierRow - 1)].value, QString::number(r.earlierValue));
        EXPECT_EQ(rows[std::size_t(r.keptRow - 1)].value, QString::number(r.keptValue));
    }
    EXPECT_EQ(replaced, (std::vector<R>{{1, 1, -300, "09:00", -305, "09:05"},
                                        {1, 2, -200, "09:01", -231, "09:07"},
                                        {1, 2, -230, "09:06", -231, "09:07"}}));
    EXPECT_EQ(pot.replaced, 3);

    // Differences 5, 31 and 1 mV: a difference equal to the tolerance is within it.
    const struct {
        double tolerance;
        std::vector<bool> beyond;
    } cases[] = {{10, {false, true, false}},
                 {31, {false, false, false}},
                 {5, {false, true, false}},
                 {4.9, {true, true, false}},
                 {0.5, {true, true, true}}};
    for (const auto& c : cases) {
        const RepeatTable t = CheckRepeats(pot, {c.tolerance, 10});
        std::vector<bool> beyond;
        for (const RepeatRow& r : t.rows) beyond.push_back(r.beyond);
        EXPECT_EQ(beyond, c.beyond) << c.tolerance;
        EXPECT_EQ(t.beyond, int(std::count(beyond.begin(), beyond.end(), true))) << c.tolerance;
    }
    const RepeatTable potTable = CheckRepeats(pot);
    EXPECT_DOUBLE_EQ(potTable.rows[1].difference, -31);

    const SurveyObject& res = s[1];
    ASSERT_EQ(res.sensor, SensorKind::Resistance);
    const RepeatTable resTable = CheckRepeats(res);
    ASSERT_EQ(resTable.rows.size(), 2u);
    EXPECT_NEAR(resTable.rows[0].percent, 2.5 / 21.25 * 100, 1e-9);
    EXPECT_TRUE(resTable.rows[0].beyond);
    EXPECT_FALSE(resTable.rows[1].beyond);
    EXPECT_EQ(CheckRepeats(res, {10, 12}).beyond, 0);

    // As the report and the window list them, and the count in the summary.
    const QLocale locale;
    const auto number = [&](double v) { return locale.toString(v, 'f', 1); };
    const TextTable texts = RepeatTableTexts(pot, potTable, 1);
    EXPECT_EQ(texts.header, (QStringList{"Series", "Point", "Earlier, mV", "Time", "Kept, mV", "Time",
                                         "Difference, mV", ""}));
    ASSERT_EQ(texts.rows.size(), 3u);
    EXPECT_EQ(texts.rows[1], (QStringList{"1", "2", number(-200), "05.05.2024 09:01:00", number(-231),
                                          "05.05.2024 09:07:00", number(-31), "beyond tolerance"}));
    EXPECT_EQ(texts.rows[0].back(), "within tolerance");
    EXPECT_EQ(texts.flagged, (std::vector<bool>{false, true, false}));
    const TextTable resTexts = RepeatTableTexts(res, resTable, 0);
    EXPECT_EQ(resTexts.rows[0][6], QStringLiteral("+") + number(2.5) + QStringLiteral(" (") + number(11.8) +
                                       QStringLiteral(" %)"));
    EXPECT_EQ(resTexts.rows[0][7], QStringLiteral("вне допуска"));

    const auto summary = StatisticsRows(pot, PotentialThresholds{-200, -350}, 1);
    const auto line = std::find_if(summary.begin(), summary.end(), [](const auto& row) {
        return row.first == QStringLiteral("Repeats beyond tolerance (±10 mV)");
    });
    ASSERT_NE(line, summary.end());
    EXPECT_EQ(line->second, "1");
    const auto wide = StatisticsRows(pot, PotentialThresholds{-200, -350}, 0, {40, 10});
    EXPECT_NE(std::find(wide.begin(), wide.end(),
                        std::pair<QString, QString>{QStringLiteral("Повторы вне допуска (±40 мВ)"), "0"}),
              wide.end());
}

TEST(Positions, StepsThatChangeAreNamedSeriesBySeries)
{
    std::vector<FixtureRow> rows;
    int second = 0;
    for (const auto& [series, stepX, stepY] :
         {std::tuple{1, 20, 30}, {2, 20, 30}, {3, 20, 30}, {4, 25, 30}, {6, 20, 30}}) {
        rows.push_back(Reading(QStringLiteral("E"), 0, series, 1, -300, QStringLiteral("05.05.2024"),
                               QTime(9, 0, second++).toString(QStringLiteral("hh:mm:ss"))));
        rows.back().stepX = stepX;
        rows.back().stepY = stepY;
    }
    const std::vector<SurveyObject> changing = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(changing.size(), 1u);
    EXPECT_EQ(StepsChangeText(changing[0], LengthUnit::Centimetre, 1),
              "The steps change between series; each series is placed with its own: series 1–3: 20 × 30 cm; "
              "series 4: 25 × 30 cm; series 6: 20 × 30 cm");
    EXPECT_EQ(StepsChangeText(changing[0], LengthUnit::Metre, 0),
              "Шаги меняются между сериями, каждая серия размещена со своими шагами: серии 1–3: " +
                  QLocale().toString(0.2) + " × " + QLocale().toString(0.3) +
                  " м; серия 4: " + QLocale().toString(0.25) + " × " + QLocale().toString(0.3) +
                  " м; серия 6: " + QLocale().toString(0.2) + " × " + QLocale().toString(0.3) + " м");
    for (FixtureRow& r : rows) r.stepX = 20;
    EXPECT_EQ(StepsChangeText(GroupSurveys(FixtureTable(rows))[0], LengthUnit::Centimetre, 1), QString());
}

namespace {

std::vector<FixtureRow> Joined(std::initializer_list<std::vector<FixtureRow>> parts)
{
    std::vector<FixtureRow> rows;
    for (const std::vector<FixtureRow>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

// A wall visited three times: series 1-2 on 1 July; series 1-2 again on 2 July, continued with
// series 3-4 on 3 July (steps 25 × 30 cm from then on); and a pier on 1 July.
std::vector<FixtureRow> WallVisits()
{
    std::vector<FixtureRow> third = OldestFirst("Wall", 0, 3, 2, 3, "03.07.2024", 8, -300);
    for (FixtureRow& r : third) r.stepX = 25;
    return Joined({OldestFirst("Wall", 0, 1, 2, 3, "01.07.2024", 9, -100),
                   OldestFirst("Wall", 0, 1, 2, 3, "02.07.2024", 9, -200), third,
                   OldestFirst("Pier", 0, 1, 1, 3, "01.07.2024", 14, -400)});
}

std::vector<QString> Titles(const std::vector<SurveyObject>& surveys)
{
    std::vector<QString> titles;
    for (const SurveyObject& o : surveys) titles.push_back(ObjectTitle(o, 1));
    return titles;
}

} // namespace

TEST(VisitEdits, AJoinMakesOneSurveyInWhichTheLaterReadingCounts)
{
    const ArchiveTable table = FixtureTable(WallVisits());
    const std::vector<SurveyObject> visits = GroupSurveys(table);
    ASSERT_EQ(Titles(visits),
              (std::vector<QString>{"Wall, Potential, 01.07.2024", "Pier, Potential, 01.07.2024",
                                    "Wall, Potential, 02.07.2024 – 03.07.2024"}));
    const VisitEdits edits{{{SurveyKey(visits[0]), SurveyKey(visits[2])}}, {}};
    const std::vector<SurveyObject> joined = GroupSurveys(table, edits);
    ASSERT_EQ(Titles(joined), (std::vector<QString>{"Wall, Potential, 01.07.2024 – 03.07.2024",
                                                    "Pier, Potential, 01.07.2024"}));
    const SurveyObject& wall = joined[0];
    EXPECT_EQ(SurveyKey(wall), SurveyKey(visits[0]));
    // Series 1-2 from 2 July replace those of 1 July; series 3-4 come from 3 July.
    std::vector<double> expected;
    for (int s = 1; s <= 4; ++s)
        for (int p = 1; p <= 3; ++p) expected.push_back((s <= 2 ? -200 : -300) - 7 * s - 3 * p);
    EXPECT_EQ(wall.values(), expected);
    EXPECT_EQ(wall.replaced, 6);
    ASSERT_EQ(wall.replacedReadings.size(), 6u);
    EXPECT_EQ(wall.replacedReadings[0].earlierValue, -100 - 7 - 3);
    EXPECT_EQ(wall.replacedReadings[0].keptValue, -200 - 7 - 3);
    EXPECT_EQ(wall.grid.rows(), 4);
    EXPECT_EQ(wall.grid.at(0, 0), -200 - 7 - 3);
    EXPECT_EQ(wall.first, visits[0].first);
    EXPECT_EQ(wall.last, visits[2].last);
    EXPECT_EQ(wall.stepX, 20);
    EXPECT_TRUE(wall.stepsChange());
    EXPECT_EQ(MeasurementDays(table, wall),
              (std::vector<QDate>{QDate(2024, 7, 1), QDate(2024, 7, 2), QDate(2024, 7, 3)}));
    EXPECT_EQ(PreviousVisit(joined, 0), -1);
    EXPECT_EQ(PreviousVisit(visits, 2), 0);
    EXPECT_EQ(PreviousVisit(visits, 1), -1); // the pier's only visit
}

TEST(VisitEdits, ASplitGivesTheSurveysOfEachDaysReadingsAlone)
{
    const std::vector<FixtureRow> rows = WallVisits();
    const ArchiveTable table = FixtureTable(rows);
    const std::vector<SurveyObject> visits = GroupSurveys(table);
    ASSERT_EQ(visits.size(), 3u);
    const VisitEdits edits{{}, {{SurveyKey(visits[2]), QDate(2024, 7, 3)}}};
    const std::vector<SurveyObject> split = GroupSurveys(table, edits);
    // Each part as grouping the rows of its days alone makes it: points, grid, steps, statistics.
    const std::vector<SurveyObject> second =
        GroupSurveys(FixtureTable(std::vector<FixtureRow>(rows.begin() + 6, rows.begin() + 12)));
    const std::vector<SurveyObject> third =
        GroupSurveys(FixtureTable(std::vector<FixtureRow>(rows.begin() + 12, rows.begin() + 18)));
    ASSERT_EQ(split.size(), 4u);
    EXPECT_TRUE(DigestOf(std::vector<SurveyObject>{split[2]}) == DigestOf(second));
    EXPECT_TRUE(DigestOf(std::vector<SurveyObject>{split[3]}) == DigestOf(third));
    EXPECT_EQ(SurveyKey(split[2]), SurveyKey(visits[2])); // the earlier part keeps the key
    EXPECT_EQ(split[3].stepX, 25);
    EXPECT_EQ(PreviousVisit(split, 3), 2);
}

TEST(VisitEdits, AnEditWhoseKeysNameNoVisitChangesNothing)
{
    const ArchiveTable table = FixtureTable(WallVisits());
    const std::vector<SurveyObject> visits = GroupSurveys(table);
    ASSERT_EQ(visits.size(), 3u);
    const QString first = SurveyKey(visits[0]), pier = SurveyKey(visits[1]), second = SurveyKey(visits[2]);
    const struct {
        const char* what;
        VisitEdits edits;
    } cases[] = {
        {"join to an unknown visit", {{{"Wall|potential|2020-01-01T09:00:00", second}}, {}}},
        {"join the wrong way round", {{{second, first}}, {}}},
        {"join another object's visit", {{{pier, second}}, {}}},
        {"join a visit to itself", {{{second, second}}, {}}},
        {"split an unknown survey", {{}, {{"Wall|potential|2024-07-02T08:00:00", QDate(2024, 7, 3)}}}},
        {"split at the survey's first day", {{}, {{second, QDate(2024, 7, 2)}}}},
        {"split at a day it has no reading on", {{}, {{second, QDate(2024, 7, 5)}}}},
        {"split at another survey's day", {{}, {{first, QDate(2024, 7, 3)}}}},
        {"split another object at the day", {{}, {{pier, QDate(2024, 7, 3)}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(DigestOf(GroupSurveys(table, c.edits)) == DigestOf(visits));
    }
}

TEST(VisitEdits, JoinsAndSplitsUndoEachOtherAndApplyWhateverTheirOrder)
{
    const ArchiveTable table = FixtureTable(WallVisits());
    const std::vector<SurveyObject> visits = GroupSurveys(table);
    ASSERT_EQ(visits.size(), 3u);
    const std::vector<Digest> original = DigestOf(visits);
    const QString first = SurveyKey(visits[0]), second = SurveyKey(visits[2]);

    // Joined, then split at the day the later visit began: the join is gone.
    VisitEdits edits;
    JoinVisits(edits, first, second);
    ASSERT_EQ(GroupSurveys(table, edits).size(), 2u);
    SplitVisit(edits, first, QDate(2024, 7, 2));
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(DigestOf(GroupSurveys(table, edits)) == original);

    // Split, then the part from the day joined back: the split is gone.
    SplitVisit(edits, second, QDate(2024, 7, 3));
    const std::vector<SurveyObject> split = GroupSurveys(table, edits);
    ASSERT_EQ(split.size(), 4u);
    JoinVisits(edits, SurveyKey(split[2]), SurveyKey(split[3]));
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(DigestOf(GroupSurveys(table, edits)) == original);

    // Joined, then split inside the later visit: the first two days stay one survey.
    JoinVisits(edits, first, second);
    SplitVisit(edits, first, QDate(2024, 7, 3));
    EXPECT_EQ(Titles(GroupSurveys(table, edits)),
              (std::vector<QString>{"Wall, Potential, 01.07.2024 – 02.07.2024", "Pier, Potential, 01.07.2024",
                                    "Wall, Potential, 03.07.2024"}));

    // Split, then the earlier part joined to the visit before: the part from the split day stays
    // apart, though the join names the survey as it was before the split.
    edits = {};
    SplitVisit(edits, second, QDate(2024, 7, 3));
    JoinVisits(edits, first, second);
    EXPECT_EQ(Titles(GroupSurveys(table, edits)),
              (std::vector<QString>{"Wall, Potential, 01.07.2024 – 02.07.2024", "Pier, Potential, 01.07.2024",
                                    "Wall, Potential, 03.07.2024"}));

    // A visit of two days joined to the next, then split inside its first part: the part from the
    // split day goes on into the joined visit.
    const ArchiveTable later =
        FixtureTable(Joined({WallVisits(), OldestFirst("Wall", 0, 1, 2, 3, "20.07.2024", 9, -400)}));
    const std::vector<SurveyObject> four = GroupSurveys(later);
    ASSERT_EQ(four.size(), 4u);
    edits = {};
    JoinVisits(edits, second, SurveyKey(four[3]));
    SplitVisit(edits, second, QDate(2024, 7, 3));
    EXPECT_EQ(
        Titles(GroupSurveys(later, edits)),
        (std::vector<QString>{"Wall, Potential, 01.07.2024", "Pier, Potential, 01.07.2024",
                              "Wall, Potential, 02.07.2024", "Wall, Potential, 03.07.2024 – 20.07.2024"}));
}
