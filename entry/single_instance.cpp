#include "entry/single_instance.h"

#include "prepare/folder_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#if !defined(_WIN32)
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace vrek::launcher {

namespace {

const int kConnectMs = 2000;
const int kLockWaitMs = 5000;
// A disc image path and a little framing; anything longer is not from a launcher.
const qint64 kMessageLimit = 64 * 1024;

// Two starts at once must not both find no launcher and both listen. The system drops the
// lock with its holder, and nothing is written into the file: a start pays no sync to disk
// before its first paint (a lock file that records its owner costs one).
bool lockStart(vrek::prepare::FolderLock& lock, const QString& path, QString& problem)
{
    QElapsedTimer waited;
    waited.start();
    std::string detail;
    for (;;) {
        const auto outcome = lock.acquireFile(QFile::encodeName(path).toStdString(), detail);
        if (outcome == vrek::prepare::FolderLock::Outcome::Held)
            return true;
        if (outcome != vrek::prepare::FolderLock::Outcome::Busy || waited.elapsed() >= kLockWaitMs) {
            problem = outcome == vrek::prepare::FolderLock::Outcome::Busy
                          ? QStringLiteral("cannot take %1: another start holds it").arg(path)
                          : QStringLiteral("cannot take %1: %2").arg(path, QString::fromStdString(detail));
            return false;
        }
        QThread::msleep(10);
    }
}

// The socket's name: short and fixed for one data folder, whatever that folder's length.
QString socketName(const QString& dataFolder)
{
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(dataFolder), QCryptographicHash::Sha256);
    return QStringLiteral("korvane-launcher-") + QString::fromLatin1(digest.toHex().left(24));
}

#if !defined(_WIN32)
// A socket path must fit sockaddr_un, terminator included.
bool fitsSocketAddress(const QString& path) { return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un{}.sun_path)); }

// The per-user folder in the shared temporary folder, made 0700; one that another user
// made first, or a link, is not used.
QString privateTempFolder(QString& problem)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/korvane-launcher-") + QString::number(getuid());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        problem = QStringLiteral("cannot create %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0) {
        problem = QStringLiteral("cannot use %1: not a private folder of this user").arg(folder);
        return {};
    }
    return folder;
}
#endif

// XDG_RUNTIME_DIR when it is there and the path fits, else the per-user temporary folder.
QString chooseSocketPath(const QString& dataFolder, QString& problem)
{
#if defined(_WIN32)
    // A bare name is a named pipe of this session.
    return socketName(dataFolder);
#else
    const QString name = socketName(dataFolder);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString path = QDir::cleanPath(runtime) + QLatin1Char('/') + name;
        if (fitsSocketAddress(path))
            return path;
    }
    const QString folder = privateTempFolder(problem);
    if (folder.isEmpty())
        return {};
    const QString path = folder + QLatin1Char('/') + name;
    if (!fitsSocketAddress(path)) {
        problem = QStringLiteral("no socket path fits under %1").arg(folder);
        return {};
    }
    return path;
#endif
}

QString isoFromMessage(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object().value(QStringLiteral("iso")).toString();
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder), m_socketPath(chooseSocketPath(dataFolder, m_problem))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverOrListen(const QString& isoPath)
{
    if (m_socketPath.isEmpty())
        return false;  // m_problem says why
    QDir().mkpath(m_dataFolder);
    vrek::prepare::FolderLock lock;
    const bool locked = lockStart(lock, m_dataFolder + QStringLiteral("/launcher.start.lock"), m_problem);
    const Answer answer = handOver(isoPath);
    if (answer != Answer::NoneRunning) {
        m_problem.clear();
        return true;  // taken, or a launcher that is there but busy: no second window either way
    }
    if (!locked)
        return false;
    // Nothing answered: what is there is the socket of a launcher that was killed.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_problem = QStringLiteral("cannot listen on %1: %2").arg(m_socketPath, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return false;
}

SingleInstance::Answer SingleInstance::handOver(const QString& isoPath) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectMs))
        return socket.error() == QLocalSocket::SocketTimeoutError ? Answer::NoAnswer : Answer::NoneRunning;
    const QByteArray message =
        QJsonDocument(QJsonObject{{QStringLiteral("iso"), isoPath}}).toJson(QJsonDocument::Compact) + '\n';
    socket.write(message);
    // The running launcher answers once it has taken the message.
    if (socket.waitForBytesWritten(kConnectMs) && socket.waitForReadyRead(kConnectMs) &&
        socket.readAll().startsWith("ok"))
        return Answer::HandedOver;
    return Answer::NoAnswer;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* connection = m_server->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        QPointer<QLocalSocket> guarded(connection);
        connect(connection, &QLocalSocket::readyRead, this, [this, guarded] {
            if (!guarded)
                return;
            if (!guarded->canReadLine()) {
                if (guarded->bytesAvailable() > kMessageLimit)
                    guarded->abort();
                return;
            }
            const QString iso = isoFromMessage(guarded->readLine(kMessageLimit));
            guarded->write("ok\n");
            guarded->flush();
            guarded->disconnectFromServer();
            Q_EMIT activated(iso);
        });
    }
}

}  // namespace vrek::launcher
