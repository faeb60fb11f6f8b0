/*
 * Opens the target board dialog on the program's shared link, and does nothing when there is no
 * link.
 */
#include "TargetBoardCommand.h"

#include "frmTargetBoard.h"

#include "shell/core/AppState.h"

namespace kolven::targetboard {

void openTargetBoard(QWidget* frame, const std::string& programFile, Prompter& prompter)
{
    if (!gRSComm)
        return;
    frmTargetBoard dialog(*gRSComm, prompter, frame);
    dialog.InitializeForm(programFile);
}

} // namespace kolven::targetboard
