// The read history's files and limits, the recent project list and what a drop may carry.
#include "archive/ArchiveModel.h"
#include "exchange/project/ProjectFile.h"
#include "session/ReadHistory.h"
#include "session/RecentProjects.h"
#include "session/SessionMemory.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/ObjectRows.h"
#include "texts/Texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Lists only regular files, sorted by name. History names begin with year, month, day and time, so
// their name order is oldest first, and digit-led names come before a name such as mine.ar.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
}

// Tests add whole seconds to this moment to get reads with distinct names that sort in time order.
const QDateTime kMorning(QDate(2026, 12, 11), QTime(9, 42, 17));

// Besides the plain moment plus .ar, a trailing _N made of digits parses to the same moment. A
// letter suffix, a dash instead of the underscore, an empty suffix, another extension, an
// impossible month or a name outside the pattern all give an invalid time.
TEST(HistoryNames, NamesAreMomentsAndOnlyOurNamesCount)
{
    EXPECT_EQ(HistoryFileName(kMorning), QStringLiteral("2026-12-11_09-42-17.ar"));
    EXPECT_EQ(HistoryFileTime(QStringLiteral("2026-12-11_09-42-17.ar")), kMorning);
    EXPECT_EQ(HistoryFileTime(QStringLiteral("2026-12-11_09-42-17_3.ar")), kMorning);
    for (const char* foreign :
         {"Arhive.ar", "2026-12-11_09-42-17.xlsx", "2026-12-11_09-42-17_x.ar", "2026-12-11_09-42-17-3.ar",
          "2026-13-11_09-42-17.ar", "2026-12-11_09-42-17_.ar"})
        EXPECT_FALSE(HistoryFileTime(QString::fromLatin1(foreign)).isValid()) << foreign;
}

// The reads subfolder is not created here, so the first keep has to make it; the temporary folder
// and everything in it go when each test ends.
class History : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("reads")); }
};

// A kept read must be byte for byte what saveProject writes for the same table, and a clash of
// moments adds a numbered name without touching the earlier file.
TEST_F(History, AKeptReadIsTheProjectFileOfTheTable)
{
    ReadHistory history(folder());
    const ArchiveTable table = ObjectRows(7, {QStringLiteral("Мост"), QStringLiteral("Тоннель")});
    ASSERT_TRUE(history.keep(table, kMorning));
    const QString saved = dir.filePath(QStringLiteral("saved.ar"));
    ASSERT_EQ(saveProject(table, saved), ProjectStatus::Ok);
    EXPECT_EQ(Names(folder()), QStringList{QStringLiteral("2026-12-11_09-42-17.ar")});
    EXPECT_EQ(ReadFile(QDir(folder()).filePath(QStringLiteral("2026-12-11_09-42-17.ar"))), ReadFile(saved));

    // A second read within the same second is kept beside the first, not over it.
    ASSERT_TRUE(history.keep(ObjectRows(2), kMorning));
    // The first clash gets _2, not _1, and the original keeps its plain name.
    EXPECT_EQ(Names(folder()), (QStringList{QStringLiteral("2026-12-11_09-42-17.ar"),
                                            QStringLiteral("2026-12-11_09-42-17_2.ar")}));
    EXPECT_EQ(ReadFile(QDir(folder()).filePath(QStringLiteral("2026-12-11_09-42-17.ar"))), ReadFile(saved));
}

// With the default limits the count cap is 200. The 201st keep drops only the single oldest read,
// kMorning itself, so the list then runs from +1 s to +200 s.
TEST_F(History, TheTwoHundredAndFirstReadRemovesTheOldest)
{
    ReadHistory history(folder()); // the limits the program runs with
    const ArchiveTable table = ObjectRows(1);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(history.keep(table, kMorning.addSecs(i)));
    ASSERT_EQ(Names(folder()).size(), 200);
    EXPECT_EQ(Names(folder()).constFirst(), HistoryFileName(kMorning));

    ASSERT_TRUE(history.keep(table, kMorning.addSecs(200)));
    const QStringList names = Names(folder());
    EXPECT_EQ(names.size(), 200);
    EXPECT_EQ(names.constFirst(), HistoryFileName(kMorning.addSecs(1)));
    EXPECT_EQ(names.constLast(), HistoryFileName(kMorning.addSecs(200)));
}

