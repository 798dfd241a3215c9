#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace vrek::launcher {

struct BuildProgress;

// "under a minute left", "about a minute left", "about %1 minutes left"; empty below 0.
QString timeLeftText(qint64 seconds);

// A title, a thin bar that is either a fraction or an endless sweep, and a detail line.
class ProgressPanel : public QWidget {
    Q_OBJECT

public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    void setDetail(const QString& text);
    void setIndeterminate(bool value);
    // total <= 0 means the amount is not known: the bar sweeps.
    void setProgress(int done, int total);
    void clear();
    // A running build as the model keeps it: its phase, bar and time left, or the runner's
    // estimate before the first report.
    void showBuild(const BuildProgress& build);

    QLabel* title() const { return m_titleLabel; }
    QLabel* detail() const { return m_detailLabel; }
    QWidget* bar() const { return m_bar; }
    bool isIndeterminate() const { return m_indeterminate; }
    bool isSweeping() const { return m_timer.isActive(); }
    int doneValue() const { return m_done; }
    int totalValue() const { return m_total; }
    int sweepValue() const { return m_sweep; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();
    void applyColors();

    QLabel* m_titleLabel;
    QWidget* m_bar;
    QLabel* m_detailLabel;
    QTimer m_timer;
    int m_done = 0;
    int m_total = 0;
    int m_sweep = 0;
    bool m_indeterminate = false;
};

}  // namespace vrek::launcher
