#pragma once

#include "disc/disc_identity.h"

#include <QDateTime>
#include <QString>

namespace vrek::launcher {

// One disc image in the game library, keyed by its exact path.
struct GameEntry {
    QString path;
    QString fingerprint;    // the matched fingerprint file name (identity.file)
    DiscIdentity identity;  // its path, file and size mirror the entry's; volume not stored
    qint64 size = 0;
    QDateTime lastPlayed;  // invalid: never played
    qint64 playtimeSeconds = 0;
    bool missing = false;  // the image was not found when the library was loaded
};

}  // namespace vrek::launcher
