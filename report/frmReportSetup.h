#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// "Report Set-up": which sections the printed report holds. Opens with the
// current options ticked; Ok keeps what is ticked (and is greyed while nothing
// is, since a report without a section prints nothing), Cancel changes nothing.
class frmReportSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmReportSetup(QWidget* parent = nullptr);

    QGroupBox* fraReportOptions = nullptr;
    std::array<QCheckBox*, 2> chkReportOptions{}; // 0 set-up parameters, 1 shift data counts
    QPushButton* cmdFullReport = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblNoSection = nullptr; // shown while no section is ticked

private:
    void Form_Load();
    void cmdFullReport_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void showChoice();
};
