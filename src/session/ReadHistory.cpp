/*
 * Keeps each read as a project file named after its moment, lists the folder's files with a cache
 * keyed by path, and prunes the oldest. WriteRead makes the folder, picks a free name, saves,
 * summarises the table it already holds and prunes around the new file; keep then hands that
 * summary to the cache through noteKept. entries reuses a cached summary only while size and
 * modification time still match, otherwise reopens the file through Summarise.
 */
#include "ReadHistory.h"

#include "archive/ArchiveModel.h"
#include "exchange/project/ProjectFile.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

// The moment part of every history name; HistoryFileTime also uses its length to find where a "_n"
// suffix starts.
const QString kStamp = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// Our files by name, oldest first: the names are moments, and a second read within the same
// second gets "_2", "_3" ... after its moment, which sorts after the plain name.
QFileInfoList OwnFiles(const QString& folder)
{
    QFileInfoList files;
    // Only names HistoryFileTime reads as a moment count here, so a foreign ".ar" file in the
    // folder is never pruned.
    for (const QFileInfo& info :
         QDir(folder).entryInfoList({QStringLiteral("*.ar")}, QDir::Files, QDir::Name))
        if (HistoryFileTime(info.fileName()).isValid()) files << info;
    return files;
}

void CountRecords(const ArchiveTable& table, HistoryEntry& entry)
{
    if (!HasArchiveRows(table)) return;
    // Row 0 is the header, so a table of 5 rows gives 4 records.
    entry.records = table.rowCount() - 1;
    if (table.columnCount() > 1)
        for (int r = 1; r < table.rowCount(); ++r) {
            // Names come from column 1, each kept once in the order first met; blank ones are
            // skipped.
            const QString name = table.cell(1, r).trimmed();
            if (!name.isEmpty() && !entry.objects.contains(name)) entry.objects << name;
        }
}

HistoryEntry Summarise(const QFileInfo& info)
{
    HistoryEntry entry;
    entry.path = info.absoluteFilePath();
    entry.when = HistoryFileTime(info.fileName());
    // A foreign name holds no moment, so the file's modification time is used instead.
    if (!entry.when.isValid()) entry.when = info.lastModified();
    ArchiveTable table(1, 1);
    // A file that does not open as a project is still listed, marked damaged and with no counts.
    if (openProject(table, entry.path) == ProjectStatus::Ok)
        CountRecords(table, entry);
    else
        entry.damaged = true;
    return entry;
}

// Removes the oldest reads beyond `limits`, never `kept`.
void Prune(const QString& folder, HistoryLimits limits, const QString& kept)
{
    QFileInfoList files = OwnFiles(folder);
    qint64 total = 0;
    for (const QFileInfo& info : files) total += info.size();
    // Oldest first; the read just written stays even when it alone is over the limit.
    while (!files.isEmpty() && (files.size() > limits.reads || total > limits.bytes)) {
        const QFileInfo oldest = files.takeFirst();
        // The kept file goes back to the end so the others are tried first; once it is all that
        // remains, the loop ends.
        if (oldest.absoluteFilePath() == QFileInfo(kept).absoluteFilePath()) {
            files.append(oldest);
            if (files.size() == 1) break;
            continue;
        }
        // total drops only by what was really removed.
        if (QFile::remove(oldest.absoluteFilePath()))
            total -= oldest.size();
        else
            break; // a file we cannot remove stops the pruning rather than looping
    }
}

} // namespace

QString HistoryFileName(const QDateTime& when) { return when.toString(kStamp) + QStringLiteral(".ar"); }

QDateTime HistoryFileTime(const QString& fileName)
{
    if (!fileName.endsWith(QLatin1String(".ar"))) return {};
    QString stem = fileName.chopped(3);
    // A stem longer than the stamp must be the stamp, "_" and digits; the suffix is checked, then
    // dropped, and the stamp alone is parsed.
    if (stem.size() > kStamp.size()) {
        // A later read of the same second: "_" and a number.
        bool number = false;
        if (stem.at(kStamp.size()) != QLatin1Char('_')) return {};
        stem.mid(kStamp.size() + 1).toUInt(&number);
        if (!number) return {};
        stem.truncate(kStamp.size());
    }
    // fromString gives an invalid QDateTime when the stem is not a moment in kStamp's form.
    return QDateTime::fromString(stem, kStamp);
}

