#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPrinter;

namespace kolven {
class Prompter;
}

// The small window that says what the program is busy with. For gWaitMode 1 it
// shows "Generating Report, Please Standby ...", prints the report on `printer`
// once it has been drawn on the screen, then hides and deletes itself. While it is
// up the other windows take no input.
class frmWaitDisplay : public QWidget {
    Q_OBJECT
public:
    frmWaitDisplay(QPrinter& printer, kolven::Prompter& prompter, QWidget* parent = nullptr);

    QGroupBox* fraWaitDisplay = nullptr;
    QLabel* lblWaitDisplay = nullptr;

signals:
    // The job is over and the window is about to go.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    void startJob();
    void runJob();
    bool PrintReport();

    QPrinter& m_printer;
    kolven::Prompter& m_prompter;
    bool m_jobStarted = false;
};
