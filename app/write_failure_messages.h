#pragma once
// The player's sentence for a write that failed, chosen from the failure's kind; the detail
// appears only where the sentence names what could not be saved.

#include <QString>

namespace vrek::launcher {

struct WriteFailure;

// A write into the game folder (a setting, the sub-folder keys, its folders): a full disk
// asks for space, as the pipeline does; any other detail is already a sentence and is shown
// as it stands.
QString gameFolderWriteMessage(const WriteFailure& failure);
// launcher.json: the player's choices hold only until the launcher closes.
QString launcherDataSaveMessage(const WriteFailure& failure);
// prepared.json at the end of a preparation: without it the folder reads as not prepared.
QString preparedRecordMessage(const WriteFailure& failure);

}  // namespace vrek::launcher
