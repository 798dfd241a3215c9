/*
 * Lays out a launcher's files in a temporary folder and starts a LauncherApp on them. The
 * constructor points the environment into that folder, the write and make functions put discs,
 * records and small shell programs there, and load() then builds the model from what it finds.
 * Files and options therefore have to be in place before load().
 */
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "description/platform.h"
#include "library/launcher_data.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QLabel>

namespace vrek::test {

using namespace vrek::launcher;

UiFixture::UiFixture()
{
    // These variables hold for the whole process, so the fixture made last decides. They are set
    // before the data folder is asked for below.
    qputenv("LOCALAPPDATA", (root() + QStringLiteral("/appdata")).toUtf8());
    qputenv("USERPROFILE", home().toUtf8());
    m_data = launcherDataFolder(sampleDescription().app_data_folder);
    QDir().mkpath(home());
}

// Members go in reverse order, so the model is destroyed before the temporary folder is removed.
UiFixture::~UiFixture() = default;

// The size must fit an int, and the whole content is built in memory.
QString UiFixture::makeFile(const QString& name, qint64 size) const
{
    const QString path = root() + QStringLiteral("/discs/") + name;
    writeFile(path, QByteArray(int(size), 'x'));
    return path;
}

QString UiFixture::makeIdleGame() const
{
    // With exec the sleep replaces the shell under the same process id, so a stop signal reaches
    // it directly and no child is left over. It ends by itself after 30 seconds.
    const QString path = gameFolder() + QStringLiteral("/korvane");
    writeFile(path, "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

QString UiFixture::makeStubbornGame() const
{
    // The same path as makeIdleGame(), so calling this after writeReadyDisc() swaps the program
    // while the prepared record still names it.
    const QString path = gameFolder() + QStringLiteral("/korvane");
    // An ignored signal stays ignored across exec.
    writeFile(path, "#!/bin/sh\ntrap '' TERM\nexec sleep 30\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

void UiFixture::writeLauncherJson(const QJsonObject& document) const
{
    writeFile(m_data + QStringLiteral("/launcher.json"), QJsonDocument(document).toJson());
}

void UiFixture::writePrepared(const QString& sha256, const QString& version, const QString& binary) const
{
    const QJsonObject record{{QStringLiteral("disc_sha256"), sha256},
                             {QStringLiteral("disc"), QStringLiteral("unused")},
                             {QStringLiteral("target"), currentTarget(sampleDescription())},
                             {QStringLiteral("binary"), binary},
                             {QStringLiteral("launcher_version"), version},
                             {QStringLiteral("when"), QStringLiteral("2026-03-04T05:06:07")}};
    writeFile(gameFolder() + QStringLiteral("/prepared.json"), QJsonDocument(record).toJson());
}

QString UiFixture::writeReadyDisc() const
{
    const QString disc = makeFile(QStringLiteral("korvane.iso"));
    // The record and the library entry carry the same hash, boot(), which ties the prepared game
    // to this disc.
    writePrepared(boot(), QStringLiteral("win-test-7"), makeIdleGame());
    writeLauncherJson(
        {{QStringLiteral("game_folder"), gameFolder()},
         {QStringLiteral("games"), QJsonArray{UiFixture::disc(disc, QStringLiteral("supported"), boot())}}});
    return disc;
}

LauncherApp& UiFixture::load(const GameDescription& description)
{
    // A second call destroys the earlier model, and references from load() or app() die with it.
    m_model = std::make_unique<LauncherApp>();
    m_model->load(description, options);
    return *m_model;
}

QJsonObject UiFixture::disc(const QString& path, const QString& status, const QString& sha256, const QString& reason)
{
    // Size and region are fixed whatever the path holds: the entry says 1638400 bytes even for a
    // 16-byte file.
    return {{QStringLiteral("path"), path},
            {QStringLiteral("fingerprint"), QStringLiteral("BOOT.ELF")},
            {QStringLiteral("size"), 1638400},
            {QStringLiteral("status"), status},
            {QStringLiteral("region"), QStringLiteral("NTSC-U")},
            {QStringLiteral("region_label"), QStringLiteral("North American")},
            {QStringLiteral("id"), QStringLiteral("KRVN-00001")},
            {QStringLiteral("sha256"), sha256},
            {QStringLiteral("reason"), reason}};
}

QJsonObject storedWindow(const UiFixture& fx)
{
    const QByteArray bytes = readFile(fx.dataFolder() + QStringLiteral("/launcher.json"));
    // Broken JSON or a missing "window" gives an empty object, not an error.
    return QJsonDocument::fromJson(bytes).object().value(QStringLiteral("window")).toObject();
}

bool showsLiterally(const QLabel* label)
{
    // As markup, "<b>x</b>" would be laid out as a single x, far narrower than its eight
    // characters. This holds for one line without word wrap.
    return label->sizeHint().width() >= QFontMetrics(label->font()).horizontalAdvance(label->text());
}

}  // namespace vrek::test
