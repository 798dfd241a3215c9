#include "runners/bundled_prepare_runner.h"
#include "runners/eta_seconds.h"

#include "description/game_description.h"
#include "description/language.h"
#include "prepare/pipeline_types.h"
#include "prepare/prepare_pipeline.h"
#include "runners/pipeline_text.h"
#include "tests/support/committed_translation.h"
#include "tests/support/environment_scope.h"
#include "tests/support/files.h"
#include "tests/support/served_release.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using vrek::launcher::BundledPrepareRunner;
using vrek::launcher::GameDescription;
using vrek::launcher::PrepareJob;
using vrek::test::committedGerman;
using vrek::test::EnglishAfterwards;
using vrek::test::readFile;

// The in-process pipeline runner over the sample release served on 127.0.0.1.
class BundledRunnerTest : public QObject {
    Q_OBJECT

private:
    vrek::test::ServedRelease m_release;
    GameDescription m_description;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Without an index URL the runner falls back to the description's.
    PrepareJob job(const QString& indexUrl = {}) const
    {
        PrepareJob job;
        job.indexUrl = indexUrl;
        job.discImage = m_release.disc();
        job.gameFolder = m_dir->filePath(QStringLiteral("Games/Korvane"));
        job.target = QStringLiteral("linux-x86_64");
        job.binaryName = QStringLiteral("korvane");
        job.logPath = m_dir->filePath(QStringLiteral("Logs/prepare-1.log"));
        return job;
    }

    static QJsonObject report(const BundledPrepareRunner& runner)
    {
        return QJsonDocument::fromJson(runner.reportJson().toUtf8()).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_release.start(&error), qPrintable(error));
        QVERIFY(m_description.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"), &error));
    }

    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    // The pipeline's estimate crosses into the launcher as whole seconds; one no whole
    // number holds (a listed size of nearly 2^64 bytes over a crawling download) is unknown.
    void etaBecomesWholeSeconds_data()
    {
        QTest::addColumn<double>("eta");
        QTest::addColumn<qlonglong>("seconds");
        QTest::newRow("none") << -1.0 << qlonglong(-1);
        QTest::newRow("zero") << 0.0 << qlonglong(-1);
        QTest::newRow("rounded") << 59.5 << qlonglong(60);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qlonglong(-1);
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qlonglong(-1);
        QTest::newRow("past 2^63") << 1.8e19 << qlonglong(-1);
    }

    void etaBecomesWholeSeconds()
    {
        QFETCH(double, eta);
        QFETCH(qlonglong, seconds);
        QCOMPARE(vrek::launcher::wholeEtaSeconds(eta), seconds);
    }

    void refusesWithoutAnIndexOrForAnotherComputer()
    {
        GameDescription noIndex = m_description;
        noIndex.index_url.clear();
        BundledPrepareRunner runner(&noIndex);
        QString why;
        QVERIFY(!runner.start(job(), &why));
        QCOMPARE(why, QStringLiteral("This launcher does not know where to get the files your game "
                                     "needs. Download the complete release and open the launcher from it."));
        QVERIFY(!runner.isBusy());
        runner.waitUntilDone();  // no thread: returns at once
        QCOMPARE(report(runner).value("ok").toBool(), false);

        PrepareJob other = job(m_release.indexUrl());
        other.target = QStringLiteral("windows-x86_64");
        QVERIFY(!runner.start(other, &why));
        QCOMPARE(why, QStringLiteral("The game can only be made on the computer it is for. Open the "
                                     "launcher on that computer and it is made there."));
        QVERIFY(runner.canPrepare(QString()));
        noIndex.estimate.clear();
        QCOMPARE(runner.estimate(QString()), QStringLiteral("about 1 to 2 minutes"));
        QCOMPARE(BundledPrepareRunner(&m_description).estimate(QString()), m_description.estimate);
    }

