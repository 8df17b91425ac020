#include "SurveyRecord.h"

#include "SurveyCsv.h"
#include "system/WholeFileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <mutex>

bool SurveyRecord::empty() const
{
    for (const RecordField& f : RecordFields())
        if (!(this->*f.member).trimmed().isEmpty()) return false;
    return true;
}

const std::vector<RecordField>& RecordFields()
{
    static const std::vector<RecordField> fields{
        {"structure", &SurveyRecord::structure},
        {"element", &SurveyRecord::element},
        {"location", &SurveyRecord::location},
        {"client", &SurveyRecord::client},
        {"operator", &SurveyRecord::operatorName},
        {"instrumentSerial", &SurveyRecord::instrumentSerial},
        {"electrode", &SurveyRecord::electrode},
        {"electrodeCheck", &SurveyRecord::electrodeCheck},
        {"airTemperature", &SurveyRecord::airTemperature},
        {"concreteTemperature", &SurveyRecord::concreteTemperature},
        {"surfaceCondition", &SurveyRecord::surfaceCondition},
        {"preWetting", &SurveyRecord::preWetting},
        {"connectionPoint", &SurveyRecord::connectionPoint},
        {"continuityCheck", &SurveyRecord::continuityCheck},
        {"coverDepth", &SurveyRecord::coverDepth},
        {"notes", &SurveyRecord::notes},
    };
    return fields;
}

QByteArray RecordsToJson(const SurveyRecords& records)
{
    QJsonObject surveys;
    for (const auto& [key, r] : records) {
        QJsonObject o;
        for (const RecordField& f : RecordFields())
            if (!(r.*f.member).isEmpty()) o.insert(QLatin1String(f.key), r.*f.member);
        o.insert(QStringLiteral("unit"), KeyOfUnit(r.unit));
        o.insert(QStringLiteral("flipX"), r.orientation.flipX);
        o.insert(QStringLiteral("flipY"), r.orientation.flipY);
        o.insert(QStringLiteral("rotate"), r.orientation.rotate);
        surveys.insert(key, o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("version"), kRecordFileVersion);
    root.insert(QStringLiteral("surveys"), surveys);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<SurveyRecords> RecordsFromJson(const QByteArray& json, QString* why, int* version)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        if (why) *why = error.errorString() + QStringLiteral(" @%1").arg(error.offset);
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    const int fileVersion = root.value(QStringLiteral("version")).toInt();
    if (!doc.isObject() || fileVersion < 1 || fileVersion > kRecordFileVersion ||
        !root.value(QStringLiteral("surveys")).isObject()) {
        if (why) *why = QStringLiteral("version %1 / surveys").arg(fileVersion);
        return std::nullopt;
    }
    if (version) *version = fileVersion;
    SurveyRecords records;
    const QJsonObject surveys = root.value(QStringLiteral("surveys")).toObject();
    for (auto it = surveys.begin(); it != surveys.end(); ++it) {
        if (!it.value().isObject()) {
            if (why) *why = it.key();
            return std::nullopt;
        }
        const QJsonObject o = it.value().toObject();
        SurveyRecord r;
        for (const RecordField& f : RecordFields()) r.*f.member = o.value(QLatin1String(f.key)).toString();
        r.unit = UnitOfKey(o.value(QStringLiteral("unit")).toString());
        r.orientation.flipX = o.value(QStringLiteral("flipX")).toBool();
        r.orientation.flipY = o.value(QStringLiteral("flipY")).toBool();
        r.orientation.rotate = o.value(QStringLiteral("rotate")).toBool();
        records.emplace(it.key(), std::move(r));
    }
    return records;
}

QString RecordFilePath(const QString& projectPath)
{
    if (!projectPath.isEmpty()) return projectPath + QStringLiteral(".survey.json");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("unsaved-read.survey.json"));
}

RecordsLoad LoadRecords(const QString& path)
{
    RecordsLoad load;
    QFile file(path);
    if (!file.exists()) return load;
    if (!file.open(QIODevice::ReadOnly)) {
        load.error = file.errorString();
        return load;
    }
    QString why;
    if (auto records = RecordsFromJson(file.readAll(), &why))
        load.records = std::move(*records);
    else
        load.error = why;
    return load;
}

std::vector<QString> MigrateDayKeys(SurveyRecords& records, const std::vector<SurveyObject>& surveys)
{
    std::vector<QString> moved;
    for (const SurveyObject& survey : surveys) {
        const QString key = SurveyKey(survey), day = DayKey(survey);
        if (key == day || records.contains(key)) continue;
        const auto old = records.find(day);
        if (old == records.end()) continue;
        records.emplace(key, std::move(old->second));
        records.erase(old);
        moved.push_back(day);
    }
    return moved;
}

SaveResult SaveRecord(const QString& path, const QString& key, const SurveyRecord& record,
                      const std::vector<QString>& dropped)
{
    // Windows save off the window thread, each on its own: one read, change and write of a record
    // file at a time, so that no save writes over a record another has just put in.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    SurveyRecords records = LoadRecords(path).records;
    for (const QString& d : dropped) records.erase(d);
    records[key] = record;
    return SaveRecords(path, records);
}

SaveResult SaveRecords(const QString& path, const SurveyRecords& records)
{
    // The file of an unsaved read lives in the program's data folder, which may not exist yet.
    if (SaveResult folder = MakeFolders(QFileInfo(path).absolutePath()); !folder) return folder;
    return SaveWholeFile(path, RecordsToJson(records));
}
