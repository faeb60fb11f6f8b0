#pragma once

#include "shell/core/ProcessDataSet.h"

#include <QDialog>
#include <QTimer>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The modal progress dialog of a data-set transfer. It moves one element per
// timer shot, so the Cancel button, repainting and the status poll get their
// turn between two elements, and closes itself when the transfer ends.
class frmProcessing : public QDialog {
    Q_OBJECT
public:
    frmProcessing(RSComm& link, kolven::Prompter& prompter, DataSetRecord& dataSet, int kind,
                  QWidget* parent = nullptr);

    const kolven::ProcessDataSet& transfer() const { return m_transfer; }

public slots:
    void cmdCancel_Click();
    // Esc and the window's close button ask for Cancel; the dialog closes once
    // the element in progress is done.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ProcessDataSet();
    void stepDone(bool more);

    RSComm& m_link;
    kolven::Prompter& m_prompter;
    kolven::ProcessDataSet m_transfer;
    bool m_verifyShown = false;
    QGroupBox* fraProcessing;
    QLabel* lblProcessing;
    QProgressBar* prgProcessing;
    QPushButton* cmdCancel;
    QTimer m_stepTimer;
    bool m_started = false;
    bool m_inStep = false;
};
