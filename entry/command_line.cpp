/*
 * Turns the argument list and the environment into one LaunchOptions, and that into the options
 * for loading and preparing. The scans over raw argv need no application object, so they can run
 * before one exists. parseLaunchOptions installs a language, processes the command line against
 * the option table, then lays the environment over the result. That order matters because help
 * texts are translated while options are added, and QCommandLineParser::process may end the
 * process.
 */
#include "entry/command_line.h"

#include "entry/find_game_description.h"
#include "library/launcher_data.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <cstring>

namespace vrek::launcher {

namespace {

struct OptionSpec {
    // Without the leading dashes. launchOptionsFrom looks options up by the same spelling, so a
    // rename has to be made in both places.
    const char* name;
    const char* valueName;  // empty for a switch; "HelpValue" text
    const char* help;       // "HelpTable" text
};

// Table order is help order. The texts are translated when the options are added, after
// the language is in place.
constexpr OptionSpec kOptions[] = {
    {"manifest", QT_TRANSLATE_NOOP("HelpValue", "path"), QT_TRANSLATE_NOOP("HelpTable", "The game description file.")},
    {"identify", QT_TRANSLATE_NOOP("HelpValue", "image"),
     QT_TRANSLATE_NOOP("HelpTable", "Say what a disc image is, by its content, and exit.")},
    {"index", QT_TRANSLATE_NOOP("HelpValue", "url"),
     QT_TRANSLATE_NOOP("HelpTable", "Where the release index is (the game description's by default).")},
    {"release", QT_TRANSLATE_NOOP("HelpValue", "tag"),
     QT_TRANSLATE_NOOP("HelpTable", "The release to use (the newest by default).")},
    {"prepare", "", QT_TRANSLATE_NOOP("HelpTable", "Build the game without a window (with --iso and --folder).")},
    {"iso", QT_TRANSLATE_NOOP("HelpValue", "image"),
     QT_TRANSLATE_NOOP("HelpTable", "The disc image: opened in the setup window, or built with --prepare.")},
    {"folder", QT_TRANSLATE_NOOP("HelpValue", "dir"), QT_TRANSLATE_NOOP("HelpTable", "The game folder (--prepare).")},
    {"jobs", QT_TRANSLATE_NOOP("HelpValue", "n"),
     QT_TRANSLATE_NOOP("HelpTable", "How many things to do at once (--prepare).")},
    {"json", QT_TRANSLATE_NOOP("HelpValue", "report"),
     QT_TRANSLATE_NOOP("HelpTable", "Write the report here (--prepare).")},
    {"subfolder", QT_TRANSLATE_NOOP("HelpValue", "id=dir"),
     QT_TRANSLATE_NOOP("HelpTable",
                       "Where the memory cards or save states go (--prepare), e.g. memcards=DIR; else inside "
                       "the game folder.")},
    {"no-update", "", QT_TRANSLATE_NOOP("HelpTable", "Do not look for a newer version of the launcher at start.")},
    {"no-object-cache", "",
     QT_TRANSLATE_NOOP("HelpTable", "Compile every part of the game anew, reusing nothing compiled before.")},
    {"update-release", QT_TRANSLATE_NOOP("HelpValue", "tag"),
     QT_TRANSLATE_NOOP(
         "HelpTable",
         "Update the launcher to this release (at start, in the window), even one older than the running version.")},
    {"play", QT_TRANSLATE_NOOP("HelpValue", "image"),
     QT_TRANSLATE_NOOP("HelpTable",
                       "Play the game prepared from this disc image at once, without the window, and end with the game "
                       "(the setup window opens when it is not ready).")},
    {"add-to-steam", QT_TRANSLATE_NOOP("HelpValue", "image"),
     QT_TRANSLATE_NOOP("HelpTable",
                       "Add a shortcut that plays this disc image to every Steam user's library, and exit.")},
    {"fullscreen", "", QT_TRANSLATE_NOOP("HelpTable", "Open the window in full screen (F11 switches back).")},
};

// An option left out and one given an empty value both come back as an empty string; isSet tells
// them apart. When an option is repeated, the last value wins.
QString valueOf(const QCommandLineParser& parser, const char* name, bool* isSet = nullptr)
{
    const QString option = QLatin1String(name);
    if (isSet)
        *isSet = parser.isSet(option);
    return parser.value(option);
}

}  // namespace

bool hasExactPrepareArgument(int argc, const char* const* argv)
{
    // Starts at 1 to skip the program name. The whole argument has to match, so --prepare=x does
    // not count, while the word counts even where the parser would take it as another option's
    // value.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && std::strcmp(argv[i], "--prepare") == 0)
            return true;
    }
    return false;
}

