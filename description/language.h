#pragma once
// The language the launcher speaks. English is the source text; another language is a
// translator over it. The player's choice (launcher.json) wins, else the system's locale as
// gettext reads it; the values are read at entry and handed here.

#include <QString>
#include <QStringList>

namespace vrek::launcher {

// LANGUAGE, LC_ALL, LC_MESSAGES and LANG as the process found them.
struct LocaleEnvironment {
    QString language;
    QString lcAll;
    QString lcMessages;
    QString lang;
};

// The stored choice that follows the system.
inline constexpr const char* kSystemLanguage = "system";

// The languages the launcher ships, English first: "en", "de".
QStringList shippedLanguages();

// The shipped language the system's locale asks for, "en" when it asks for none of them.
// LC_ALL, then LC_MESSAGES, then LANG name the locale; a LANGUAGE list is heard first unless
// that locale is C or POSIX, as gettext does.
QString systemLanguage(const LocaleEnvironment& environment);

// A stored choice ("system", empty, a shipped code; anything else counts as "system").
QString resolveLanguage(const QString& choice, const LocaleEnvironment& environment);

// Puts the launcher's and Qt's own translators for `code` in place of the ones before
// (Qt's none for English); widgets hear QEvent::LanguageChange. The language already in place
// is left as it is. False when the launcher's translation could not be loaded: the texts
// stay English.
bool installLanguage(const QString& code);

// The code installed last ("en" before any).
QString currentLanguage();

}  // namespace vrek::launcher
