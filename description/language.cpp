#include "description/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace vrek::launcher {

namespace {

QString g_current = QStringLiteral("en");
std::unique_ptr<QTranslator> g_own;
std::unique_ptr<QTranslator> g_qt;

// "de_DE.UTF-8@euro" -> "de"
QString languageOf(const QString& locale)
{
    QString code = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    code = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return code;
}

bool isShipped(const QString& code) { return shippedLanguages().contains(code); }

void removeTranslator(std::unique_ptr<QTranslator>& translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

}  // namespace

QStringList shippedLanguages() { return {QStringLiteral("en"), QStringLiteral("de")}; }

QString systemLanguage(const LocaleEnvironment& environment)
{
    QString locale = environment.lcAll;
    if (locale.isEmpty())
        locale = environment.lcMessages;
    if (locale.isEmpty())
        locale = environment.lang;
    // No locale at all is the C locale, which speaks the source texts.
    if (locale.isEmpty() || locale == QLatin1String("C") || locale.startsWith(QLatin1String("C.")) ||
        locale == QLatin1String("POSIX"))
        return QStringLiteral("en");
    for (const QString& entry : environment.language.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString code = languageOf(entry);
        if (isShipped(code))
            return code;
    }
    const QString code = languageOf(locale);
    return isShipped(code) ? code : QStringLiteral("en");
}

QString resolveLanguage(const QString& choice, const LocaleEnvironment& environment)
{
    return isShipped(choice) ? choice : systemLanguage(environment);
}

bool installLanguage(const QString& code)
{
    const QString chosen = isShipped(code) ? code : QStringLiteral("en");
    // Start-up asks twice (the locale's while the command line is read, then the player's
    // choice): the same language is not loaded again.
    if (g_own && chosen == g_current)
        return true;
    removeTranslator(g_own);
    removeTranslator(g_qt);
    g_current = QStringLiteral("en");
    // Numbers a translation writes as %L1 ("1,5 GB") take the language's own signs.
    QLocale::setDefault(QLocale(chosen));
    // English too has a file: the plural forms of its source texts.
    auto own = std::make_unique<QTranslator>();
    if (!own->load(QStringLiteral(":/i18n/korvane_%1.qm").arg(chosen)))
        return false;
    QCoreApplication::installTranslator(own.get());
    g_own = std::move(own);
    if (chosen == QLatin1String("en"))
        return true;
    // Qt's own words (dialog buttons, the file dialog), when the system has them.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_%1").arg(code), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        g_qt = std::move(qt);
    }
    g_current = chosen;
    return true;
}

QString currentLanguage() { return g_current; }

}  // namespace vrek::launcher
