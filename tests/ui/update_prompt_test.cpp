// The start-up update prompt over a real updater and the fake release API: when the
// continuation runs, the dialog and its "Not now", the failure box and the quit.
#include "ui/update_prompt.h"
#include "tests/support/update_world.h"
#include "tests/ui/ui_fixture.h"
#include "update/self_updater.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Runs the start-up update prompt over real SelfUpdater objects and checks when the start-up
// continuation fires, which dialog or box is on screen and that the updater is gone afterwards.
// The network cases set up an UpdateWorld, start its server, publish a listing through serveUpdate
// and give the prompt an updater owned by the window. The server is started before serveUpdate
// because the asset URLs carry its port. Counters in the callbacks tell a call that came once from
// one that came early, twice or not at all.
const char* const kIncomplete =
    "The downloaded update was not complete. The launcher carries on with this version; it tries again next time.";

// Serves v2.0 (content, digest good or not) before the running v1.0.
void serveUpdate(UpdateWorld& world, const QByteArray& content, bool digestMatches = true)
{
    const QString name = world.assetName("v2.0");
    world.serveAsset(name, content);
    // 64 zeros have the length of a SHA-256 in hex, so a bad digest is wrong in its value only,
    // not in its form.
    world.serveAsset(name + ".sha256", digestMatches ? sha256Hex(content) : QByteArray(64, '0'));
    world.writeListing({world.release("v2.0", {name, name + ".sha256"}), world.release("v1.0", {})});
}

// Moves ownership from the smart pointer to the window's object tree: the window deletes the
// updater unless the prompt does so first. Callers keep a QPointer, which turns null on deletion.
SelfUpdater* updaterFor(const UpdateWorld& world, QWidget* window, qint64 pid = 0)
{
    SelfUpdater* updater = world.makeUpdater(pid).release();
    updater->setParent(window);
    return updater;
}

// Goes through the top-level widgets, since a message box is a window of its own even when it has
// a parent. Gives the first visible one, or null.
QMessageBox* visibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

}  // namespace

class UpdatePromptTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void skipsAtOnce_data();
    void skipsAtOnce();
    void unreachableListingContinuesWithoutDialog();
    void notNowCancelsAndContinuesOnce();
    void failureShowsTheBoxThenContinues();
    void handOverQuitsAfterADelay();
    void theNamedReleaseReachesTheUpdater();
};

// Each row breaks one condition and keeps the other good, so either one alone must be enough to
// skip the check.
void UpdatePromptTest::skipsAtOnce_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("insideRelease");
    // Turned off at start: --no-update, or VREK_LAUNCHER_NO_UPDATE (read at the entry).
    QTest::newRow("turned off") << false << true;
    QTest::newRow("outside a release layout") << true << false;
}

void UpdatePromptTest::skipsAtOnce()
{
    QFETCH(bool, enabled);
    QFETCH(bool, insideRelease);
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    // The server notes its requests in this file, so a file that does not exist afterwards shows
    // that none came in.
    const QString requests = world.root + "/requests.log";
    QVERIFY2(world.startServer({"--log", requests}, &error), qPrintable(error));
    serveUpdate(world, world.makeZip("new"));

    QWidget window;
    QPointer<SelfUpdater> updater = updaterFor(world, &window);
    if (!insideRelease)
        updater->setLauncher(world.root + "/elsewhere/launcher", 0);
    int continued = 0;
    runUpdatePrompt(updater, &window, enabled, [&] { ++continued; });
    QCOMPARE(continued, 1);  // before any event loop runs
    // No event loop has run yet, so a deferred deletion would still leave this pointer set: the
    // updater has to be deleted within the call.
    QVERIFY(updater.isNull());
    QTest::qWait(100);
    QCOMPARE(continued, 1);
    QVERIFY(!QFileInfo::exists(requests));  // the network was never asked
    QVERIFY(!QFileInfo::exists(world.logPath()));
}

