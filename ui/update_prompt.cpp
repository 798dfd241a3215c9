#include "ui/update_prompt.h"

#include "app/launcher_app.h"
#include "library/launcher_data.h"
#include "update/self_updater.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace vrek::launcher {

namespace {

const int kQuitDelayMs = 400;
const qlonglong kMiB = 1048576;

QString offerLine(const QString& tag)
{
    return QCoreApplication::translate("UpdatePrompt", "A new version (%1) is out. Getting it\u2026").arg(tag);
}

// Whole mebibytes from 10 MB up; below, one decimal, so that a small release moves
// ("0.5 of 1.0 MB" rather than "0 of 1 MB"). Rounded down, like the bar.
QString mebibytes(qlonglong bytes)
{
    if (bytes >= 10 * kMiB)
        return QString::number(bytes / kMiB);
    const qlonglong tenths = bytes * 10 / kMiB;
    // The decimal sign of the language in use ("0,5" in German).
    return QStringLiteral("%1%2%3").arg(tenths / 10).arg(QLocale().decimalPoint()).arg(tenths % 10);
}

QProgressDialog* makeDialog(QWidget* window, const QString& tag)
{
    auto* dialog = new QProgressDialog(window);
    dialog->setWindowTitle(QCoreApplication::translate("UpdatePrompt", "Updating"));
    dialog->setLabelText(offerLine(tag));
    dialog->setCancelButtonText(QCoreApplication::translate("UpdatePrompt", "Not now"));
    dialog->setRange(0, 0);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumWidth(440);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void showDownload(SelfUpdater* updater, QWidget* window, const QString& tag, std::function<void()> continuation,
                  std::function<void()> quit)
{
    QPointer<QProgressDialog> dialog = makeDialog(window, tag);
    // Of "Not now", a failure and a hand-over only the first acts.
    auto done = std::make_shared<bool>(false);

    QObject::connect(updater, &SelfUpdater::progress, dialog,
                     [dialog, tag](qlonglong got, qlonglong total, const QString& phase) {
                         const UpdateProgressView view = updateProgressView(got, total, phase, tag);
                         dialog->setRange(0, view.maximum);
                         if (view.maximum > 0)
                             dialog->setValue(view.value);
                         dialog->setLabelText(view.label);
                     });
    QObject::connect(dialog, &QProgressDialog::canceled, updater, [=] {
        if (*done)
            return;
        *done = true;
        updater->cancel();
        dialog->deleteLater();
        updater->deleteLater();
        continuation();
    });
    QObject::connect(updater, &SelfUpdater::failed, updater, [=](const QString& text) {
        if (*done)
            return;
        *done = true;
        // Deferred deletion waits out the box's own event loop, so the dialog goes now.
        if (dialog) {
            dialog->hide();
            dialog->deleteLater();
        }
        updater->deleteLater();
        QMessageBox::information(window, QCoreApplication::translate("UpdatePrompt", "Update"), text, QMessageBox::Ok);
        continuation();
    });
    QObject::connect(updater, &SelfUpdater::restartRequired, updater, [=] {
        *done = true;
        // The window is about to go: the player is told why, and cannot press "Not now".
        if (dialog) {
            dialog->setCancelButton(nullptr);
            dialog->setRange(0, 0);
            dialog->setLabelText(QCoreApplication::translate("UpdatePrompt", "Restarting to finish the update\u2026"));
        }
        QTimer::singleShot(kQuitDelayMs, QCoreApplication::instance(), quit);
    });

    dialog->show();
    updater->startDownload();
}

// The offer once the player is not busy: at once, or when the game or the preparation
// started before the answer came is over. The start-up goes on meanwhile.
void offerWhenQuiet(SelfUpdater* updater, const PlayerActivity& activity, std::function<void()> offer,
                    const std::function<void()>& continuation)
{
    if (!activity.isBusy || !activity.isBusy()) {
        offer();
        return;
    }
    continuation();
    if (!activity.watch)
        return;  // nothing tells when the player is done: the next start offers it again
    auto offered = std::make_shared<bool>(false);
    const std::function<bool()> isBusy = activity.isBusy;
    activity.watch(updater, [updater, offered, isBusy, offer] {
        // Queued: the change is reported before every part of the model has caught up.
        QTimer::singleShot(0, updater, [offered, isBusy, offer] {
            if (*offered || isBusy())
                return;
            *offered = true;
            offer();
        });
    });
}

}  // namespace

UpdateProgressView updateProgressView(qlonglong done, qlonglong total, const QString& phase, const QString& tag)
{
    UpdateProgressView view;
    view.label = offerLine(tag) + QLatin1Char('\n') + phase;
    if (total < 1 || done < 0)
        return view;
    view.maximum = 1000;
    view.value = static_cast<int>(done * 1000 / total);
    view.label += QLatin1Char('\n') +
                  QCoreApplication::translate("UpdatePrompt", "%1 of %2 MB").arg(mebibytes(done), mebibytes(total));
    return view;
}

void runUpdatePrompt(SelfUpdater* updater, QWidget* window, bool enabled, std::function<void()> continuation,
                     std::function<void()> quit, PlayerActivity activity)
{
    if (!quit)
        quit = [] { QCoreApplication::quit(); };
    // A deferred offer lets the start-up go on; a later "Not now" must not run it again.
    auto ran = std::make_shared<bool>(false);
    std::function<void()> once = [ran, continuation = std::move(continuation)] {
        if (*ran)
            return;
        *ran = true;
        continuation();
    };
    if (!enabled || !updater->mayCheck()) {
        delete updater;
        once();
        return;
    }
    QObject::connect(updater, &SelfUpdater::noUpdate, updater, [updater, once] {
        updater->deleteLater();
        once();
    });
    QObject::connect(updater, &SelfUpdater::updateAvailable, updater,
                     [updater, window, once, quit, activity](const QString& tag) {
                         offerWhenQuiet(
                             updater, activity, [=] { showDownload(updater, window, tag, once, quit); }, once);
                     });
    updater->check();
}

SelfUpdater* makeStartupUpdater(LauncherApp& app, QWidget* window, const QString& logPath, const QString& namedRelease)
{
    auto* updater = new SelfUpdater(app.description(), LauncherApp::launcherVersion(), app.targetName(),
                                    app.data().folder() + QStringLiteral("/update"), logPath, window);
    updater->setApiBaseUrl(app.prepareOptions().apiBaseUrl);
    updater->setNamedRelease(namedRelease);
    return updater;
}

void startUpdatePrompt(LauncherApp& app, QWidget* window, bool enabled, const QString& namedRelease,
                       std::function<void()> continuation)
{
    const QString logPath = app.finishInterruptedUpdate();
    runUpdatePrompt(makeStartupUpdater(app, window, logPath, namedRelease), window, enabled, std::move(continuation),
                    {}, app.playerActivity());
}

}  // namespace vrek::launcher
