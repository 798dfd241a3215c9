/*
 * Checks the text a run without a window prints: the time left, the progress lines and the
 * one-line JSON result. HeadlessProgressLines remembers what it returned last and gives an empty
 * string for a repeat, so the order of calls on one object matters. The language is a setting of
 * the whole process, so tests that switch it to German fetch their texts first, then return to
 * English, and compare last.
 */
#include "entry/headless_output.h"

#include "description/language.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vrek::launcher;

class HeadlessOutputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timeTexts_data()
    {
        QTest::addColumn<qlonglong>("eta");
        QTest::addColumn<QString>("text");
        // -1 stands for no estimate and gives no text, unlike 0, which is an estimate of under a
        // minute.
        QTest::newRow("unknown") << -1LL << QString();
        QTest::newRow("zero") << 0LL << "less than a minute left";
        QTest::newRow("59") << 59LL << "less than a minute left";
        QTest::newRow("60") << 60LL << "about 1 minute left";
        // From 60 seconds on, the time is rounded to the nearest minute: 89 / 60 is 1.48 and gives
        // 1, 90 / 60 is 1.5 and gives 2. The 59 above must be caught before rounding, which would
        // make it 1.
        QTest::newRow("89 rounds down") << 89LL << "about 1 minute left";
        QTest::newRow("90 rounds up") << 90LL << "about 2 minutes left";
        QTest::newRow("hour") << 3600LL << "about 60 minutes left";
    }

    void timeTexts()
    {
        QFETCH(qlonglong, eta);
        QFETCH(QString, text);
        QCOMPARE(headlessTimeText(eta), text);
    }

    // Repeats are dropped; a change of percent, phase or time alone prints again.
    void progressLines()
    {
        HeadlessProgressLines lines;
        QCOMPARE(lines.next(0.0, -1, "Unpacking"), QStringLiteral("[  0%] Unpacking  \n"));
        // 0.001 is 0.1 percent, which still shows as 0, so the line would be the same and is
        // dropped.
        QCOMPARE(lines.next(0.001, -1, "Unpacking"), QString());
        QCOMPARE(lines.next(0.43, -1, "Unpacking"), QStringLiteral("[ 43%] Unpacking  \n"));
        QCOMPARE(lines.next(0.43, -1, "Unpacking"), QString());
        QCOMPARE(lines.next(0.43, 30, "Unpacking"), QStringLiteral("[ 43%] Unpacking  less than a minute left\n"));
        // 40 seconds reads the same as 30, so it is the printed text that decides on a repeat, not
        // the number.
        QCOMPARE(lines.next(0.43, 40, "Unpacking"), QString());
        QCOMPARE(lines.next(0.435, 40, "Unpacking"), QStringLiteral("[ 44%] Unpacking  less than a minute left\n"));
        QCOMPARE(lines.next(1.0, -1, "Your game is ready"), QStringLiteral("[100%] Your game is ready  \n"));
    }

    // The minutes are one plural text in every language, English included.
    void minutesInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 0") << "en" << 0 << "about 0 minutes left";
        QTest::newRow("en 1") << "en" << 1 << "about 1 minute left";
        QTest::newRow("en 2") << "en" << 2 << "about 2 minutes left";
        QTest::newRow("en 5") << "en" << 5 << "about 5 minutes left";
        QTest::newRow("de 0") << "de" << 0 << "noch etwa 0 Minuten";
        QTest::newRow("de 1") << "de" << 1 << "noch etwa 1 Minute";
        QTest::newRow("de 2") << "de" << 2 << "noch etwa 2 Minuten";
        QTest::newRow("de 5") << "de" << 5 << "noch etwa 5 Minuten";
    }

    void minutesInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QVERIFY(installLanguage(language));
        // No estimate rounds to zero minutes; the text for it is read as the file holds it.
        const QString said =
            minutes == 0 ? QCoreApplication::translate("HeadlessProgress", "about %n minute(s) left", nullptr, 0)
                         : headlessTimeText(minutes * 60);
        // English is restored before the comparison because a failing QCOMPARE leaves the function
        // at once, and the tests after it would then run in German.
        installLanguage("en");
        QCOMPARE(said, text);
    }

    // The line around the pipeline's phase text, which reaches here translated already.
    void progressLineInGerman()
    {
        QVERIFY(installLanguage("de"));
        HeadlessProgressLines lines;
        const QString first = lines.next(0.1, 30, "Entpacken");
        const QString second = lines.next(0.43, 300, "Entpacken");
        installLanguage("en");
        QCOMPARE(first, QStringLiteral("[ 10%] Entpacken  noch weniger als eine Minute\n"));
        QCOMPARE(second, QStringLiteral("[ 43%] Entpacken  noch etwa 5 Minuten\n"));
    }

    // Quotation marks, backslashes and control characters stay valid JSON on one line.
    void oneLineObjects()
    {
        const QString reason = QStringLiteral("\"disc.iso\" has no BOOT.ELF \\ on it.\n\tok");
        const QByteArray line = oneLineJsonObject({{QStringLiteral("ok"), false},
                                                   {QStringLiteral("failed_phase"), QStringLiteral("disc")},
                                                   {QStringLiteral("failure"), reason}});
        // The keys keep the order in which they were passed. A QJsonObject would sort them by name
        // and put "failed_phase" before "ok".
        QVERIFY(line.startsWith("{ \"ok\": false, \"failed_phase\": \"disc\", \"failure\": \"\\\"disc.iso"));
        QVERIFY(line.endsWith("\" }\n"));
        // The line break inside the reason must be written as an escape, which leaves the one that
        // ends the line.
        QCOMPARE(line.count('\n'), 1);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value("failure").toString(), reason);
        QCOMPARE(oneLineJsonObject({{QStringLiteral("ok"), false}, {QStringLiteral("failure"), QStringLiteral("x")}}),
                 QByteArray("{ \"ok\": false, \"failure\": \"x\" }\n"));
    }
};

QTEST_GUILESS_MAIN(HeadlessOutputTest)
#include "headless_output_test.moc"