void UpdatePromptTest::unreachableListingContinuesWithoutDialog()
{
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QVERIFY2(world.startServer({"--fail-first", "9", "--fail-status", "502"}, &error), qPrintable(error));
    serveUpdate(world, world.makeZip("new"));

    QWidget window;
    QPointer<SelfUpdater> updater = updaterFor(world, &window);
    int continued = 0;
    runUpdatePrompt(updater, &window, true, [&] { ++continued; });
    // The answer needs the event loop, so the continuation cannot have run when the call returns.
    // This tells the case apart from the skipped check, which continues at once.
    QCOMPARE(continued, 0);
    QTRY_COMPARE_WITH_TIMEOUT(continued, 1, 10000);
    QVERIFY(window.findChild<QProgressDialog*>() == nullptr);
    QTRY_VERIFY(updater.isNull());
    QVERIFY(world.logText().contains("no answer ("));
}

void UpdatePromptTest::notNowCancelsAndContinuesOnce()
{
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QVERIFY2(world.startServer({"--rate", "200000"}, &error), qPrintable(error));
    // The throttled 2 MiB body keeps the download going while the dialog is looked at. It is no
    // archive, which does not matter because the run is cancelled before unpacking.
    serveUpdate(world, QByteArray(2 * 1024 * 1024, 'k'));

    QWidget window;
    window.show();
    QPointer<SelfUpdater> updater = updaterFor(world, &window);
    int continued = 0;
    runUpdatePrompt(updater, &window, true, [&] { ++continued; });

    QPointer<QProgressDialog> dialog;
    // The assignment sits inside the condition, so each poll searches again until the dialog
    // exists as a child of the window.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = window.findChild<QProgressDialog*>()) != nullptr, 10000);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Updating"));
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->minimumWidth(), 440);
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dialog->value() > 0, 10000);
    // The bar runs to 1000 and not to the byte count, 2097152 here.
    QCOMPARE(dialog->maximum(), 1000);
    // The offer's own line stays on top of the progress, which counts tenths below 10 MB.
    QVERIFY2(dialog->labelText().startsWith(QStringLiteral("A new version (v2.0) is out. Getting it\u2026\n"
                                                           "Downloading the new version\n")),
             qPrintable(dialog->labelText()));
    // 2097152 bytes are 2.0 MB only when counted in steps of 1024; in steps of 1000 they would
    // read 2.1.
    QVERIFY(dialog->labelText().endsWith(" of 2.0 MB"));
    QVERIFY(QFileInfo(world.updateFolder()).isDir());

    QAbstractButton* notNow = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Not now"))
            notNow = button;
    }
    QVERIFY(notNow != nullptr);
    notNow->click();
    // Both effects are checked without a wait: the click itself runs the continuation and removes
    // the download folder.
    QCOMPARE(continued, 1);
    QVERIFY(!QFileInfo::exists(world.updateFolder()));
    // This needs a live updater, so no event loop may turn between the click and this line; its
    // deletion is awaited only below.
    Q_EMIT updater->failed(QStringLiteral("a late failure"));  // ignored: "Not now" acted first
    QVERIFY(visibleMessageBox() == nullptr);
    QTRY_VERIFY(dialog.isNull() && updater.isNull());
    QCOMPARE(continued, 1);
    QVERIFY(world.logText().contains("cancelled by the player"));
}