    // The pipeline keeps its texts English; what the runner hands the launcher is in the
    // language in use, values put into the translated sentence.
    void handsOverThePipelinesTextsInTheLanguageInUse()
    {
        GameDescription local = m_description;
        local.index_url = m_dir->filePath(QStringLiteral("nowhere/releases.json"));
        EnglishAfterwards english;
        QVERIFY(vrek::launcher::installLanguage(QStringLiteral("de")));
        BundledPrepareRunner runner(&local);
        QSignalSpy progress(&runner, &BundledPrepareRunner::progress);
        QSignalSpy failed(&runner, &BundledPrepareRunner::failed);
        QVERIFY(runner.start(job()));
        QVERIFY(failed.wait(30000));
        runner.waitUntilDone();
        QCOMPARE(progress.first().at(2).toString(), committedGerman("Pipeline", "Getting the files your game needs"));
        QCOMPARE(failed.first().at(0).toString(), committedGerman("Pipeline", vrek::prepare::messages::kUnavailable));

        const char* const counted = "Preparing your game (%1 of %2)";
        QCOMPARE(vrek::launcher::pipelineText(vrek::prepare::PhaseText(counted, {"7", "120"})),
                 committedGerman("Pipeline", counted).arg(7).arg(120));
        // A value is put in as it is, never read as a placeholder.
        QCOMPARE(vrek::launcher::pipelineText(vrek::prepare::PhaseText(counted, {"%2", "9"})),
                 committedGerman("Pipeline", counted).arg(QStringLiteral("%2"), QStringLiteral("9")));

        // The description's estimate is its own German sentence; the runner's is a phrase.
        QVERIFY(runner.estimateIsSentence(QString()));
        QCOMPARE(runner.estimate(QString()),
                 QStringLiteral("Auf einem aktuellen Computer üblicherweise unter zwei Minuten."));
        local.estimate.clear();
        QVERIFY(!runner.estimateIsSentence(QString()));
        QCOMPARE(runner.estimate(QString()),
                 committedGerman("vrek::launcher::BundledPrepareRunner", "about 1 to 2 minutes"));

        QVERIFY(vrek::launcher::installLanguage(QStringLiteral("en")));
        QCOMPARE(vrek::launcher::pipelineText(vrek::prepare::PhaseText(counted, {"7", "120"})),
                 QStringLiteral("Preparing your game (7 of 120)"));
    }

    // Without --index the description's own index is used.
    void fallsBackToTheDescriptionsIndex()
    {
        GameDescription local = m_description;
        local.index_url = m_dir->filePath(QStringLiteral("nowhere/releases.json"));
        BundledPrepareRunner runner(&local);
        QSignalSpy failed(&runner, &BundledPrepareRunner::failed);
        QVERIFY(runner.start(job()));
        QVERIFY(failed.wait(30000));
        runner.waitUntilDone();
        const QJsonObject result = report(runner);
        QCOMPARE(result.value("ok").toBool(), false);
        QCOMPARE(result.value("failed_phase").toString(), QStringLiteral("index"));
        QCOMPARE(failed.first().at(1).toString(), runner.logPath());
        QCOMPARE(runner.logPath(), job().gameFolder + QStringLiteral("/cache/logs/prepare.log"));
        QVERIFY(readFile(runner.logPath()).contains("index=" + local.index_url.toUtf8()));
        QCOMPARE(
            QString::fromUtf8(readFile(job().logPath)),
            QStringLiteral("disc: %1\nfolder: %2\nplatform: linux-x86_64\nindex: %3\nlog: %2/cache/logs/prepare.log\n")
                .arg(job().discImage, job().gameFolder, local.index_url));
    }

    void keepsAnIndexPasswordOutOfItsLog()
    {
        BundledPrepareRunner runner(&m_description);
        QSignalSpy failed(&runner, &BundledPrepareRunner::failed);
        QVERIFY(runner.start(job(QStringLiteral("http://mirror:s3cret@127.0.0.1:1/releases.json"))));
        QVERIFY(failed.wait(30000));
        runner.waitUntilDone();
        const QByteArray log = readFile(job().logPath);
        QVERIFY(log.contains("index: http://mirror@127.0.0.1:1/releases.json\n"));
        QVERIFY(!log.contains("s3cret"));
    }

    // A megabyte of user name: masked in one pass, logged whole, never a crash.
    void logsAMegabyteIndexUrl()
    {
        BundledPrepareRunner runner(&m_description);
        const QString user(1 << 20, QLatin1Char('u'));
        QSignalSpy failed(&runner, &BundledPrepareRunner::failed);
        QVERIFY(runner.start(job(QStringLiteral("http://%1:s3cret@127.0.0.1:1/releases.json").arg(user))));
        QVERIFY(failed.wait(30000));
        runner.waitUntilDone();
        const QByteArray log = readFile(job().logPath);
        QVERIFY(log.contains(QStringLiteral("index: http://%1@127.0.0.1:1/releases.json\n").arg(user).toUtf8()));
        QVERIFY(!log.contains("s3cret"));
    }

