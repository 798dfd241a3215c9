/*
 * Produces disc images by running outside tools: the sample title's own maker script, and xorriso
 * for images built from files given in memory. makeIso stages the files in a temporary folder and
 * packs that folder; the supported and modified test discs are two calls to it that differ in the
 * boot file's bytes.
 */
#include "tests/support/sample_discs.h"

#include "tests/support/files.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace vrek::test {

bool makeSampleDiscs(const QString& folder, QString* output)
{
    QProcess maker;
    maker.setProcessChannelMode(QProcess::MergedChannels);
    maker.start(QStringLiteral(VREK_SOURCE_DIR "/sample/discs/make-discs"), {folder});
    // exitCode has meaning after a normal exit, so the exit status is tested first; a timeout or a
    // failed start already ends the chain.
    const bool ok =
        maker.waitForFinished(120000) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(maker.readAll());
    return ok;
}

QString sampleBootHash(const QString& folder)
{
    QFile file(folder + QStringLiteral("/BOOT.ELF.sha256"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Keeps the text before the first space: "ab12  BOOT.ELF" gives "ab12". trimmed drops the line
    // end when the hash stands alone.
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 0).trimmed();
}

QString sampleDiscFolder()
{
    // Both statics are initialised on the first call, folder before made, which uses its path. A
    // failed run is remembered too and not retried. The folder is removed when the program exits.
    static QTemporaryDir folder;
    static const bool made = makeSampleDiscs(folder.path());
    return made ? folder.path() : QString();
}

bool makeIso(const QString& isoPath, const QMap<QString, QByteArray>& files)
{
    QTemporaryDir root;
    if (!root.isValid())
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!writeFile(root.filePath(it.key()), it.value()))
            return false;
    }
    QProcess xorriso;
    xorriso.setProcessChannelMode(QProcess::MergedChannels);
    xorriso.start(QStringLiteral("xorriso"),
                  {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"), QStringLiteral("-V"),
                   QStringLiteral("MODELTEST"), QStringLiteral("-o"), isoPath, root.path()});
    return xorriso.waitForFinished(60000) && xorriso.exitStatus() == QProcess::NormalExit && xorriso.exitCode() == 0;
}

QByteArray testBootCode()
{
    // The literal is split after \x7f because a hex escape takes in as many hex digits as follow,
    // and the E of ELF is one.
    return QByteArray(
               "\x7f"
               "ELF test boot code ",
               19)
        .repeated(64);
}

bool makeSupportedIso(const QString& isoPath)
{
    return makeIso(isoPath, {{QStringLiteral("BOOT.ELF"), testBootCode()},
                             {QStringLiteral("SYSTEM.CNF"), "BOOT = cdrom0:\\BOOT.ELF;1\n"}});
}

bool makeModifiedIso(const QString& isoPath)
{
    // The added bytes change the SHA-256 while the file name and SYSTEM.CNF stay as on the
    // supported disc.
    return makeIso(isoPath, {{QStringLiteral("BOOT.ELF"), testBootCode() + "patched"},
                             {QStringLiteral("SYSTEM.CNF"), "BOOT = cdrom0:\\BOOT.ELF;1\n"}});
}

}  // namespace vrek::test
