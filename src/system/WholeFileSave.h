#pragma once
// Writing a file the user keeps, whole or not at all: the content goes to a temporary file
// beside it, which is synced and only then renamed over the old one, so that on any failure
// the old file stays as it was and nothing is left behind. A failure says why, from the
// system's error number. Header only, so that every writer of a user's file can use it
// whatever it is linked into: the spreadsheet module carries no copy of the program's
// libraries.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

/// Why a save failed, as the user is told it.
enum class SaveReason {
    Saved,
    NoSpace,        ///< the disk or the user's quota is full (ENOSPC, EDQUOT)
    NoPermission,   ///< the folder or the file may not be written (EACCES, EPERM)
    ReadOnlyMedium, ///< the medium is mounted read-only (EROFS)
    FolderGone,     ///< the folder to save in does not exist (ENOENT, ENOTDIR)
    Other,          ///< anything else; `systemText` says what
};

struct SaveResult {
    SaveReason reason = SaveReason::Saved;
    int error = 0;      ///< the system's error number; 0 when saved or when the content failed
    QString systemText; ///< the system's words for `error`, or what went wrong with the content
    bool ok() const { return reason == SaveReason::Saved; }
    explicit operator bool() const { return ok(); }
};

/// The reason a failed call's error number stands for. Only the calls that name a path (the
/// temporary file's creation, the rename) report ENOENT or ENOTDIR, and then it is the
/// folder that is missing: the temporary file's own name is ours.
inline SaveReason SaveReasonOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return SaveReason::NoSpace;
    case EACCES:
    case EPERM: return SaveReason::NoPermission;
    case EROFS: return SaveReason::ReadOnlyMedium;
    case ENOENT:
    case ENOTDIR: return SaveReason::FolderGone;
    default: return SaveReason::Other;
    }
}

inline SaveResult SaveFailure(int error)
{
    return {SaveReasonOf(error), error, QString::fromLocal8Bit(std::strerror(error))};
}

/// The calls through which the content reaches the disk. A test may put failing ones in, to
/// see what a disk that fails that way gives.
struct SaveCalls {
    ssize_t (*write)(int fd, const void* data, size_t size) = ::write;
    int (*sync)(int fd) = ::fsync;
};

/// Where the content is written: the temporary file, unbuffered. A write that fails makes
/// every later one fail too, so that a writer which does not look at each result still ends
/// in a failed save.
class SaveSink final : public QIODevice {
public:
    SaveSink(int fd, const SaveCalls& calls) : fd_(fd), calls_(calls) { open(WriteOnly | Unbuffered); }

    /// The error number of the first write that failed; 0 when none did.
    int error() const { return error_; }
    /// Marks the content as failed for a reason of its producer's (an encoder that gave up).
    void fail(const QString& why)
    {
        if (why_.isEmpty()) why_ = why;
    }
    const QString& why() const { return why_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (error_) return -1;
        // A disk that takes only part of a write reports no error; writing on from where it
        // stopped gives the error that names the reason.
        for (qint64 done = 0; done < size;) {
            const ssize_t n = calls_.write(fd_, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write that takes nothing without an error is a full disk by another name.
                error_ = n < 0 ? errno : ENOSPC;
                setErrorString(QString::fromLocal8Bit(std::strerror(error_)));
                return -1;
            }
            done += n;
        }
        return size;
    }

private:
    int fd_;
    SaveCalls calls_;
    int error_ = 0;
    QString why_;
};

/// What a save writes: `content` gets the sink and returns false when it could not produce
/// the whole content (after SaveSink::fail, or after a write that failed).
using SaveContent = std::function<bool(SaveSink& out)>;

/// Writes `path` whole: `content` goes to a temporary file in the same folder, which is
/// synced, renamed over `path` and the folder synced. A link is followed, so that its target
/// is replaced and the link stays. An existing file's permissions are kept. On failure the
/// old file is untouched, the temporary file removed, and the result says why.
inline SaveResult SaveWholeFile(const QString& path, const SaveContent& content, const SaveCalls& calls = {})
{
    QFileInfo info(path);
    if (info.isSymLink()) info = QFileInfo(info.symLinkTarget());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return SaveFailure(EISDIR);

    // A hidden name of our own beside the target: a rename within one folder never copies.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder + "/." + QFile::encodeName(info.fileName()) + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return SaveFailure(errno);
    }
    const auto abandon = [&](SaveResult result) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.constData());
        return result;
    };
    // The new file has the old one's permissions; it may fail on a file someone else owns,
    // which must not stop the save.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);

    SaveSink sink(fd, calls);
    const bool produced = content(sink);
    if (sink.error()) return abandon(SaveFailure(sink.error()));
    if (!produced)
        return abandon(
            {SaveReason::Other, 0, sink.why().isEmpty() ? QStringLiteral("incomplete") : sink.why()});
    // A failing sync may have lost written data: the file is never put in place then.
    if (calls.sync(fd) != 0) return abandon(SaveFailure(errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR) return abandon(SaveFailure(errno));
    if (::rename(temporary.constData(), target.constData()) != 0) return abandon(SaveFailure(errno));
    // The rename reaches the disk with the folder; the file is whole either way, so a folder
    // that cannot be synced (some file systems refuse) does not fail the save.
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

/// Writes `data` as the whole of `path` (see the function above).
inline SaveResult SaveWholeFile(const QString& path, const QByteArray& data, const SaveCalls& calls = {})
{
    return SaveWholeFile(
        path, [&data](SaveSink& out) { return out.write(data) == data.size(); }, calls);
}

/// Makes `folder` and the folders above it that are missing, saying why it could not.
inline SaveResult MakeFolders(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        if (::mkdir(path.left(end).constData(), 0777) != 0 && errno != EEXIST) return SaveFailure(errno);
    }
    struct stat made {};
    if (::stat(path.constData(), &made) != 0) return SaveFailure(errno);
    if (!S_ISDIR(made.st_mode)) return SaveFailure(ENOTDIR);
    return {};
}