// The allowance is 2.5 reads. After the third keep the total of 3·size is over it, so +0 goes;
// after the fourth, +1 goes, leaving 2·size. mine.ar, at 10·size, never counts toward the total
// and is never removed.
TEST_F(History, TheByteLimitRemovesOldestButNeverTheNewReadNorForeignFiles)
{
    const ArchiveTable table = ObjectRows(50);
    const qint64 size = projectBytes(table).size();
    ReadHistory history(folder(), HistoryLimits{200, size * 5 / 2});
    // The folder is made by hand because the foreign file is written before any keep could create
    // it.
    ASSERT_TRUE(QDir().mkpath(folder()));
    WriteFile(QDir(folder()).filePath(QStringLiteral("mine.ar")), QByteArray(size * 10, 'x'));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(history.keep(table, kMorning.addSecs(i)));
    EXPECT_EQ(Names(folder()),
              (QStringList{HistoryFileName(kMorning.addSecs(2)), HistoryFileName(kMorning.addSecs(3)),
                           QStringLiteral("mine.ar")}));

    // A read larger than the whole allowance is still kept; everything older goes.
    ASSERT_TRUE(history.keep(ObjectRows(200), kMorning.addSecs(9)));
    EXPECT_EQ(Names(folder()),
              (QStringList{HistoryFileName(kMorning.addSecs(9)), QStringLiteral("mine.ar")}));
}

// Four reads of size bytes make 4·size, which is over 3.5·size. Dropping the oldest alone gives
// 3·size, which fits, so a trim that cleared every older read would fail here.
TEST_F(History, OneReadPastTheByteLimitRemovesOnlyWhatBringsTheTotalBack)
{
    // Room for three and a half reads: the fourth removes the oldest alone, not every older read.
    const ArchiveTable table = ObjectRows(50);
    const qint64 size = projectBytes(table).size();
    ReadHistory history(folder(), HistoryLimits{200, size * 7 / 2});
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(history.keep(table, kMorning.addSecs(i)));
    EXPECT_EQ(Names(folder()),
              (QStringList{HistoryFileName(kMorning.addSecs(1)), HistoryFileName(kMorning.addSecs(2)),
                           HistoryFileName(kMorning.addSecs(3))}));
}

// A failed keep must report which file and why, and must leave the folder exactly as before.
TEST_F(History, AFolderThatCannotTakeTheReadLeavesTheHistoryAsItWas)
{
    ReadHistory history(folder());
    ASSERT_TRUE(history.keep(ObjectRows(3), kMorning));
    const QByteArray before = ReadFile(QDir(folder()).filePath(HistoryFileName(kMorning)));
    KeptRead kept;
    {
        // While this object lives, writes past 64 bytes fail with EFBIG. The block ends it before
        // the folder is listed and read again.
        FileSizeLimit full(64);
        kept = history.keep(ObjectRows(300), kMorning.addSecs(1));
    }
    EXPECT_FALSE(kept);
    // On failure the path still names the file the read was meant to become.
    EXPECT_TRUE(kept.path.endsWith(HistoryFileName(kMorning.addSecs(1)))) << kept.path.toStdString();
    EXPECT_EQ(kept.saved.error, EFBIG);
    EXPECT_EQ(Names(folder()), QStringList{HistoryFileName(kMorning)}) << "no partial file, no temporary";
    EXPECT_EQ(ReadFile(QDir(folder()).filePath(HistoryFileName(kMorning))), before);

    // A folder that cannot be made at all: a file stands where it would go.
    WriteFile(dir.filePath(QStringLiteral("plain")), "x");
    // The parent path "plain" is a regular file, so the folder can never be made.
    ReadHistory blocked(dir.filePath(QStringLiteral("plain/reads")));
    kept = blocked.keep(ObjectRows(3), kMorning);
    EXPECT_FALSE(kept);
    // When the folder itself fails, the path reported is the folder, in native separators, not a
    // file.
    EXPECT_EQ(kept.path, QDir::toNativeSeparators(blocked.folder()));
    EXPECT_EQ(int(kept.saved.reason), int(SaveReason::FolderGone));
}

