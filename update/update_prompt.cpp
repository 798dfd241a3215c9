/*
 * Runs the update check before the launcher goes on, and shows a progress dialog once a newer
 * release is found. Control passes through callbacks: the continuation runs when there is no
 * update, on a cancel or on a failure, while a hand-over leads to quit instead. The handlers are
 * connected before check() or startDownload() is called, so no early signal is missed. The updater
 * is disposed of here on the paths that continue.
 */
#include "update/update_prompt.h"

#include "update/self_updater.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace vrek::launcher {

namespace {

const int kQuitDelayMs = 400;

QProgressDialog* makeDialog(QWidget* window, const QString& tag)
{
    auto* dialog = new QProgressDialog(window);
    dialog->setWindowTitle(QStringLiteral("Updating"));
    dialog->setLabelText(QStringLiteral("A new version (%1) is out. Getting it\u2026").arg(tag));
    dialog->setCancelButtonText(QStringLiteral("Not now"));
    // An empty range shows a busy bar until a progress signal brings a usable total.
    dialog->setRange(0, 0);
    dialog->setMinimumDuration(0);
    // Reaching the maximum must not close or reset the dialog, since a later phase may still
    // report through it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumWidth(440);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void showDownload(SelfUpdater* updater, QWidget* window, const QString& tag, std::function<void()> continuation,
                  std::function<void()> quit)
{
    // The window owns the dialog and may destroy it first; the guarded pointer then turns null,
    // which the failure handler tests.
    QPointer<QProgressDialog> dialog = makeDialog(window, tag);
    // Of "Not now", a failure and a hand-over only the first acts.
    auto done = std::make_shared<bool>(false);

    QObject::connect(updater, &SelfUpdater::progress, dialog,
                     [dialog, tag](qlonglong got, qlonglong total, const QString& phase) {
                         const UpdateProgressView view = updateProgressView(got, total, phase, tag);
                         // The range goes first because QProgressDialog works with values inside
                         // its current range.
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
        // This call blocks in a nested event loop, so the flag is already set and the continuation
        // waits until the user closes the box.
        QMessageBox::information(window, QStringLiteral("Update"), text, QMessageBox::Ok);
        continuation();
    });
    QObject::connect(updater, &SelfUpdater::restartRequired, updater, [=] {
        *done = true;
        // The application is the timer's context, so the quit does not depend on the updater or
        // the dialog still existing.
        QTimer::singleShot(kQuitDelayMs, QCoreApplication::instance(), quit);
    });

    dialog->show();
    updater->startDownload();
}

}  // namespace

UpdateProgressView updateProgressView(qlonglong done, qlonglong total, const QString& phase, const QString& tag)
{
    UpdateProgressView view;
    // Without a usable total there is no fraction to show, and a zero total would divide by zero
    // below; only the label is filled in.
    if (total < 1 || done < 0) {
        view.label = QStringLiteral("%1 (%2)").arg(phase, tag);
        return view;
    }
    view.maximum = 1000;
    // Multiplying before dividing keeps the fraction: 5242880 of 10485760 bytes gives 500 of 1000,
    // and the label reads "5 of 10 MB".
    view.value = static_cast<int>(done * 1000 / total);
    view.label = QStringLiteral("%1 (%2)\n%3 of %4 MB")
                     .arg(phase, tag, QString::number(done / 1048576), QString::number(total / 1048576));
    return view;
}

void runUpdatePrompt(SelfUpdater* updater, QWidget* window, bool enabled, std::function<void()> continuation,
                     std::function<void()> quit)
{
    if (!quit)
        quit = [] { QCoreApplication::quit(); };
    if (!enabled || !updater->mayCheck()) {
        // Nothing has been started or connected yet, so a direct delete works here; the signal
        // handlers use deleteLater because the updater is still emitting when they run.
        delete updater;
        continuation();
        return;
    }
    QObject::connect(updater, &SelfUpdater::noUpdate, updater, [updater, continuation] {
        updater->deleteLater();
        continuation();
    });
    QObject::connect(updater, &SelfUpdater::updateAvailable, updater,
                     [updater, window, continuation, quit](const QString& tag) {
                         showDownload(updater, window, tag, continuation, quit);
                     });
    updater->check();
}

void startUpdatePrompt(const GameDescription& description, const QString& version, const QString& platform,
                       const QString& dataFolder, const QString& logPath, QWidget* window, bool enabled,
                       std::function<void()> continuation)
{
    // The window is the updater's parent, so closing it down also frees an updater that is still
    // at work.
    auto* updater = new SelfUpdater(description, version, platform, dataFolder + QStringLiteral("/update"),
                                    logPath, window);
    runUpdatePrompt(updater, window, enabled, std::move(continuation));
}

}  // namespace vrek::launcher
