#include "entry/single_instance.h"

#include "prepare/folder_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

namespace vrek::launcher {

namespace {

const int kConnectMs = 2000;
const int kLockWaitMs = 5000;
// A disc image path and a little framing; anything longer is not from a launcher.
const qint64 kMessageLimit = 64 * 1024;

// Two starts at once must not both find no launcher and both listen. The system drops the
// lock with its holder, and nothing is written into the file: a start pays no sync to disk
// before its first paint (a lock file that records its owner costs one).
bool lockStart(vrek::prepare::FolderLock& lock, const QString& path)
{
    QElapsedTimer waited;
    waited.start();
    std::string detail;
    for (;;) {
        const auto outcome = lock.acquireFile(path.toStdString(), detail);
        if (outcome == vrek::prepare::FolderLock::Outcome::Held)
            return true;
        if (outcome != vrek::prepare::FolderLock::Outcome::Busy || waited.elapsed() >= kLockWaitMs)
            return false;
        QThread::msleep(10);
    }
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
    : QObject(parent), m_dataFolder(dataFolder), m_socketPath(dataFolder + QStringLiteral("/launcher.socket"))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverOrListen(const QString& isoPath)
{
    QDir().mkpath(m_dataFolder);
    vrek::prepare::FolderLock lock;
    const bool locked = lockStart(lock, m_dataFolder + QStringLiteral("/launcher.start.lock"));
    const Answer answer = handOver(isoPath);
    if (answer != Answer::NoneRunning)
        return true;  // taken, or a launcher that is there but busy: no second window either way
    if (!locked)
        return false;
    // Nothing answered: what is there is the socket of a launcher that was killed.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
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
