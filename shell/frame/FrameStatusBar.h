#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

namespace kolven {

// The frame's status bar. Besides its panels it says briefly that something went
// well ("Set-up data downloaded from line3.sdt at 17:31:05"): success is told here
// for a few seconds, never in a box.
class FrameStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kBriefMs = 6000;

    explicit FrameStatusBar(QWidget* parent = nullptr);

    // Shows `text` beside the panels for `ms` milliseconds; a newer text replaces it.
    void sayBriefly(const QString& text, int ms = kBriefMs);
    // `what` + " at " + the time of day now (17:31:05), briefly.
    void sayDone(const QString& what);

    // The notice shown now; empty when none is.
    QString notice() const;

private:
    QLabel* m_notice;
    QTimer* m_hide;
};

} // namespace kolven
