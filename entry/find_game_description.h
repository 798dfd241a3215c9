#pragma once

#include "description/game_description.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrek::launcher {

// The description files to try, in order: the --manifest path, then for each search
// location (VREK_LAUNCHER_MANIFEST, then the titles folders around appFolder, among them
// an installed prefix's share/<app folder>/titles) the
// location itself when it is a file, or its "*.json" files by name when it is a folder.
QStringList gameDescriptionCandidates(const QString& manifest, const QString& environmentManifest,
                                      const QString& appFolder);

// The first candidate that loads; otherwise fails with the first candidate's error,
// or with "No game description was found beside the application." when there is none.
std::optional<GameDescription> loadFirstGameDescription(const QStringList& candidates, QString* error = nullptr);

// Both of the above for this process: its environment and its application folder.
std::optional<GameDescription> findGameDescription(const QString& manifest, QString* error = nullptr);

}  // namespace vrek::launcher
