/*
 * Puts an in-process board and its link in place of the program-wide globals for one test and
 * takes them out again on destruction. The constructor installs the pointers and the prompter,
 * goOnline() opens the link over the in-process port, and the step helper drives a view's refresh
 * by hand.
 */
#include "Views2Board.h"

#include "link/ProgramFolder.h"
#include "shell/core/AppState.h"
#include "views/ViewContext.h"

kolven::Answer Views2Prompter::ask(const std::string& title, const std::string& text, kolven::Buttons buttons,
                                   kolven::Icon)
{
    asked.push_back({title, text});
    switch (buttons) {
    case kolven::Buttons::RetryCancel:
        return kolven::Answer::Cancel;
    case kolven::Buttons::YesNo:
    case kolven::Buttons::YesNoCancel:
        return kolven::Answer::Yes;
    case kolven::Buttons::AbortRetryIgnore:
        return kolven::Answer::Abort;
    default:
        return kolven::Answer::Ok;
    }
}

Views2Board::Views2Board() : m_previousFolder(kolven::programFolder())
{
    kolven::setProgramFolder(m_folder.path().toStdString());
    InitializeDataSets();
    gOfflineEditing = false;
    gNumSpindles = 24;
    gRSComm = &link;
    gCommObj = &port;
    setApplyOnlineModeHandler({});
    kolven::views::setViewPrompter(&prompter);
}

Views2Board::~Views2Board()
{
    kolven::views::setViewPrompter(nullptr);
    // Cleared only while it still points at this board's link, so a pointer set to something else
    // in the meantime survives.
    if (gRSComm == &link)
        gRSComm = nullptr;
    if (gCommObj == &port)
        gCommObj = nullptr;
    kolven::setProgramFolder(m_previousFolder);
}

bool Views2Board::goOnline()
{
    link.OnlineMode = true;
    link.OpenRSComm(port);
    return link.OnlineMode && !link.CommError;
}

void runSteps(kolven::views::ChildView& view, int count)
{
    for (int i = 0; i < count; ++i)
        view.runRefreshStep();
}
