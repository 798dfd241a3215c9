#include "entry/application_object.h"

#include <QApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace vrek::launcher {

const char* const kNoWindowSentence =
    QT_TRANSLATE_NOOP("LauncherStart", "The launcher cannot open a window because no display is available.");

QString noWindowSentence() { return QCoreApplication::translate("LauncherStart", kNoWindowSentence); }

namespace {

// The context's texts are static (source locations, category names), so their
// pointers stay valid for the replay.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler g_previousHandler = nullptr;
QList<HeldMessage>* g_heldMessages = nullptr;
// The command line as it came, kept before the widget application edits argv.
std::vector<std::string>* g_arguments = nullptr;

// A display that is named but cannot be opened (a stale DISPLAY, say) is no display: the
// launcher starts again console-only, as it would have without one, so that --identify
// still answers. Returns only when that cannot be done.
void rerunWithoutDisplay()
{
#if defined(__linux__)
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    std::vector<char*> argv;
    for (std::string& argument : *g_arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
#endif
}

// While the platform starts, its warnings are held back: if it fails, they are dropped and
// the run goes on without a display; if it succeeds, they are passed on unchanged.
void holdDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        rerunWithoutDisplay();
        std::fprintf(stderr, "%s\n", kNoWindowSentence);
        std::fflush(stderr);
        std::_Exit(2);
    }
    g_heldMessages->append({type, context.file, context.line, context.function, context.category, text});
}

void passOnHeldMessages()
{
    for (const HeldMessage& held : *g_heldMessages) {
        const QMessageLogContext context(held.file, held.line, held.function, held.category);
        if (g_previousHandler)
            g_previousHandler(held.type, context, held.text);
    }
}

}  // namespace

bool windowSystemConfigured()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv, bool withWindows)
{
    if (!withWindows)
        return std::make_unique<QCoreApplication>(argc, argv);

    std::vector<std::string> arguments(argv, argv + argc);
    QList<HeldMessage> held;
    g_arguments = &arguments;
    g_heldMessages = &held;
    g_previousHandler = qInstallMessageHandler(holdDuringStart);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    passOnHeldMessages();
    g_heldMessages = nullptr;
    g_arguments = nullptr;
    return application;
}

}  // namespace vrek::launcher
