#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "FrameStatusBar.h"
#include "frmAbout.h"
#include "modUtility.h"

#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"
#include "shell/core/Passcode.h"
#include "shell/core/ProgramFile.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <memory>

void frmMDIMain::mnuEditPasscode_Click()
{
    using namespace kolven::passcode_text;
    if (!gRSComm || !gRSComm->OnlineMode)
        return;
    const QString title = QString::fromLatin1(kTitle);
    const auto refuse = [&](const char* why) {
        m_prompter->ask(kTitle, std::string(why) + "\r\n\r\n" + kNotChanged, kolven::Buttons::Ok,
                        kolven::Icon::Exclamation);
    };
    const auto answer = CommonDialog1->inputText(this, title, QString::fromLatin1(kPrompt), true);
    if (!answer || answer->isEmpty())
        return;
    const auto passcode = kolven::passcodeValue(answer->toStdString());
    if (!passcode) {
        refuse(kNotANumber);
        return;
    }
    // Typed unseen: a typo asked for once would lock the machine to a passcode nobody knows.
    const auto again = CommonDialog1->inputText(this, title, QString::fromLatin1(kPromptAgain), true);
    if (!again)
        return;
    if (kolven::passcodeValue(again->toStdString()) != passcode) {
        refuse(kMismatch);
        return;
    }
    if (gRSComm->CommError)
        return;
    auto written = std::make_shared<bool>(false);
    QPointer<frmMDIMain> self(this);
    kolven::postLinkJob(
        *gRSComm,
        [written, value = std::to_string(*passcode)](RSComm& link) {
            link.RSWriteSecret("W1298", value);
            *written = !link.CommError && !link.LastWriteFailed();
        },
        [self, written] {
            if (self && *written)
                self->frameStatusBar()->sayDone(QStringLiteral("Passcode changed"));
        });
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