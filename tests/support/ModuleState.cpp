/*
 * Resets the application's global variables to fixed starting values, and ties them to one link
 * and port for the life of a ModuleState.
 */
#include "ModuleState.h"

#include "shell/core/AppState.h"
#include "shell/core/RecentPlaces.h"
#include "shell/core/TrendHistory.h"
#include "shell/core/TrendWindow.h"

namespace kolven::test {

void resetModuleState()
{
    setApplyOnlineModeHandler({});
    gRSComm = nullptr;
    gCommObj = nullptr;
    gDataSet = {};
    gSavedDataSet = {};
    gDefaultDataSet = {};
    gFileDataSet = {};
    gMaxDataIndex = 0;
    gVersionTag.clear();
    gNewFile = true;
    gOfflineEditing = false;
    gNumSpindles = 0;
    gMachineConfigRead = false;
    gTransferMode = 0;
    gWaitMode = 0;
    gSystemMessage.clear();
    gPrintSetupParams = true;
    gPrintShiftData = true;
    gFileNameCaption = "[unnamed]";
    gFileNamePath.clear();
    gFileNameTitle.clear();
    gFileExportPath.clear();
    gProgramFilePath.clear();
    gUploadNOW.clear();
    gTrendHistory.clear();
    gTrendWindow = TrendWindow();
    recentPlaces().load(std::string());
}

ModuleState::ModuleState(RSComm& link, SerialPort& port)
{
    // The reset has to come first: it empties the data sets and clears both pointers that the next
    // lines set up.
    resetModuleState();
    InitializeDataSets();
    gRSComm = &link;
    gCommObj = &port;
}

ModuleState::~ModuleState()
{
    // The globals hold plain pointers to objects owned elsewhere, so link and port must outlive
    // this object.
    resetModuleState();
}

} // namespace kolven::test
