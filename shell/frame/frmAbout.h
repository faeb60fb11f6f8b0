#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class frmSystemInfo;

// The about box: program title, version, credits and the technical-support
// contact. Shown not modal; "OK" closes it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The System Info window; null until "System Info..." was chosen, and after it closed.
    frmSystemInfo* systemInfo() const;

public slots:
    void cmdSysInfo_Click();

private:
    void StartSysInfo();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblTechSupport;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    QPointer<frmSystemInfo> m_systemInfo;
};