TEST_F(History, AReadOnlyFolderRefusesTheReadAndKeepsItsFiles)
{
    // Root ignores permission bits, so the refusal could not happen.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    ReadHistory history(folder());
    ASSERT_TRUE(history.keep(ObjectRows(3), kMorning));
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    const KeptRead kept = history.keep(ObjectRows(3), kMorning.addSecs(1));
    // Write permission is restored before any check, so a failed check still leaves a folder the
    // temporary directory can delete.
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(int(kept.saved.reason), int(SaveReason::NoPermission));
    EXPECT_EQ(Names(folder()), QStringList{HistoryFileName(kMorning)});
}

// Files whose bytes the reader refuses still appear as entries, marked damaged and dated from
// their names.
TEST_F(History, EntriesAreNewestFirstWithCountsNamesAndDamage)
{
    ReadHistory history(folder());
    ASSERT_TRUE(history.keep(ObjectRows(4, {QStringLiteral("Мост"), QStringLiteral("Тоннель")}), kMorning));
    ASSERT_TRUE(history.keep(ObjectRows(2, {QStringLiteral("Плита")}), kMorning.addSecs(60)));
    // Damaged files of every kind the reader refuses, one a real read cut short.
    QByteArray cut = ReadFile(QDir(folder()).filePath(HistoryFileName(kMorning)));
    // A real read with its last five bytes removed, so it is cut short inside its data.
    cut.chop(5);
    QByteArray huge(8, '\0');
    huge[0] = char(0xFF), huge[1] = char(0xFF), huge[2] = char(0xFF), huge[3] = char(0x7F), huge[4] = 1;
    QByteArray negative = QByteArray::fromHex("01000000010000"
                                              "00ffffffff");
    const std::pair<const char*, QByteArray> damaged[] = {{"2026-12-10_08-00-00.ar", {}},
                                                          {"2026-12-10_08-00-01.ar", "abc"},
                                                          {"2026-12-10_08-00-02.ar", huge},
                                                          {"2026-12-10_08-00-03.ar", negative},
                                                          {"2026-12-10_08-00-04.ar", cut}};
    for (const auto& [name, bytes] : damaged) WriteFile(QDir(folder()).filePath(QLatin1String(name)), bytes);

    // Seven entries: two good reads, then the five damaged files, which all sort older because
    // they are named a day earlier.
    const QList<HistoryEntry> entries = history.entries();
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[0].when, kMorning.addSecs(60));
    EXPECT_FALSE(entries[0].damaged);
    EXPECT_EQ(entries[0].records, 2);
    EXPECT_EQ(entries[0].objects, QStringList{QStringLiteral("Плита")});
    EXPECT_EQ(entries[1].records, 4);
    EXPECT_EQ(entries[1].objects, (QStringList{QStringLiteral("Мост"), QStringLiteral("Тоннель")}));
    // Newest first, so entries[2] is the 08:00:04 file (damaged[4], the cut read) and entries[6]
    // is the empty file, damaged[0]. That gives the 6 − i index.
    for (int i = 2; i < 7; ++i) {
        EXPECT_TRUE(entries[i].damaged) << damaged[6 - i].first;
        EXPECT_EQ(entries[i].when.time(), QTime(8, 0, 6 - i));
    }

    // A file that changes is read again.
    WriteFile(QDir(folder()).filePath(HistoryFileName(kMorning.addSecs(60))), "bad");
    // The newest entry was good, and it turns damaged once its bytes are replaced.
    EXPECT_TRUE(history.entries()[0].damaged);
}

// The second argument selects the language: 0 gives Russian labels, 1 English. With more than
// three objects, the first three are shown and then an ellipsis. An empty object list drops the
// last part, and damage replaces both the count and the objects.
TEST(HistoryTexts, AMenuLineNamesTheMomentTheCountAndTheObjects)
{
    HistoryEntry entry;
    entry.when = kMorning;
    entry.records = 1760;
    entry.objects = {QStringLiteral("Мост"), QStringLiteral("Тоннель")};
    EXPECT_EQ(HistoryEntryText(entry, 0),
              QStringLiteral("2026-12-11 09:42:17 — записей: 1760 — Мост, Тоннель"));
    EXPECT_EQ(HistoryEntryText(entry, 1),
              QStringLiteral("2026-12-11 09:42:17 — records: 1760 — Мост, Тоннель"));
    entry.objects << QStringLiteral("Плита") << QStringLiteral("Стена");
    EXPECT_EQ(HistoryEntryText(entry, 1),
              QStringLiteral("2026-12-11 09:42:17 — records: 1760 — Мост, Тоннель, Плита, …"));
    entry.objects.clear();
    EXPECT_EQ(HistoryEntryText(entry, 1), QStringLiteral("2026-12-11 09:42:17 — records: 1760"));
    entry.damaged = true;
    EXPECT_EQ(HistoryEntryText(entry, 0), QStringLiteral("2026-12-11 09:42:17 — файл повреждён"));
}

