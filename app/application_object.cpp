#include "app/application_object.h"

#include <QApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace vrek::launcher {

const char* const kNoWindowSentence =
    "The launcher cannot open a window because no display is available.";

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

// While the platform starts, its warnings are held back: if it fails, the one sentence
// is all the player sees; if it succeeds, they are passed on unchanged.
void holdDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", kNoWindowSentence);
        std::fflush(stderr);
        std::_Exit(2);
    }
    g_heldMessages->append({type, context.file, context.line, context.function,
                            context.category, text});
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
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv, bool withWindows)
{
    if (!withWindows)
        return std::make_unique<QCoreApplication>(argc, argv);

    QList<HeldMessage> held;
    g_heldMessages = &held;
    g_previousHandler = qInstallMessageHandler(holdDuringStart);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    passOnHeldMessages();
    g_heldMessages = nullptr;
    return application;
}

}  // namespace vrek::launcher
