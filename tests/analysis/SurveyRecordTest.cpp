// The survey record file beside the project, and the CSV table of a survey.
#include "analysis/SurveyRecord.h"
#include "SurveyFixture.h"
#include "analysis/SurveyCsv.h"
#include "analysis/SurveyEvaluation.h"
#include "analysis/VisitEdits.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

SurveyRecord FullRecord()
{
    SurveyRecord r;
    int k = 0;
    for (const RecordField& f : RecordFields()) {
        ++k;
        r.*f.member = QStringLiteral("«%1» \"%2\"\n№%2").arg(QLatin1String(f.key)).arg(k);
    }
    r.unit = LengthUnit::Metre;
    r.orientation = {true, false, true};
    return r;
}

// A record with every part of its evaluation filled in.
SurveyRecord EvaluatedRecord()
{
    SurveyRecord r = FullRecord();
    r.electrode = ReferenceElectrode(Electrode::Other, -35.5);
    r.electrodeText = QStringLiteral("lab electrode no. 3");
    r.thresholdSource = ThresholdSource::EngineerFromDistribution;
    r.thresholds = {-180, -320};
    r.thresholdReason = QStringLiteral("cores C1–C3: «chlorides» at the steel");
    r.airTemperature = 18.5;
    r.concreteTemperature = -2;
    r.airTemperatureText.clear();
    r.concreteTemperatureText = QStringLiteral("frozen surface");
    r.potentialTolerance = 5;
    r.resistivityTolerance = 15;
    return r;
}

} // namespace

TEST(SurveyRecord, TheEvaluationSurvivesTheFile)
{
    SurveyRecords records{{QStringLiteral("Мост|potential|2014-05-17T09:12:05"), EvaluatedRecord()},
                          {QStringLiteral("Мост|resistance|2014-05-17T10:00:00"), SurveyRecord{}}};
    // Each source of the thresholds and each listed electrode comes back as it went.
    for (int source = 0; source < kThresholdSourceCount; ++source)
        for (int e = 0; e < kElectrodeCount; ++e) {
            SurveyRecord& r = records[QStringLiteral("Мост|potential|2014-05-17T09:12:05")];
            r.thresholdSource = ThresholdSource(source);
            r.electrode = ReferenceElectrode(Electrode(e), e == int(Electrode::Other) ? -35.5 : 0);
            int version = 0;
            const auto back = RecordsFromJson(RecordsToJson(records), nullptr, &version);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(version, 3);
            SurveyRecords expected = records;
            // The standard's limits leave the engineer's last values out of the file.
            if (r.thresholdSource == ThresholdSource::Standard)
                expected[QStringLiteral("Мост|potential|2014-05-17T09:12:05")].thresholds =
                    PotentialThresholds{};
            EXPECT_EQ(*back, expected) << source << " " << e;
        }
    // Thresholds out of order in the file are put right, as the window puts typed ones.
    const QByteArray swapped = R"({"version": 3, "surveys": {"k": {"thresholdSource": "engineer",
        "upperThreshold": -400, "lowerThreshold": -250}}})";
    EXPECT_EQ(RecordsFromJson(swapped)->at(QStringLiteral("k")).thresholds,
              (PotentialThresholds{-250, -400}));
}

TEST(SurveyRecord, AVersionTwoFileKeepsItsFreeTextsAndReadsTheTemperaturesAsNumbers)
{
    // As version 2 wrote it: the electrode and the temperatures were free texts.
    const QByteArray old = R"({"version": 2, "surveys": {
        "Мост|potential|2014-05-17T09:12:05": {"structure": "Viaduct km 12", "electrode": "Ag/AgCl нас. KCl",
            "electrodeCheck": "+3 mV", "airTemperature": "18,5 °C", "concreteTemperature": "cold",
            "notes": "wet", "unit": "m", "flipX": true, "flipY": false, "rotate": false},
        "Стена|potential|2014-05-17T11:00:00": {"airTemperature": "-4", "unit": "cm", "flipX": false,
            "flipY": false, "rotate": false}}})";
    int version = 0;
    const auto records = RecordsFromJson(old, nullptr, &version);
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(version, 2);
    const SurveyRecord& bridge = records->at(QStringLiteral("Мост|potential|2014-05-17T09:12:05"));
    EXPECT_EQ(bridge.structure, QStringLiteral("Viaduct km 12"));
    EXPECT_EQ(bridge.electrodeCheck, QStringLiteral("+3 mV"));
    EXPECT_EQ(bridge.notes, QStringLiteral("wet"));
    EXPECT_EQ(bridge.unit, LengthUnit::Metre);
    EXPECT_TRUE(bridge.orientation.flipX);
    // The electrode keeps its text, unconfirmed, and no electrode counts as picked.
    EXPECT_EQ(bridge.electrodeText, QStringLiteral("Ag/AgCl нас. KCl"));
    EXPECT_FALSE(bridge.electrode.has_value());
    EXPECT_TRUE(ElectrodeUnconfirmed(bridge));
    EXPECT_EQ(bridge.airTemperature, 18.5);
    EXPECT_TRUE(bridge.airTemperatureText.isEmpty());
    EXPECT_FALSE(bridge.concreteTemperature.has_value());
    EXPECT_EQ(bridge.concreteTemperatureText, QStringLiteral("cold"));
    EXPECT_EQ(bridge.thresholdSource, ThresholdSource::Standard);
    EXPECT_EQ(bridge.potentialTolerance, 10);
    EXPECT_EQ(bridge.resistivityTolerance, 10);
    EXPECT_EQ(records->at(QStringLiteral("Стена|potential|2014-05-17T11:00:00")).airTemperature, -4);

    // Written again as version 3, nothing is lost.
    const auto again = RecordsFromJson(RecordsToJson(*records), nullptr, &version);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(version, kRecordFileVersion);
    EXPECT_EQ(*again, *records);
}

