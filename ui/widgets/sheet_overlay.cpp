#include "ui/widgets/sheet_overlay.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_header.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vrek::launcher {

SheetOverlay::SheetOverlay(const QString& title, QWidget* contentWidget, QWidget* coveredWidget)
    : QWidget(coveredWidget),
      covered(coveredWidget),
      panel(new QWidget(this)),
      titleLabel(new QLabel(title, panel)),
      content(contentWidget),
      buttonRow(new QHBoxLayout)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    hide();
    setFocusPolicy(Qt::StrongFocus);
    covered->installEventFilter(this);

    panel->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    titleLabel->setFont(theme.font(LauncherTheme::Heading));
    titleLabel->setAccessibleName(title);
    layout->addWidget(titleLabel);
    content->setParent(panel);
    layout->addWidget(content, 1);
    buttonRow->setSpacing(8);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    auto applyColors = [this] { titleLabel->setStyleSheet(colorStyle(LauncherTheme::Text)); };
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, applyColors);
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void SheetOverlay::addButton(FlatButton* button)
{
    button->setParent(panel);
    buttonRow->addWidget(button);
}

void SheetOverlay::setEscapeButton(FlatButton* button) { escapeButton = button; }

void SheetOverlay::setPanelWidth(int width)
{
    panelWidth = width;
    placePanel();
}

void SheetOverlay::open()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && !isAncestorOf(focused) && focused != this)
        focusBefore = focused;
    resize(covered->size());
    placePanel();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // The backdrop itself draws no focus ring: the keyboard starts on the panel's first control.
    if (QWidget* first = nextInPanel(this, true))
        first->setFocus(Qt::OtherFocusReason);
}

// The next (or previous) control after `start` in the focus chain that takes Tab and lies on
// the panel, or none.
QWidget* SheetOverlay::nextInPanel(QWidget* start, bool next) const
{
    QWidget* candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        const bool takesTab =
            (candidate->focusPolicy() & Qt::TabFocus) != 0 && candidate->isVisibleTo(this) && candidate->isEnabled();
        if (takesTab && panel->isAncestorOf(candidate))
            return candidate;
    } while (candidate != start);
    return nullptr;
}

void SheetOverlay::close()
{
    hide();
    // The keyboard goes back to where it was, such as the button that opened the sheet.
    if (focusBefore && focusBefore->isVisible())
        focusBefore->setFocus(Qt::OtherFocusReason);
    focusBefore.clear();
    Q_EMIT closed();
}

void SheetOverlay::placePanel()
{
    const int w = qMin(panelWidth, width() - 64);
    // A wrapped text wants its height at the panel's own width; the size hint guesses a
    // narrower line and would leave empty bands around it.
    const int wanted = panel->hasHeightForWidth() ? panel->heightForWidth(w) : panel->sizeHint().height();
    const int h = qMin(wanted, height() - 64);
    const int x = (width() - w) / 2;
    const int y = qMax((height() - h) / 2, 32);
    panel->setGeometry(x, y, w, h);
}

bool SheetOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == covered && event->type() == QEvent::Resize && isVisible()) {
        resize(covered->size());
        placePanel();
    }
    return QWidget::eventFilter(watched, event);
}

void SheetOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void SheetOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (escapeButton && escapeButton->isEnabled())
            escapeButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The backdrop swallows clicks so the covered page stays out of reach while the sheet is up.
void SheetOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }

// Tab and Shift+Tab go round the panel only, or they would reach the page's buttons
// behind the backdrop while the sheet is up.
bool SheetOverlay::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || !isAncestorOf(start))
        start = this;
    if (QWidget* candidate = nextInPanel(start, next))
        candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void SheetOverlay::paintEvent(QPaintEvent*)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor scrim = theme.isDark() ? QColor(Qt::black) : QColor(20, 22, 26);
    scrim.setAlphaF(0.4);
    painter.fillRect(rect(), scrim);
    painter.setPen(QPen(theme.color(LauncherTheme::Border), 1));
    painter.setBrush(theme.color(LauncherTheme::Surface));
    painter.drawRoundedRect(QRectF(panel->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace vrek::launcher
