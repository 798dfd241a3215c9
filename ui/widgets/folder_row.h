#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace vrek::launcher {

class FlatButton;

// "Open in Explorer" on Windows, "Open in Finder" on macOS, "Open in file manager" elsewhere.
QString openInFileManagerText();

// The folder and file dialogs of the pages. A test installs an answerer, which then gets
// the dialog's title, start folder and filter (empty for folders) instead of a dialog.
using DialogAnswerer = std::function<QString(const QString& title, const QString& start, const QString& filter)>;
void setDialogAnswerer(DialogAnswerer answerer);
// An existing directory, or empty when cancelled.
QString askForFolder(QWidget* parent, const QString& title, const QString& start);
// An existing file matching filter, or empty when cancelled.
QString askForFile(QWidget* parent, const QString& title, const QString& start, const QString& filter);

// One folder: its title, its path (or a shorter text), "Change…" and a button that opens it.
class FolderRow : public QWidget {
    Q_OBJECT

public:
    explicit FolderRow(const QString& title, QWidget* parent = nullptr);

    // shownText, when not empty, is displayed instead of the path (e.g. a relative location).
    void setPath(const QString& path, const QString& shownText = QString());

    QString path() const { return m_fullPath; }
    QString shownText() const { return m_shown; }
    QLabel* title() const { return m_titleLabel; }
    QLabel* pathText() const { return m_pathLabel; }
    FlatButton* change() const { return m_changeButton; }
    FlatButton* open() const { return m_openButton; }

Q_SIGNALS:
    void changeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColors();
    void updateText();

    QLabel* m_titleLabel;
    QLabel* m_pathLabel;
    FlatButton* m_changeButton;
    FlatButton* m_openButton;
    QString m_fullPath;
    QString m_shown;
};

}  // namespace vrek::launcher
