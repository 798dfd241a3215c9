#pragma once

#include <QString>
#include <QStringList>

namespace vrek::launcher {

class GameDescription;
struct DiscIdentity;

// Which sentence a disc's reason is, so that it can be said again in the language of the
// moment: the library keeps the kind and its arguments, never only the words.
namespace disc_reason {
inline constexpr const char* kNameNotText = "name_not_text";       // file name
inline constexpr const char* kUnopenable = "unopenable";           // file name, error
inline constexpr const char* kNotADisc = "not_a_disc";             // file name, error
inline constexpr const char* kNotTheGame = "not_the_game";         // file name
inline constexpr const char* kFileUnreadable = "file_unreadable";  // boot file, error
inline constexpr const char* kFileMissing = "file_missing";        // required file
inline constexpr const char* kChanged = "changed";                 // -
inline constexpr const char* kOtherRegion = "other_region";        // -
}  // namespace disc_reason

// Sets the identity's kind, arguments and English reason (what --identify prints). The
// description's own texts (its name, fingerprints, reasons) are taken from `description`.
void setDiscReason(DiscIdentity& identity, const GameDescription& description, const char* kind,
                   const QStringList& arguments = {});

// The reason in the installed language. A kind this launcher does not know, or arguments that
// do not fit it (a launcher.json from an older launcher, or one edited by hand), give the
// stored sentence as it was written.
// `readerOnly` leaves out the description's sentence of a changed disc, keeping what the
// reader found (a missing or unreadable file).
QString discReason(const DiscIdentity& identity, const GameDescription& description, bool readerOnly = false);

// The formats disc images are read in, in the installed language.
QString discReadFormats();

}  // namespace vrek::launcher
