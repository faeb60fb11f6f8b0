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
    const QString title = QStringLiteral("Color Control Passcode");
    const auto answer =
        CommonDialog1->inputText(this, title, QStringLiteral("Please Enter New Passcode (0-65535)"), true);
    if (!answer || answer->isEmpty())
        return;
    // Typed unseen: a typo asked for once would lock the machine to a passcode nobody knows.
    const auto again =
        CommonDialog1->inputText(this, title, QStringLiteral("Please Enter the New Passcode Again"), true);
    if (!again)
        return;
    if (*again != *answer) {
        m_prompter->ask(title.toStdString(), "The passcodes do not match.", kolven::Buttons::Ok,
                        kolven::Icon::Exclamation);
        return;
    }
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
        m_about = new frmAbout(this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
