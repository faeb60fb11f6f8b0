#pragma once

#include <QObject>

namespace kolven {

// Notices from the frame window to the child views and dialogs. There is one
// instance for the whole run; connect to it with FrameSignals::instance().
class FrameSignals : public QObject {
    Q_OBJECT
public:
    static FrameSignals& instance();

signals:
    // ApplyOnlineMode has finished: the link, the status bar and the menus now
    // follow gRSComm->OnlineMode.
    void onlineModeApplied();
    // The off-line editing switch changed; gOfflineEditing holds `on`.
    void offlineEditingChanged(bool on);
    // gDataSet was replaced or changed as a whole (New, Open, an upload).
    void dataSetChanged();
    // The trend's context menu asks for File > Export Trend.
    void exportTrendRequested();

private:
    FrameSignals() = default;
};

} // namespace kolven
