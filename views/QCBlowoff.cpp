/*
 * Writes a blow-off target and its two flags to the controller, then journals the outcome.
 */
#include "QCBlowoff.h"

#include "ViewContext.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/JournalRecorder.h"

#include <string>

void SendQCBlowoff(std::int16_t target)
{
    kolven::views::writeUnlessFaulted("B2088", std::to_string(target));
    kolven::views::writeUnlessFaulted("F825", "1");
    const bool sent = kolven::views::writeUnlessFaulted("F102", "1");
    // The outcome combines the last write's result with CommError as it stands afterwards; without
    // an active journal nothing is recorded.
    if (kolven::JournalRecorder* journal = kolven::activeJournal())
        journal->recordJob("Q.C. Test Blow-off", std::nullopt, "spindle " + std::to_string(target),
                           sent && gRSComm && !gRSComm->CommError ? "written" : "failed");
}
