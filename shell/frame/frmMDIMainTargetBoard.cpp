#include "frmMDIMain.h"

#include <QAction>

void frmMDIMain::connectTargetBoard(std::function<void(QWidget*, const std::string&, kolven::Prompter&)> open)
{
    m_targetBoard = std::move(open);
    mnuViewTargetBoardStatus->setEnabled(static_cast<bool>(m_targetBoard));
}

// No on-line question: the window works off line and offers to go on line itself.
void frmMDIMain::mnuViewTargetBoardStatus_Click()
{
    if (m_targetBoard)
        SelectProgramFile(kTargetBoardMode);
}
