#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QTimer;
class RSComm;

namespace kolven {
class Clock;
class ProgramTransfer;
} // namespace kolven

// The modal progress window of a program download (or, when told, an upload). Shown,
// it runs the transfer one step per turn of its step timer, so that the event loop
// and its own 250 ms display timer run between two records, and closes itself when
// the transfer ends. While the transfer runs the window cannot be closed: breaking
// off would leave the board half-programmed.
class frmDownloadProg : public QDialog {
    Q_OBJECT
public:
    frmDownloadProg(RSComm& link, kolven::Clock& clock, QWidget* parent = nullptr);
    ~frmDownloadProg() override;

    // Download (0, the default) or upload (1); chosen before the window is shown.
    void SetTransferMode(std::int16_t Mode = 0);
    std::int16_t transferMode() const { return TransferMode; }
    // Whether a completed download says so in a box (the default); the frame says
    // it in its status bar instead.
    void setCompletionBox(bool shown) { m_completionBox = shown; }
    // The download ran to its end (mode 0).
    bool downloadCompleted() const;
    // The upload ran to its end and wrote the files (mode 1).
    bool uploadCompleted() const;
    // The transfer shown; null before the window was first shown.
    const kolven::ProgramTransfer* transfer() const { return m_transfer.get(); }

public slots:
    // The display timer's tick: the label follows the transfer.
    void Timer1_Timer();
    // Esc is refused while the transfer runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Activate();
    void runStep();
    void stepDone(bool more);
    bool running() const;

    RSComm& m_link;
    kolven::Clock& m_clock;
    std::int16_t TransferMode = 0;
    bool m_completionBox = true;
    std::unique_ptr<kolven::ProgramTransfer> m_transfer;
    QGroupBox* fraWaitDisplay = nullptr;
    QLabel* lblWaitDisplay = nullptr;
    QProgressBar* prgWaitDisplay = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* m_stepTimer = nullptr;
    bool m_activated = false;
    bool m_inStep = false;
};
