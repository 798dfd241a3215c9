#pragma once

#include "library/save_state_list.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace vrek::launcher {

class FlatButton;

// The drawn stand-in for a save state without a picture: "frame N", or "no picture".
QPixmap saveStatePlaceholder(quint64 frame, qreal ratio, bool dark);
// "yyyy-MM-dd HH:mm · frame N · size", leaving out an invalid time and frame 0.
QString saveStateDetails(const SaveState& state);

// One save state: its picture, name, time, frame and size, and "Resume".
class SaveStateCard : public QWidget {
    Q_OBJECT

public:
    SaveStateCard(const SaveState& state, QWidget* parent = nullptr);

    const SaveState& saveState() const { return m_entry; }
    QLabel* picture() const { return m_thumbnailLabel; }
    QLabel* name() const { return m_nameLabel; }
    QLabel* details() const { return m_detailsLabel; }
    FlatButton* resume() const { return m_resumeButton; }
    bool showsPlaceholder() const { return m_placeholder; }

Q_SIGNALS:
    void resumeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPicture();
    void applyColors();

    SaveState m_entry;
    QLabel* m_thumbnailLabel;
    QLabel* m_nameLabel;
    QLabel* m_detailsLabel;
    FlatButton* m_resumeButton;
    bool m_placeholder = false;
};

}  // namespace vrek::launcher
