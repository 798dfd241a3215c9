#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vrek::launcher {

// One window launcher per data folder. The first start listens on a local socket in the
// data folder; a later window start hands its disc image to it and exits, so that two
// windows never edit one launcher.json and one game folder at once. Only this user may
// connect, and a socket left by a killed launcher is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a running launcher took the disc image (absolute, may be empty): this start
    // then ends. False when none runs; this start then listens. A socket that cannot be
    // made (a path too long for one) leaves this start on its own.
    bool handOverOrListen(const QString& isoPath);

    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // Another start asked for the window, with its disc image when it named one.
    void activated(const QString& isoPath);

private:
    enum class Answer { HandedOver, NoneRunning, NoAnswer };
    Answer handOver(const QString& isoPath) const;
    void onConnection();

    QString m_dataFolder;
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

}  // namespace vrek::launcher
