/*
 * Lets the player choose a disc image by typing its path, through the file dialog or from the list
 * of images found on the computer. These ways meet in choose(), which has the model identify the
 * file, keeps the answer in m_disc and has updateCard() redraw from it. The result shows as a game
 * card or as a status line with optional details. changed() tells the page to work out its
 * controls again; clear() and takeOver() do not emit it, so their caller does that itself.
 */
#include "ui/pages/setup/disc_section.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "disc/disc_words.h"
#include "library/disc_files.h"
#include "library/disc_scanner.h"
#include "library/game_library.h"
#include "library/launcher_data.h"
#include "ui/pages/setup/setup_parts.h"
#include "ui/theme/label_color.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/found_disc_list.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/plain_label.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vrek::launcher {

DiscSection::DiscSection(LauncherApp& model, QWidget* parent) : QWidget(parent), m_app(model)
{
    QVBoxLayout* layout = setupColumn(this, 8);
    layout->addWidget(sectionTitle(tr("Your game"), this));
    layout->addWidget(mutedNote(tr("A disc image is a copy of your own disc, usually a .iso file. It is "
                                   "recognised by what is on it, never by its name."),
                                this));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_discEdit = new QLineEdit(this);
    m_discEdit->setObjectName(QStringLiteral("setup_disc_path"));
    m_discEdit->setPlaceholderText(tr("Drop your disc image here, or choose it\u2026"));
    m_discEdit->setAccessibleName(tr("Disc image"));
    // With drops refused here, a dragged file goes on to the setup page, whose dropEvent() hands
    // its local path to choose(); the field could otherwise take it as plain text.
    m_discEdit->setAcceptDrops(false);
    m_discEdit->setClearButtonEnabled(false);
    m_discEdit->setMaximumWidth(kSetupColumnWidth);
    m_chooseButton = new FlatButton(tr("Choose\u2026"), FlatButton::Secondary, this);
    m_chooseButton->setObjectName(QStringLiteral("setup_choose_disc"));
    row->addWidget(m_discEdit, 1);
    row->addWidget(m_chooseButton);
    row->addStretch();
    layout->addLayout(row);

    // Choosing needs neither the file dialog nor typing: the images already on this
    // computer are listed, each with what the launcher makes of it.
    m_found = new FoundDiscList(m_app.description(), this);
    m_found->setObjectName(QStringLiteral("setup_found_discs"));
    m_found->setMaximumWidth(kSetupColumnWidth);
    m_found->setTabStart(m_chooseButton);
    layout->addWidget(m_found);

    m_cardBox = new QWidget(this);
    m_cardBox->setMaximumWidth(kSetupColumnWidth);
    m_cardLayout = setupColumn(m_cardBox, 0);
    markList(m_cardBox, tr("Chosen disc"));
    layout->addWidget(m_cardBox);

    m_status = makeLabel(QString(), LauncherTheme::Body, LauncherTheme::TextMuted, this);
    m_status->setObjectName(QStringLiteral("setup_disc_status"));
    m_status->setWordWrap(true);
    m_status->setMaximumWidth(kSetupColumnWidth);
    layout->addWidget(m_status);
    m_details = mutedNote(QString(), this);
    m_details->setObjectName(QStringLiteral("setup_disc_details"));
    m_details->setMaximumWidth(kSetupColumnWidth);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->hide();
    layout->addWidget(m_details);

    connect(m_chooseButton, &FlatButton::clicked, this, &DiscSection::browse);
    connect(m_found, &FoundDiscList::chosen, this, &DiscSection::choose);
    // A typed path is judged on Enter, not at each keystroke. Blank text is ignored, so the disc
    // chosen before stays.
    connect(m_discEdit, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_discEdit->text().trimmed();
        if (!text.isEmpty())
            choose(text);
    });
    // updateCard() looks the disc up in the library, so an entry added or removed there can turn
    // the status line into a card or back. The disc itself is not identified again.
    connect(&m_app.library(), &GameLibrary::changed, this, [this] {
        updateCard();
        Q_EMIT changed();
    });
    connect(&m_app, &LauncherApp::stateChanged, this, [this] {
        if (m_card)
            m_card->refresh();
    });
}

void DiscSection::clear()
{
    m_disc = DiscIdentity();
    // The empty path is what makes updateCard() say that nothing is chosen, as it tests that
    // before the verdict.
    m_disc.verdict = DiscVerdict::Unreadable;
    m_discEdit->clear();
    updateCard();
}

