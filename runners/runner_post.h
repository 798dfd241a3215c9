#pragma once

#include "runners/prepare_runner.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace vrek::launcher {

// Queues call(runner) onto the runner's own thread. It runs only if the runner still
// exists then: a runner destroyed meanwhile takes its queued events with it, and the
// guard covers the rest. Safe from any thread while the runner is alive.
template <typename Call>
void postToRunner(const QPointer<PrepareRunner>& runner, Call call)
{
    PrepareRunner* target = runner.data();
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target,
        [runner, call = std::move(call)]() {
            if (PrepareRunner* alive = runner.data())
                call(alive);
        },
        Qt::QueuedConnection);
}

// Said when the system refuses another thread; nothing has been started then.
inline QString cannotStartWorkerMessage()
{
    return PrepareRunner::tr(
        "The launcher could not start preparing your game. Close some "
        "programs and try again.");
}

}  // namespace vrek::launcher
