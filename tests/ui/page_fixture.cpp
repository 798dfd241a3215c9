#include "page_fixture.h"

#include "app/launcher_app.h"
#include "tests/support/sample_discs.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/switch_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

namespace page_test {

using namespace vrek::launcher;

GameDescription sampleDescription()
{
    GameDescription description;
    description.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"));
    return description;
}

Launcher::Launcher()
{
    qputenv("LOCALAPPDATA", (root() + QStringLiteral("/appdata")).toUtf8());
    qputenv("USERPROFILE", home().toUtf8());
    qputenv("VREK_LAUNCHER_NO_UPDATE", "1");
    qunsetenv("VREK_LAUNCHER_GAME_FOLDER");
    qunsetenv("VREK_LAUNCHER_FAKE_PREPARE");
    QDir().mkpath(home());
}

Launcher::~Launcher() = default;

LauncherApp& Launcher::load(const GameDescription& description)
{
    m_model = std::make_unique<LauncherApp>();
    m_model->load(description);
    return *m_model;
}

DialogRecorder::DialogRecorder()
{
    setDialogAnswerer([this](const QString& t, const QString& s, const QString& f) {
        title = t;
        start = s;
        filter = f;
        ++asked;
        return answer;
    });
}

DialogRecorder::~DialogRecorder() { setDialogAnswerer({}); }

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

QString sampleDiscFolder()
{
    static QTemporaryDir folder;
    static const bool made = vrek::test::makeSampleDiscs(folder.path());
    return made ? folder.path() : QString();
}

bool showsLiterally(const QLabel* label)
{
    return label->sizeHint().width() >= QFontMetrics(label->font()).horizontalAdvance(label->text());
}

QColor textColor(QWidget* widget)
{
    widget->ensurePolished();
    return widget->palette().color(QPalette::WindowText);
}

void clickChoice(SettingsRow* row, const QString& value)
{
    if (SwitchControl* button = row->switchButton()) {
        if ((row->value() == QLatin1String("on")) != (value == QLatin1String("on")))
            QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    SegmentedControl* segments = row->segmentedControl();
    QVERIFY(segments);
    const int index = int(segments->optionValues().indexOf(value));
    QVERIFY(index >= 0);
    const int w = segments->segmentWidth();
    QTest::mouseClick(segments, Qt::LeftButton, {}, QPoint(2 + index * w + w / 2, 18));
}

}  // namespace page_test
