// The whole-file save: every way a save fails here is made to happen for real (a folder
// without write permission, a read-only medium, a folder removed, a file size limit), except
// a full disk, which goes through the routine's own write call. Whatever the failure, the
// reason is the right one, the old file is as it was and nothing is left beside it.
#include "system/WholeFileSave.h"

#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A disk with `room` bytes left: writes beyond it fail as a full disk's do, after taking what
// still fits.
std::atomic<qint64> room{0};
ssize_t WriteOnFullDisk(int fd, const void* data, size_t size)
{
    if (room.load() <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const size_t n = std::min<size_t>(size, size_t(room.load()));
    room -= qint64(n);
    return ::write(fd, data, n);
}

// A disk that takes every write but fails the sync, as a network file system over its quota.
int SyncOverQuota(int)
{
    errno = EDQUOT;
    return -1;
}

/// A small tmpfs, mounted read-only over a folder of its own (root only), and taken down again.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        if (::mount("tmpfs", folder_.constData(), "tmpfs", MS_RDONLY, "size=64k") == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~ReadOnlyMount()
    {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    std::string why_;
};

struct Place {
    QString folder; ///< where the file goes, and where nothing may be left behind
    QString file;
    bool hasOldFile = true;
};

class WholeFileSaveCase;

struct FailureCase {
    const char* name;
    SaveReason reason;
    /// Makes the place fail; calls GTEST_SKIP where it cannot be made here.
    std::function<void(WholeFileSaveCase&, Place&)> spoil;
    SaveCalls calls{};
    qint64 room = 0; ///< for the full disk: bytes that still fit
};

// The case by its name in the test's listing, not as bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class WholeFileSaveCase : public ::testing::TestWithParam<FailureCase> {
public:
    QTemporaryDir dir;
    std::unique_ptr<ReadOnlyMount> readOnly;
    std::unique_ptr<FileSizeLimit> limit;
    QString restorePermissions;
};

const QByteArray kOld = "the file as the user had it";
const QByteArray kNew = QByteArray(256 * 1024, 'n');

std::vector<FailureCase> FailureCases()
{
    SaveCalls fullDisk;
    fullDisk.write = WriteOnFullDisk;
    SaveCalls overQuota;
    overQuota.sync = SyncOverQuota;
    return {
        {"FolderWithoutWritePermission", SaveReason::NoPermission,
         [](WholeFileSaveCase& t, Place& p) {
             if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
             ASSERT_TRUE(QFile::setPermissions(p.folder, QFile::ReadOwner | QFile::ExeOwner));
             t.restorePermissions = p.folder;
         }},
        {"ReadOnlyMedium", SaveReason::ReadOnlyMedium,
         [](WholeFileSaveCase& t, Place& p) {
             // A medium mounted read-only, empty: there is no old file on it.
             const QString mountPoint = QDir(p.folder).filePath(QStringLiteral("medium"));
             ASSERT_TRUE(QDir().mkpath(mountPoint));
             t.readOnly = std::make_unique<ReadOnlyMount>(mountPoint);
             if (!t.readOnly->mounted())
                 GTEST_SKIP() << "no file system can be mounted here: " << t.readOnly->why();
             p.folder = mountPoint;
             p.file = QDir(mountPoint).filePath(QStringLiteral("file"));
             p.hasOldFile = false;
         }},
        {"FolderRemoved", SaveReason::FolderGone,
         [](WholeFileSaveCase&, Place& p) {
             ASSERT_TRUE(QDir(p.folder).removeRecursively());
             p.hasOldFile = false;
         }},
        {"DiskFullHalfWay", SaveReason::NoSpace, [](WholeFileSaveCase&, Place&) {}, fullDisk, 100 * 1024},
        {"DiskFullFromTheStart", SaveReason::NoSpace, [](WholeFileSaveCase&, Place&) {}, fullDisk, 0},
        {"QuotaExceededAtTheSync", SaveReason::NoSpace, [](WholeFileSaveCase&, Place&) {}, overQuota},
        {"FileTooLarge", SaveReason::Other,
         [](WholeFileSaveCase& t, Place&) { t.limit = std::make_unique<FileSizeLimit>(4096); }},
    };
}

