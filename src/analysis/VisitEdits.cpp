#include "VisitEdits.h"

#include "Survey.h"
#include "SurveyRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <mutex>

namespace {

const QString kJoinsKey = QStringLiteral("joins");
const QString kSplitsKey = QStringLiteral("splits");

// A survey key's object name and sensor ("name|sensor"), and the day of its first reading.
struct KeyParts {
    QString name, sensor;
    QDate day;
};

KeyParts PartsOf(const QString& key)
{
    // The name may hold the separator itself: the sensor and the moment are the last two fields.
    const qsizetype last = key.lastIndexOf(QLatin1Char('|'));
    const qsizetype before = last > 0 ? key.lastIndexOf(QLatin1Char('|'), last - 1) : -1;
    if (before < 0) return {key, {}, {}};
    return {key.left(before), key.mid(before + 1, last - before - 1),
            QDate::fromString(key.mid(last + 1, 10), Qt::ISODate)};
}

bool SameObjectAndSensor(const KeyParts& a, const KeyParts& b)
{
    return a.sensor == b.sensor && SameObjectName(a.name, b.name);
}

QJsonArray Pair(const QString& a, const QString& b) { return QJsonArray{a, b}; }

// The two texts of an entry, or false when it is not a pair of texts.
bool TextsOf(const QJsonValue& entry, QString& a, QString& b)
{
    const QJsonArray pair = entry.toArray();
    if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) return false;
    a = pair[0].toString();
    b = pair[1].toString();
    return true;
}

VisitEdits EditsFromJson(const QJsonObject& root)
{
    VisitEdits edits;
    QString a, b;
    for (const auto& entry : root.value(kJoinsKey).toArray())
        if (TextsOf(entry, a, b)) edits.joins.push_back({a, b});
    for (const auto& entry : root.value(kSplitsKey).toArray())
        if (TextsOf(entry, a, b)) edits.splits.push_back({a, QDate::fromString(b, Qt::ISODate)});
    return edits;
}

void EditsToJson(const VisitEdits& edits, QJsonObject& root)
{
    QJsonArray joins, splits;
    for (const VisitJoin& j : edits.joins) joins.append(Pair(j.earlier, j.later));
    for (const VisitSplit& s : edits.splits) splits.append(Pair(s.survey, s.day.toString(Qt::ISODate)));
    root.insert(kJoinsKey, joins);
    root.insert(kSplitsKey, splits);
}

} // namespace

void JoinVisits(VisitEdits& edits, const QString& earlier, const QString& later)
{
    // A later visit that a split made: the join takes the split back.
    const KeyParts visit = PartsOf(later);
    const auto undone = std::erase_if(edits.splits, [&](const VisitSplit& s) {
        return visit.day.isValid() && s.day == visit.day && SameObjectAndSensor(PartsOf(s.survey), visit);
    });
    if (undone > 0) return;
    const VisitJoin join{earlier, later};
    if (std::find(edits.joins.begin(), edits.joins.end(), join) == edits.joins.end())
        edits.joins.push_back(join);
}

void SplitVisit(VisitEdits& edits, const QString& survey, const QDate& day)
{
    // Split at the day a joined visit began: the split takes the join back.
    const KeyParts parts = PartsOf(survey);
    const auto undone = std::erase_if(edits.joins, [&](const VisitJoin& j) {
        const KeyParts later = PartsOf(j.later);
        return day.isValid() && later.day == day && SameObjectAndSensor(later, parts);
    });
    if (undone > 0) return;
    const VisitSplit split{survey, day};
    if (std::find(edits.splits.begin(), edits.splits.end(), split) == edits.splits.end())
        edits.splits.push_back(split);
}

VisitEdits LoadVisitEdits(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return EditsFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

SaveResult SaveVisitEdits(const QString& path, const std::function<void(VisitEdits&)>& change)
{
    const std::lock_guard lock(RecordFileTurns());
    // The file as it stands, records, version and the report's details untouched.
    QJsonObject root;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray json = file.readAll();
        if (RecordsFromJson(json)) root = QJsonDocument::fromJson(json).object();
    }
    if (root.isEmpty()) root = QJsonDocument::fromJson(RecordsToJson({})).object();
    VisitEdits edits = EditsFromJson(root);
    change(edits);
    EditsToJson(edits, root);
    if (SaveResult folder = MakeFolders(QFileInfo(path).absolutePath()); !folder) return folder;
    return SaveWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}
