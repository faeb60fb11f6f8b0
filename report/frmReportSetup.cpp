/*
 * Edits the two application-wide print options, gPrintSetupParams and gPrintShiftData, through a
 * pair of tick boxes. The constructor builds and connects the widgets, then Form_Load copies the
 * options into the boxes. From there the boxes are the working copy: each toggle runs showChoice,
 * which keeps the Ok button and the hint in step with them. In this dialog the options are written
 * back only by Ok.
 */
#include "frmReportSetup.h"

#include "shell/core/AppState.h"
#include "shell/frame/modUtility.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmReportSetup::frmReportSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportSetup"));
    setWindowTitle(QStringLiteral("Report Set-up"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraReportOptions = new QGroupBox(QStringLiteral("Report Options:"), this);
    fraReportOptions->setObjectName(QStringLiteral("fraReportOptions"));
    const char* captions[] = {"Print Set-up Parameters", "Print Shift Data Counts"};
    auto* options = new QVBoxLayout(fraReportOptions);
    // The captions pair up with the boxes by index, so their order has to match the one Form_Load
    // and cmdOk_Click use: 0 for the set-up parameters, 1 for the shift data.
    for (std::size_t i = 0; i < chkReportOptions.size(); ++i) {
        chkReportOptions[i] = new QCheckBox(QString::fromLatin1(captions[i]), fraReportOptions);
        chkReportOptions[i]->setObjectName(QStringLiteral("chkReportOptions%1").arg(i));
        options->addWidget(chkReportOptions[i]);
    }
    lblNoSection = new QLabel(QStringLiteral("Tick at least one section to print."), fraReportOptions);
    lblNoSection->setObjectName(QStringLiteral("lblNoSection"));
    // Keeps its room, so that the dialog does not change size as the boxes are ticked.
    QSizePolicy policy = lblNoSection->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    lblNoSection->setSizePolicy(policy);
    options->addWidget(lblNoSection);

    cmdFullReport = new QPushButton(QStringLiteral("&Full Report"), this);
    cmdFullReport->setObjectName(QStringLiteral("cmdFullReport"));
    // Push buttons in a QDialog are auto-default, so the one with the focus would take the Enter
    // key. With that off here and on Cancel, Enter goes to cmdOk.
    cmdFullReport->setAutoDefault(false);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdFullReport, &QPushButton::clicked, this, &frmReportSetup::cmdFullReport_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmReportSetup::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReportSetup::cmdCancel_Click);
    for (QCheckBox* box : chkReportOptions)
        connect(box, &QCheckBox::toggled, this, &frmReportSetup::showChoice);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdFullReport);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraReportOptions);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last because it touches the boxes, cmdOk and lblNoSection, which must exist by then.
    Form_Load();
}

void frmReportSetup::Form_Load()
{
    chkReportOptions[0]->setChecked(gPrintSetupParams);
    chkReportOptions[1]->setChecked(gPrintShiftData);
    // setChecked emits toggled only on a change, and new boxes start unticked. With both options
    // false no signal comes, so Ok and the hint are set by this direct call.
    showChoice();
    CenterForm(this);
}

void frmReportSetup::showChoice()
{
    const bool chosen = chkReportOptions[0]->isChecked() || chkReportOptions[1]->isChecked();
    cmdOk->setEnabled(chosen);
    lblNoSection->setVisible(!chosen);
}

// Ticks both boxes but neither stores the options nor closes the dialog; Ok still has to follow,
// and the toggled signals have enabled it through showChoice.
void frmReportSetup::cmdFullReport_Click()
{
    for (QCheckBox* box : chkReportOptions)
        box->setChecked(true);
}

void frmReportSetup::cmdOk_Click()
{
    // Stored before accept(), so that whoever acts on the accepted dialog finds the new options in
    // place.
    gPrintSetupParams = chkReportOptions[0]->isChecked();
    gPrintShiftData = chkReportOptions[1]->isChecked();
    accept();
}

void frmReportSetup::cmdCancel_Click()
{
    reject();
}
