#pragma once

#include "ShiftDataTable.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ShiftDataHoldButton;

// The Shift Data view: trips per spindle, the current and last shift's totals and
// trips, the trip offset of spindle 1 and the momentary Reset Trips and Transfer Data.
class frmData : public QWidget {
    Q_OBJECT
public:
    explicit frmData(QWidget* parent = nullptr);

    // The address of every data index, built when the view is loaded.
    const std::vector<std::string>& addressTable() const { return m_addresses; }

    QTabWidget* tbsData = nullptr;
    std::array<QWidget*, 3> fraData{};
    QGroupBox* fraSpindleTrip = nullptr;
    QGroupBox* fraCurrentShift = nullptr;
    QGroupBox* fraEndofShift = nullptr;
    QGroupBox* fraLastShift = nullptr;
    std::array<QLabel*, kolven::views::kShiftDataCount + 1> lblDescription{}; // 121: the trip offset caption
    std::array<QLabel*, kolven::views::kShiftDataCount> lblData{};
    ShiftDataHoldButton* cmdResetTrips = nullptr;
    ShiftDataHoldButton* cmdEndofShift = nullptr;
    QPushButton* cmdDefault = nullptr;

private:
    QWidget* buildTripsTab();
    QWidget* buildShiftTab(int tab);
    QWidget* buildSpindleColumns(int firstIndex, QWidget* parent);
    QGroupBox* buildTotals(QGroupBox* frame, int firstIndex);
    void addPair(QGridLayout* grid, int k, int row, int column, QWidget* parent);
    void buildTripOffset(QGridLayout* grid, int row, int column);
    void momentary(const char* address, const char* value);

    std::vector<std::string> m_addresses;
};
