/*
 * Ties a label's text colour to a theme role. The role is kept on the label as a dynamic property;
 * applyColor reads it back and writes the matching colour into the label's palette, at the first
 * call, on a theme change and after a style change.
 */
#include "ui/theme/label_color.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace vrek::launcher {

namespace {

const char* const kColorRole = "label_color_role";

void applyColor(QWidget* label)
{
    const QVariant role = label->property(kColorRole);
    if (!role.isValid())
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     LauncherTheme::instance().color(static_cast<LauncherTheme::Role>(role.toInt())));
    label->setPalette(palette);
}

// Every re-polish ends with a style change event; the colour is put back after it.
class ColorKeeper : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType())
            applyColor(static_cast<QWidget*>(watched));
        // The event is only observed; returning true would keep it from the label.
        return false;
    }
};

ColorKeeper& keeper()
{
    static ColorKeeper instance;
    return instance;
}

}  // namespace

void setLabelColor(QWidget* label, LauncherTheme::Role role)
{
    // A role already stored means that the filter and the connection are in place, so this test
    // must come before the property is set.
    if (!label->property(kColorRole).isValid()) {
        label->installEventFilter(&keeper());
        QObject::connect(&LauncherTheme::instance(), &LauncherTheme::changed, label, [label] { applyColor(label); });
    }
    label->setProperty(kColorRole, int(role));
    applyColor(label);
}

}  // namespace vrek::launcher
