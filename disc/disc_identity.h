#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vrek::launcher {

class GameDescription;

// The judgement of a disc image. The numbers and texts are stored in the library.
enum class DiscVerdict {
    Supported = 0,
    OtherRegion = 1,
    Modified = 2,
    NotTheGame = 3,
    NotADisc = 4,
    Unreadable = 5,
};

struct DiscIdentity {
    DiscVerdict verdict = DiscVerdict::Unreadable;
    QString path;  // as given
    QString file;  // matched fingerprint's file, as the description writes it
    QString region;
    QString regionLabel;
    QString id;
    QString sha256;               // of the fingerprint file on this image; empty when not computed
    QString volume;               // empty when the image is not readable ISO 9660
    QString reason;               // one sentence or two, in English; empty when supported
    QString reasonKind;           // which sentence (disc_reason.h); empty when not known
    QStringList reasonArguments;  // what fills it, besides the description's own texts
    qint64 size = 0;              // image size in bytes, 0 when missing
};

// "supported", "other_region", "modified", "not_the_game", "not_a_disc", "unreadable".
QString verdictName(DiscVerdict verdict);
// Exact match with the first five texts; anything else is Unreadable.
DiscVerdict verdictFromName(const QString& name);

// Judges an image by its content against the description. Never fails: every problem is
// a verdict with a reason. Reads only descriptors, the root directory and one file.
DiscIdentity identifyDiscImage(const GameDescription& description, const QString& imagePath);

// "region (label) · id · file name", leaving out empty parts. With the description, an
// edition it names takes its label from there, in the language in use.
QString discSummary(const DiscIdentity& identity, const GameDescription* description = nullptr);
// The same without the file name: which edition the disc is.
QString discEdition(const DiscIdentity& identity, const GameDescription* description = nullptr);

}  // namespace vrek::launcher
