#pragma once

#include "ChildView.h"
#include "ShiftDataTable.h"
#include "TripsChart.h"

#include <QPointer>

#include <array>
#include <string>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QTabBar;

namespace kolven::views {

class EntryField;
class ShiftDataHoldButton;

inline constexpr const char* kEndOfShiftTitle = "Transfer Data";
inline constexpr const char* kEndOfShiftQuestion =
    "End the current shift now? The last shift's counts will be replaced.";

// The Shift Data view: trips per spindle, the current and last shift's totals and
// trips, the trip offset of spindle 1 and the momentary Reset Trips and Transfer Data.
// On line a pass reads the visible tab's values; off line the data set is shown.
class frmData : public ChildView {
    Q_OBJECT
public:
    explicit frmData(QWidget* parent = nullptr);
    ~frmData() override;

    // The address of every data index, built when the view is loaded.
    const std::vector<std::string>& addressTable() const { return m_addresses; }
    int FirstIndex() const { return m_firstIndex; }
    int LastIndex() const { return m_lastIndex; }

    QTabBar* tbsData = nullptr;
    std::array<QWidget*, 3> fraData{};
    QGroupBox* fraSpindleTrip = nullptr;
    QGroupBox* fraCurrentShift = nullptr;
    QGroupBox* fraEndofShift = nullptr;
    QGroupBox* fraLastShift = nullptr;
    std::array<QLabel*, kShiftDataCount + 1> lblDescription{}; // 121 captions the trip offset
    std::array<QLabel*, kShiftDataCount> lblData{};
    EntryField* txtSpindleTripOffset = nullptr; // with its arrows updSpindleTripOffset
    ShiftDataHoldButton* cmdResetTrips = nullptr;
    ShiftDataHoldButton* cmdEndofShift = nullptr;
    QPointer<TripsChart> tripsChart; // below the tabs; fed by the on-line pass

protected:
    void activate() override;
    void beginCycle() override;
    void applyOnlinePresentation() override;
    void applyOfflinePresentation() override;
    std::vector<ViewRead> onlinePass() override;
    void offlinePass() override;
    bool offlinePresentationFollowsEditing() const override { return true; }

private:
    QWidget* buildTripsTab();
    QWidget* buildShiftTab(int tab);
    QWidget* buildSpindleColumns(int firstIndex, QWidget* parent);
    void buildTotals(QGroupBox* frame, int firstIndex);
    void addPair(QGridLayout* grid, int k, int row, int column, QWidget* parent);
    void buildTripOffset(QGridLayout* grid, int row);
    void selectTab(int tab);
    void enableTripOffset(bool enabled);
    void enableCounters(bool enabled);
    // Transfer Data: asks first (No by default); on Yes holds "F137" until the release.
    void cmdEndofShift_MouseDown();
    void cmdEndofShift_MouseUp();

    std::vector<std::string> m_addresses;
    int m_firstIndex = 0;
    int m_lastIndex = 36;
    bool m_endOfShiftHeld = false; // "F137" written 1 by Transfer Data, waiting for the release
};

} // namespace kolven::views
