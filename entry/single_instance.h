#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vrek::launcher {

// One window launcher per data folder. The first start listens on a local socket named
// after the data folder in the runtime folder (XDG_RUNTIME_DIR, else a private folder of
// this user in the temporary folder), so that its path fits whatever the data folder's
// length; a later window start hands its disc image to it and exits, so that two
// windows never edit one launcher.json and one game folder at once. Only this user may
// connect, and a socket left by a killed launcher is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a running launcher took the disc image (absolute, may be empty): this start
    // then ends. False when none runs; this start then listens. A socket that cannot be
    // made, or a start lock that cannot be taken, leaves this start on its own, and
    // problem() then says why (launcher.json's saves stay locked and merged regardless).
    bool handOverOrListen(const QString& isoPath);

    QString socketPath() const { return m_socketPath; }
    // Empty while the guard works; else a short detail ("cannot listen on %1: ...").
    QString problem() const { return m_problem; }

Q_SIGNALS:
    // Another start asked for the window, with its disc image when it named one.
    void activated(const QString& isoPath);

private:
    enum class Answer { HandedOver, NoneRunning, NoAnswer };
    Answer handOver(const QString& isoPath) const;
    void onConnection();

    QString m_dataFolder;
    QString m_problem;  // before m_socketPath: choosing the path fills it
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

}  // namespace vrek::launcher
