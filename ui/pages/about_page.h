#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ui/widgets/sheet_overlay.h"

class QLabel;
class QVBoxLayout;

namespace vrek::launcher {

class DetailsSheet;
class GameDescription;
class FlatButton;
class LauncherApp;

// The paragraphs of the "What is not supported" list, label and reason HTML-escaped.
QString unsupportedText(const GameDescription& description);
// Where a licence file is looked for beside the application (and in an installed prefix's
// share/<app folder>); the first that exists, or empty.
QString findLicenceFile(const QString& applicationFolder, const QString& file);

// What the game is, what is not supported, where the files are, versions and licences,
// and the way to forget the launcher's own data.
class AboutPage : public QWidget {
    Q_OBJECT

public:
    AboutPage(LauncherApp& app, DetailsSheet& details, QWidget* parent = nullptr);

    void refresh();

    QLabel* version() const { return versionLabel; }
    QLabel* unsupported() const { return unsupportedLabel; }
    QLabel* gameFolderPath() const { return gameFolderLabel; }
    FlatButton* gameFolderOpen() const { return gameFolderButton; }
    const QList<FlatButton*>& licenceButtons() const { return licences; }
    FlatButton* forget() const { return forgetButton; }
    SheetOverlay* forgetSheet() const { return forgetOverlay; }

private:
    struct PathRow {
        QLabel* label;
        FlatButton* open;
    };
    void addGame(QVBoxLayout* column, QWidget* parent);
    void addUnsupported(QVBoxLayout* column, QWidget* parent);
    void addFiles(QVBoxLayout* column, QWidget* parent);
    void addForget(QVBoxLayout* column, QWidget* parent);
    PathRow addPathRow(QVBoxLayout* column, const QString& title, QWidget* parent);
    void addLicences(QVBoxLayout* column, QWidget* parent);
    void showLicence(const QString& file);
    void askToForget();
    void closeForgetSheet();
    void showUnsupported();
    QString gameFolderNow() const;

    LauncherApp& app;
    DetailsSheet& detailsSheet;
    QLabel* versionLabel = nullptr;
    QLabel* unsupportedLabel = nullptr;
    QLabel* gameFolderLabel = nullptr;
    FlatButton* gameFolderButton = nullptr;
    PathRow dataRow{};
    PathRow logsRow{};
    QList<FlatButton*> licences;
    FlatButton* forgetButton = nullptr;
    QPointer<SheetOverlay> forgetOverlay;
};

}  // namespace vrek::launcher