void UpdatePromptTest::failureShowsTheBoxThenContinues()
{
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QVERIFY2(world.startServer({}, &error), qPrintable(error));
    serveUpdate(world, world.makeZip("new"), false);

    QWidget window;
    window.show();
    QPointer<SelfUpdater> updater = updaterFor(world, &window);
    int continued = 0;
    // Starts at -1, so the 0 expected later proves two things: the box was seen, and the
    // continuation had not run while it was open.
    int continuedWhileBoxOpen = -1;
    QString boxTitle;
    QString boxText;
    // The box runs its own event loop; a timer inside it reads and closes it.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QMessageBox* box = visibleMessageBox()) {
            boxTitle = box->windowTitle();
            boxText = box->text();
            continuedWhileBoxOpen = continued;
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(50);
    runUpdatePrompt(updater, &window, true, [&] { ++continued; });
    QTRY_COMPARE_WITH_TIMEOUT(continued, 1, 15000);
    QCOMPARE(continuedWhileBoxOpen, 0);
    QCOMPARE(boxTitle, QStringLiteral("Update"));
    QCOMPARE(boxText, QString::fromLatin1(kIncomplete));
    QTRY_VERIFY(updater.isNull() && window.findChild<QProgressDialog*>() == nullptr);
    QVERIFY(!QFileInfo::exists(world.updateFolder()));
}

void UpdatePromptTest::handOverQuitsAfterADelay()
{
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QVERIFY2(world.startServer({}, &error), qPrintable(error));
    serveUpdate(world, world.makeZip("new"));

    // Plays the old launcher. The hand-over script waits for this process to end, so the files
    // stay as they are until end() is called.
    StandInProcess oldLauncher;
    QVERIFY(oldLauncher.start());
    QWidget window;
    window.show();
    QPointer<SelfUpdater> updater = updaterFor(world, &window, oldLauncher.pid());
    QElapsedTimer sinceRestart;
    // Connected before the prompt connects its own slots. Qt calls slots in the order of
    // connection, so the clock is running before the prompt reacts to the signal.
    connect(updater, &SelfUpdater::restartRequired, this, [&] { sinceRestart.start(); });
    int continued = 0;
    qint64 quitAfter = -1;
    QString lastWords;
    // Starts as true, so a quit with no dialog on screen fails the check as well.
    bool mayCancel = true;
    runUpdatePrompt(
        updater, &window, true, [&] { ++continued; },
        [&] {
            quitAfter = sinceRestart.elapsed();
            // The window does not just vanish: the dialog says why, with no "Not now" left.
            if (auto* dialog = window.findChild<QProgressDialog*>()) {
                lastWords = dialog->labelText();
                mayCancel = !dialog->findChildren<QPushButton*>().isEmpty();
            }
        });
    QTRY_VERIFY_WITH_TIMEOUT(quitAfter >= 0, 15000);
    QCOMPARE(lastWords, QStringLiteral("Restarting to finish the update\u2026"));
    QVERIFY(!mayCancel);
    // The quit must come a visible moment after restartRequired: one made at once would give about
    // 0 ms and fail. The upper bound leaves room for a busy machine.
    QVERIFY2(quitAfter >= 390 && quitAfter < 5000, qPrintable(QString::number(quitAfter)));
    Q_EMIT updater->failed(QStringLiteral("a late failure"));  // the hand-over acted first
    QVERIFY(visibleMessageBox() == nullptr);
    QCOMPARE(continued, 0);

    oldLauncher.end();  // lets the script finish its work
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.releaseFolder + "/new-ran"), 15000);
    // The start-up must not go on even after the new release has run; a hand-over ends in the quit
    // callback only.
    QCOMPARE(continued, 0);
}

// --update-release, read at the entry, is the release the start-up's updater takes though
// older; without it the updater takes none of its own.
void UpdatePromptTest::theNamedReleaseReachesTheUpdater()
{
    UiFixture launcher;
    LauncherApp& app = launcher.load();
    QWidget window;
    const QString log = launcher.root() + "/update.log";
    QPointer<SelfUpdater> named = makeStartupUpdater(app, &window, log, QStringLiteral("win-test-6"));
    QCOMPARE(named->parent(), &window);
    QCOMPARE(named->namedRelease(), QStringLiteral("win-test-6"));
    QCOMPARE(named->logPath(), log);
    // An empty name is passed on as empty, so no release counts as named. The window owns this
    // second updater too.
    QCOMPARE(makeStartupUpdater(app, &window, log, QString())->namedRelease(), QString());
}

QTEST_MAIN(UpdatePromptTest)
#include "update_prompt_test.moc"
