/*
 * Draws a fixed-width column of page names and turns mouse and key input into a choice of page.
 * The rows are painted rather than being child widgets, and itemRect is the one source of their
 * geometry: painting and hit testing both use it, so a press lands on the row that is seen. User
 * input goes through select, which emits selected, while setCurrentIndex moves the same index
 * silently. The Open button is a real child, placed again on each resize.
 */
#include "ui/sidebar.h"

#include "app/launcher_data.h"
#include "ui/flat_button.h"
#include "ui/launcher_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vrek::launcher {

namespace {

constexpr int kWidth = 220;
constexpr int kItemTop = 104;
// Rows start every 40 pixels but are 36 high, which leaves gaps of 4 where no row is hit.
constexpr int kItemPitch = 40;
constexpr int kItemHeight = 36;

}  // namespace

Sidebar::Sidebar(const QString& titleText, const QString& version, const QStringList& pageNames,
                 QWidget* parent)
    : QWidget(parent),
      title(titleText),
      versionLine(version),
      pages(pageNames),
      openButton(new FlatButton(QStringLiteral("Open"), FlatButton::Quiet, this))
{
    setFixedWidth(kWidth);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held down, and the hovered row
    // would not follow the pointer.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Pages"));
    openButton->setAccessibleName(QStringLiteral("Open the app-data folder"));
    connect(openButton, &FlatButton::clicked, this, &Sidebar::openRequested);
    // Painting reads its colours afresh from the theme, so a repaint is all that a change of
    // scheme needs.
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void Sidebar::setCurrentIndex(int index)
{
    // An index out of range leaves the old row current. No signal is sent on either path, so a
    // slot of selected may call back here without starting a loop.
    if (index < 0 || index >= pages.size())
        return;
    current = index;
    update();
}

void Sidebar::setFolder(const QString& path)
{
    folder = path;
    update();
}

QString Sidebar::folderLine() const
{
    return QStringLiteral("Game folder: %1").arg(displayPathWith(folder, launcherHomeFolder()));
}

QRect Sidebar::itemRect(int index) const
{
    // Row 2 starts at y = 104 + 40 * 2 = 184 and is 220 - 16 = 204 wide, with 8 pixels free on
    // both sides.
    return {8, kItemTop + kItemPitch * index, width() - 16, kItemHeight};
}

int Sidebar::itemAt(const QPoint& point) const
{
    for (int i = 0; i < pages.size(); ++i) {
        if (itemRect(i).contains(point))
            return i;
    }
    return -1;
}

void Sidebar::select(int index)
{
    // A press beside the rows gives -1 and changes nothing, and choosing the current row again
    // emits nothing. Other values are not checked here: callers pass a hit from itemAt or a
    // clamped index.
    if (index == -1 || index == current)
        return;
    current = index;
    update();
    Q_EMIT selected(index);
}

void Sidebar::paintItems(QPainter& painter) const
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    painter.setFont(theme.font(LauncherTheme::BodyStrong));
    for (int i = 0; i < pages.size(); ++i) {
        const QRect item = itemRect(i);
        QColor textColor = theme.color(R::Text);
        painter.setPen(Qt::NoPen);
        if (i == current) {
            painter.setBrush(theme.color(R::AccentSoft));
            painter.drawRoundedRect(item, 6, 6);
            textColor = theme.color(R::Accent);
        } else if (i == hovered) {
            painter.setBrush(theme.color(R::SurfaceRaised));
            painter.drawRoundedRect(item, 6, 6);
        }
        painter.setPen(textColor);
        painter.drawText(item.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, pages.at(i));
        // The outline is grown by one pixel and drawn with a pen of 2, so it reaches two pixels
        // beyond the row, half of the gap to the next one.
        if (i == current && hasFocus()) {
            painter.setPen(QPen(theme.color(R::Accent), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(item.adjusted(-1, -1, 1, 1), 8, 8);
        }
    }
}

void Sidebar::paintEvent(QPaintEvent*)
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), theme.color(R::SidebarFill));
    painter.setPen(theme.color(R::Border));
    // Through the middle of the last pixel column: antialiased, a line on the pixel edge
    // would smear over two columns at half strength.
    painter.drawLine(QLineF(width() - 0.5, 0, width() - 0.5, height()));

    const int textWidth = width() - 32;
    paintLine(painter, QRect(16, 28, textWidth, 24), LauncherTheme::Heading, R::Text, title, Qt::ElideRight);
    paintLine(painter, QRect(16, 54, textWidth, 16), LauncherTheme::Caption, R::TextMuted, versionLine,
              Qt::ElideRight);

    paintItems(painter);

    // The button starts 16 pixels plus its own height above the bottom; this line starts 18 higher
    // and is 16 tall, so it ends two pixels above the button. Cutting in the middle keeps both the
    // start of the path and its last folder.
    paintLine(painter, QRect(16, height() - openButton->height() - 34, textWidth, 16), LauncherTheme::Caption,
              R::TextMuted, folderLine(), Qt::ElideMiddle);
}

// One line, left-aligned and shortened to its rectangle: a long game name or folder must
// not run over the sidebar's edge.
void Sidebar::paintLine(QPainter& painter, const QRect& area, int fontRole, int colorRole, const QString& text,
                        Qt::TextElideMode mode) const
{
    const LauncherTheme& theme = LauncherTheme::instance();
    const QFont font = theme.font(static_cast<LauncherTheme::FontRole>(fontRole));
    painter.setFont(font);
    painter.setPen(theme.color(static_cast<LauncherTheme::Role>(colorRole)));
    // The text is measured in the font it is drawn with; other metrics would cut it too early or
    // let it run past the area.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, mode, area.width()));
}

void Sidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The size has to be set first, because the move below uses the new height to keep the button
    // 16 pixels off the bottom.
    openButton->resize(openButton->sizeHint());
    openButton->move(12, height() - openButton->height() - 16);
}

void Sidebar::mouseMoveEvent(QMouseEvent* event)
{
    const int hit = itemAt(event->position().toPoint());
    // Move events come for nearly every pixel, so a repaint is asked for only when the row under
    // the pointer changes.
    if (hit != hovered) {
        hovered = hit;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void Sidebar::leaveEvent(QEvent* event)
{
    // No move event follows once the pointer is outside, so the highlight would otherwise stay on
    // the last row.
    hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void Sidebar::mousePressEvent(QMouseEvent* event)
{
    select(itemAt(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void Sidebar::keyPressEvent(QKeyEvent* event)
{
    // The arrows stop at the ends instead of wrapping: Up on row 0 gives qMax(-1, 0) = 0, the
    // current row, which select drops. With no pages, Down is bounded to -1, which is dropped as
    // well. Both return without the base call, which would ignore the event and let it travel on
    // to the parent.
    if (event->key() == Qt::Key_Up) {
        select(qMax(current - 1, 0));
        return;
    }
    if (event->key() == Qt::Key_Down) {
        select(qMin(current + 1, int(pages.size()) - 1));
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vrek::launcher
