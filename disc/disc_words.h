#pragma once

#include <QString>

namespace vrek::launcher {

class GameDescription;
struct DiscIdentity;

// What the window says about a judged disc. The identity's reason stays what the identify
// command prints and the library stores; these are the words for a player: a badge that is
// true for the verdict, a headline that says what happened and what to do, and the technical
// part, kept for whoever asks for the details.
struct DiscWords {
    QString badge;     // empty for a supported disc
    QString headline;  // whole sentences, the first one short enough for a title
    QString details;   // may be empty
};

// Works from what the library keeps of an identity (verdict, file, hash, reason), so a disc
// judged in an earlier run reads the same.
DiscWords discWords(const DiscIdentity& identity, const GameDescription& description);

}  // namespace vrek::launcher
