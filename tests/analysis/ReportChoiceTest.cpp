// Which surveys a report holds, who issues it, and what keeps it from being issued.
#include "analysis/ReportChoice.h"
#include "SurveyFixture.h"
#include "analysis/SurveyCsv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int IndexOf(const std::vector<SurveyObject>& surveys, const QString& name, SensorKind sensor)
{
    for (int i = 0; i < int(surveys.size()); ++i)
        if (surveys[std::size_t(i)].name == name && surveys[std::size_t(i)].sensor == sensor) return i;
    return -1;
}

QStringList Names(const std::vector<ReportStructure>& groups)
{
    QStringList out;
    for (const ReportStructure& s : groups) {
        out << s.name;
        for (const ReportElement& e : s.elements) {
            out << "  " + e.name;
            for (const ReportSurvey& v : e.surveys) out << "    " + QString::number(v.object);
        }
    }
    return out;
}

SurveyRecord Filled(const QString& structure, const QString& element)
{
    SurveyRecord r;
    r.structure = structure;
    r.element = element;
    r.electrode = ReferenceElectrode(Electrode::CuCuSO4);
    r.concreteTemperature = 18;
    return r;
}

} // namespace

TEST(ReportChoice, SurveysGroupByTheRecordsStructureAndElementElseByTheObjectName)
{
    const std::vector<SurveyObject> surveys = GroupSurveys(BridgeTable());
    const int bridgePot = IndexOf(surveys, "Мост", SensorKind::Potential);
    const int bridgeRes = IndexOf(surveys, "Мост", SensorKind::Resistance);
    const int wall = IndexOf(surveys, "Стена", SensorKind::Potential);
    ASSERT_GE(std::min({bridgePot, bridgeRes, wall}), 0);

    // Without records every object is a structure of its own, ticked alone.
    EXPECT_EQ(Names(GroupForReport(surveys, {}, 0)),
              QStringList({"Мост", "  Мост",
                           QStringLiteral("    %1").arg(bridgePot < bridgeRes ? bridgePot : bridgeRes),
                           QStringLiteral("    %1").arg(bridgePot < bridgeRes ? bridgeRes : bridgePot),
                           "Стена", "  Стена", QStringLiteral("    %1").arg(wall)}));
    EXPECT_EQ(TickedAtFirst(surveys, {}, wall), std::vector<int>{wall});

    // The wall's record puts it under the bridge as an element: showing either ticks all three,
    // and a survey of another structure stays unticked.
    SurveyRecords records;
    records[SurveyKey(surveys[std::size_t(wall)])] = Filled("Путепровод 12", "Подпорная стена");
    records[SurveyKey(surveys[std::size_t(bridgePot)])] = Filled("Путепровод 12", "");
    const auto groups = GroupForReport(surveys, records, 1);
    ASSERT_EQ(groups.size(), 2u); // the resistivity survey has no record: its object name
    EXPECT_EQ(groups[0].name, "Мост");
    EXPECT_EQ(groups[1].name, "Путепровод 12");
    ASSERT_EQ(groups[1].elements.size(), 2u);
    EXPECT_EQ(groups[1].elements[0].name, "Мост"); // no element typed: the object name
    EXPECT_EQ(groups[1].elements[1].name, "Подпорная стена");
    EXPECT_TRUE(groups[1].elements[1].surveys[0].label.contains("Potential · Стена"))
        << groups[1].elements[1].surveys[0].label.toStdString();
    EXPECT_EQ(TickedAtFirst(surveys, records, wall),
              (std::vector<int>{std::min(bridgePot, wall), std::max(bridgePot, wall)}));
    EXPECT_EQ(TickedAtFirst(surveys, records, bridgeRes), std::vector<int>{bridgeRes});
    EXPECT_TRUE(TickedAtFirst(surveys, records, -1).empty());
}

TEST(ReportChoice, AReportIsRefusedWithEveryMissingRecordAndWhatEachRecordLacks)
{
    const std::vector<SurveyObject> surveys = GroupSurveys(BridgeTable());
    const int bridgePot = IndexOf(surveys, "Мост", SensorKind::Potential);
    const int bridgeRes = IndexOf(surveys, "Мост", SensorKind::Resistance);
    const int wall = IndexOf(surveys, "Стена", SensorKind::Potential);
    SurveyRecords records;
    SurveyRecord engineer = Filled("Мост", "Плита");
    engineer.thresholdSource = ThresholdSource::Engineer;
    engineer.thresholds = {-180, -320};
    records[SurveyKey(surveys[std::size_t(bridgePot)])] = engineer;
    records[SurveyKey(surveys[std::size_t(wall)])] = Filled("Стена", "");

    const QStringList missing = MissingForReport({bridgePot, bridgeRes, wall}, surveys, records, 1);
    ASSERT_EQ(missing.size(), 2) << missing.join("\n").toStdString();
    EXPECT_TRUE(missing[0].contains("Potential · Мост") && missing[0].contains("reason"))
        << missing[0].toStdString();
    EXPECT_TRUE(missing[1].contains("Resistivity · Мост") && missing[1].endsWith("no survey record"))
        << missing[1].toStdString();

    // With the reason and the resistivity survey's record, nothing is missing; a survey left
    // out of the report is not asked for.
    records[SurveyKey(surveys[std::size_t(bridgePot)])].thresholdReason = "cores C1-C3";
    records[SurveyKey(surveys[std::size_t(bridgeRes)])] = Filled("Мост", "Плита");
    EXPECT_TRUE(MissingForReport({bridgePot, bridgeRes, wall}, surveys, records, 1).isEmpty());
    records.erase(SurveyKey(surveys[std::size_t(wall)]));
    EXPECT_TRUE(MissingForReport({bridgePot, bridgeRes}, surveys, records, 0).isEmpty());
    EXPECT_EQ(MissingForReport({wall}, surveys, records, 0).size(), 1);
}

TEST(ReportChoice, IssueDetailsAreKeptInTheRecordFileBesideTheRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bridge.ar.survey.json");
    const QDate today(2026, 12, 13);
    // None kept yet: today, with the combined page.
    EXPECT_EQ(LoadReportIssue(path, today), (ReportIssue{{}, {}, {}, today, true}));

    SurveyRecord record = Filled("Мост", "Плита");
    ASSERT_TRUE(SaveRecord(path, "Мост|potential|2026-05-14T09:00:00", record));
    const ReportIssue issue{"R-2026/17", "ООО «Мостострой»", "И. Петров", QDate(2026, 12, 1), false};
    ASSERT_TRUE(SaveReportIssue(path, issue));
    EXPECT_EQ(LoadReportIssue(path, today), issue);
    // A record saved later leaves the issue details, and they left the record.
    record.notes = "second visit planned";
    ASSERT_TRUE(SaveRecord(path, "Мост|potential|2026-05-14T09:00:00", record));
    EXPECT_EQ(LoadReportIssue(path, today), issue);
    EXPECT_EQ(LoadRecords(path).records.at("Мост|potential|2026-05-14T09:00:00"), record);

    // An older file keeps its version and its day keys for the window to move.
    const QString old = dir.filePath("old.ar.survey.json");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"version": 1, "surveys": {"Мост|potential|2026-05-14": {"structure": "Мост"}}})");
    }
    ASSERT_TRUE(SaveReportIssue(old, issue));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(root.value("version").toInt(), 1);
    EXPECT_TRUE(root.value("surveys").toObject().contains("Мост|potential|2026-05-14"));
    EXPECT_EQ(LoadReportIssue(old, today), issue);
}
