#include "frmMDIMain.h"

#include "frmSetupComm.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"

void frmMDIMain::mnuEditCommPort_Click()
{
    if (!gRSComm || !gCommObj)
        return;
    const bool wasOnline = gRSComm->OnlineMode;
    {
        frmSetupComm dialog(*gRSComm, *gCommObj, *m_prompter, this);
        dialog.exec();
    }
    // Save may have closed the link for good (a board that stopped answering):
    // the status bar, the menus and the views follow.
    if (gRSComm->OnlineMode != wasOnline)
        ApplyOnlineMode();
    else
        followDeviceWatch(); // after a fault: watch the device of the port now chosen
}
