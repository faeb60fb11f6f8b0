#pragma once

#include "targetboard/core/DiskIdent.h"
#include "targetboard/core/TargetBoardDisplay.h"
#include "targetboard/core/TargetBoardMonitor.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class RSComm;

namespace kolven {
class Prompter;
namespace views {
class EntryField;
class UpDown;
} // namespace views
} // namespace kolven

// The Target Board Interface: the service window for the board itself, for a
// chosen controller program. Its tabs show the fault codes with their texts
// and the corrective action, the program ident in the board beside the program
// file's, the network addresses and the board's clock.
//
// While it is open the monitor loop polls the board, one controller access per
// turn of the window's step timer, so that clicks, keys and the frame's status
// timer run between two accesses. "Ok", Escape and the title bar's close end the
// loop; nothing reaches the board after that.
class frmTargetBoard : public QDialog, private kolven::targetboard::TargetBoardDisplay {
    Q_OBJECT
public:
    frmTargetBoard(RSComm& link, kolven::Prompter& prompter, QWidget* parent = nullptr,
                   kolven::targetboard::TargetBoardMonitor::WallClock clock = {});
    ~frmTargetBoard() override;

    // Prepares the window for the program file `VantorFile` and shows it modally;
    // returns once it has closed. A revision file that cannot be read brings up
    // the "InitializeForm" box instead, and the window is not shown.
    void InitializeForm(const std::string& VantorFile);
    // InitializeForm without showing the window; false after the error box.
    bool prepare(const std::string& VantorFile);

    std::int16_t ProgramBoardType() const { return m_disk.boardType; }
    // The monitor loop; null until the window has been shown.
    kolven::targetboard::TargetBoardMonitor* monitor() const { return m_monitor.get(); }
    // Runs one step of the monitor loop now, as its timer does.
    void runMonitorStep();
    QTimer* monitorTimer() const { return m_timer; }
    // The text of fault box 0, 1, 3 (the corrective action), 4 or 5.
    QString faultText(int slot) const;

    QTabBar* tabTargetBoard = nullptr;
    std::array<QWidget*, 4> fraTargetBoard{};
    std::array<QGroupBox*, 5> fraDescription{};
    std::array<QLabel*, 14> lblTargetBoard{};
    std::array<QLineEdit*, 6> txtTargetBoard{}; // 0, 1, 4, 5; 2 has none, 3 is txtCorrectiveAction
    QPlainTextEdit* txtCorrectiveAction = nullptr;
    QPushButton* cmdResetFaults = nullptr;
    QPushButton* cmdGoOnline = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdDefault = nullptr;
    std::array<QLabel*, 3> lblRevIdentInPLC{};
    std::array<QLabel*, 5> lblRevIdentOnDisk{};
    std::array<kolven::views::EntryField*, 8> setupFields{};
    std::array<QLineEdit*, 8> txtSetup{};
    std::array<kolven::views::UpDown*, 8> updSetup{};
    std::array<QLabel*, 8> lblSetupDesc{};
    QLabel* lblNetworkAddComment = nullptr;
    QLabel* lblTargetBoardTime = nullptr;
    QLabel* lblTargetBoardDate = nullptr;
    QPushButton* cmdSetToCurrTime = nullptr;
    QPushButton* cmdSetToCurrDate = nullptr;
    QLabel* lblCurrTimeDesc = nullptr;
    QLabel* lblCurrTime = nullptr;
    QLabel* lblCurrDateDesc = nullptr;
    QLabel* lblCurrDate = nullptr;
    std::array<QLabel*, 2> lblTimeDateNote{};

public slots:
    void cmdOk_Click();
    void cmdGoOnline_Click();
    void cmdResetFaults_Click();
    void cmdSetToCurrTime_Click();
    void cmdSetToCurrDate_Click();
    void tabTargetBoard_Click(int index);
    // The mode may have changed: the next step comes at once.
    void wake();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // TargetBoardDisplay
    void presentOnline() override;
    void presentOffline() override;
    void setResetEnabled(bool enabled) override;
    void setGoOnlineVisible(bool visible) override;
    bool coCpuSlotShown() const override;
    void showFaultCaption(int slot, const std::string& caption) override;
    void showFaultText(int slot, const std::string& text) override;
    void showBoardIdent(kolven::targetboard::IdentPart part, const std::string& text) override;
    void showFieldValue(int field, const std::string& text) override;
    void showClock(const std::string& time, const std::string& date) override;

    QWidget* buildFaultTab();
    QWidget* buildIdentTab();
    QWidget* buildNetworkTab();
    QWidget* buildTimeTab();
    void createField(int index, QWidget* parent);
    void setRowEnabled(int field, bool enabled);
    void setClockControlsEnabled(bool enabled);
    void applyInitialFieldState();
    void fillDiskColumn();
    void presentQuietly(void (frmTargetBoard::*present)());
    void presentOnlineNow();
    void presentOfflineNow();
    void Form_Activate();
    void endMonitor();
    void schedule(kolven::targetboard::TargetBoardMonitor::Next next);

    RSComm& m_link;
    kolven::Prompter& m_prompter;
    kolven::targetboard::TargetBoardMonitor::WallClock m_clock;
    kolven::targetboard::DiskIdent m_disk;
    std::unique_ptr<kolven::targetboard::TargetBoardMonitor> m_monitor;
    QStackedWidget* m_pages = nullptr;
    QTimer* m_timer = nullptr;
    bool m_activated = false;
    bool m_inStep = false;
};
