#include "ui/theme/font_warmup.h"

#include <QCoreApplication>

#ifdef VREK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>
#endif

namespace vrek::launcher {

#ifdef VREK_HAVE_FONTCONFIG

namespace {

// Joined at exit at the latest, so a run that never waits still ends cleanly.
struct Warmup {
    std::mutex lock;
    std::thread thread;
    ~Warmup()
    {
        if (thread.joinable())
            thread.join();
    }
};

Warmup& warmup()
{
    static Warmup instance;
    return instance;
}

}  // namespace

void startFontConfigWarmup()
{
    Warmup& w = warmup();
    const std::lock_guard<std::mutex> guard(w.lock);
    if (w.thread.joinable())
        return;
    // FcInit loads the configuration and the font list into fontconfig's process-wide
    // current configuration, which Qt's own FcInit then finds in place.
    w.thread = std::thread([] { FcInit(); });
    // Qt's font database releases that configuration when the application object goes;
    // the thread must be done by then (post routines run first in its destructor).
    qAddPostRoutine(finishFontConfigWarmup);
}

void finishFontConfigWarmup()
{
    Warmup& w = warmup();
    const std::lock_guard<std::mutex> guard(w.lock);
    if (w.thread.joinable())
        w.thread.join();
}

#else

void startFontConfigWarmup() {}

void finishFontConfigWarmup() {}

#endif

}  // namespace vrek::launcher