// WithRecent returns a new list with the path in front and any earlier copy removed, capped at
// ten. After 0 through 11 are added, 0 and 1 have fallen off, so 11 is first and 2 is last.
TEST(RecentList, NewestFirstOnceAndAtMostTen)
{
    QStringList list;
    for (int i = 0; i < 12; ++i) list = WithRecent(list, QStringLiteral("/p/%1.ar").arg(i));
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.constFirst(), QStringLiteral("/p/11.ar"));
    EXPECT_EQ(list.constLast(), QStringLiteral("/p/2.ar"));
    // The path is normalised before comparing, so /p/../p/5.ar moves the existing /p/5.ar to the
    // front instead of adding an eleventh entry.
    list = WithRecent(list, QStringLiteral("/p/../p/5.ar"));
    EXPECT_EQ(list.size(), 10);
    EXPECT_EQ(list.constFirst(), QStringLiteral("/p/5.ar"));
    EXPECT_EQ(list.count(QStringLiteral("/p/5.ar")), 1);
}

TEST(RecentList, KeptForTheRunOnlyAndMissingFilesCanBeRemoved)
{
    // SessionMemory is static and shared by every test in this process, so it is emptied first.
    SessionMemory::clear();
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("present.ar"));
    const QString gone = dir.filePath(QStringLiteral("gone.ar"));
    WriteFile(present, "x");
    AddRecentProject(gone);
    AddRecentProject(present);
    // The later addition comes first.
    EXPECT_EQ(RecentProjects(), (QStringList{present, gone}));
    // gone.ar was never written, so it is the one dropped.
    RemoveMissingRecentProjects();
    EXPECT_EQ(RecentProjects(), QStringList{present});
    // Every start begins from the same defaults: the list is written nowhere (the test main
    // points the configuration folder at a scratch folder of this run).
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    ASSERT_FALSE(config.startsWith(QDir::homePath() + QStringLiteral("/.config"))) << config.toStdString();
    EXPECT_TRUE(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << QDir(config).entryList().join(QLatin1Char(' ')).toStdString();
    SessionMemory::clear();
    EXPECT_TRUE(RecentProjects().isEmpty());
}

// The project file is never created yet is taken, while an existing folder ending in .ar is
// refused. The suffix matches regardless of case, since Survey.AR counts. Anything not taken
// yields an empty string.
TEST(ProjectDrop, OnlyOneLocalProjectFileIsTaken)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Survey.AR"));
    struct Case {
        const char* what;
        QList<QUrl> urls;
        QString text;
        QString taken;
    };
    const Case cases[] = {
        {"one project", {QUrl::fromLocalFile(project)}, {}, project},
        {"another extension", {QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.xlsx")))}, {}, {}},
        {"two projects", {QUrl::fromLocalFile(project), QUrl::fromLocalFile(project)}, {}, {}},
        {"a web address", {QUrl(QStringLiteral("https://example.com/a.ar"))}, {}, {}},
        {"a folder named .ar", {QUrl::fromLocalFile(dir.path() + QStringLiteral(".ar"))}, {}, {}},
        {"plain text", {}, project, {}},
    };
    // This folder is a sibling of the temporary directory, not inside it, so it has to be removed
    // by hand at the end.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral(".ar")));
    for (const Case& c : cases) {
        QMimeData data;
        // Urls and text are set only when given, so the "plain text" case carries no url at all.
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (!c.text.isEmpty()) data.setText(c.text);
        EXPECT_EQ(DroppedProject(data), c.taken) << c.what;
    }
    QDir(dir.path() + QStringLiteral(".ar")).removeRecursively();
}

} // namespace
