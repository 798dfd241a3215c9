#include "ui/theme/text_floor.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QVariant>
#include <QWidget>

namespace vrek::launcher {

namespace {

constexpr const char* kOwnFont = "vrekFontBelowFloor";
bool floorOn = false;
bool adjusting = false;

int floorPixels() { return LauncherTheme::instance().font(LauncherTheme::Body).pixelSize(); }

// Only a font the widget set itself: one it inherits follows its parent's.
void raise(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_SetFont) || QFontInfo(widget->font()).pixelSize() >= floorPixels())
        return;
    adjusting = true;
    widget->setProperty(kOwnFont, widget->font());
    QFont raised = widget->font();
    raised.setPixelSize(floorPixels());
    widget->setFont(raised);
    adjusting = false;
}

void restore(QWidget* widget)
{
    const QVariant own = widget->property(kOwnFont);
    if (!own.isValid())
        return;
    adjusting = true;
    widget->setProperty(kOwnFont, QVariant());
    widget->setFont(own.value<QFont>());
    adjusting = false;
}

// Widgets built or given a new font while the floor is on are raised as they come.
class FloorFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (floorOn && !adjusting && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) &&
            watched->isWidgetType())
            raise(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void setTextFloor(bool on)
{
    if (on == floorOn || qApp == nullptr)
        return;
    static auto* filter = [] {
        auto* made = new FloorFilter(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
    floorOn = on;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (on)
            raise(widget);
        else
            restore(widget);
        // Painted text takes its size from shownFont: measured and drawn again.
        widget->updateGeometry();
        widget->update();
    }
}

bool isTextFloorOn() { return floorOn; }

QFont shownFont(LauncherTheme::FontRole role)
{
    QFont font = LauncherTheme::instance().font(role);
    if (floorOn && QFontInfo(font).pixelSize() < floorPixels())
        font.setPixelSize(floorPixels());
    return font;
}

}  // namespace vrek::launcher
