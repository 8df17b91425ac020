#include "SurveyRecord.h"

#include "SurveyCsv.h"
#include "system/WholeFileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>
#include <mutex>

bool SurveyRecord::empty() const
{
    for (const RecordField& f : RecordFields())
        if (!(this->*f.member).trimmed().isEmpty()) return false;
    return !electrode && electrodeText.trimmed().isEmpty() && !airTemperature && !concreteTemperature &&
           airTemperatureText.trimmed().isEmpty() && concreteTemperatureText.trimmed().isEmpty();
}

std::optional<double> ParseTemperature(const QString& text)
{
    QString t = text.trimmed();
    // A unit after the number: "°C" in Latin or Cyrillic letters, or the degree sign alone.
    for (const QString& unit : {QStringLiteral("°C"), QStringLiteral("°С"), QStringLiteral("°"),
                                QStringLiteral("C"), QStringLiteral("С")})
        if (t.endsWith(unit, Qt::CaseInsensitive)) {
            t.chop(unit.size());
            t = t.trimmed();
            break;
        }
    t.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Electrode> GuessElectrode(const QString& text)
{
    QString t = text.toLower();
    t.remove(QLatin1Char(' '));
    const auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t.contains(QString::fromUtf8(w))) return true;
        return false;
    };
    std::vector<Electrode> named;
    if (has({"cuso4", "cu/cu", "медно"})) named.push_back(Electrode::CuCuSO4);
    if (has({"calomel", "каломел", "sce", "hg2cl2"})) named.push_back(Electrode::Calomel);
    if (has({"agcl", "хлорсеребр"})) {
        // Ag/AgCl without its filling is no electrode of the list: the two differ by about 40 mV.
        if (has({"0.1m", "0,1m", "3m", "3.5m", "3,5m"}))
            return std::nullopt; // fillings the list does not hold
        if (has({"1m", "1mol", "1моль"}))
            named.push_back(Electrode::AgAgCl1M);
        else if (has({"sat", "насыщ", "нас."}))
            named.push_back(Electrode::AgAgClSaturated);
        else
            return std::nullopt;
    }
    if (named.size() != 1) return std::nullopt;
    return named.front();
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
        {"electrodeCheck", &SurveyRecord::electrodeCheck},
        {"surfaceCondition", &SurveyRecord::surfaceCondition},
        {"preWetting", &SurveyRecord::preWetting},
        {"connectionPoint", &SurveyRecord::connectionPoint},
        {"continuityCheck", &SurveyRecord::continuityCheck},
        {"coverDepth", &SurveyRecord::coverDepth},
        {"notes", &SurveyRecord::notes},
    };
    return fields;
}