TEST(SurveyRecord, EveryFieldUnitAndOrientationSurviveTheFile)
{
    SurveyRecords records{{QStringLiteral("Мост|potential|2014-05-17"), FullRecord()},
                          {QStringLiteral("Bridge|resistance|-"), SurveyRecord{}}};
    records[QStringLiteral("Bridge|resistance|-")].notes = QStringLiteral("wet");
    const auto back = RecordsFromJson(RecordsToJson(records));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, records);
    EXPECT_TRUE(SurveyRecord{}.empty());
    EXPECT_FALSE(FullRecord().empty());
    SurveyRecord blank;
    blank.coverDepth = QStringLiteral("   ");
    blank.unit = LengthUnit::Millimetre;
    EXPECT_TRUE(blank.empty());
}

TEST(SurveyRecord, DamagedFilesAreReportedNotRead)
{
    const QByteArray damaged[] = {"",
                                  "{",
                                  "[1,2]",
                                  "{\"version\":4,\"surveys\":{}}", // written by a later program
                                  "{\"version\":1}",
                                  "{\"version\":1,\"surveys\":{\"a\":3}}"};
    for (const QByteArray& text : damaged) {
        QString why;
        EXPECT_FALSE(RecordsFromJson(text, &why).has_value()) << text.toStdString();
        EXPECT_FALSE(why.isEmpty()) << text.toStdString();
    }
}

TEST(SurveyRecord, FileBesideTheProjectOrInTheProgramDataForAnUnsavedRead)
{
    EXPECT_EQ(RecordFilePath(QStringLiteral("/data/site/bridge.ar")),
              QStringLiteral("/data/site/bridge.ar.survey.json"));
    QStandardPaths::setTestModeEnabled(true);
    const QString unsaved = RecordFilePath(QString());
    EXPECT_TRUE(unsaved.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)))
        << unsaved.toStdString();
    QStandardPaths::setTestModeEnabled(false);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = RecordFilePath(dir.filePath(QStringLiteral("bridge.ar")));
    RecordsLoad none = LoadRecords(path);
    EXPECT_TRUE(none.records.empty());
    EXPECT_TRUE(none.error.isEmpty());

    const SurveyRecords records{{QStringLiteral("k"), FullRecord()}};
    const SaveResult saved = SaveRecords(path, records);
    ASSERT_TRUE(saved) << saved.systemText.toStdString();
    const RecordsLoad loaded = LoadRecords(path);
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_EQ(loaded.records, records);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"version\":1,\"surv");
    file.close();
    const RecordsLoad damaged = LoadRecords(path);
    EXPECT_FALSE(damaged.error.isEmpty());
    EXPECT_TRUE(damaged.records.empty());

    // A write that cannot happen (its folder is a file) says why.
    const SaveResult refused = SaveRecords(path + QStringLiteral("/x.json"), records);
    EXPECT_EQ(int(refused.reason), int(SaveReason::FolderGone));
}

TEST(SurveyRecord, AFileCutShortByAFullDiskKeepsTheOldRecords)
{
    // Enough records that the file goes to the disk in one write, which a full disk (here a
    // file size limit, which holds for root too) takes only in part without an error.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = RecordFilePath(dir.filePath(QStringLiteral("bridge.ar")));
    const SurveyRecords old{{QStringLiteral("k"), FullRecord()}};
    ASSERT_TRUE(SaveRecords(path, old));
    SurveyRecords many;
    for (int k = 0; k < 200; ++k) many[QStringLiteral("survey %1").arg(k)] = FullRecord();
    ASSERT_GT(RecordsToJson(many).size(), 64 * 1024);
    {
        const FileSizeLimit full(8192);
        const SaveResult cut = SaveRecords(path, many);
        EXPECT_FALSE(cut);
        EXPECT_EQ(cut.systemText,
                  QString::fromLocal8Bit(std::strerror(EFBIG))); // the reason, not "Unknown error"
    }
    EXPECT_EQ(LoadRecords(path).records, old);
    ASSERT_TRUE(SaveRecords(path, many));
    EXPECT_EQ(LoadRecords(path).records, many);
}

