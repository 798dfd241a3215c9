#pragma once

#include "disc/disc_identity.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

namespace vrek::launcher {

class GameDescription;

// How far a look for disc images goes: folders below each place, entries read, images
// judged, and time.
struct DiscScanLimits {
    int depth = 3;
    int entries = 20000;
    int images = 60;
    int milliseconds = 3000;
};

// The usual places for disc images under `home`: its Games, Downloads and Desktop folders,
// removable media under /media and /run/media, then `discFolders` (those of the discs
// already in the library). Duplicates are left out; places that do not exist are kept
// (the look skips them).
QStringList usualDiscPlaces(const QString& home, const QStringList& discFolders);

// The files under `places` whose names end in one of `extensions` (letter case ignored),
// nearest first. Hidden folders are skipped, and a link is followed only when it stays in the
// place it was found in, so a link pointing out of a place is never read. Stops at the
// limits or when `cancel` is set.
QStringList findDiscImages(const QStringList& places, const QStringList& extensions, const DiscScanLimits& limits,
                           const std::atomic<bool>* cancel = nullptr);

// Looks for disc images on a thread of its own and judges each one there, reporting them on
// the GUI thread as they are judged. Destroying it stops the look and waits for its thread.
class DiscScanner : public QObject {
    Q_OBJECT

public:
    // The description must outlive the scanner (the model owns it for the whole run).
    explicit DiscScanner(const GameDescription& description, QObject* parent = nullptr);
    ~DiscScanner() override;

    // Starts a look unless one is running; false when one is.
    bool start(const QStringList& places, const DiscScanLimits& limits = DiscScanLimits());
    bool isRunning() const { return m_thread != nullptr; }

Q_SIGNALS:
    void found(const vrek::launcher::DiscIdentity& disc);
    void finished();

private:
    void stop();

    const GameDescription& m_description;
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

}  // namespace vrek::launcher