TEST_P(WholeFileSaveCase, SaysWhyAndKeepsTheOldFile)
{
    const FailureCase& c = GetParam();
    Place place;
    place.folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(place.folder));
    place.file = QDir(place.folder).filePath(QStringLiteral("survey.ar"));
    Write(place.file, kOld);
    c.spoil(*this, place);
    if (IsSkipped() || HasFatalFailure()) return;
    room = c.room;

    const SaveResult result = SaveWholeFile(place.file, kNew, c.calls);
    limit.reset();
    if (!restorePermissions.isEmpty())
        QFile::setPermissions(restorePermissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(int(result.reason), int(c.reason)) << result.systemText.toStdString();
    EXPECT_FALSE(result.systemText.isEmpty());
    if (c.reason == SaveReason::Other) {
        EXPECT_EQ(result.systemText, QString::fromLocal8Bit(std::strerror(EFBIG)));
    }
    if (place.hasOldFile) {
        EXPECT_EQ(Bytes(place.file), kOld) << "the old file was changed";
        EXPECT_EQ(Entries(place.folder), QStringList{QStringLiteral("survey.ar")}) << "left behind";
    } else {
        EXPECT_FALSE(QFileInfo::exists(place.file));
        EXPECT_TRUE(Entries(place.folder).isEmpty()) << "left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, WholeFileSaveCase, ::testing::ValuesIn(FailureCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(WholeFileSave, ReplacesTheFileWholeKeepingItsPermissionsAndALinkItsTarget)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    Write(file, kOld);
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, kept));
    const QFile::Permissions before = QFile::permissions(file);
    const QString link = dir.filePath(QStringLiteral("latest.pdf"));
    ASSERT_TRUE(QFile::link(file, link));

    ASSERT_TRUE(SaveWholeFile(link, kNew).ok());
    EXPECT_EQ(Bytes(file), kNew);
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
    EXPECT_EQ(QFile::permissions(file), before);
    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("latest.pdf"), QStringLiteral("report.pdf")}));

    // A new file, in pieces from a writer.
    const QString fresh = dir.filePath(QStringLiteral("fresh.csv"));
    const SaveResult pieces = SaveWholeFile(
        fresh, [](SaveSink& out) { return out.write("a,b\r\n") == 5 && out.write("1,2\r\n") == 5; });
    EXPECT_TRUE(pieces.ok()) << pieces.systemText.toStdString();
    EXPECT_EQ(Bytes(fresh), QByteArray("a,b\r\n1,2\r\n"));
}

// A disk that takes a little of each write: the save writes on until all is there.
ssize_t WriteInDribs(int fd, const void* data, size_t size)
{
    return ::write(fd, data, std::min<size_t>(size, 1000));
}

TEST(WholeFileSave, ShortWritesAreWrittenOnAndAFailingProducerKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("map.png"));
    SaveCalls dribs;
    dribs.write = WriteInDribs;
    ASSERT_TRUE(SaveWholeFile(file, kNew, dribs).ok());
    EXPECT_EQ(Bytes(file), kNew);

    // The content fails of itself half way (an encoder that gives up): its reason comes back.
    const SaveResult failed = SaveWholeFile(file, [](SaveSink& out) {
        out.write(QByteArray(5000, 'x'));
        out.fail(QStringLiteral("encoder gave up"));
        return false;
    });
    EXPECT_EQ(int(failed.reason), int(SaveReason::Other));
    EXPECT_EQ(failed.systemText, QStringLiteral("encoder gave up"));
    EXPECT_EQ(Bytes(file), kNew);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("map.png")});

    // A folder by the file's name is not replaced.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(int(SaveWholeFile(folder, kNew).reason), int(SaveReason::Other));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(WholeFileSave, MakeFoldersSaysWhyAFolderCannotBeMade)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("a/b/c"));
    ASSERT_TRUE(MakeFolders(deep).ok());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(MakeFolders(deep).ok()) << "a folder that is there already";

    Write(dir.filePath(QStringLiteral("plain")), "x");
    EXPECT_EQ(int(MakeFolders(dir.filePath(QStringLiteral("plain/reads"))).reason),
              int(SaveReason::FolderGone));
    EXPECT_EQ(int(MakeFolders(dir.filePath(QStringLiteral("plain"))).reason), int(SaveReason::FolderGone));
}

TEST(WholeFileSave, MakeFoldersInAFolderWithoutWritePermissionSaysSo)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const SaveResult refused = MakeFolders(QDir(locked).filePath(QStringLiteral("reads")));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(int(refused.reason), int(SaveReason::NoPermission));
}

} // namespace
