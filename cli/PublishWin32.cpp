/*
 * Refuses `publish` on Windows: whatever the options, it reports the reason and returns
 * kUsageError.
 */
#include "CliSession.h"
#include "ExitStatus.h"
#include "PublishCommand.h"

namespace kolven::cli {

int runPublish(CliSession& session, const CliOptions&, Clock&)
{
    session.err() << "kolvenctl: publish is not in this build for Windows (it needs libmosquitto)" << std::endl;
    return kUsageError;
}

} // namespace kolven::cli
