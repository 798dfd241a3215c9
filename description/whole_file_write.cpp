/*
 * Writes bytes to a temporary file through QSaveFile, which takes the target's place only after
 * every byte was accepted. Failures go through fail, which builds the detail text, and reasonOf
 * gives a full disk one fixed wording that isDiskFullDetail later searches for.
 */
#include "description/whole_file_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace vrek::launcher {
namespace {

const char kDiskFull[] = "No space left on device";

bool fail(QString* error, const QString& what, const QString& path, const QString& why)
{
    if (error)
        *error =
            why.isEmpty() ? QStringLiteral("%1 %2").arg(what, path) : QStringLiteral("%1 %2: %3").arg(what, path, why);
    return false;
}

// QFileDevice keeps only its own error text; errno still holds the system's reason right
// after the failing call, and "no space" is the one callers must tell apart.
QString reasonOf(const QFileDevice& file, int savedErrno)
{
    // An exhausted quota counts as a full disk too, since freeing space helps in both cases.
    if (savedErrno == ENOSPC || savedErrno == EDQUOT)
        return QString::fromLatin1(kDiskFull);
    return file.errorString();
}

}  // namespace

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("cannot create"), folder, {});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, QStringLiteral("cannot write"), path, reasonOf(file, errno));
    qint64 done = 0;
    while (done < bytes.size()) {
        // Cleared so that an old ENOSPC is not taken for the reason of this write.
        errno = 0;
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        // A short write is fine and the loop goes on from there; zero must fail or the loop would
        // never end.
        if (n <= 0) {
            const QString why = reasonOf(file, errno);
            file.cancelWriting();
            return fail(error, QStringLiteral("cannot write"), path, why);
        }
        done += n;
    }
    errno = 0;
    if (!file.commit())
        return fail(error, QStringLiteral("cannot write"), path, reasonOf(file, errno));
    return true;
}

bool isDiskFullDetail(const QString& detail) { return detail.contains(QLatin1String(kDiskFull)); }

}  // namespace vrek::launcher
