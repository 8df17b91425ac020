#include "ReportChoice.h"

#include "SurveyCsv.h"
#include "SurveyEvaluation.h"
#include "texts/AnalysisTexts.h"
#include "texts/ReportTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

const SurveyRecord* RecordOf(const SurveyObject& survey, const SurveyRecords& records)
{
    const auto it = records.find(SurveyKey(survey));
    return it == records.end() ? nullptr : &it->second;
}

QString SurveyLabel(const SurveyObject& survey, int lang)
{
    const QString date = survey.first.isValid() ? survey.first.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                : AnalysisText::DatesUnknown[lang];
    return QStringLiteral("%1 · %2 · %3")
        .arg(date, AnalysisText::SensorNames[std::size_t(survey.sensor)][lang], survey.name);
}

const QString kReportKey = QStringLiteral("report");

} // namespace

QString StructureOf(const SurveyObject& survey, const SurveyRecords& records)
{
    const SurveyRecord* r = RecordOf(survey, records);
    return r && !r->structure.trimmed().isEmpty() ? r->structure.trimmed() : survey.name;
}

QString ElementOf(const SurveyObject& survey, const SurveyRecords& records)
{
    const SurveyRecord* r = RecordOf(survey, records);
    return r && !r->element.trimmed().isEmpty() ? r->element.trimmed() : survey.name;
}

std::vector<ReportStructure> GroupForReport(const std::vector<SurveyObject>& surveys,
                                            const SurveyRecords& records, int lang)
{
    // structure -> element -> surveys (index), each list in the order of first readings
    std::map<QString, std::map<QString, std::vector<int>>> tree;
    for (int i = 0; i < int(surveys.size()); ++i)
        tree[StructureOf(surveys[std::size_t(i)], records)][ElementOf(surveys[std::size_t(i)], records)]
            .push_back(i);
    std::vector<ReportStructure> groups;
    for (auto& [structure, elements] : tree) {
        ReportStructure s{structure, {}};
        for (auto& [element, indices] : elements) {
            std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) {
                return surveys[std::size_t(a)].first < surveys[std::size_t(b)].first;
            });
            ReportElement e{element, {}};
            for (int i : indices) e.surveys.push_back({i, SurveyLabel(surveys[std::size_t(i)], lang)});
            s.elements.push_back(std::move(e));
        }
        groups.push_back(std::move(s));
    }
    return groups;
}

std::vector<int> TickedAtFirst(const std::vector<SurveyObject>& surveys, const SurveyRecords& records,
                               int shown)
{
    std::vector<int> ticked;
    if (shown < 0 || shown >= int(surveys.size())) return ticked;
    const QString structure = StructureOf(surveys[std::size_t(shown)], records);
    for (int i = 0; i < int(surveys.size()); ++i)
        if (StructureOf(surveys[std::size_t(i)], records) == structure) ticked.push_back(i);
    return ticked;
}

ReportIssue LoadReportIssue(const QString& path, const QDate& today)
{
    ReportIssue issue;
    issue.issued = today;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return issue;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object().value(kReportKey).toObject();
    issue.number = o.value(QStringLiteral("number")).toString();
    issue.client = o.value(QStringLiteral("client")).toString();
    issue.engineer = o.value(QStringLiteral("engineer")).toString();
    const QDate issued = QDate::fromString(o.value(QStringLiteral("issued")).toString(), Qt::ISODate);
    if (issued.isValid()) issue.issued = issued;
    issue.combinedPage = o.value(QStringLiteral("combinedPage")).toBool(true);
    return issue;
}

SaveResult SaveReportIssue(const QString& path, const ReportIssue& issue)
{
    const std::lock_guard lock(RecordFileTurns());
    // The file as it stands, records and version untouched; one that holds no records file is
    // replaced by an empty one, as a record save replaces it.
    QJsonObject root;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray json = file.readAll();
        if (RecordsFromJson(json)) root = QJsonDocument::fromJson(json).object();
    }
    if (root.isEmpty()) root = QJsonDocument::fromJson(RecordsToJson({})).object();
    QJsonObject o;
    o.insert(QStringLiteral("number"), issue.number);
    o.insert(QStringLiteral("client"), issue.client);
    o.insert(QStringLiteral("engineer"), issue.engineer);
    o.insert(QStringLiteral("issued"), issue.issued.toString(Qt::ISODate));
    o.insert(QStringLiteral("combinedPage"), issue.combinedPage);
    root.insert(kReportKey, o);
    if (SaveResult folder = MakeFolders(QFileInfo(path).absolutePath()); !folder) return folder;
    return SaveWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QStringList MissingForReport(const std::vector<int>& chosen, const std::vector<SurveyObject>& surveys,
                             const SurveyRecords& records, int lang)
{
    QStringList missing;
    for (int i : chosen) {
        if (i < 0 || i >= int(surveys.size())) continue;
        const SurveyObject& survey = surveys[std::size_t(i)];
        const SurveyRecord* r = RecordOf(survey, records);
        if (!r || r->empty()) {
            missing << ReportText::NoRecord[lang].arg(SurveyLabel(survey, lang));
            continue;
        }
        for (const QString& lack : MissingForIssue(*r, survey.sensor, lang))
            missing << QStringLiteral("%1: %2").arg(SurveyLabel(survey, lang), lack);
    }
    return missing;
}