bool hasArgumentNotText(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        // Decodes and encodes again: a stray byte 0xFF, say, decodes to U+FFFD and comes back as
        // the three bytes EF BF BD, so the two differ.
        if (argv[i] && QFile::encodeName(QFile::decodeName(QByteArray(argv[i]))) != QByteArray(argv[i]))
            return true;
    }
    return false;
}

bool hasAddToSteamArgument(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The image may be the next argument or be joined by an equals sign. 15 is the length of
        // --add-to-steam= with its sign, so --add-to-steamy matches neither test.
        if (argument &&
            (std::strcmp(argument, "--add-to-steam") == 0 || std::strncmp(argument, "--add-to-steam=", 15) == 0))
            return true;
    }
    return false;
}

// The setters are static, so they work without an application object. Qt also builds its standard
// settings and data paths from these names, so changing one moves those paths.
void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Korvane Launcher"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
}

void addLauncherOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QCoreApplication::translate("HelpTable", "The launcher: choose your disc, build the game, press Play."));
    parser.addHelpOption();
    for (const OptionSpec& spec : kOptions) {
        // An empty valueName makes the option a switch that takes no value; this is decided on the
        // untranslated text.
        const QString valueName =
            *spec.valueName ? QCoreApplication::translate("HelpValue", spec.valueName) : QString();
        parser.addOption(QCommandLineOption(QLatin1String(spec.name),
                                            QCoreApplication::translate("HelpTable", spec.help), valueName));
    }
}

int parseJobCount(const QString& text)
{
    bool ok = false;
    // Base 10 makes 0x10 fail instead of reading as 16; a number beyond the range of int fails too
    // and gives 0. A negative number passes through here, and prepareOptionsFor turns it into 0.
    const int jobs = text.toInt(&ok, 10);
    return ok ? jobs : 0;
}

LaunchOptions launchOptionsFrom(const QCommandLineParser& parser)
{
    LaunchOptions options;
    options.manifest = valueOf(parser, "manifest");
    options.identify = valueOf(parser, "identify", &options.identifySet);
    options.index = valueOf(parser, "index", &options.indexSet);
    options.release = valueOf(parser, "release", &options.releaseSet);
    options.iso = valueOf(parser, "iso", &options.isoSet);
    options.folder = valueOf(parser, "folder");
    options.json = valueOf(parser, "json");
    // A count of 0 with jobsSet true means the option was given as 0 or could not be read; with
    // jobsSet false it was left out.
    options.jobs = parseJobCount(valueOf(parser, "jobs", &options.jobsSet));
    // Read with values, not value: the option may be repeated, and each id=dir pair is kept in
    // command-line order.
    options.subfolders = parser.values(QStringLiteral("subfolder"));
    options.prepare = parser.isSet(QStringLiteral("prepare"));
    options.noUpdate = parser.isSet(QStringLiteral("no-update"));
    options.noObjectCache = parser.isSet(QStringLiteral("no-object-cache"));
    options.updateRelease = valueOf(parser, "update-release");
    options.play = valueOf(parser, "play", &options.playSet);
    options.addToSteam = valueOf(parser, "add-to-steam", &options.addToSteamSet);
    options.fullScreen = parser.isSet(QStringLiteral("fullscreen"));
    return options;
}

