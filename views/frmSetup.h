#pragma once

#include "ChildView.h"

#include "shell/core/DataSet.h"

#include <array>
#include <cstdint>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace kolven::views {
class EntryField;
class UpDown;
} // namespace kolven::views

// The Set-Up view: the sixteen set-up parameters on three tabs, live roll
// speeds, absolute and machine position, test blow-offs and zeroing the resolver.
// On line it shows and writes the controller; off line it shows gDataSet and,
// with off-line editing on, edits it.
class frmSetup : public kolven::views::ChildView {
    Q_OBJECT
public:
    explicit frmSetup(QWidget* parent = nullptr);

    static constexpr int kFields = 16;
    // Element of gDataSet that field i stores (122 + i).
    static constexpr int kFirstSlot = kolven::kFirstSetupParameter;

    const std::array<std::string, kFields>& addressTable() const { return m_addresses; }
    std::int16_t FirstIndex() const { return m_firstIndex; }
    std::int16_t LastIndex() const { return m_lastIndex; }

    QTabBar* tbsSetup = nullptr;
    std::array<QWidget*, 3> fraSetup{};
    QGroupBox* fraSpeedParameters = nullptr;
    std::array<QGroupBox*, 2> fraBlowoff{};
    QGroupBox* fraMachineTiming = nullptr;
    QGroupBox* fraMachinePosition = nullptr;
    QGroupBox* fraAbsolutePosition = nullptr;
    std::array<QGroupBox*, 2> fraTestBlowoff{};
    std::array<kolven::views::EntryField*, kFields> setupFields{};
    std::array<QLineEdit*, kFields> txtSetup{};
    std::array<kolven::views::UpDown*, kFields> updSetup{};
    std::array<QLabel*, kFields> lblDescription{};
    std::array<QLabel*, 2> lblLabel{};
    std::array<QLabel*, 4> lblDisplay{};
    std::array<QPushButton*, 2> cmdBadCanTest{};
    std::array<QPushButton*, 2> cmdQCTest{};
    QPushButton* cmdZeroResolver = nullptr;

    void tbsSetup_Click(int index);
    void cmdBadCanTest_Click();
    void cmdQCTest_Click();
    void cmdZeroResolver_Click();

protected:
    void activate() override;
    void beginCycle() override;
    void applyOnlinePresentation() override;
    void applyOfflinePresentation() override;
    std::vector<kolven::views::ViewRead> onlinePass() override;
    void offlinePass() override;
    bool offlinePresentationFollowsEditing() const override { return true; }

private:
    void buildWidgets();
    QWidget* buildSpeedTab();
    QWidget* buildBlowoffTab();
    QWidget* buildTimingTab();
    void createField(int index, QWidget* parent);
    void resetEditing();
    void showTab(int k);

    std::array<std::string, kFields> m_addresses;
    std::int16_t m_firstIndex = 0;
    std::int16_t m_lastIndex = 2;
};
