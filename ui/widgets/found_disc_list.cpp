/*
 * Lists disc images found by a scanner as rows that can be picked like buttons. refresh() clears
 * the old rows and starts the scanner; its found signal leads to add(), which builds a row, and
 * its finished signal sets the closing note and emits lookFinished(). Clicking a row emits
 * chosen() with the path of its image. The list keeps a reference to the game description, which
 * must outlive it. Tab order grows with the rows, so setTabStart() has to be called before the
 * first row arrives to have an effect on it.
 */
#include "ui/widgets/found_disc_list.h"

#include "disc/disc_reason.h"
#include "library/disc_scanner.h"
#include "library/launcher_data.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/text_floor.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {

constexpr int kRowPadding = 12;

// Colour of the verdict line. Verdicts not named here fall to the muted colour, including ones
// added to the enum later.
LauncherTheme::Role verdictRole(DiscVerdict verdict)
{
    switch (verdict) {
    case DiscVerdict::Supported:
        return LauncherTheme::Success;
    case DiscVerdict::OtherRegion:
    case DiscVerdict::Modified:
        return LauncherTheme::Warning;
    default:
        return LauncherTheme::TextMuted;
    }
}

}  // namespace

FoundDiscRow::FoundDiscRow(const DiscIdentity& identity, const QString& shownFolder, QWidget* parent)
    : QAbstractButton(parent), m_disc(identity), m_folder(shownFolder)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The order matters: the accessible name is made from text() and from the verdict in m_disc,
    // so both have to be in place.
    setText(QFileInfo(m_disc.path).fileName());
    setAccessibleName(QStringLiteral("%1, %2").arg(text(), verdictText()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

QString FoundDiscRow::verdictText() const
{
    // A supported disc is worded here and its reason is ignored; for the others the reason is
    // shown, with a general sentence when it is empty.
    if (m_disc.verdict == DiscVerdict::Supported) {
        const QString summary = discSummary(m_disc);
        return summary.isEmpty() ? tr("Your disc: ready to prepare")
                                 : tr("Your disc: ready to prepare \u00b7 %1").arg(summary);
    }
    return m_disc.reason.isEmpty() ? tr("This file could not be read as a disc image.") : m_disc.reason;
}

QSize FoundDiscRow::sizeHint() const
{
    // One name line and two caption lines, in the fonts paintEvent() uses: with heights of 20 and
    // 16 the row is 20 + 32 + 24 = 76 pixels high. A line added to the painting must be added here
    // too, since the vertical size is fixed.
    const int lines = QFontMetrics(shownFont(LauncherTheme::BodyStrong)).height() +
                      2 * QFontMetrics(shownFont(LauncherTheme::Caption)).height();
    return {320, lines + 2 * kRowPadding};
}

QSize FoundDiscRow::minimumSizeHint() const { return {160, sizeHint().height()}; }

void FoundDiscRow::paintEvent(QPaintEvent*)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = theme.color(isDown() ? LauncherTheme::AccentSoft : LauncherTheme::Surface);
    // Inset by one pixel so that the 2 pixel focus ring, centred on this edge, stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(theme.color(LauncherTheme::Border), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 8, 8);
    // Drawn on the same outline as the border, which the wider ring covers.
    if (hasFocus()) {
        painter.setPen(QPen(theme.focusRing(fill), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 8, 8);
    }

    const QRect inner = rect().adjusted(kRowPadding, kRowPadding, -kRowPadding, -kRowPadding);
    const QFont name = shownFont(LauncherTheme::BodyStrong);
    const QFont caption = shownFont(LauncherTheme::Caption);
    const QFontMetrics nameMetrics(name);
    const QFontMetrics captionMetrics(caption);
    int y = inner.top();
    painter.setFont(name);
    painter.setPen(theme.color(LauncherTheme::Text));
    // Eliding in the middle keeps the start of the name and its extension visible; the verdict
    // below loses its end instead.
    painter.drawText(QRect(inner.left(), y, inner.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(text(), Qt::ElideMiddle, inner.width()));
    y += nameMetrics.height();
    painter.setFont(caption);
    painter.setPen(theme.color(LauncherTheme::TextMuted));
    painter.drawText(QRect(inner.left(), y, inner.width(), captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     captionMetrics.elidedText(m_folder, Qt::ElideMiddle, inner.width()));
    y += captionMetrics.height();
    painter.setPen(theme.color(verdictRole(m_disc.verdict)));
    painter.drawText(QRect(inner.left(), y, inner.width(), captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     captionMetrics.elidedText(verdictText(), Qt::ElideRight, inner.width()));
}

void FoundDiscRow::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton clicks on Space by itself but leaves Return and Enter to the parent.
    // Accepting the event keeps it from also reaching, say, a dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

FoundDiscList::FoundDiscList(const GameDescription& description, QWidget* parent)
    : QWidget(parent),
      m_description(description),
      m_scanner(new DiscScanner(description, this)),
      m_rowsLayout(new QVBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("setup_found_note"));
    m_note->setFont(LauncherTheme::instance().font(LauncherTheme::Caption));
    m_note->setWordWrap(true);
    setLabelColor(m_note, LauncherTheme::TextMuted);
    layout->addWidget(m_note);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    // The rows' layout was created without a parent; this call hands it over to the outer layout.
    layout->addLayout(m_rowsLayout);

    connect(m_scanner, &DiscScanner::found, this, &FoundDiscList::add);
    connect(m_scanner, &DiscScanner::finished, this, [this] {
        // Chosen by the rows present at this moment, so add() must have run for every found disc
        // before this.
        m_note->setText(m_rows.isEmpty() ? tr("No disc images were found in your Games, Downloads or "
                                              "Desktop folders or on removable media.")
                                         : tr("Disc images found on this computer:"));
        Q_EMIT lookFinished();
    });
}

bool FoundDiscList::isLooking() const { return m_scanner->isRunning(); }

// May be null when there are no rows and no start control was set; add() checks for that.
QWidget* FoundDiscList::lastTabStop() const { return m_rows.isEmpty() ? m_tabStart : m_rows.last(); }

void FoundDiscList::refresh(const QStringList& places, const QString& home)
{
    // A request during a look is dropped whole, before m_home changes, so the rows of one look are
    // all shortened against the same home folder.
    if (m_scanner->isRunning())
        return;
    m_home = home;
    clearRows();
    m_note->setText(tr("Looking for disc images on this computer\u2026"));
    // When the scanner does not start, the signal is emitted from inside this call, so a listener
    // may run before refresh() returns.
    if (!m_scanner->start(places))
        Q_EMIT lookFinished();
}

void FoundDiscList::clearRows()
{
    for (FoundDiscRow* row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row);
        row->hide();
        // A listener of chosen() may call refresh() while the clicked row is still handling its
        // click, so the row must outlive this call. Until it is deleted it is out of the layout,
        // hence the hide().
        row->deleteLater();
    }
    m_rows.clear();
}

void FoundDiscList::add(const DiscIdentity& disc)
{
    const QString folder = displayPathWith(QFileInfo(disc.path).absolutePath(), m_home);
    // The scanner judges in English, as --identify does; the row says it in the language in use.
    DiscIdentity shown = disc;
    // Changes the copy only; the row shows this reason for any verdict but Supported.
    shown.reason = discReason(disc, m_description);
    auto* row = new FoundDiscRow(shown, folder, this);
    // Numbered before the row is appended, so the first is found_disc_0 and each new look counts
    // from 0 again.
    row->setObjectName(QStringLiteral("found_disc_%1").arg(m_rows.size()));
    // A new row would join the focus chain at its very end; Tab reads it where it stands.
    if (QWidget* before = lastTabStop())
        setTabOrder(before, row);
    // Appended after the tab order is set: earlier, lastTabStop() would return the new row itself.
    // With a start control T, rows A and B give T, A, B.
    m_rows.append(row);
    m_rowsLayout->addWidget(row);
    // Copied for the lambda, because the reference to the disc need not be valid after this call.
    const QString path = disc.path;
    connect(row, &FoundDiscRow::clicked, this, [this, path] { Q_EMIT chosen(path); });
}

}  // namespace vrek::launcher