TEST(SurveyCsv, ReadingsWithPositionInTheChosenUnitClassAndRow)
{
    // Two series of three points, 20 cm apart along X and 30 cm between series, oldest first.
    std::vector<FixtureRow> rows;
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 3; ++p) {
            FixtureRow r;
            r.series = s;
            r.point = p;
            r.length = 3;
            r.value = QString::number(-100 * p - 10 * s);
            r.time = QStringLiteral("09:%1:00").arg(10 + 3 * s + p);
            rows.push_back(r);
        }
    const auto surveys = GroupSurveys(FixtureTable(rows));
    ASSERT_EQ(surveys.size(), 1u);
    const auto classOf = [](double v) {
        if (v < -250) return QStringLiteral("likely, \"red\"");
        return v < -150 ? QStringLiteral("uncertain, amber") : QStringLiteral("ok");
    };

    const QStringList lines =
        SurveyCsv(surveys[0], LengthUnit::Metre, {}, classOf, 1).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8); // header, six readings, the empty rest after the last line end
    EXPECT_EQ(lines[0], QStringLiteral("x (m),y (m),value (mV),class,row"));
    EXPECT_TRUE(lines.contains(QStringLiteral("0,0,-110,ok,1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("0.4,0.3,-320,\"likely, \"\"red\"\"\",6")));
    // A comma alone is reason enough to quote.
    EXPECT_TRUE(lines.contains(QStringLiteral("0.2,0,-210,\"uncertain, amber\",2")));

    // Mirrored in X and shown in millimetres: point 1 of series 1 moves to the far end.
    const QString mirrored = SurveyCsv(surveys[0], LengthUnit::Millimetre, {true, false, false}, classOf, 0);
    EXPECT_TRUE(mirrored.startsWith(QStringLiteral("x (мм),y (мм),значение (мВ),класс,строка\r\n")));
    EXPECT_TRUE(mirrored.contains(QStringLiteral("\r\n400,0,-110,ok,1\r\n")));
}

TEST(SurveyCsv, KeyTellsSurveysApartAndIgnoresRowOrder)
{
    SurveyObject a;
    a.name = QStringLiteral("Мост");
    a.sensor = SensorKind::Potential;
    a.first = QDateTime(QDate(2014, 5, 17), QTime(9, 0));
    SurveyObject later = a;
    later.first = QDateTime(QDate(2014, 6, 2), QTime(9, 0));
    SurveyObject other = a;
    other.sensor = SensorKind::Resistance;
    SurveyObject sameDay = a;
    sameDay.first = QDateTime(QDate(2014, 5, 17), QTime(15, 0));
    EXPECT_NE(SurveyKey(a), SurveyKey(later));
    EXPECT_NE(SurveyKey(a), SurveyKey(other));
    // Two visits on one day are two surveys; the day alone named them alike.
    EXPECT_NE(SurveyKey(a), SurveyKey(sameDay));
    EXPECT_EQ(DayKey(a), DayKey(sameDay));
    SurveyObject undated = a;
    undated.first = {};
    EXPECT_EQ(SurveyKey(undated), QStringLiteral("Мост|potential|-"));
}

