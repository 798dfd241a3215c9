/*
 * Paints a fixed-width column of title, version, page list and folder line by hand, with one real
 * child button at the bottom. Painting, hit testing and tool tips take their geometry from
 * itemRect() and lines(), so what is drawn and what reacts stay in step. Clicks and arrow keys go
 * through select(), which emits selected, while setCurrentIndex() moves the highlight without that
 * signal. A language change renews the widget's own words; the owner's texts wait for setTexts().
 */
#include "ui/widgets/sidebar.h"

#include "library/launcher_data.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/text_floor.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/flat_button.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace vrek::launcher {

namespace {

constexpr int kWidth = 220;
constexpr int kItemTop = 104;
// Four pixels more than the item height, so neighbours are parted by a gap that belongs to
// neither: item 0 covers rows 104 to 139 and item 1 starts at 144.
constexpr int kItemPitch = 40;
constexpr int kItemHeight = 36;
const QString kSeparator = QStringLiteral(" \u00b7 ");

}  // namespace

Sidebar::Sidebar(const QString& titleText, const QString& version, const QStringList& pageNames, QWidget* parent)
    : QWidget(parent),
      m_title(titleText),
      m_versionLine(version),
      m_pages(pageNames),
      m_openButton(new FlatButton(QString(), FlatButton::Quiet, this))
{
    setFixedWidth(kWidth);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the hover highlight
    // would not follow the pointer.
    setMouseTracking(true);
    showOwnTexts();
    connect(m_openButton, &FlatButton::clicked, this, &Sidebar::openRequested);
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void Sidebar::setTexts(const QString& title, const QString& versionLine, const QStringList& pages)
{
    m_title = title;
    m_versionLine = versionLine;
    m_pages = pages;
    // A shorter list pulls the selection back without emitting selected: index 5 with three pages
    // becomes 2. The inner max keeps the upper bound at 0 for an empty list, because std::clamp
    // needs a low bound no greater than the high one.
    m_current = std::clamp(m_current, 0, std::max(int(m_pages.size()) - 1, 0));
    m_hovered = -1;
    update();
}

void Sidebar::showOwnTexts()
{
    setAccessibleName(tr("Pages"));
    m_openButton->setText(tr("Open"));
    // Says which folder "Open" opens: the game folder, or the launcher's own until there is one.
    m_openButton->setAccessibleName(m_isGameFolder ? tr("Open the game folder")
                                                   : tr("Open the launcher's data folder"));
    placeOpenButton();
    update();
}

void Sidebar::placeOpenButton()
{
    // Resized first, because the position below counts up from the bottom edge with the new
    // height: 600 pixels of sidebar and a 32 pixel button give y = 552.
    m_openButton->resize(m_openButton->sizeHint());
    m_openButton->move(12, height() - m_openButton->height() - 16);
}

void Sidebar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        showOwnTexts();
    QWidget::changeEvent(event);
}

// Emits no selected, so a slot on that signal can call this without starting a loop.
void Sidebar::setCurrentIndex(int index)
{
    // The page the list itself chose is already announced; once is enough for a screen reader.
    if (index < 0 || index >= m_pages.size() || index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    update();
    announceCurrentItem(this, m_current, previous);
}

void Sidebar::setFolder(const QString& path, bool gameFolder)
{
    m_folder = path;
    m_isGameFolder = gameFolder;
    // The button's accessible name depends on the flag and the painted folder line on the path, so
    // both are refreshed here.
    showOwnTexts();
}

QString Sidebar::folderLine() const
{
    return tr("Game folder: %1").arg(displayPathWith(m_folder, launcherHomeFolder()));
}

// The index is not checked; index 2 gives y = 184 whether or not such a page exists.
QRect Sidebar::itemRect(int index) const { return {8, kItemTop + kItemPitch * index, width() - 16, kItemHeight}; }

int Sidebar::itemAt(const QPoint& point) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (itemRect(i).contains(point))
            return i;
    }
    return -1;
}

