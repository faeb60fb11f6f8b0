#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class RSComm;
namespace kolven {
class Prompter;
}

namespace kolven {

// Transfer kinds (the value of gTransferMode): uploads below 10, downloads 10 and above.
enum TransferKind : int {
    kUploadSetup = 0,
    kUploadShift = 1,
    kUploadAll = 4,
    kDownloadSetup = 10,
    kDownloadShift = 11,
    kDownloadAll = 14,
};

// Selections of the upload and download commands (menu entry index, or internal use).
enum TransferSelection : int {
    kSelectSetup = 0,
    kSelectShift = 1,
    kSelectAllForSave = 3, // upload only: all elements without confirmation (Save, Print)
    kSelectAll = 4,
    kSelectShiftForExport = 31, // upload only: shift data without confirmation (export)
};

// True for the six transfer kinds above.
bool isTransferKind(int kind);
// True for upload kinds (below 10).
bool isUploadKind(int kind);

// Elements of the data set a kind moves, in the order they travel:
// 0 then 122..137; 1..121; or 0..maxDataIndex. Empty for an unknown kind.
std::vector<int> transferElements(int kind, int maxDataIndex);

// Maximum of the progress bar for a kind (21, 121 or maxDataIndex + 1; 0 when unknown).
int transferProgressMaximum(int kind, int maxDataIndex);

// Status text the progress dialog shows for a kind ("" when unknown).
std::string transferStatusText(int kind);

// The upload command for a selection: 0, 1 and 4 ask "Data Upload" (Yes/No) through
// `prompter`, 3 and 31 ask nothing. When the transfer goes ahead, sets gUploadNOW to
// `now()` and returns the kind to run (TransferData); otherwise returns nothing.
std::optional<int> uploadCommand(int selection, Prompter& prompter, const std::function<std::string()>& now);

// The download command for a selection 0, 1 or 4: asks "Data Download" (Yes/No),
// naming the group and the data set's file (gFileNameTitle); on Yes returns the
// kind to run (selection + 10); otherwise nothing.
std::optional<int> downloadCommand(int selection, Prompter& prompter);

// The group a kind or selection moves, as the questions and notices name it:
// "Set-up Data", "Shift Data", "All Data" ("" when unknown).
std::string transferGroupName(int kindOrSelection);
// Where the working data set comes from: the file's title, or "the unnamed data set".
std::string dataSetSourceName();
// The download question: "You are about to download Set-up Data from line3.sdt to
// the PLC" CR LF CR LF "Do You Wish to Continue?".
std::string downloadQuestion(int selection);
// What a completed transfer of `kind` did, for the status bar: "Set-up data
// downloaded from line3.sdt", "All data uploaded from the PLC".
std::string transferDoneText(int kind);

// The switch-to-on-line question ("Program Offline"); true on Yes.
bool askSwitchToOnline(Prompter& prompter);

// The first steps of TransferData: when the link is off line asks the switch-to-on-line
// question and, on Yes, calls `goOnline` (the "Online Data" command); on No returns false
// and leaves gTransferMode alone. Otherwise sets gTransferMode := kind and returns true:
// the caller then runs ProcessDataSet for the kind.
bool TransferData(int kind, RSComm& link, Prompter& prompter, const std::function<void()>& goOnline);

// Titles and texts of the transfer's message boxes.
namespace transfer_text {
constexpr const char* kUploadTitle = "Data Upload";
constexpr const char* kUploadQuestion = "You are about to Upload Data from the PLC\r\n\r\nDo You Wish to Continue?";
constexpr const char* kDownloadTitle = "Data Download";
constexpr const char* kOfflineTitle = "Program Offline";
constexpr const char* kOfflineQuestion =
    "Program is Currently OFFLINE\r\n\r\nDo You Wish to Switch to ONLINE MODE to Continue?";
constexpr const char* kErrorTitle = "KOLVEN";
constexpr const char* kErrorText = "Error Processing Request\r\n\r\nProcess Not Complete";
} // namespace transfer_text

} // namespace kolven
