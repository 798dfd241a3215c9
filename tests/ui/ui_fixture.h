#pragma once
// A launcher over the sample title in a fresh temporary folder, with the files the window
// tests lay out before it loads: discs, launcher.json, a prepared game.

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "tests/support/sample_description.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QLabel;

namespace vrek::test {

// A launcher with its data and home folder in a fresh temporary folder. Write launcher.json
// and files and set the options (fake runner mode, game folder) first, then load().
class UiFixture {
public:
    UiFixture();
    ~UiFixture();

    QString root() const { return m_dir.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString dataFolder() const { return m_data; }
    QString gameFolder() const { return root() + QStringLiteral("/game"); }

    // A file that stands for a disc image (its content is never read by the cards).
    QString makeFile(const QString& name, qint64 size = 16) const;
    // A program in the game folder that stays running until it is stopped.
    QString makeIdleGame() const;
    // The same program, deaf to the polite stop request: only the kill after the wait ends it.
    QString makeStubbornGame() const;
    void writeLauncherJson(const QJsonObject& document) const;
    void writePrepared(const QString& sha256, const QString& version, const QString& binary) const;
    // A library of one supported disc whose game is prepared in the game folder by this
    // launcher (and stays running when played); returns the disc's path.
    QString writeReadyDisc() const;

    // What the entry would have read from the command line and the environment.
    vrek::launcher::LoadOptions options;

    vrek::launcher::LauncherApp& load(const vrek::launcher::GameDescription& description = sampleDescription());
    vrek::launcher::LauncherApp& app() { return *m_model; }

    static QJsonObject disc(const QString& path, const QString& status = QStringLiteral("supported"),
                            const QString& sha256 = QString(), const QString& reason = QString());
    static QString boot() { return QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"); }

private:
    QTemporaryDir m_dir;
    QString m_data;
    std::unique_ptr<vrek::launcher::LauncherApp> m_model;
};

// The "window" object of the sample title's launcher.json as it is on disk.
QJsonObject storedWindow(const UiFixture& fx);

// True when the label lays out its text character for character: markup in a file or
// folder name is shown, not obeyed (it would hide its tags and draw narrower).
bool showsLiterally(const QLabel* label);

}  // namespace vrek::test
