/*
 * Supplies launcher tests with a ready-made game description, a scope for environment variables
 * and whole-file helpers. The description is built in memory without reading a file, and its only
 * target is the machine the test runs on. The environment scope changes variables of the whole
 * process, so it must outlive the code that is meant to see them.
 */
#include "tests/support/core_fixtures.h"

#include "description/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core_test {

using vrek::launcher::GameDescription;
using vrek::launcher::GameTarget;
using vrek::launcher::SubfolderSpec;

GameDescription sampleDescription()
{
    GameDescription description;
    description.id = QStringLiteral("korvane-sample");
    description.name = QStringLiteral("Korvane Sample");
    description.product = QStringLiteral("Korvane");
    description.app_data_folder = QStringLiteral("Korvane");
    description.binary_name = QStringLiteral("korvane-game");
    description.config = QStringLiteral("korvane.ini");
    // Taking the names from the running system makes the target fit on whichever platform the
    // tests are built for.
    description.targets = {GameTarget{QStringLiteral("here-target"), QStringLiteral("This computer"),
                                      vrek::launcher::currentOsName(), vrek::launcher::currentArchName(),
                                      QStringLiteral("korvane-game")}};
    // The first two entries carry the settings key that their folder is stored under; cache has no
    // key and is marked false, so it stays fixed.
    description.subfolders = {
        SubfolderSpec{QStringLiteral("memcards"), QStringLiteral("Memory cards"), QStringLiteral("memcards"),
                      QStringLiteral("paths.mc_dir"), QString(), true},
        SubfolderSpec{QStringLiteral("saves"), QStringLiteral("Save states"), QStringLiteral("saves"),
                      QStringLiteral("paths.savestate_dir"), QString(), true},
        SubfolderSpec{QStringLiteral("cache"), QStringLiteral("Cache"), QStringLiteral("cache"), QString(), QString(),
                      false},
    };
    // Each option is followed by the placeholder for its value. The state option is kept apart in
    // resume_args, and the save state folder below uses the same ${saves} as this list.
    description.args = {QStringLiteral("--iso"),     QStringLiteral("${iso}"),  QStringLiteral("--config"),
                        QStringLiteral("${config}"), QStringLiteral("--saves"), QStringLiteral("${saves}")};
    description.resume_args = {QStringLiteral("--state"), QStringLiteral("${state}")};
    description.save_state_folder = QStringLiteral("${saves}");
    description.save_state_extension = QStringLiteral(".ps2st");
    description.meta_extension = QStringLiteral(".meta");
    description.thumbnail_extension = QStringLiteral(".png");
    return description;
}

EnvironmentScope::EnvironmentScope(std::initializer_list<QPair<const char*, QString>> values)
{
    for (const auto& [name, value] : values) {
        m_saved.append({QByteArray(name), qgetenv(name)});
        // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
        // this flag keeps them apart. Both lists grow together and share an index.
        m_wasSet.append(qEnvironmentVariableIsSet(name));
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
}

EnvironmentScope::~EnvironmentScope()
{
    // Backwards, so that a name given twice ends with its first saved value: if it was 0 and the
    // list set 1 and then 2, the records hold 0 and 1, and 0 is written last.
    for (qsizetype i = m_saved.size() - 1; i >= 0; --i) {
        if (m_wasSet[i])
            qputenv(m_saved[i].first.constData(), m_saved[i].second);
        else
            qunsetenv(m_saved[i].first.constData());
    }
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace core_test
