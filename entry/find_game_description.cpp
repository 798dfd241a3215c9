/*
 * Builds an ordered list of description files and returns the first that loads. Candidates come
 * from the explicit path, then a location from the environment, then folders relative to the
 * executable. Earlier ones win, and a file that fails to load only passes the turn to the next.
 */
#include "entry/find_game_description.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vrek::launcher {

namespace {

// The layouts the launcher ships in: a macOS bundle, beside the executable, an installed
// prefix (bin/ beside share/), and one or two levels above the executable.
QStringList titlesFoldersAround(const QString& appFolder)
{
    return {appFolder + QStringLiteral("/../Resources/titles"), appFolder + QStringLiteral("/titles"),
            appFolder + QStringLiteral("/../share/" VREK_APP_FOLDER "/titles"),
            appFolder + QStringLiteral("/../titles"), appFolder + QStringLiteral("/../../titles")};
}

// A location that does not exist adds nothing. Folders are not searched below their top level.
void appendLocation(QStringList& candidates, const QString& location)
{
    const QFileInfo info(location);
    if (info.isFile()) {
        candidates.append(location);
    } else if (info.isDir()) {
        const QDir folder(location);
        for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            candidates.append(folder.filePath(name));
    }
}

}  // namespace

QStringList gameDescriptionCandidates(const QString& manifest, const QString& environmentManifest,
                                      const QString& appFolder)
{
    QStringList candidates;
    // Added without a check that it exists, so a mistyped path is tried first and its error is the
    // one reported if nothing else loads.
    if (!manifest.isEmpty())
        candidates.append(manifest);
    QStringList locations = titlesFoldersAround(appFolder);
    if (!environmentManifest.isEmpty())
        locations.prepend(environmentManifest);
    for (const QString& location : locations)
        appendLocation(candidates, location);
    return candidates;
}

std::optional<GameDescription> loadFirstGameDescription(const QStringList& candidates, QString* error)
{
    QString firstError;
    for (const QString& candidate : candidates) {
        // A new object for each try, so nothing from a failed load carries over.
        GameDescription description;
        QString candidateError;
        if (description.load(candidate, &candidateError))
            return description;
        if (firstError.isEmpty())
            firstError = candidateError;
    }
    // Written only on failure: when a later candidate loads, the errors of earlier ones are not
    // reported.
    if (error) {
        *error = candidates.isEmpty()
                     ? QCoreApplication::translate("GameDescriptionSearch",
                                                   "No game description was found beside the application.")
                     : firstError;
    }
    return std::nullopt;
}

// The application object has to exist already, because applicationDirPath depends on it.
std::optional<GameDescription> findGameDescription(const QString& manifest, QString* error)
{
    const QString environmentManifest = qEnvironmentVariable("VREK_LAUNCHER_MANIFEST");
    return loadFirstGameDescription(
        gameDescriptionCandidates(manifest, environmentManifest, QCoreApplication::applicationDirPath()), error);
}

}  // namespace vrek::launcher
