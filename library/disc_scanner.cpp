/*
 * Finds disc images on disk and judges them away from the GUI thread. findDiscImages() is a plain
 * bounded walk that can be cancelled; DiscScanner runs it on a worker thread, folds BIN files into
 * their cue sheets, and identifies the discs one by one. Results travel back as queued calls to
 * the scanner object. The worker uses the scanner and its description through pointers, so the
 * destructor has to wait for it.
 */
#include "library/disc_scanner.h"

#include "library/disc_files.h"

#include "description/game_description.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThread>

namespace vrek::launcher {

namespace {

bool isInside(const QString& path, const QString& folder)
{
    // The slash is added so that "/media/usb2" does not pass as inside "/media/usb"; the root
    // folder already ends in one.
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

bool hasExtension(const QString& name, const QStringList& extensions)
{
    for (const QString& extension : extensions) {
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

QStringList usualDiscPlaces(const QString& home, const QStringList& discFolders)
{
    QStringList places;
    const auto add = [&places](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        if (!path.isEmpty() && !places.contains(clean))
            places.append(clean);
    };
    // Without a home these would become "/Games" and the like at the file system's root.
    if (!home.isEmpty()) {
        for (const char* name : {"Games", "Downloads", "Desktop"})
            add(home + QLatin1Char('/') + QLatin1String(name));
    }
    add(QStringLiteral("/media"));
    add(QStringLiteral("/run/media"));
    for (const QString& folder : discFolders)
        add(folder);
    return places;
}

// All places share the counters, the clock and the seen set. A place reached through another
// spelling, or already walked as part of an earlier place, is therefore not walked twice.
QStringList findDiscImages(const QStringList& places, const QStringList& extensions, const DiscScanLimits& limits,
                           const std::atomic<bool>* cancel)
{
    QStringList images;
    QSet<QString> seen;  // canonical paths of the files and folders already taken
    QElapsedTimer clock;
    clock.start();
    int entries = 0;
    const auto stopped = [&] {
        return (cancel != nullptr && cancel->load()) || clock.elapsed() >= limits.milliseconds ||
               entries >= limits.entries || images.size() >= limits.images;
    };
    for (const QString& place : places) {
        const QString root = QFileInfo(place).canonicalFilePath();
        if (root.isEmpty() || !QFileInfo(root).isDir() || seen.contains(root))
            continue;
        seen.insert(root);
        // Breadth first, so that the nearest images come first when a limit cuts the look short.
        QList<QPair<QString, int>> queue{{place, 0}};
        for (int next = 0; next < queue.size() && !stopped(); ++next) {
            // Copied out of the queue, because the append below may move its elements.
            const auto [folder, depth] = queue.at(next);
            const QFileInfoList list =
                QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
            for (const QFileInfo& entry : list) {
                // Limits are tested at each entry too, so one huge folder cannot overrun them by
                // much.
                if (++entries >= limits.entries || stopped())
                    break;
                const QString canonical = entry.canonicalFilePath();
                // A link that points out of the place (or nowhere) is not followed.
                if (canonical.isEmpty() || !isInside(canonical, root) || seen.contains(canonical))
                    continue;
                if (entry.isDir()) {
                    // Places are depth 0: with a limit of 3, folders three levels down are still
                    // listed but theirs are not entered.
                    if (depth < limits.depth && !entry.fileName().startsWith(QLatin1Char('.'))) {
                        seen.insert(canonical);
                        queue.append({entry.absoluteFilePath(), depth + 1});
                    }
                } else if (entry.isFile() && hasExtension(entry.fileName(), extensions)) {
                    seen.insert(canonical);
                    images.append(QDir::cleanPath(entry.absoluteFilePath()));
                }
            }
        }
    }
    return images;
}

DiscScanner::DiscScanner(const GameDescription& description, QObject* parent)
    : QObject(parent), m_description(description)
{
}

DiscScanner::~DiscScanner() { stop(); }

bool DiscScanner::start(const QStringList& places, const DiscScanLimits& limits)
{
    if (m_thread != nullptr)
        return false;
    // Each look gets its own flag, and the worker shares ownership of it.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const QStringList extensions = discImageExtensions(m_description.extensions);
    const GameDescription* description = &m_description;
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    m_thread = QThread::create([this, description, cancel, places, extensions, limits] {
        QStringList images;
        // A sheet's BIN files are that disc, not discs of their own.
        for (const QString& file : findDiscImages(places, extensions, limits, cancel.get())) {
            const QString disc = discImageFor(file);
            if (!images.contains(disc))
                images.append(disc);
        }
        for (const QString& path : images) {
            // Tested between discs only: a disc being judged is finished before the thread ends.
            if (cancel->load())
                return;
            DiscIdentity identity = identifyDiscImage(*description, path);
            identity.path = path;
            // Queued to this object: dropped with it if it is gone before the call runs.
            QMetaObject::invokeMethod(
                this, [this, identity] { Q_EMIT found(identity); }, Qt::QueuedConnection);
        }
    });
    // This runs on the scanner's thread, after the found() calls queued earlier. A null m_thread
    // means stop() has taken the thread over and deletes it itself. The pointer is cleared before
    // finished() goes out, so a receiver may call start() at once.
    connect(m_thread, &QThread::finished, this, [this] {
        if (m_thread == nullptr)
            return;
        m_thread->deleteLater();
        m_thread = nullptr;
        Q_EMIT finished();
    });
    m_thread->start(QThread::LowPriority);
    return true;
}

void DiscScanner::stop()
{
    if (m_thread == nullptr)
        return;
    // The flag must be set before wait(), or the wait would last for the whole look.
    m_cancel->store(true);
    QThread* thread = m_thread;
    m_thread = nullptr;
    thread->wait();
    delete thread;
}

}  // namespace vrek::launcher
