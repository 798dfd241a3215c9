#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace vrek::launcher {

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

    QLabel* title() const { return titleLabel; }
    QLabel* detail() const { return detailLabel; }
    bool isIndeterminate() const { return indeterminate; }
    bool isSweeping() const { return timer.isActive(); }
    int doneValue() const { return done; }
    int totalValue() const { return total; }
    int sweepValue() const { return sweep; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();
    void applyColors();

    QLabel* titleLabel;
    QWidget* bar;
    QLabel* detailLabel;
    QTimer timer;
    int done = 0;
    int total = 0;
    int sweep = 0;
    bool indeterminate = false;
};

}  // namespace vrek::launcher
