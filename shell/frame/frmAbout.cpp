/*
 * Builds the about box in code and opens the System Info window on request. The constructor
 * creates the widgets, lays them out and connects the buttons: OK closes the box, while System
 * Info runs through cmdSysInfo_Click to StartSysInfo. That window is a child of the box and is
 * held in a QPointer, so it goes when the box goes, and the pointer turns null if the window is
 * destroyed earlier.
 */
#include "frmAbout.h"

#include "ToolbarIconEngine.h"
#include "frmSystemInfo.h"
#include "modUtility.h"

#include "KolvenVersion.h"
#include "shell/core/AppState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Closing also deletes the box, so it must be created with new, and its opener must not rely
    // on a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("About KOLVEN"));

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    // The size is in logical pixels: at a device pixel ratio of 2 the 48 x 48 icon is rendered as
    // 96 x 96 pixels.
    picIcon->setPixmap(kolven::ToolbarIconEngine::icon(kolven::ToolbarIconEngine::Glyph::TargetBoard)
                           .pixmap(QSize(48, 48), devicePixelRatio()));
    picIcon->setAlignment(Qt::AlignTop);
    picIcon->setAccessibleName(QStringLiteral("KOLVEN"));

    lblTitle = new QLabel(QStringLiteral("KOLVEN"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    // The two literals are joined at compile time, so KOLVEN_VERSION_TEXT has to expand to a
    // string literal.
    lblVersion = new QLabel(QStringLiteral("Version " KOLVEN_VERSION_TEXT), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    lblDescription = new QLabel(QStringLiteral("Set-up and monitoring program for the blow-off controller of the can "
                                               "decorating machine.\nDeveloped by the KOLVEN engineering team."),
                                this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);

    lblTechSupport = new QLabel(QStringLiteral("Technical Support:\nContact the service department of your machine "
                                               "supplier and quote the version shown above."),
                                this);
    lblTechSupport->setObjectName(QStringLiteral("lblTechSupport"));
    lblTechSupport->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Otherwise the button would become the default once it had the focus, and Enter would no
    // longer mean OK.
    cmdSysInfo->setAutoDefault(false);

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblVersion);
    text->addSpacing(8);
    text->addWidget(lblDescription);
    text->addSpacing(8);
    text->addWidget(lblTechSupport);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    CenterForm(this);
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    // In place of the system's own viewer, the facts a technician asks for, ready to copy.
    if (!m_systemInfo)
        m_systemInfo = new frmSystemInfo(gRSComm, this);
    // For a window that is already open show() changes nothing; the two calls after it bring it to
    // the front.
    m_systemInfo->show();
    m_systemInfo->raise();
    m_systemInfo->activateWindow();
}

frmSystemInfo* frmAbout::systemInfo() const
{
    return m_systemInfo;
}
