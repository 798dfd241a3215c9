#include "ui/widgets/sheet_overlay.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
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
      m_covered(coveredWidget),
      m_panel(new QWidget(this)),
      m_titleLabel(new QLabel(title, m_panel)),
      m_content(contentWidget),
      m_buttonRow(new QHBoxLayout)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    hide();
    setFocusPolicy(Qt::StrongFocus);
    m_covered->installEventFilter(this);

    m_panel->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    m_titleLabel->setFont(theme.font(LauncherTheme::Heading));
    m_titleLabel->setAccessibleName(title);
    markHeading(m_titleLabel, 2);
    layout->addWidget(m_titleLabel);
    m_content->setParent(m_panel);
    layout->addWidget(m_content, 1);
    m_buttonRow->setSpacing(8);
    m_buttonRow->addStretch();
    layout->addLayout(m_buttonRow);

    auto applyColors = [this] { m_titleLabel->setStyleSheet(colorStyle(LauncherTheme::Text)); };
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, applyColors);
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void SheetOverlay::addButton(FlatButton* button)
{
    button->setParent(m_panel);
    m_buttonRow->addWidget(button);
}

void SheetOverlay::setEscapeButton(FlatButton* button) { m_escapeButton = button; }

void SheetOverlay::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
    m_titleLabel->setAccessibleName(title);
}

void SheetOverlay::setPanelWidth(int width)
{
    m_panelWidth = width;
    placePanel();
}

void SheetOverlay::open()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && !isAncestorOf(focused) && focused != this)
        m_focusBefore = focused;
    resize(m_covered->size());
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
        if (takesTab && m_panel->isAncestorOf(candidate))
            return candidate;
    } while (candidate != start);
    return nullptr;
}

void SheetOverlay::close()
{
    hide();
    // The keyboard goes back to where it was, such as the button that opened the sheet.
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore.clear();
    Q_EMIT closed();
}

void SheetOverlay::placePanel()
{
    const int w = qMin(m_panelWidth, width() - 64);
    // A wrapped text wants its height at the panel's own width; the size hint guesses a
    // narrower line and would leave empty bands around it.
    const int wanted = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : m_panel->sizeHint().height();
    const int h = qMin(wanted, height() - 64);
    const int x = (width() - w) / 2;
    const int y = qMax((height() - h) / 2, 32);
    m_panel->setGeometry(x, y, w, h);
}

bool SheetOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_covered && event->type() == QEvent::Resize && isVisible()) {
        resize(m_covered->size());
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
        if (m_escapeButton && m_escapeButton->isEnabled())
            m_escapeButton->click();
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
    painter.drawRoundedRect(QRectF(m_panel->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace vrek::launcher