TEST(SurveyRecord, AVersionOneFileOpensWithEveryRecordUnderItsSurvey)
{
    // Written before surveys were named by the moment of their first reading: the bridge's
    // record under its day, and a record of a survey this table does not hold.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bridge.ar.survey.json"));
    SurveyRecords old{{QStringLiteral("Мост|potential|2014-05-17"), FullRecord()},
                      {QStringLiteral("Опора|potential|2010-01-01"), SurveyRecord{}}};
    old[QStringLiteral("Опора|potential|2010-01-01")].notes = QStringLiteral("pier");
    QByteArray json = RecordsToJson(old);
    json.replace("\"version\": 3", "\"version\": 1");
    ASSERT_TRUE(json.contains("\"version\": 1"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    RecordsLoad load = LoadRecords(path);
    ASSERT_TRUE(load.error.isEmpty()) << load.error.toStdString();

    SurveyObject morning;
    morning.name = QStringLiteral("Мост");
    morning.sensor = SensorKind::Potential;
    morning.first = QDateTime(QDate(2014, 5, 17), QTime(9, 12, 5));
    SurveyObject afternoon = morning;
    afternoon.first = QDateTime(QDate(2014, 5, 17), QTime(15, 0));
    const std::vector<QString> moved = MigrateDayKeys(load.records, {morning, afternoon});
    EXPECT_EQ(moved, std::vector<QString>{QStringLiteral("Мост|potential|2014-05-17")});
    ASSERT_TRUE(load.records.contains(SurveyKey(morning)));
    EXPECT_EQ(load.records[SurveyKey(morning)], FullRecord()); // the day's first survey takes it
    EXPECT_FALSE(load.records.contains(SurveyKey(afternoon)));
    EXPECT_EQ(load.records[QStringLiteral("Опора|potential|2010-01-01")].notes, QStringLiteral("pier"));

    // The next save writes version 2 with the record under its new key and the others kept.
    SurveyRecord changed = load.records[SurveyKey(morning)];
    changed.notes = QStringLiteral("checked");
    ASSERT_TRUE(SaveRecord(path, SurveyKey(morning), changed, moved));
    int version = 0;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto saved = RecordsFromJson(file.readAll(), nullptr, &version);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(version, kRecordFileVersion);
    EXPECT_EQ(*saved, (SurveyRecords{{SurveyKey(morning), changed},
                                     {QStringLiteral("Опора|potential|2010-01-01"),
                                      old[QStringLiteral("Опора|potential|2010-01-01")]}}));
}

TEST(SurveyRecord, ReadsKeptInOneFileNeverOverwriteEachOthersRecords)
{
    // Two unsaved reads share the program's record file: each save adds its survey's record to
    // what the file holds then, whatever the other read's window had loaded.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("unsaved-read.survey.json"));
    SurveyRecord first, second, again;
    first.structure = QStringLiteral("Bridge");
    second.structure = QStringLiteral("Car park");
    again.structure = QStringLiteral("Bridge, east");
    ASSERT_TRUE(SaveRecord(path, QStringLiteral("Мост|potential|2014-05-17T09:12:05"), first));
    ASSERT_TRUE(SaveRecord(path, QStringLiteral("Мост|potential|2014-05-17T15:00:00"), second));
    ASSERT_TRUE(SaveRecord(path, QStringLiteral("Мост|potential|2014-05-17T09:12:05"), again));
    const RecordsLoad load = LoadRecords(path);
    EXPECT_EQ(load.records, (SurveyRecords{{QStringLiteral("Мост|potential|2014-05-17T09:12:05"), again},
                                           {QStringLiteral("Мост|potential|2014-05-17T15:00:00"), second}}));
}

TEST(SurveyRecord, JoinedAndSplitVisitsSurviveTheFileBesideTheRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = RecordFilePath(dir.filePath(QStringLiteral("bridge.ar")));
    // A file of an earlier version, with a record and the report's details, holds no edits.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"version": 2, "surveys": {"Мост|potential|2024-07-01T09:00:00": {"structure": "Мост"}},
                    "report": {"number": "R-17"}})");
    }
    EXPECT_TRUE(LoadVisitEdits(path).empty());
    const SurveyRecords before = LoadRecords(path).records;
    ASSERT_EQ(before.size(), 1u);

    const VisitEdits edits{{{"Мост|potential|2024-07-01T09:00:00", "Мост|potential|2024-07-02T09:00:00"},
                            {"Стена|potential|2020-01-01T00:00:00", "Стена|potential|2020-03-01T00:00:00"}},
                           {{"Мост|resistance|2024-07-01T11:00:00", QDate(2024, 7, 3)}}};
    ASSERT_TRUE(SaveVisitEdits(path, [&](VisitEdits& e) { e = edits; }));
    EXPECT_EQ(LoadVisitEdits(path), edits);
    EXPECT_EQ(LoadRecords(path).records, before);
    const auto root = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    };
    EXPECT_EQ(root().value("version").toInt(), 2);
    // A record saved later keeps them and the report's details.
    SurveyRecord record;
    record.notes = QStringLiteral("second visit");
    ASSERT_TRUE(SaveRecord(path, QStringLiteral("Мост|potential|2024-07-01T09:00:00"), record));
    EXPECT_EQ(LoadVisitEdits(path), edits);
    EXPECT_EQ(root().value("report").toObject().value("number").toString(), QStringLiteral("R-17"));

    // A change goes into the edits the file holds then: an undo leaves the others, those that
    // name no survey of this table included.
    ASSERT_TRUE(SaveVisitEdits(
        path, [](VisitEdits& e) { SplitVisit(e, "Мост|potential|2024-07-01T09:00:00", QDate(2024, 7, 2)); }));
    const VisitEdits after = LoadVisitEdits(path);
    EXPECT_EQ(after.joins, std::vector<VisitJoin>{edits.joins[1]});
    EXPECT_EQ(after.splits, edits.splits);
}