// Runs after launchOptionsFrom. The two switches are or-ed, so the environment can turn them on
// but cannot undo the command line; the other fields set here are overwritten.
void addLaunchEnvironment(LaunchOptions& options, const QProcessEnvironment& environment)
{
    const auto text = [&environment](const char* name) { return environment.value(QLatin1String(name)); };
    // Any value, even an empty one, turns the update check off.
    options.noUpdate = options.noUpdate || environment.contains(QStringLiteral("VREK_LAUNCHER_NO_UPDATE"));
    // Only the exact text 0 forbids the cache; an unset, empty or different value leaves the
    // command line's choice.
    options.noObjectCache = options.noObjectCache || text("VREK_LAUNCHER_OBJECT_CACHE") == QLatin1String("0");
    options.gameFolder = text("VREK_LAUNCHER_GAME_FOLDER");
    options.fakePrepare = text("VREK_LAUNCHER_FAKE_PREPARE");
    options.apiBaseUrl = text("VREK_LAUNCHER_API_URL");
    options.compilePrefix = text("VREK_LAUNCHER_COMPILE_PREFIX");
    options.scheme = text("VREK_LAUNCHER_SCHEME");
    options.screenshots = text("VREK_LAUNCHER_SCREENSHOTS");
    // A non-empty value is enough, 0 included.
    options.firstPaint = !text("VREK_LAUNCHER_FIRST_PAINT").isEmpty();
    // Only a bus the session names: asked for one without it, the D-Bus library would start
    // a bus of its own (dbus-launch), which a desktop without one must not get.
    options.sessionBus = !text("DBUS_SESSION_BUS_ADDRESS").isEmpty();
    options.locale = localeEnvironmentFrom(environment);
}

LocaleEnvironment localeEnvironmentFrom(const QProcessEnvironment& environment)
{
    // Filled by position, so the order here has to follow that of LocaleEnvironment.
    return {environment.value(QStringLiteral("LANGUAGE")), environment.value(QStringLiteral("LC_ALL")),
            environment.value(QStringLiteral("LC_MESSAGES")), environment.value(QStringLiteral("LANG"))};
}

PrepareOptions prepareOptionsFor(const LaunchOptions& options)
{
    PrepareOptions prepare;
    prepare.indexUrl = options.index;
    prepare.releaseTag = options.release;
    prepare.jobs = options.jobs > 0 ? options.jobs : 0;
    prepare.objectCacheForbidden = options.noObjectCache;
    prepare.fakePrepare = options.fakePrepare;
    prepare.apiBaseUrl = options.apiBaseUrl;
    prepare.compilePrefix = options.compilePrefix;
    return prepare;
}

LoadOptions loadOptionsFor(const LaunchOptions& options)
{
    return {prepareOptionsFor(options), options.gameFolder, options.locale};
}

LaunchOptions parseLaunchOptions(const QCoreApplication& application)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const LocaleEnvironment locale = localeEnvironmentFrom(environment);
    // A wrong option is answered while parsing, in the system's language; the model puts the
    // player's choice in place once it has loaded.
    installLanguage(systemLanguage(locale));
    // --help is answered while parsing too, and speaks as the window would: the choice lives
    // in the data folder the game description names, so the description is looked up first.
    // Only then, so that an ordinary start reads nothing twice.
    {
        // A throwaway parser: parse only reports, where process would print the help and exit
        // before the stored language is known. A rejected command line makes parse return false
        // and is left to the second parser, which answers it in the system's language.
        QCommandLineParser look;
        addLauncherOptions(look);
        if (look.parse(application.arguments()) &&
            (look.isSet(QStringLiteral("help")) || look.isSet(QStringLiteral("help-all")))) {
            // With no loadable description the system's language stays; the search error is
            // dropped because the help is shown regardless.
            if (const auto description = findGameDescription(look.value(QStringLiteral("manifest"))))
                installLanguage(resolveLanguage(LauncherData::storedLanguage(description->app_data_folder), locale));
        }
    }
    // The options' help is translated as they are added, so after the language is in place.
    QCommandLineParser parser;
    // A second parser is needed, since the first one's help texts are already fixed in the
    // language of that moment.
    addLauncherOptions(parser);
    // Does not return for help or a rejected command line, so the code below sees only accepted
    // options.
    parser.process(application);
    LaunchOptions options = launchOptionsFrom(parser);
    addLaunchEnvironment(options, environment);
    return options;
}

}  // namespace vrek::launcher
