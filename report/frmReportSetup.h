#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

// "Report Set-up": which sections the printed report holds. Opens with the
// current options ticked; Ok keeps what is ticked, Cancel changes nothing.
class frmReportSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmReportSetup(QWidget* parent = nullptr);

    QGroupBox* fraReportOptions = nullptr;
    std::array<QCheckBox*, 2> chkReportOptions{}; // 0 set-up parameters, 1 shift data counts
    QPushButton* cmdFullReport = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load();
    void cmdFullReport_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
};
