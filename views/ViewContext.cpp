/*
 * Keeps one prompter pointer for all views and guards writes to the shared gRSComm link. A refused
 * write returns false and is not queued, so a caller that needs it must try again.
 */
#include "ViewContext.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/GuiPrompter.h"

namespace kolven::views {

namespace {
Prompter*& currentPrompter()
{
    static Prompter* prompter = nullptr;
    return prompter;
}
} // namespace

Prompter& viewPrompter()
{
    // Built on the first call and kept as the fallback, even while another prompter is set.
    static GuiPrompter gui;
    Prompter* set = currentPrompter();
    return set ? *set : gui;
}

void setViewPrompter(Prompter* prompter)
{
    currentPrompter() = prompter;
}

bool controllerWritable()
{
    return gRSComm && gRSComm->OnlineMode && !gRSComm->CommError && !gRSComm->Busy();
}

bool writeIfOnline(const std::string& address, const std::string& value)
{
    if (!controllerWritable())
        return false;
    gRSComm->RSWrite(address, value);
    return true;
}

bool writeUnlessFaulted(const std::string& address, const std::string& value)
{
    if (!gRSComm || gRSComm->CommError || gRSComm->Busy())
        return false;
    gRSComm->RSWrite(address, value);
    return true;
}

} // namespace kolven::views
