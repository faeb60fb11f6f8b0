/*
 * Runs `publish` over libmosquitto: the options and files are read first, so a wrong one ends the
 * command before a client is made.
 */
#include "CliSession.h"
#include "ExitStatus.h"
#include "MosquittoClient.h"
#include "PublishCommand.h"

namespace kolven::cli {

int runPublish(CliSession& session, const CliOptions& options, Clock& clock)
{
    std::string error;
    const auto setup = publishSetup(options, error);
    if (!setup) {
        session.err() << "kolvenctl: " << error << std::endl;
        return kUsageError;
    }
    MosquittoClient broker;
    return runPublishWith(session, options, *setup, broker, clock);
}

} // namespace kolven::cli
