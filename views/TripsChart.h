#pragma once

#include <QGroupBox>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChartView;
class QLabel;
class QTimer;
class QValueAxis;

namespace kolven::views {

// The Shift Data view's bar chart of trips per spindle, for the machine's
// spindle count (24 or 36): on the Trips Per Spindle tab the trip counters, on
// the two shift tabs the current and the last shift side by side. Spindles
// whose trips stand far above the others' are drawn in a warning colour and
// named in the line under the chart.
//
// On line it shows what the view's pass has read since the link went on line
// (valueRead); a shift not read yet is left out, and a new shift seen in the
// counts drops the other shift's bars until they are read again. Off line it
// shows the working data set. Redrawn twice a second when something changed.
class TripsChart : public QGroupBox {
    Q_OBJECT
public:
    explicit TripsChart(QWidget* parent = nullptr);

    // A value the view's pass has read at `address`; anything but a spindle's trips is ignored.
    void valueRead(const std::string& address, const std::string& value);
    // The visible tab of the view (0..2): its bars follow.
    void showTab(int tab);
    // Draws what is known now.
    void refresh();

    // The bar sets drawn now, in order (current before last shift), and the line under the chart.
    std::vector<QBarSet*> shownSets() const;
    QLabel* outlierLine() const { return m_outliers; }
    QChartView* chartView() const { return m_view; }
    QBarCategoryAxis* spindleAxis() const { return m_spindleAxis; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Drawn {
        int tab = -1;
        int spindles = 0;
        bool online = false;
        std::vector<std::optional<std::int64_t>> values;
        bool operator==(const Drawn&) const = default;
    };

    void followMode();
    void forget(int first, int last);
    std::optional<std::int64_t> valueOf(int index) const;
    void drawSet(QBarSet* set, const std::vector<std::optional<std::int64_t>>& values, std::size_t from, int spindles,
                 std::vector<std::int64_t>& trips);

    QChartView* m_view = nullptr;
    QBarSeries* m_series = nullptr;
    QBarCategoryAxis* m_spindleAxis = nullptr;
    QValueAxis* m_tripsAxis = nullptr;
    std::array<QBarSet*, 3> m_sets{}; // trip counters, current shift, last shift
    QLabel* m_outliers = nullptr;
    QTimer* m_timer = nullptr;

    std::map<std::string, int> m_indexOf; // a spindle's trips address to its data index
    std::vector<std::optional<std::int64_t>> m_values;
    bool m_online = false;
    int m_tab = 0;
    Drawn m_drawn;
};

} // namespace kolven::views
