#pragma once

#include "DataSet.h"

#include <cstdint>
#include <functional>
#include <string>

class RSComm;
namespace kolven {
class SerialPort;
}

// Module-wide state shared by every window and front end for the whole run.
extern RSComm* gRSComm;
extern kolven::SerialPort* gCommObj;

extern DataSetRecord gDataSet;        // the working data set
extern DataSetRecord gSavedDataSet;   // as last created, opened or saved
extern DataSetRecord gDefaultDataSet; // the factory data set
extern DataSetRecord gFileDataSet;    // buffer that File Open reads into
extern std::int16_t gMaxDataIndex;
extern std::string gVersionTag;

extern bool gNewFile;
extern bool gOfflineEditing;
extern std::int16_t gNumSpindles;
extern bool gMachineConfigRead;
extern std::int16_t gTransferMode;
extern std::int16_t gWaitMode;
extern std::string gSystemMessage;
extern bool gPrintSetupParams;
extern bool gPrintShiftData;

// Public variables of the frame window, kept here so the headless front end shares them.
extern std::string gFileNameCaption;
extern std::string gFileNamePath;
extern std::string gFileNameTitle;
extern std::string gFileExportPath;
extern std::string gProgramFilePath;
extern std::string gUploadNOW;

// Builds the factory data set and copies it into gDataSet and gSavedDataSet.
void InitializeDataSets();

// Brings the link, status bar, menus and every view in line with
// gRSComm->OnlineMode. The frame registers the handler; without one
// (headless use) only the link is closed when going off line.
void ApplyOnlineMode();
void setApplyOnlineModeHandler(std::function<void()> handler);
// True while the frame's application of the mode waits for its link job: the
// link's CommError may still be the old fault's then, and a view that finds it
// must not take the application off line again.
bool OnlineModePending();
void setOnlineModePending(bool pending);
