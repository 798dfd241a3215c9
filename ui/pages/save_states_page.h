/*
 * Declares the page that keeps one card for each save state; refresh brings it up to date, and the
 * accessors hand out widgets that stay owned by the page.
 */
#pragma once

#include "library/save_state_list.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vrek::launcher {

class EmptyState;
class FlatButton;
class LauncherApp;
class SaveStateCard;

// The save states the game wrote into the game folder, newest first, each resumable.
class SaveStatesPage : public QWidget {
    Q_OBJECT

public:
    SaveStatesPage(LauncherApp& app, QWidget* parent = nullptr);

    void refresh();
    // Counts the constructor's own refresh too, so a new page starts at 1.
    int refreshCount() const { return m_refreshes; }

    // The pointers are good only until the next refresh, which schedules the old cards for
    // deletion and fills the list anew.
    const QList<SaveStateCard*>& stateCards() const { return m_cards; }
    QWidget* cardsArea() const { return m_cardsBox; }
    EmptyState* empty() const { return m_emptyState; }
    QLabel* error() const { return m_errorLabel; }
    QLabel* summary() const { return m_summaryLabel; }
    FlatButton* openFolder() const { return m_openFolderButton; }
    FlatButton* refreshButtonWidget() const { return m_refreshButton; }
    // Shown while the game runs.
    FlatButton* stopButton() const { return m_stopButton; }

private:
    void rebuildCards();
    void showSummary(bool hasFolder);
    void resume(const QString& statePath);
    void openStatesFolder();
    void applyColors();

    // Not owned; the app must outlive the page.
    LauncherApp& m_app;
    SaveStateList m_stateList;
    QWidget* m_cardsBox = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    // One card for each state, in the order of m_stateList; m_cardsBox owns them as their parent.
    QList<SaveStateCard*> m_cards;
    EmptyState* m_emptyState = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_summaryLabel = nullptr;
    FlatButton* m_openFolderButton = nullptr;
    FlatButton* m_refreshButton = nullptr;
    FlatButton* m_stopButton = nullptr;
    int m_refreshes = 0;
};

}  // namespace vrek::launcher