// A click that hits no item arrives here as -1 and ends at the range check. The new index is
// stored before the signal goes out, so a slot that reads currentIndex() sees the new page.
void Sidebar::select(int index)
{
    if (index < 0 || index >= m_pages.size() || index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    update();
    announceCurrentItem(this, m_current, previous);
    Q_EMIT selected(index);
}

void Sidebar::paintItems(QPainter& painter) const
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    painter.setFont(theme.font(LauncherTheme::BodyStrong));
    for (int i = 0; i < m_pages.size(); ++i) {
        const QRect item = itemRect(i);
        QColor textColor = theme.color(R::Text);
        painter.setPen(Qt::NoPen);
        // Tested before the hover, so the current item keeps its accent fill while the pointer is
        // over it.
        if (i == m_current) {
            painter.setBrush(theme.color(R::AccentSoft));
            painter.drawRoundedRect(item, 6, 6);
            textColor = theme.color(R::Accent);
        } else if (i == m_hovered) {
            painter.setBrush(theme.color(R::SurfaceRaised));
            painter.drawRoundedRect(item, 6, 6);
        }
        painter.setPen(textColor);
        painter.drawText(item.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_pages.at(i));
        if (i == m_current && hasFocus()) {
            painter.setPen(QPen(theme.focusRing(theme.color(R::AccentSoft)), 2));
            painter.setBrush(Qt::NoBrush);
            // One pixel outside the fill, so the ring runs round its edge; the gap between items
            // leaves room for the 2 pixel pen.
            painter.drawRoundedRect(item.adjusted(-1, -1, 1, 1), 8, 8);
        }
    }
}

QStringList Sidebar::versionLines() const
{
    const QFontMetrics metrics(shownFont(LauncherTheme::Caption));
    // The last separator is the break, so any earlier one stays on the first line: "A · B · C"
    // becomes "A · B" and "C".
    const int separator = int(m_versionLine.lastIndexOf(kSeparator));
    if (metrics.horizontalAdvance(m_versionLine) <= textWidth() || separator < 0)
        return {m_versionLine};
    // Too long for one line: the engine goes on a line of its own rather than losing its end.
    return {m_versionLine.left(separator), m_versionLine.mid(separator + kSeparator.size())};
}

// Built anew on each call from the current size and texts, so nothing has to be invalidated after
// a resize or a new title. A second version line spans rows 70 to 85, still clear of the first
// item at 104.
QList<Sidebar::Line> Sidebar::lines() const
{
    const int w = textWidth();
    QList<Line> result{{QRect(16, 28, w, 24), LauncherTheme::Heading, m_title}};
    const QStringList version = versionLines();
    for (int i = 0; i < version.size(); ++i)
        result.append({QRect(16, 54 + 16 * i, w, 16), LauncherTheme::Caption, version.at(i)});
    // The button's top lies 16 pixels lower than this line's, plus a two pixel gap, and both are
    // counted from the bottom edge, so they move together.
    result.append({QRect(16, height() - m_openButton->height() - 34, w, 16), LauncherTheme::Caption, folderLine()});
    return result;
}

int Sidebar::textWidth() const { return width() - 32; }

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

    for (const Line& line : lines()) {
        const QFont font = shownFont(static_cast<LauncherTheme::FontRole>(line.font));
        painter.setFont(font);
        painter.setPen(theme.color(line.font == LauncherTheme::Heading ? R::Text : R::TextMuted));
        // Eliding in the middle keeps both the start and the end of a long path readable.
        painter.drawText(line.area, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(line.text, Qt::ElideMiddle, line.area.width()));
    }
    paintItems(painter);
}

// A line shortened to fit (a long game name or folder) shows itself whole as a tool tip.
bool Sidebar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const Line& line : lines()) {
        const QFontMetrics metrics(shownFont(static_cast<LauncherTheme::FontRole>(line.font)));
        // The same font and width as in paintEvent(), so a tip appears just for the lines that
        // were elided there.
        if (line.area.contains(help->pos()) && metrics.horizontalAdvance(line.text) > line.area.width()) {
            // Escaped, so a "<" or "&" in a name shows as itself inside the rich text, which Qt
            // can wrap when it is long.
            QToolTip::showText(help->globalPos(), QStringLiteral("<qt>%1</qt>").arg(line.text.toHtmlEscaped()), this,
                               line.area);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void Sidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOpenButton();
}

void Sidebar::mouseMoveEvent(QMouseEvent* event)
{
    const int hit = itemAt(event->position().toPoint());
    // Repaints when the pointer crosses into another item or a gap, not on every pixel of
    // movement.
    if (hit != m_hovered) {
        m_hovered = hit;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void Sidebar::leaveEvent(QEvent* event)
{
    // No move event follows once the pointer is outside, so the highlight would otherwise stay on
    // the last item.
    m_hovered = -1;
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
    if (event->key() == Qt::Key_Up) {
        // At the first page this gives the current index, which select() ignores; the key still
        // counts as handled and does not reach the parent.
        select(qMax(m_current - 1, 0));
        return;
    }
    if (event->key() == Qt::Key_Down) {
        // With no pages the bound is -1, which select() rejects.
        select(qMin(m_current + 1, int(m_pages.size()) - 1));
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vrek::launcher
