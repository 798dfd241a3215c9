#pragma once

#include "disc/disc_identity.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vrek::launcher {

class FlatButton;
class FoundDiscList;
class GameCard;
class LauncherApp;

// "Your game": the disc image's path, "Choose…", and the chosen disc as a card, or in words
// why it cannot be one. Judging the disc is the model's; a supported disc becomes current.
class DiscSection : public QWidget {
    Q_OBJECT

public:
    DiscSection(LauncherApp& app, QWidget* parent = nullptr);

    // No disc chosen yet: an empty identity, judged unreadable.
    void clear();
    void choose(const QString& path);
    // The disc and the typed path of a section made before, judged again in today's words.
    void takeOver(const DiscSection& old);
    const DiscIdentity& disc() const { return m_disc; }
    void setInputsEnabled(bool enabled);
    FoundDiscList* foundDiscs() const { return m_found; }
    // Looks again for disc images in the usual places and the library's disc folders.
    void lookForDiscs();

Q_SIGNALS:
    // The disc, or what the library knows of it, changed.
    void changed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void browse();
    void updateCard();

    LauncherApp& m_app;
    QLineEdit* m_discEdit = nullptr;
    FlatButton* m_chooseButton = nullptr;
    FoundDiscList* m_found = nullptr;
    QWidget* m_cardBox = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    GameCard* m_card = nullptr;
    QLabel* m_details = nullptr;
    QLabel* m_status = nullptr;
    DiscIdentity m_disc;
};

}  // namespace vrek::launcher
