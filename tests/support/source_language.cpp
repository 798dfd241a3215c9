// Every Qt test speaks English as the launcher does at start: the source texts with their
// plural forms ("1 save state", "3 save states"), which come from the English file.
#include "description/language.h"

#include <QCoreApplication>

namespace {

void speakEnglish() { vrek::launcher::installLanguage(QStringLiteral("en")); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(speakEnglish)
