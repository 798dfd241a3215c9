/*
 * Runs a callback once the window has first painted, and builds the benchmark hook on it. A watch
 * object filters the application's events until a paint reaches the window or a widget inside it,
 * then queues the callback and deletes itself.
 */
#include "ui/first_paint_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace vrek::launcher {

namespace {

// Waits for the first paint of any widget in the window; the call is queued so that the
// whole frame is finished before it runs.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& watched, std::function<void()> then)
        : QObject(&watched), m_window(watched), m_then(std::move(then))
    {
        // Installed on the application because a filter on the window alone would not see paints
        // sent to its child widgets.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(target);
            if (widget != nullptr && widget->window() == &m_window) {
                m_seen = true;
                QCoreApplication::instance()->removeEventFilter(this);
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Moved to a local so that the callable stays alive even if it destroys
                        // the window, and this watch with it.
                        const auto then = std::move(m_then);
                        deleteLater();
                        then();
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(target, event);
    }

private:
    QWidget& m_window;
    std::function<void()> m_then;
    bool m_seen = false;
};

}  // namespace

void runAfterFirstPaint(QWidget& window, std::function<void()> then)
{
    new FirstPaintWatch(window, std::move(then));
}

bool startFirstPaintProbeIfAsked(QWidget& window, bool asked)
{
    if (!asked)
        return false;
    runAfterFirstPaint(window, [] {
        std::printf("painted\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return true;
}

}  // namespace vrek::launcher
