#pragma once

#include "ChildView.h"
#include "TrendChart.h"

#include <QPointer>

#include <array>
#include <string>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kolven::views {
class EntryField;
}

// The Main Display: machine speed, roll speeds, counts, the system message and
// the Q.C. and bad-can blow-off commands; live on line, counts of gDataSet off line.
class frmMain : public kolven::views::ChildView {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The addresses of lblDisplay(0..5).
    const std::array<std::string, 6>& addressTable() const { return m_addresses; }

    std::array<QGroupBox*, 6> fraDisplay{};
    std::array<QLabel*, 6> lblDisplay{};
    QGroupBox* fraMessageDisplay = nullptr;
    QPlainTextEdit* txtMessageDisplay = nullptr;
    QGroupBox* fraQCBlowoff = nullptr;
    QPushButton* cmdSingleBlowoff = nullptr;
    QPushButton* cmdBlanketBlowoff = nullptr;
    QPushButton* cmdMandrelBlowoff = nullptr;
    QGroupBox* fraSpindleNumber = nullptr;
    kolven::views::EntryField* spindleNumber = nullptr; // txtSpindleBlowoff with updSpindleNumber
    QGroupBox* fraBadCanBlowoff = nullptr;
    QPushButton* cmdBadCanBlowoff = nullptr;
    QPointer<kolven::views::TrendChart> trendChart; // below the messages, beside the commands; fed by the on-line pass

    void cmdSingleBlowoff_Click();
    void cmdBlanketBlowoff_Click();
    void cmdMandrelBlowoff_Click();
    void cmdBadCanBlowoff_Click();

protected:
    void beginCycle() override;
    void applyOnlinePresentation() override;
    void applyOfflinePresentation() override;
    std::vector<kolven::views::ViewRead> onlinePass() override;
    void offlinePass() override;

private:
    void buildWidgets();
    QGridLayout* buildValueDisplays();
    QGroupBox* buildMessageDisplay();
    QGroupBox* buildQCBlowoff();
    QGroupBox* buildSpindleNumber(QWidget* parent);
    QGroupBox* buildBadCanBlowoff();
    void setControlsEnabled(bool enabled);

    std::array<std::string, 6> m_addresses;
};
