#pragma once

#include "shell/core/SystemInfo.h"

#include <QDialog>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTimer;
class RSComm;

// The about box's System Info: a block of plain text a technician can copy into a
// report (program and Qt versions, operating system, port and device, and the
// board's program ident when on line). The ident is read one register per turn of
// the window's timer; the block shows "reading ..." until it is in.
class frmSystemInfo : public QDialog {
    Q_OBJECT
public:
    // `link` may be null (then the link counts as off line).
    explicit frmSystemInfo(RSComm* link, QWidget* parent = nullptr);
    ~frmSystemInfo() override;

    QString text() const;
    // Runs one read of the board ident now, as the timer does.
    void readStep();
    QTimer* readTimer() const { return m_timer; }

public slots:
    void cmdCopy_Click();

private:
    void showFacts();

    kolven::SystemFacts m_facts;
    std::unique_ptr<kolven::BoardIdentReader> m_reader;
    QPlainTextEdit* txtSystemInfo = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdOK = nullptr;
    QTimer* m_timer = nullptr;
};
