#pragma once

#include "ChildView.h"
#include "IOStatusTable.h"

#include <array>
#include <string>

class QGridLayout;
class QGroupBox;
class QLabel;
class QScrollArea;

namespace kolven::views {

// The I/O Status view: the processor board's inputs, analog values and resolver
// registers, the timing channels and the three I/O slots, read on line, "-" off line.
class frmDisplayIO : public ChildView {
    Q_OBJECT
public:
    explicit frmDisplayIO(QWidget* parent = nullptr);

    // Shows the value read at step i (0..14) of a pass in its row or frame.
    void showReading(int i, const std::string& value);

    std::array<QGroupBox*, 5> fraBMIO{};
    std::array<QLabel*, 11> lblk6296{};
    std::array<QLabel*, 11> lblk6296State{};
    std::array<QLabel*, 16> lblTmgChannel{};
    std::array<QLabel*, 16> lblTmgChannelState{};
    std::array<QLabel*, 16> lblSlot00{};
    std::array<QLabel*, 16> lblSlot00State{};
    std::array<QLabel*, 16> lblSlot01{};
    std::array<QLabel*, 16> lblSlot01State{};
    std::array<QLabel*, 16> lblSlot02{};
    std::array<QLabel*, 16> lblSlot02State{};
    // The signal's name to the right of each point (the caption's tool tip, written out).
    std::array<QLabel*, 11> lblk6296Name{};
    std::array<std::array<QLabel*, 16>, 4> lblBitName{}; // timing, slot 0-0, 0-1, 0-2

    // The addresses read by one pass, in order.
    const std::array<std::string, kIOStatusReads>& addressTable() const { return m_addresses; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void applyOnlinePresentation() override;
    void applyOfflinePresentation() override;
    std::vector<ViewRead> onlinePass() override;

private:
    QGroupBox* buildBoardFrame();
    QGroupBox* buildBitFrame(int frame);
    std::array<QLabel*, 16>& captionsOf(int frame);
    std::array<QLabel*, 16>& statesOf(int frame);
    void presentAll(bool enabled);
    // Places the frames in as many columns as the view's width holds, row after row.
    void flowFrames();

    QScrollArea* m_scroll = nullptr;
    QGridLayout* m_frames = nullptr;
    int m_columns = 0;

    std::array<std::string, kIOStatusReads> m_addresses;
};

} // namespace kolven::views
