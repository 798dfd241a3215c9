#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

namespace vrek::launcher {

class FlatButton;
class LauncherApp;
class SegmentedControl;
class SwitchControl;

// "Advanced", folded away at first: which computer the game is built for, with a note on
// whether this launcher can build for it, and whether compiled parts are reused.
class AdvancedSection : public QWidget {
    Q_OBJECT

public:
    // scroll is the page's scroll area, which brings the opened part into sight.
    AdvancedSection(LauncherApp& app, QScrollArea* scroll, QWidget* parent = nullptr);

    // The chosen target, or this computer's when none is.
    QString selectedTarget() const;
    bool isHostTarget() const;
    // Back to this computer's target.
    void resetTarget();
    void setInputsEnabled(bool enabled);
    // The target and the fold of a section made before.
    void takeOver(const AdvancedSection& old);

Q_SIGNALS:
    void targetChanged();

private:
    static QString objectCacheExplanation();
    QWidget* makeObjectCacheRow();
    void toggle(bool on);
    void updateTargetNote();
    void setObjectCache(bool on);

    LauncherApp& m_app;
    QScrollArea* m_scroll;
    FlatButton* m_button = nullptr;
    QWidget* m_box = nullptr;
    SegmentedControl* m_targetControl = nullptr;
    QLabel* m_targetNote = nullptr;
    SwitchControl* m_objectCacheSwitch = nullptr;
    QLabel* m_objectCacheNote = nullptr;
};

}  // namespace vrek::launcher
