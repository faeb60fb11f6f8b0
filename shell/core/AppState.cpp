/*
 * Holds the state the windows and front ends share, with its start values, and carries out a
 * change of the on-line mode. InitializeDataSets fills the data sets, which are
 * default-constructed until then.
 */
#include "AppState.h"

#include "link/RSComm.h"

#include <utility>

RSComm* gRSComm = nullptr;
kolven::SerialPort* gCommObj = nullptr;

DataSetRecord gDataSet;
DataSetRecord gSavedDataSet;
DataSetRecord gDefaultDataSet;
DataSetRecord gFileDataSet;
std::int16_t gMaxDataIndex = 0;
std::string gVersionTag;

bool gNewFile = true;
bool gOfflineEditing = false;
std::int16_t gNumSpindles = 0;
bool gMachineConfigRead = false;
std::int16_t gTransferMode = 0;
std::int16_t gWaitMode = 0;
std::string gSystemMessage;
bool gPrintSetupParams = true;
bool gPrintShiftData = true;

std::string gFileNameCaption = "[unnamed]";
std::string gFileNamePath;
std::string gFileNameTitle;
std::string gFileExportPath;
std::string gProgramFilePath;
std::string gUploadNOW;

void InitializeDataSets()
{
    gMaxDataIndex = kolven::kMaxDataIndex;
    gVersionTag = kolven::programVersionTag();
    // The version tag goes into the factory set, so it must be assigned first. Copying that set to
    // both others makes the working data equal the saved data at the start.
    gDefaultDataSet = kolven::factoryDataSet(gVersionTag);
    gDataSet = gDefaultDataSet;
    gSavedDataSet = gDefaultDataSet;
    gNewFile = true;
}

namespace {
std::function<void()>& applyOnlineModeHandler()
{
    // Built on first use, so a handler can be registered even during static initialisation.
    static std::function<void()> handler;
    return handler;
}
} // namespace

void setApplyOnlineModeHandler(std::function<void()> handler)
{
    applyOnlineModeHandler() = std::move(handler);
}

namespace {
bool gOnlineModePending = false;
} // namespace

bool OnlineModePending()
{
    return gOnlineModePending;
}

void setOnlineModePending(bool pending)
{
    gOnlineModePending = pending;
}

void ApplyOnlineMode()
{
    // An empty handler counts as none, so registering one brings back the link-only behaviour
    // below.
    if (applyOnlineModeHandler()) {
        applyOnlineModeHandler()();
        return;
    }
    if (gRSComm && !gRSComm->OnlineMode)
        gRSComm->CloseRSComm();
}
