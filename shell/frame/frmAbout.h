#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace kolven {
class Prompter;
}

// The about box: program title, version, credits and the technical-support
// contact. Shown not modal; "OK" closes it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(kolven::Prompter& prompter, QWidget* parent = nullptr);

public slots:
    void cmdSysInfo_Click();

private:
    void StartSysInfo();

    kolven::Prompter& m_prompter;
    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblTechSupport;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};