void DiscSection::choose(const QString& chosen)
{
    const QString path = discImageFor(chosen);  // a sheet's .bin: the sheet
    m_disc = m_app.identifyDisc(path);
    // Set after identifying, which replaces the identity whole. The page compares this path with a
    // running build's disc, so it has to be the one that was judged, not the one passed in.
    m_disc.path = path;
    m_discEdit->setText(QDir::toNativeSeparators(path));
    // Another verdict leaves the model's current disc as it was. This comes before updateCard()
    // and changed(), so that both find the model already switched.
    if (m_disc.verdict == DiscVerdict::Supported)
        m_app.setCurrentDisc(path);
    updateCard();
    Q_EMIT changed();
}

void DiscSection::takeOver(const DiscSection& old)
{
    // The verdict is copied, not worked out anew; updateCard() only words it again.
    m_disc = old.m_disc;
    m_discEdit->setText(old.m_discEdit->text());
    updateCard();
}

void DiscSection::setInputsEnabled(bool enabled)
{
    m_discEdit->setEnabled(enabled);
    m_chooseButton->setEnabled(enabled);
    m_found->setEnabled(enabled);
}

void DiscSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the setup flow comes up, not when the window merely comes back from the
    // task bar with the player's focus on a row.
    if (!event->spontaneous())
        lookForDiscs();
}

void DiscSection::lookForDiscs()
{
    QStringList discFolders;
    for (const GameEntry& entry : m_app.library().entries())
        discFolders.append(QFileInfo(entry.path).absolutePath());
    const QString home = m_app.data().homeFolder();
    m_found->refresh(usualDiscPlaces(home, discFolders), home);
}

void DiscSection::browse()
{
    const GameDescription& description = m_app.description();
    const QStringList patterns = discImagePatterns(description.extensions);
    // The dialog opens beside the chosen disc, or in the home folder when there is none.
    // Cancelling gives an empty name and changes nothing.
    const QString start = m_disc.path.isEmpty() ? m_app.data().homeFolder() : QFileInfo(m_disc.path).absolutePath();
    const QString chosen = askForFile(this, tr("Choose your disc image of %1").arg(description.name), start,
                                      tr("Disc images (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (!chosen.isEmpty())
        choose(chosen);
}

void DiscSection::updateCard()
{
    if (m_card) {
        // The old card leaves the layout and the screen at once but is deleted later, from the
        // event loop, so that code still running in it can return. Clearing m_card keeps the
        // stateChanged handler off a card about to go.
        m_cardLayout->removeWidget(m_card);
        m_card->hide();
        m_card->setObjectName(QString());  // no longer the disc's card while it waits to go
        m_card->deleteLater();
        m_card = nullptr;
    }
    m_details->hide();
    m_discEdit->setAccessibleDescription(QString());
    if (m_disc.path.isEmpty()) {
        m_status->setText(tr("No disc image chosen yet."));
        setLabelColor(m_status, LauncherTheme::TextMuted);
        m_status->show();
        m_cardBox->hide();
        return;
    }
    // These verdicts get words and no card, even if the library has an entry for the path. Other
    // verdicts get a card once the library knows the disc.
    const bool foreign = m_disc.verdict == DiscVerdict::NotTheGame || m_disc.verdict == DiscVerdict::NotADisc ||
                         m_disc.verdict == DiscVerdict::Unreadable;
    if (foreign || !m_app.library().find(m_disc.path)) {
        m_cardBox->hide();
        const DiscWords words = discWords(m_disc, m_app.description());
        m_status->setText(words.headline.isEmpty() ? tr("This file could not be read as a disc image.")
                                                   : words.headline);
        setLabelColor(m_status, LauncherTheme::Danger);
        m_status->show();
        if (!words.details.isEmpty()) {
            m_details->setText(tr("Details: %1").arg(words.details));
            m_details->show();
        }
        // The field the player typed or chose into says what is wrong with it.
        m_discEdit->setAccessibleDescription(m_status->text());
        return;
    }
    m_card = new GameCard(m_app, m_disc.path, m_cardBox);
    m_card->setObjectName(QStringLiteral("setup_disc_card"));
    m_card->setSelectable(true);
    // A verdict that is neither foreign nor Supported can still get a card, but an unselected one.
    m_card->setSelected(m_disc.verdict == DiscVerdict::Supported);
    m_cardLayout->addWidget(m_card);
    // A new card joins the focus chain at its end, after "Build the game" and out of sight;
    // Tab reads it where it stands, under the disc's row and the images found.
    setTabOrder(m_found->lastTabStop(), m_card);
    m_cardBox->show();
    m_status->hide();
}

}  // namespace vrek::launcher
