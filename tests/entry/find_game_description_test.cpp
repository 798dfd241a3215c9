/*
 * Checks where the launcher looks for a game description and which one it takes.
 * gameDescriptionCandidates turns an explicit path, a path from the environment and the
 * application folder into an ordered list. loadFirstGameDescription goes through that list until
 * one loads, and reports the first failure if none does. findGameDescription joins the two and
 * reads the environment itself. Each test builds its own folder tree, so only the files it puts
 * there can be found.
 */
#include "entry/find_game_description.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vrek::launcher;

namespace {

// The %1 is replaced by a name, so a test can tell from the loaded description which file it came
// from.
const QByteArray kValid = R"({"id":"g","name":"%1","disc":{"fingerprint":{"file":"BOOT.ELF"}}})";

// A release laid out as shipped: the executable in <top>/app/bin, titles folders around it.
class Layout {
public:
    // The application folder must exist even if it stays empty, because the searched places are
    // reached from it through "..".
    Layout() { QDir().mkpath(appFolder()); }
    QString top() const { return m_dir.path(); }
    QString appFolder() const { return m_dir.filePath("app/bin"); }
    // Makes the folders on the way, so a test needs one call per file. The file is closed on
    // return and can be read at once.
    QString put(const QString& relative, const QByteArray& content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    QString putValid(const QString& relative, const QString& name)
    {
        return put(relative, QString::fromUtf8(kValid).arg(name).toUtf8());
    }

private:
    // Deleted together with the Layout, so nothing is left for the next test.
    QTemporaryDir m_dir;
};

}  // namespace

class FindGameDescriptionTest : public QObject {
    Q_OBJECT

private slots:
    void listsCandidatesInOrder();
    void reportsWhenThereIsNoCandidate();
    void takesFirstThatLoads();
    void reportsFirstFailure();
    void usesEnvironmentAndApplicationFolder();
};

void FindGameDescriptionTest::listsCandidatesInOrder()
{
    Layout layout;
    const QString top = layout.top();
    const QString bin = layout.appFolder();
    // b.json is written before a.json, yet a.json is expected first: files within a folder are
    // ordered by name, not by when they were made.
    layout.putValid("env/b.json", "b");
    layout.putValid("env/a.json", "a");
    // Neither a file with another ending nor the folder below, whose name ends in .json, may
    // become a candidate.
    layout.put("env/notes.txt", "");
    QDir().mkpath(top + "/env/folder.json");
    layout.putValid("app/Resources/titles/r.json", "r");
    layout.putValid("app/bin/titles/t.json", "t");
    // An installed prefix: bin/launcher beside share/<app folder>/titles.
    layout.putValid("app/share/" VREK_APP_FOLDER "/titles/s.json", "s");
    layout.putValid("app/titles/u.json", "u");
    layout.putValid("titles/v.json", "v");

    // given.json does not exist but still leads the list: an explicit path is kept unchecked, so
    // that loading it can report the failure. The paths keep their ".." parts as they were put
    // together.
    QCOMPARE(gameDescriptionCandidates("given.json", top + "/env", bin),
             QStringList({"given.json", top + "/env/a.json", top + "/env/b.json", bin + "/../Resources/titles/r.json",
                          bin + "/titles/t.json", bin + "/../share/" VREK_APP_FOLDER "/titles/s.json",
                          bin + "/../titles/u.json", bin + "/../../titles/v.json"}));
    // A file named by the environment comes before the application's folders; missing
    // places are skipped.
    QCOMPARE(gameDescriptionCandidates("", top + "/env/b.json", top + "/nowhere"), QStringList({top + "/env/b.json"}));
    // A missing path from the environment is dropped without a word, unlike an explicit one, and
    // the search goes on beside the application.
    QCOMPARE(gameDescriptionCandidates("", top + "/missing.json", bin).first(), bin + "/../Resources/titles/r.json");
}

void FindGameDescriptionTest::reportsWhenThereIsNoCandidate()
{
    Layout layout;
    QString error;
    // With no candidates there is no failed file to name, so the general message is used.
    QVERIFY(!loadFirstGameDescription(gameDescriptionCandidates("", "", layout.appFolder()), &error));
    QCOMPARE(error, "No game description was found beside the application.");
}

void FindGameDescriptionTest::takesFirstThatLoads()
{
    // Two candidates fail before one loads: the missing explicit path and the damaged a.json.
    // c.json is valid too, but it comes later and must not be chosen.
    Layout layout;
    layout.put("app/bin/titles/a.json", "{ damaged");
    layout.putValid("app/bin/titles/b.json", "Second");
    layout.putValid("titles/c.json", "Third");
    const QString missing = layout.top() + "/missing.json";

    QString error = "untouched";
    const auto found = loadFirstGameDescription(gameDescriptionCandidates(missing, "", layout.appFolder()), &error);
    QVERIFY(found);
    QCOMPARE(found->name, "Second");
    QCOMPARE(found->path, layout.appFolder() + "/titles/b.json");
    // Failures on the way to a success are not reported; the text given in is left alone.
    QCOMPARE(error, "untouched");
}

void FindGameDescriptionTest::reportsFirstFailure()
{
    Layout layout;
    const QString damaged = layout.put("app/bin/titles/a.json", "[]");
    // This one fails as well, for another reason. Its message must not replace the one from
    // a.json, which was tried first.
    layout.put("app/bin/titles/b.json", R"({"id":"g"})");
    QString error;
    QVERIFY(!loadFirstGameDescription(gameDescriptionCandidates("", "", layout.appFolder()), &error));
    QCOMPARE(error, damaged + " is not a game description: no error occurred");

    // The explicit path is tried before both damaged files, so now its failure is the one
    // reported.
    const QString missing = layout.top() + "/missing.json";
    QVERIFY(!loadFirstGameDescription(gameDescriptionCandidates(missing, "", layout.appFolder()), &error));
    QCOMPARE(error, "cannot read " + missing);
}

void FindGameDescriptionTest::usesEnvironmentAndApplicationFolder()
{
    Layout layout;
    const QString single = layout.putValid("elsewhere/one.json", "From environment");
    // findGameDescription reads this variable of the running process, so it must be set before the
    // call.
    qputenv("VREK_LAUNCHER_MANIFEST", single.toUtf8());
    QString error;
    auto found = findGameDescription("", &error);
    QVERIFY2(found, qPrintable(error));
    QCOMPARE(found->name, "From environment");

    // The variable is still set here, so the result shows that an explicit path wins over it.
    const QString given = layout.putValid("given.json", "Given");
    found = findGameDescription(given, &error);
    QVERIFY2(found, qPrintable(error));
    QCOMPARE(found->name, "Given");
    // The variable belongs to the whole process and would reach any code that runs after this
    // test.
    qunsetenv("VREK_LAUNCHER_MANIFEST");
}

QTEST_GUILESS_MAIN(FindGameDescriptionTest)
#include "find_game_description_test.moc"
