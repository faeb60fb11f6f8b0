#include "ViewContext.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"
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

namespace {
// A link call in progress on this thread (one of its boxes open) takes no other;
// a link runner queues the access behind the job in progress instead.
bool linkTakesAccess()
{
    return !kolven::linkBusyHere(*gRSComm);
}

void postWrite(const std::string& address, const std::string& value)
{
    kolven::postLinkJob(*gRSComm, [address, value](RSComm& link) { link.RSWrite(address, value); }, {});
}
} // namespace

bool controllerWritable()
{
    return gRSComm && gRSComm->OnlineMode && !gRSComm->CommError && linkTakesAccess();
}

bool writeIfOnline(const std::string& address, const std::string& value)
{
    if (!controllerWritable())
        return false;
    postWrite(address, value);
    return true;
}

bool writeUnlessFaulted(const std::string& address, const std::string& value)
{
    if (!gRSComm || gRSComm->CommError || !linkTakesAccess())
        return false;
    postWrite(address, value);
    return true;
}

} // namespace kolven::views
