#pragma once

#include <cstdint>
#include <string>

class QLineEdit;
class QWidget;

// Small operations shared by the windows of the program.

// Moves a top-level window to the middle of its screen's available area.
void CenterForm(QWidget* form);

// Selects the whole text of a text field.
void SelectAllText(QLineEdit* field);

// The board-type code of a controller program: the character code of the first
// character of the first field of the program's .QPX file (the chosen file's
// folder and base name with the extension QPX, letter case of the extension
// ignored). 68 ("D") when that file is missing, empty or starts with an empty field.
std::int16_t ProgramBoardTypeCode(const std::string& programFile);

// The absolute path of `path`'s folder + "/" + its base name + "." + `extension`.
std::string SiblingFileName(const std::string& path, const std::string& extension);
