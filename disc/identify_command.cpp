#include "disc/identify_command.h"

#include "disc/disc_identity.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace vrek::launcher {

namespace {

// Scripts read exactly seven lines, so a line break inside a value (a file name may hold
// one) must not start a line of its own.
QString oneLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

}  // namespace

int runIdentifyCommand(const GameDescription& description, const QString& imagePath)
{
    const DiscIdentity identity = identifyDiscImage(description, imagePath);
    const QString lines[] = {
        QStringLiteral("status=") + verdictName(identity.verdict),
        QStringLiteral("file=") + identity.file,
        QStringLiteral("region=") + identity.region,
        QStringLiteral("id=") + identity.id,
        QStringLiteral("sha256=") + identity.sha256,
        QStringLiteral("volume=") + identity.volume,
        QStringLiteral("reason=") + identity.reason,
    };
    QByteArray out;
    for (const QString& line : lines)
        out += oneLine(line).toUtf8() + '\n';
#if defined(_WIN32)
    // Text mode would turn every "\n" into "\r\n"; scripts read bare "\n" line ends.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // A script that reads a full disk or a closed pipe must not take silence for an answer.
    const bool written = std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout) == std::size_t(out.size()) &&
                         std::fflush(stdout) == 0;
    if (!written) {
        const QString sentence = QCoreApplication::translate("IdentifyCommand", "cannot write the identify result: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        std::fprintf(stderr, "%s\n", sentence.toUtf8().constData());
        std::fflush(stderr);
        return 2;
    }
    return identity.verdict == DiscVerdict::Supported ? 0 : 1;
}

}  // namespace vrek::launcher
