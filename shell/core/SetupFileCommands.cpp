/*
 * Carries New, Open, Save and Save As through on the global data sets, asking the user through a
 * Prompter. Opening moves data from disk to a local record, then to gFileDataSet and, once the
 * version is accepted, to gDataSet. gSavedDataSet is the copy taken at the last New, load or save,
 * and QuerySaveChanges measures edits against it. Neither NewDataSet nor openSetupFile asks about
 * unsaved edits, so a caller that wants to keep them runs QuerySaveChanges first.
 */
#include "SetupFileCommands.h"

#include "AppState.h"
#include "DataSetAddresses.h"
#include "SetupFile.h"

#include "link/Prompter.h"

#include <filesystem>

namespace kolven {

bool dataSetChanged(const DataSetRecord& current, const DataSetRecord& saved, const std::string& versionTag,
                    int maxDataIndex)
{
    // The tag is compared with the program's, not with that of `saved`, so a file loaded with
    // another tag counts as changed before any edit, until saveDataSet stamps it.
    if (current.VersionTag != versionTag)
        return true;
    // A missing element counts as 0, the value LoadOpenedFile pads with: {5} and {5, 0} are equal
    // up to index 1.
    for (int i = 0; i <= maxDataIndex; ++i) {
        const auto index = static_cast<std::size_t>(i);
        std::int32_t a = index < current.Values.size() ? current.Values[index] : 0;
        std::int32_t b = index < saved.Values.size() ? saved.Values[index] : 0;
        if (a != b)
            return true;
    }
    return false;
}

SaveChangesAnswer QuerySaveChanges(Prompter& prompter)
{
    if (!dataSetChanged(gDataSet, gSavedDataSet, gVersionTag, gMaxDataIndex))
        return SaveChangesAnswer::None;
    switch (prompter.ask(setup_text::kTitle, setup_text::kSaveChanges, Buttons::YesNoCancel, Icon::Exclamation)) {
    case Answer::Yes:
        return SaveChangesAnswer::Yes;
    case Answer::No:
        return SaveChangesAnswer::No;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

bool QueryUploadFirst(Prompter& prompter)
{
    return prompter.ask(setup_text::kTitle, setup_text::kUploadFirst, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

std::string frameCaption(const std::string& fileNameCaption)
{
    return "KOLVEN - " + fileNameCaption;
}

std::string fileNameCaptionFor(const std::string& title)
{
    return "[" + title + "]";
}

std::string fileTitleOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string NewDataSet()
{
    // gFileNamePath and gFileNameTitle keep the previous file's names. saveDataSet does not look
    // at gNewFile, so the caller must test it and go through saveDataSetAs for an unnamed set.
    gDataSet = gDefaultDataSet;
    gSavedDataSet = gDataSet;
    gNewFile = true;
    gFileNameCaption = setup_text::kUnnamed;
    return frameCaption(gFileNameCaption);
}

std::string setup_text::versionQuestion(const std::string& fileTag)
{
    return "File created by set-up program version: " + fileTag +
           "\r\nData tables may not be properly aligned.\r\n\r\nDo you wish to continue?";
}

VersionAnswer checkFileVersion(const DataSetRecord& fileData, const std::string& versionTag, Prompter& prompter)
{
    if (fileData.VersionTag == versionTag)
        return VersionAnswer::Load;
    switch (prompter.ask(setup_text::kTitle, setup_text::versionQuestion(fileData.VersionTag), Buttons::YesNoCancel,
                         Icon::Information)) {
    case Answer::Yes:
        return VersionAnswer::Load;
    case Answer::No:
        return VersionAnswer::ChooseAnother;
    default:
        return VersionAnswer::Abandon;
    }
}

std::string LoadOpenedFile(const std::string& path, const std::string& title)
{
    // gMaxDataIndex is the highest index, not a count: 120 gives 121 elements.
    const auto size = static_cast<std::size_t>(gMaxDataIndex) + 1;
    gFileDataSet.Addresses.resize(size);
    gFileDataSet.Values.resize(size, 0);
    gDataSet = gFileDataSet;
    gSavedDataSet = gDataSet;
    gNewFile = false;
    gFileNamePath = path;
    gFileNameTitle = title;
    gFileNameCaption = fileNameCaptionFor(gFileNameTitle);
    return frameCaption(gFileNameCaption);
}

OpenResult openSetupFile(const std::string& path, Prompter& prompter, const std::string& nowText)
{
    DataSetRecord read;
    if (auto error = readSetupFile(path, read))
        return {OpenOutcome::Failed, error, {}};
    // A transfer writes to the addresses the file holds: a corrupted one would
    // land in some other byte of the controller.
    if (auto unsound = unsoundAddress(read))
        return {OpenOutcome::Failed, fileError(path, *unsound), {}};
    // Globals change only from here on, after both failure exits. If the user then declines the
    // version, gFileDataSet and gUploadNOW already belong to the new file while gDataSet still
    // holds the old data.
    gFileDataSet = std::move(read);
    gUploadNOW = nowText;
    switch (checkFileVersion(gFileDataSet, gVersionTag, prompter)) {
    case VersionAnswer::Load:
        return {OpenOutcome::Loaded, std::nullopt, LoadOpenedFile(path, fileTitleOf(path))};
    case VersionAnswer::ChooseAnother:
        return {OpenOutcome::ChooseAnother, std::nullopt, {}};
    case VersionAnswer::Abandon:
        break;
    }
    return {OpenOutcome::Abandoned, std::nullopt, {}};
}

SaveResult saveDataSet()
{
    // The tag goes on a copy so that a failed write leaves gDataSet with its own tag.
    DataSetRecord tagged = gDataSet;
    tagged.VersionTag = gVersionTag;
    if (auto error = writeSetupFile(gFileNamePath, tagged))
        return {error, {}};
    gDataSet.VersionTag = gVersionTag;
    gFileNameCaption = fileNameCaptionFor(gFileNameTitle);
    gSavedDataSet = gDataSet;
    return {std::nullopt, frameCaption(gFileNameCaption)};
}

SaveResult saveDataSetAs(const std::string& path)
{
    // The names must be set before the call: saveDataSet takes its target from gFileNamePath and
    // its caption from gFileNameTitle.
    gNewFile = false;
    gFileNamePath = path;
    gFileNameTitle = fileTitleOf(path);
    return saveDataSet();
}

} // namespace kolven
