// The one-launcher guard against the launchers it meets: one that answers, one that takes
// the connection and never answers, and a start lock held by another start. The start under
// test runs on a thread of its own, so that this thread can play the other launcher and a
// start that blocks for good fails the test in seconds instead of hanging it.
#include "entry/single_instance.h"
#include "prepare/folder_lock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace vrek::launcher;

namespace {

// handOverOrListen on its own thread: what it answered, whether it then listened, and how
// long it took. The state is shared, as a start that never ends outlives the test.
class Start {
public:
    struct State {
        std::atomic<bool> done{false};
        bool handedOver = false;
        bool listened = false;
        QString problem;
        qint64 elapsedMs = 0;
    };

    Start(const QString& dataFolder, const QString& iso) : m_state(std::make_shared<State>())
    {
        m_thread = std::thread([state = m_state, dataFolder, iso] {
            QElapsedTimer clock;
            clock.start();
            SingleInstance start(dataFolder);
            state->handedOver = start.handOverOrListen(iso);
            state->elapsedMs = clock.elapsed();
            state->listened = QFileInfo::exists(start.socketPath());
            state->problem = start.problem();
            state->done = true;
        });
    }
    ~Start()
    {
        if (m_state->done)
            m_thread.join();
        else
            m_thread.detach();
    }

    const State& operator*() const { return *m_state; }
    const State* operator->() const { return m_state.get(); }

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// Plays the other launcher (this thread's events) until the start ends, at most ms.
bool ended(const Start& start, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!start->done && clock.elapsed() < ms)
        QTest::qWait(10);
    return start->done;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sockets go to a runtime folder of the test's own.
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void aLauncherThatAnswersTakesTheDiscAtOnce();
    void aLauncherThatNeverAnswersDoesNotHoldTheStart();
    void aStartWithoutTheStartLockDoesNotListen();

private:
    QTemporaryDir m_runtime;
};

void SingleInstanceTest::aLauncherThatAnswersTakesTheDiscAtOnce()
{
    QTemporaryDir data;
    SingleInstance running(data.path());
    QVERIFY(!running.handOverOrListen(QString()));
    QSignalSpy activated(&running, &SingleInstance::activated);

    const Start start(data.path(), QStringLiteral("/games/d.iso"));
    QVERIFY2(ended(start, 10000), "the start still waits after 10 s");
    QVERIFY(start->handedOver);
    QVERIFY2(start->elapsedMs < 1000, qPrintable(QString::number(start->elapsedMs) + " ms"));
    QTRY_COMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toString(), QStringLiteral("/games/d.iso"));
}

// Something on the socket accepts and then says nothing (a launcher stuck in a dialog, a
// stranger's program): the start gives up within its bounds and opens no second window.
void SingleInstanceTest::aLauncherThatNeverAnswersDoesNotHoldTheStart()
{
    QTemporaryDir data;
    QLocalServer silent;
    QVERIFY(silent.listen(SingleInstance(data.path()).socketPath()));
    QList<QLocalSocket*> accepted;
    connect(&silent, &QLocalServer::newConnection, this, [&] { accepted.append(silent.nextPendingConnection()); });

    const Start start(data.path(), QStringLiteral("/games/d.iso"));
    QVERIFY2(ended(start, 10000), "the start still waits after 10 s");
    QCOMPARE(accepted.size(), 1);
    QVERIFY(start->handedOver);
}

// Another start holds the start lock past the wait: this one must not take over the socket
// path, or two starts could both end up listening.
void SingleInstanceTest::aStartWithoutTheStartLockDoesNotListen()
{
    QTemporaryDir data;
    vrek::prepare::FolderLock other;
    std::string detail;
    QCOMPARE(other.acquireFile(data.filePath("launcher.start.lock").toStdString(), detail),
             vrek::prepare::FolderLock::Outcome::Held);

    const Start start(data.path(), QString());
    QVERIFY2(ended(start, 10000), "the start still waits after 10 s");
    QVERIFY(!start->handedOver);
    QVERIFY(!start->listened);
    QVERIFY2(start->problem.startsWith("cannot take " + data.filePath("launcher.start.lock")),
             qPrintable(start->problem));
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
