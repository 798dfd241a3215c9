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
    int refreshCount() const { return refreshes; }

    const QList<SaveStateCard*>& stateCards() const { return cards; }
    QWidget* cardsArea() const { return cardsBox; }
    EmptyState* empty() const { return emptyState; }
    QLabel* error() const { return errorLabel; }
    QLabel* summary() const { return summaryLabel; }
    FlatButton* openFolder() const { return openFolderButton; }
    FlatButton* refreshButtonWidget() const { return refreshButton; }

private:
    void rebuildCards();
    void showSummary(bool hasFolder);
    void resume(const QString& statePath);
    void openStatesFolder();
    void applyColors();

    LauncherApp& app;
    SaveStateList stateList;
    QWidget* cardsBox = nullptr;
    QVBoxLayout* cardsLayout = nullptr;
    QList<SaveStateCard*> cards;
    EmptyState* emptyState = nullptr;
    QLabel* errorLabel = nullptr;
    QLabel* summaryLabel = nullptr;
    FlatButton* openFolderButton = nullptr;
    FlatButton* refreshButton = nullptr;
    int refreshes = 0;
};

}  // namespace vrek::launcher