namespace {

// The older free texts keep the keys versions 1 and 2 gave them.
const std::pair<const char*, QString SurveyRecord::*> kOldTexts[] = {
    {"electrode", &SurveyRecord::electrodeText},
    {"airTemperature", &SurveyRecord::airTemperatureText},
    {"concreteTemperature", &SurveyRecord::concreteTemperatureText},
};

const char* const kElectrodeKeys[kElectrodeCount] = {"cu-cuso4", "ag-agcl-saturated", "ag-agcl-1m", "calomel",
                                                     "other"};
const char* const kSourceKeys[kThresholdSourceCount] = {"astm-c876", "engineer", "engineer-distribution"};

template <std::size_t N> int IndexOfKey(const char* const (&keys)[N], const QString& key)
{
    for (std::size_t k = 0; k < N; ++k)
        if (key == QLatin1String(keys[k])) return int(k);
    return -1;
}

void EvaluationToJson(const SurveyRecord& r, QJsonObject& o)
{
    if (r.electrode) {
        o.insert(QStringLiteral("referenceElectrode"), QLatin1String(kElectrodeKeys[int(r.electrode->kind)]));
        if (r.electrode->kind == Electrode::Other)
            o.insert(QStringLiteral("electrodeOffset"), r.electrode->otherOffset);
    }
    o.insert(QStringLiteral("thresholdSource"), QLatin1String(kSourceKeys[int(r.thresholdSource)]));
    if (r.thresholdSource != ThresholdSource::Standard) {
        o.insert(QStringLiteral("upperThreshold"), r.thresholds.upper);
        o.insert(QStringLiteral("lowerThreshold"), r.thresholds.lower);
    }
    if (!r.thresholdReason.isEmpty()) o.insert(QStringLiteral("thresholdReason"), r.thresholdReason);
    if (r.airTemperature) o.insert(QStringLiteral("airTemperatureC"), *r.airTemperature);
    if (r.concreteTemperature) o.insert(QStringLiteral("concreteTemperatureC"), *r.concreteTemperature);
    o.insert(QStringLiteral("potentialToleranceMv"), r.potentialTolerance);
    o.insert(QStringLiteral("resistivityTolerancePercent"), r.resistivityTolerance);
}

void EvaluationFromJson(const QJsonObject& o, int version, SurveyRecord& r)
{
    for (const auto& [key, member] : kOldTexts) r.*member = o.value(QLatin1String(key)).toString();
    const auto number = [&](const char* key) -> std::optional<double> {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
    };
    if (version < 3) {
        // The temperatures were texts: one that is a number becomes the number.
        for (auto [text, value] :
             {std::pair{&SurveyRecord::airTemperatureText, &SurveyRecord::airTemperature},
              std::pair{&SurveyRecord::concreteTemperatureText, &SurveyRecord::concreteTemperature}})
            if (const auto t = ParseTemperature(r.*text)) {
                r.*value = t;
                (r.*text).clear();
            }
        return;
    }
    if (const int e = IndexOfKey(kElectrodeKeys, o.value(QStringLiteral("referenceElectrode")).toString());
        e >= 0)
        r.electrode = ReferenceElectrode(Electrode(e), number("electrodeOffset").value_or(0));
    const int source = IndexOfKey(kSourceKeys, o.value(QStringLiteral("thresholdSource")).toString());
    const auto upper = number("upperThreshold"), lower = number("lowerThreshold");
    if (source > 0 && upper && lower) {
        r.thresholdSource = ThresholdSource(source);
        r.thresholds = EngineerThresholds({}, *upper, *lower).values;
    }
    r.thresholdReason = o.value(QStringLiteral("thresholdReason")).toString();
    r.airTemperature = number("airTemperatureC");
    r.concreteTemperature = number("concreteTemperatureC");
    r.potentialTolerance = number("potentialToleranceMv").value_or(r.potentialTolerance);
    r.resistivityTolerance = number("resistivityTolerancePercent").value_or(r.resistivityTolerance);
}

} // namespace

QByteArray RecordsToJson(const SurveyRecords& records)
{
    QJsonObject surveys;
    for (const auto& [key, r] : records) {
        QJsonObject o;
        for (const RecordField& f : RecordFields())
            if (!(r.*f.member).isEmpty()) o.insert(QLatin1String(f.key), r.*f.member);
        for (const auto& [k, member] : kOldTexts)
            if (!(r.*member).isEmpty()) o.insert(QLatin1String(k), r.*member);
        EvaluationToJson(r, o);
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
        EvaluationFromJson(o, fileVersion, r);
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
    const std::lock_guard lock(RecordFileTurns());
    SurveyRecords records = LoadRecords(path).records;
    for (const QString& d : dropped) records.erase(d);
    records[key] = record;
    return SaveRecords(path, records);
}

std::mutex& RecordFileTurns()
{
    static std::mutex turns;
    return turns;
}

SaveResult SaveRecords(const QString& path, const SurveyRecords& records)
{
    // The file of an unsaved read lives in the program's data folder, which may not exist yet.
    if (SaveResult folder = MakeFolders(QFileInfo(path).absolutePath()); !folder) return folder;
    // What else the file holds (the report's issue details) stays as it is.
    QJsonObject root = QJsonDocument::fromJson(RecordsToJson(records)).object();
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        const QJsonObject before = QJsonDocument::fromJson(old.readAll()).object();
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!root.contains(it.key())) root.insert(it.key(), it.value());
    }
    return SaveWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}
