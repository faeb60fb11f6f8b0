/*
 * Turns a menu selection into a transfer kind, asks the user where needed, and supplies the
 * element list and the texts for that kind. uploadCommand or downloadCommand yields the kind, then
 * TransferData deals with an off line link and stores the kind in gTransferMode. No data moves
 * here; the functions prepare and describe a transfer that the caller runs.
 */
#include "DataTransfer.h"

#include "AppState.h"

#include "link/Prompter.h"
#include "link/RSComm.h"

namespace kolven {

bool isTransferKind(int kind)
{
    switch (kind) {
    case kUploadSetup:
    case kUploadShift:
    case kUploadAll:
    case kDownloadSetup:
    case kDownloadShift:
    case kDownloadAll:
        return true;
    default:
        return false;
    }
}

bool isUploadKind(int kind)
{
    // Just the limit is tested, so a number that is no kind, such as 3, also passes;
    // isTransferKind tells whether the kind exists.
    return kind < 10;
}

std::vector<int> transferElements(int kind, int maxDataIndex)
{
    std::vector<int> elements;
    auto addRange = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            elements.push_back(i);
    };
    switch (kind) {
    case kUploadSetup:
    case kDownloadSetup:
        // Element 0 lies apart from the other set-up elements, so it is added by itself; with
        // 122..137 that makes 17 elements.
        elements.push_back(0);
        addRange(kFirstSetupParameter, kLastSetupParameter);
        break;
    case kUploadShift:
    case kDownloadShift:
        addRange(kFirstShiftElement, kLastShiftElement);
        break;
    case kUploadAll:
    case kDownloadAll:
        // The upper end is included: a maxDataIndex of 137 gives 138 elements.
        addRange(0, maxDataIndex);
        break;
    default:
        break;
    }
    return elements;
}

int transferProgressMaximum(int kind, int maxDataIndex)
{
    switch (kind) {
    case kUploadSetup:
    case kDownloadSetup:
        return 21;
    case kUploadShift:
    case kDownloadShift:
        return kShiftElementCount;
    case kUploadAll:
    case kDownloadAll:
        return maxDataIndex + 1;
    default:
        return 0;
    }
}

std::string transferStatusText(int kind)
{
    switch (kind) {
    case kUploadSetup:
        return "Uploading Set-up Data, Please Standby";
    case kDownloadSetup:
        return "Downloading Set-Up Data, Please Standby";
    case kUploadShift:
        return "Uploading Shift Data, Please Standby";
    case kDownloadShift:
        return "Downloading Shift Data, Please Standby";
    case kUploadAll:
        return "Uploading, Please Standby";
    case kDownloadAll:
        return "Downloading, Please Standby";
    default:
        return {};
    }
}

std::optional<int> uploadCommand(int selection, Prompter& prompter, const std::function<std::string()>& now)
{
    // The selections 3 and 31 are not transfer kinds, so they are mapped one by one: 3 becomes 4
    // and 31 becomes 1.
    if (selection == kSelectAllForSave) {
        gUploadNOW = now();
        return kUploadAll;
    }
    if (selection == kSelectShiftForExport) {
        gUploadNOW = now();
        return kUploadShift;
    }
    if (selection != kSelectSetup && selection != kSelectShift && selection != kSelectAll)
        return std::nullopt;
    if (prompter.ask(transfer_text::kUploadTitle, transfer_text::kUploadQuestion, Buttons::YesNo, Icon::Question) !=
        Answer::Yes)
        return std::nullopt;
    // gUploadNOW is set after the answer, so a No leaves its earlier value in place. The
    // selections 0, 1 and 4 have the same numbers as the upload kinds and can be returned as they
    // are.
    gUploadNOW = now();
    return selection;
}

std::optional<int> downloadCommand(int selection, Prompter& prompter)
{
    if (selection != kSelectSetup && selection != kSelectShift && selection != kSelectAll)
        return std::nullopt;
    if (prompter.ask(transfer_text::kDownloadTitle, downloadQuestion(selection), Buttons::YesNo, Icon::Question) !=
        Answer::Yes)
        return std::nullopt;
    // Each download kind is its selection plus 10: 4 gives 14, kDownloadAll.
    return selection + 10;
}

std::string transferGroupName(int kindOrSelection)
{
    // The remainder lets one switch serve kinds and selections: 14 and 4 both give "All Data", and
    // 31 gives "Shift Data".
    switch (kindOrSelection % 10) {
    case kSelectSetup:
        return "Set-up Data";
    case kSelectShift:
        return "Shift Data";
    case kSelectAll:
        return "All Data";
    default:
        return {};
    }
}

std::string dataSetSourceName()
{
    return gFileNameTitle.empty() ? "the unnamed data set" : gFileNameTitle;
}

std::string downloadQuestion(int selection)
{
    return "You are about to download " + transferGroupName(selection) + " from " + dataSetSourceName() +
           " to the PLC\r\n\r\nDo You Wish to Continue?";
}

std::string transferDoneText(int kind)
{
    std::string group = transferGroupName(kind);
    // This check has to come before the replace, because size() - 4 would wrap on an empty name.
    // In "Set-up Data" that position is 7, the "D"; a new group name must end in "Data" too.
    if (group.empty())
        return {};
    // "Set-up Data" heads a question; a sentence says "Set-up data".
    group.replace(group.size() - 4, 1, "d");
    if (isUploadKind(kind))
        return group + " uploaded from the PLC";
    return group + " downloaded from " + dataSetSourceName();
}

bool askSwitchToOnline(Prompter& prompter)
{
    return prompter.ask(transfer_text::kOfflineTitle, transfer_text::kOfflineQuestion, Buttons::YesNo,
                        Icon::Question) == Answer::Yes;
}

bool TransferData(int kind, RSComm& link, Prompter& prompter, const std::function<void()>& goOnline)
{
    if (!link.OnlineMode) {
        if (!askSwitchToOnline(prompter))
            return false;
        // An empty goOnline is allowed and skipped, since calling an empty std::function throws.
        if (goOnline)
            goOnline();
    }
    gTransferMode = static_cast<std::int16_t>(kind);
    return true;
}

} // namespace kolven
