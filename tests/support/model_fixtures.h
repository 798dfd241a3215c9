#pragma once

#include "description/game_description.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace model_test {

// Content of the test title's boot file; its SHA-256 is the pinned fingerprint.
QByteArray bootCode();

// A small title for this computer: BOOT.ELF pinned, SYSTEM.CNF required, one alternate
// region, memcards and saves changeable, cache fixed, settings file "game.ini".
vrek::launcher::GameDescription testDescription();
// The same title as a description file's text.
QByteArray testDescriptionJson();

// An ISO 9660 image made by xorriso holding the given root files.
bool makeIso(const QString& isoPath, const QMap<QString, QByteArray>& files);
// The test title's supported disc, and one whose boot file differs.
bool makeSupportedIso(const QString& isoPath);
bool makeModifiedIso(const QString& isoPath);

bool writeFile(const QString& path, const QByteArray& content, bool executable = false);
QByteArray readFile(const QString& path);

// Sets environment variables for one scope (an empty value unsets) and restores them.
class EnvironmentScope {
public:
    EnvironmentScope(std::initializer_list<QPair<const char*, QString>> values);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    struct Saved {
        QByteArray name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

}  // namespace model_test
