#include "tests/support/sample_discs.h"

#include <QFile>
#include <QProcess>

namespace vrek::test {

bool makeSampleDiscs(const QString& folder, QString* output)
{
    QProcess maker;
    maker.setProcessChannelMode(QProcess::MergedChannels);
    maker.start(QStringLiteral(VREK_SOURCE_DIR "/sample/discs/make-discs"), {folder});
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
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 0).trimmed();
}

}  // namespace vrek::test