    void runsTheWholePipeline()
    {
        BundledPrepareRunner runner(&m_description);
        PrepareJob served = job(m_release.indexUrl());
        served.jobs = 2;
        QSignalSpy progress(&runner, &BundledPrepareRunner::progress);
        QSignalSpy finished(&runner, &BundledPrepareRunner::finished);
        QSignalSpy failed(&runner, &BundledPrepareRunner::failed);
        QVERIFY(runner.start(served));
        QVERIFY(runner.isBusy());
        QString why;
        QVERIFY(!runner.start(served, &why));
        QCOMPARE(why, QStringLiteral("The game is already being prepared."));
        QVERIFY(finished.wait(120000));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.first().first().toString(), job().gameFolder + QStringLiteral("/korvane"));
        // The pipeline's last call carries an eta of 0, which means nothing to show.
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QCOMPARE(progress.last().at(1).toLongLong(), -1);
        QCOMPARE(progress.last().at(2).toString(), QStringLiteral("Your game is ready"));
        runner.waitUntilDone();
        QVERIFY(!runner.isBusy());
        const QJsonObject result = report(runner);
        QCOMPARE(result.value("ok").toBool(), true);
        QCOMPARE(result.value("release_tag").toString().isEmpty(), false);
        QCOMPARE(result.value("units_reused").toInt(-1), 0);
        // The object cache is on unless something turns it off.
        const QByteArray log = readFile(runner.logPath());
        QVERIFY(log.contains("] compiler launcher: "));
        QVERIFY(!log.contains("object cache turned off"));
        QVERIFY(log.contains(" with 2 jobs\n"));
    }

    // The job's release tag is the one asked of the index.
    void asksTheIndexForTheJobsRelease()
    {
        BundledPrepareRunner runner(&m_description);
        PrepareJob tagged = job(m_release.indexUrl());
        tagged.releaseTag = QStringLiteral("v-unlisted");
        QSignalSpy failed(&runner, &BundledPrepareRunner::failed);
        QVERIFY(runner.start(tagged));
        QVERIFY(failed.wait(30000));
        runner.waitUntilDone();
        const QJsonObject result = report(runner);
        QCOMPARE(result.value("failed_phase").toString(), QStringLiteral("index"));
        QCOMPARE(result.value("failure").toString(), QStringLiteral("release v-unlisted not in the index"));
    }

    // Forbidden for the run: --no-object-cache, or VREK_LAUNCHER_OBJECT_CACHE=0 read at start.
    void objectCacheFollowsTheSettingAndTheRunsOptions_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("forbidden");
        QTest::addColumn<bool>("used");
        QTest::newRow("on") << true << false << true;
        QTest::newRow("setting off") << false << false << false;
        QTest::newRow("forbidden") << true << true << false;
    }

    void objectCacheFollowsTheSettingAndTheRunsOptions()
    {
        QFETCH(bool, setting);
        QFETCH(bool, forbidden);
        QFETCH(bool, used);
        vrek::launcher::PrepareOptions options;
        options.objectCacheForbidden = forbidden;
        // Read at start only: the variable set now must change nothing.
        vrek::test::EnvironmentScope scope{{"VREK_LAUNCHER_OBJECT_CACHE", QStringLiteral("0")}};
        BundledPrepareRunner runner(&m_description, options);
        runner.setObjectCache(setting);
        QCOMPARE(runner.objectCacheUsed(), used);
    }

    void cancelEndsWithTheStopMessage()
    {
        BundledPrepareRunner runner(&m_description);
        QSignalSpy progress(&runner, &BundledPrepareRunner::progress);
        QSignalSpy failed(&runner, &BundledPrepareRunner::failed);
        QSignalSpy finished(&runner, &BundledPrepareRunner::finished);
        QVERIFY(runner.start(job(m_release.indexUrl())));
        QVERIFY(progress.wait(30000));
        runner.cancel();
        QVERIFY(failed.wait(60000));
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Stopped. Nothing was changed."));
        QCOMPARE(failed.first().at(1).toString(), job().gameFolder + QStringLiteral("/cache/logs/prepare.log"));
        QCOMPARE(finished.count(), 0);
        runner.waitUntilDone();
        QVERIFY(!runner.isBusy());
        const QJsonObject result = report(runner);
        QCOMPARE(result.value("ok").toBool(), false);
        QVERIFY(result.value("failed_phase").toString() != QStringLiteral("done"));
    }

    // The runner may go away mid-run (the window closes): it stops the pipeline and waits,
    // and nothing queued from the worker reaches it afterwards.
    void destroyingMidRunCancelsAndWaits()
    {
        int received = 0;
        QPointer<BundledPrepareRunner> runner = new BundledPrepareRunner(&m_description);
        connect(runner.data(), &BundledPrepareRunner::progress, this, [&received] { ++received; });
        connect(runner.data(), &BundledPrepareRunner::failed, this, [&received] { ++received; });
        connect(runner.data(), &BundledPrepareRunner::finished, this, [&received] { ++received; });
        QVERIFY(runner->start(job(m_release.indexUrl())));
        QTRY_VERIFY_WITH_TIMEOUT(received > 0, 30000);
        delete runner.data();
        QVERIFY(runner.isNull());
        const int atDelete = received;
        QTest::qWait(300);
        QCOMPARE(received, atDelete);
        const QByteArray log = readFile(job().gameFolder + QStringLiteral("/cache/logs/prepare.log"));
        QVERIFY2(log.contains("FAILED ("), log.constData());
        QVERIFY(!QFileInfo::exists(job().gameFolder + QStringLiteral("/korvane")));
    }
};

QTEST_GUILESS_MAIN(BundledRunnerTest)
#include "bundled_runner_test.moc"
