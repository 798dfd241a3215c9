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

    QLabel* version() const { return m_versionLabel; }
    QLabel* unsupported() const { return m_unsupportedLabel; }
    QLabel* gameFolderPath() const { return m_gameFolderLabel; }
    FlatButton* gameFolderOpen() const { return m_gameFolderButton; }
    const QList<FlatButton*>& licenceButtons() const { return m_licences; }
    FlatButton* forget() const { return m_forgetButton; }
    SheetOverlay* forgetSheet() const { return m_forgetOverlay; }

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

    LauncherApp& m_app;
    DetailsSheet& m_detailsSheet;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_unsupportedLabel = nullptr;
    QLabel* m_gameFolderLabel = nullptr;
    FlatButton* m_gameFolderButton = nullptr;
    PathRow m_dataRow{};
    PathRow m_logsRow{};
    QList<FlatButton*> m_licences;
    FlatButton* m_forgetButton = nullptr;
    QPointer<SheetOverlay> m_forgetOverlay;
};

}  // namespace vrek::launcher
