#include "description/whole_file_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

namespace vrek::launcher {
namespace {

struct Reason {
    WriteFailure::Kind kind = WriteFailure::Other;
    QString text;
};

// QFileDevice keeps only its own error text; errno still holds the system's reason right
// after the failing call. Qt reports ENOSPC as a ResourceError, which is also the only
// trace left when a later call has overwritten errno; it then counts as a full disk only
// when the disk has no space left.
Reason reasonOf(const QFileDevice& file, int savedErrno, const QString& folder)
{
    if (savedErrno == ENOSPC)
        return {WriteFailure::DiskFull, QStringLiteral("No space left on device")};
    if (savedErrno == EDQUOT)
        return {WriteFailure::DiskFull, QStringLiteral("Disk quota exceeded")};
    if (file.error() == QFileDevice::ResourceError && QStorageInfo(folder).bytesAvailable() == 0)
        return {WriteFailure::DiskFull, file.errorString()};
    return {WriteFailure::Other, file.errorString()};
}

bool failWith(WriteFailure* failure, const QString& path, const Reason& why)
{
    const QString detail = why.text.isEmpty() ? QStringLiteral("cannot write %1").arg(path)
                                              : QStringLiteral("cannot write %1: %2").arg(path, why.text);
    return failWrite(failure, detail, why.kind);
}

}  // namespace

bool failWrite(WriteFailure* failure, const QString& detail, WriteFailure::Kind kind)
{
    if (failure) {
        failure->kind = kind;
        failure->detail = detail;
    }
    return false;
}

bool keepDetail(bool written, const WriteFailure& failure, QString* error)
{
    if (!written && error)
        *error = failure.detail;
    return written;
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, WriteFailure* failure)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return failWrite(failure, QStringLiteral("cannot create %1").arg(folder));
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failWith(failure, path, reasonOf(file, errno, folder));
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const Reason why = reasonOf(file, errno, folder);
            file.cancelWriting();
            return failWith(failure, path, why);
        }
        done += n;
    }
    errno = 0;
    if (!file.commit())
        return failWith(failure, path, reasonOf(file, errno, folder));
    return true;
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    WriteFailure failure;
    return keepDetail(writeFileWhole(path, bytes, &failure), failure, error);
}

}  // namespace vrek::launcher
