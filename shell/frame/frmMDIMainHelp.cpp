#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "frmAbout.h"
#include "modUtility.h"

#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/ProgramFile.h"

#include <QFileInfo>
#include <QUrl>

void frmMDIMain::mnuEditPasscode_Click()
{
    if (!gRSComm || !gRSComm->OnlineMode)
        return;
    const auto answer = CommonDialog1->inputText(this, QStringLiteral("Color Control Passcode"),
                                                 QStringLiteral("Please Enter New Passcode (0-65535)"), true);
    if (!answer || answer->isEmpty())
        return;
    if (!gRSComm->CommError)
        gRSComm->RSWriteSecret("W1298", answer->toStdString());
}

void frmMDIMain::mnuHelpHelpTopics_Click()
{
    showHelpPage(QStringLiteral("index.html"));
}

void frmMDIMain::mnuHelpAbout_Click()
{
    if (!m_about)
        m_about = new frmAbout(*m_prompter, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