QString HistoryEntryText(const HistoryEntry& entry, int lang)
{
    const QString when = entry.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (entry.damaged) return HistoryText::Damaged[lang].arg(when);
    // Up to three names; a menu line is no place for twenty.
    QStringList names = entry.objects.mid(0, 3);
    // Five objects give the first three names and an ellipsis.
    if (entry.objects.size() > 3) names << QStringLiteral("…");
    QString text =
        HistoryText::Entry[lang].arg(when).arg(entry.records).arg(names.join(QStringLiteral(", ")));
    // With no names the text is cut at its last " — ", dropping the empty name part; without that
    // separator, left(-1) keeps the whole text.
    if (names.isEmpty()) text = text.left(text.lastIndexOf(QStringLiteral(" — ")));
    return text;
}

QString ReadHistory::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/reads");
}

ReadHistory::ReadHistory(QString folder, HistoryLimits limits) : folder_(std::move(folder)), limits_(limits)
{
}

KeptRead ReadHistory::WriteRead(const QString& folder, HistoryLimits limits, const ArchiveTable& table,
                                const QDateTime& now)
{
    KeptRead kept;
    // Until a file name is chosen the path names the folder, so a failed MakeFolders reports the
    // folder.
    kept.path = QDir::toNativeSeparators(folder);
    kept.saved = MakeFolders(folder);
    if (!kept) return kept;
    const QDir dir(folder);
    QString name = HistoryFileName(now);
    for (int n = 2; dir.exists(name); ++n) name = now.toString(kStamp) + QStringLiteral("_%1.ar").arg(n);
    kept.path = QDir::toNativeSeparators(dir.filePath(name));
    // saveProject reports into kept.saved, and a failed save returns before Prune runs.
    saveProject(table, dir.filePath(name), &kept.saved);
    if (!kept) return kept;
    // Size and time come from the written file, so the next listing finds them matching and does
    // not reopen it.
    const QFileInfo info(dir.filePath(name));
    kept.size = info.size();
    kept.modified = info.lastModified();
    kept.entry.path = info.absoluteFilePath();
    kept.entry.when = HistoryFileTime(name);
    // Counted from the table in memory rather than by reading the file back.
    CountRecords(table, kept.entry);
    Prune(folder, limits, info.absoluteFilePath());
    return kept;
}

void ReadHistory::noteKept(const KeptRead& kept)
{
    // A failed read is not cached; the key is the absolute path, the same one entries looks up.
    if (kept) cache_.insert(kept.entry.path, Cached{kept.size, kept.modified, kept.entry});
}

KeptRead ReadHistory::keep(const ArchiveTable& table, const QDateTime& now)
{
    KeptRead kept = WriteRead(folder_, limits_, table, now);
    noteKept(kept);
    return kept;
}

QList<HistoryEntry> ReadHistory::entries()
{
    QList<HistoryEntry> list;
    QHash<QString, Cached> seen;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.ar")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo& info : files) {
        const QString path = info.absoluteFilePath();
        Cached cached = cache_.value(path);
        // A path not yet cached gets a default Cached with size -1, which no real size equals, so
        // it is always summarised.
        if (cached.size != info.size() || cached.modified != info.lastModified()) {
            cached.size = info.size();
            cached.modified = info.lastModified();
            cached.entry = Summarise(info);
        }
        list << cached.entry;
        seen.insert(path, std::move(cached));
    }
    // Only files seen in this listing stay cached, so files removed meanwhile drop out.
    cache_ = std::move(seen);
    // Newest first; the names already are in that order, a foreign name goes by its time.
    std::stable_sort(list.begin(), list.end(),
                     [](const HistoryEntry& a, const HistoryEntry& b) { return a.when > b.when; });
    // The sort is stable, so reads of the same second keep the order the listing gave them.
    return list;
}
