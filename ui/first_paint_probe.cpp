#include "ui/first_paint_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace vrek::launcher {

namespace {

// Waits for the first paint of any widget in the window; the report is queued so that
// the whole frame is finished before it goes out.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QWidget& watched) : QObject(&watched), m_window(watched)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(target);
            if (widget != nullptr && widget->window() == &m_window) {
                m_seen = true;
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        std::printf("painted\n");
                        std::fflush(stdout);
                        QCoreApplication::quit();
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(target, event);
    }

private:
    QWidget& m_window;
    bool m_seen = false;
};

}  // namespace

bool startFirstPaintProbeIfAsked(QWidget& window, bool asked)
{
    if (!asked)
        return false;
    new FirstPaintProbe(window);
    return true;
}

}  // namespace vrek::launcher
