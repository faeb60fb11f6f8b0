#pragma once

#include "DataSet.h"
#include "FileError.h"

#include <optional>
#include <string>

namespace kolven {
class Prompter;
}

namespace kolven {

// The answer of QuerySaveChanges: None when nothing changed (no question asked).
enum class SaveChangesAnswer { None, Yes, No, Cancel };

// True when any value 0..maxDataIndex of `current` differs from `saved`, or the
// version tag of `current` differs from `versionTag`. Addresses are not compared.
bool dataSetChanged(const DataSetRecord& current, const DataSetRecord& saved, const std::string& versionTag,
                    int maxDataIndex);

// Asks "Save Changes to File?" (Yes/No/Cancel) when gDataSet differs from gSavedDataSet.
SaveChangesAnswer QuerySaveChanges(Prompter& prompter);

// Asks "Do you wish to first 'Upload Data' from the K6290?  "; true on Yes.
bool QueryUploadFirst(Prompter& prompter);

// "KOLVEN - " + fileNameCaption.
std::string frameCaption(const std::string& fileNameCaption);
// "[" + title + "]".
std::string fileNameCaptionFor(const std::string& title);
// The file name of a path without its folder ("A.sdt" for "/x/A.sdt").
std::string fileTitleOf(const std::string& path);

// File New after the question: gDataSet and gSavedDataSet become the factory data set,
// gNewFile True, gFileNameCaption "[unnamed]". Returns the new frame caption.
std::string NewDataSet();

// How the version question of Open was answered.
enum class VersionAnswer { Load, ChooseAnother, Abandon };

// The version check of Open: Load when the tag of `fileData` is `versionTag`;
// otherwise asks "File created by set-up program version: ..." (Yes/No/Cancel):
// Yes loads, No chooses another file, Cancel abandons.
VersionAnswer checkFileVersion(const DataSetRecord& fileData, const std::string& versionTag, Prompter& prompter);

// Resizes gFileDataSet to 0..gMaxDataIndex (missing elements empty and 0, extra ones
// dropped), copies it into gDataSet and gSavedDataSet, names the current file `path`
// with title `title` and returns the new frame caption.
std::string LoadOpenedFile(const std::string& path, const std::string& title);

// What Open did with a chosen file.
enum class OpenOutcome { Loaded, ChooseAnother, Abandoned, Failed };
struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Abandoned;
    std::optional<FileError> error; // set when Failed
    std::string caption;            // the new frame caption when Loaded
};

// Open after the file dialog: reads `path` into gFileDataSet, sets gUploadNOW to
// `nowText`, runs the version check and loads the file when it is accepted.
// A file that cannot be read, or that holds an address that is not a controller
// address (unsoundAddress), is Failed with the error; then gFileDataSet, gDataSet,
// gSavedDataSet, gUploadNOW and the file names are unchanged.
OpenResult openSetupFile(const std::string& path, Prompter& prompter, const std::string& nowText);

// Save steps 3 to 6 for gFileNamePath: tags gDataSet with gVersionTag, writes it and,
// on success, sets gFileNameCaption and gSavedDataSet and returns the new frame caption.
// On failure returns the error and leaves gDataSet, gSavedDataSet and the caption as they were.
struct SaveResult {
    std::optional<FileError> error;
    std::string caption;
};
SaveResult saveDataSet();

// Save As after the file dialog: names `path` as the current file (gNewFile False,
// gFileNamePath, gFileNameTitle), then saves as saveDataSet does.
SaveResult saveDataSetAs(const std::string& path);

// Texts of the set-up file questions.
namespace setup_text {
constexpr const char* kTitle = "KOLVEN";
constexpr const char* kSaveChanges = "Save Changes to File?";
constexpr const char* kUploadFirst = "Do you wish to first 'Upload Data' from the K6290?  ";
constexpr const char* kUnnamed = "[unnamed]";
constexpr const char* kFileFilter = "Setup Files(*.sdt)|*.sdt|";
// The version question for a file written with `fileTag`.
std::string versionQuestion(const std::string& fileTag);
} // namespace setup_text

} // namespace kolven
