#pragma once

#include "shell/core/BoardRead.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// The modal progress dialog of reading the board's values for a comparison. It
// reads one element per link job, so Cancel, repainting and the status poll get
// their turn between two, and closes itself when the read ends.
class frmBoardRead : public QDialog {
    Q_OBJECT
public:
    frmBoardRead(RSComm& link, const DataSetRecord& dataSet, std::vector<int> elements, QWidget* parent = nullptr);

    const kolven::BoardRead& read() const { return m_read; }

public slots:
    // Esc, the close button and Cancel stop the read once the element in progress is done.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readNext();
    void stepDone(bool more);

    RSComm& m_link;
    kolven::BoardRead m_read;
    QLabel* lblProcessing;
    QProgressBar* prgProcessing;
    QPushButton* cmdCancel;
    QTimer m_stepTimer;
    bool m_started = false;
    bool m_inStep = false;
};
