#pragma once

class QLineEdit;
class QString;
class QWidget;

// Small operations shared by the windows of the program.

// Moves a top-level window to the middle of its screen's available area.
void CenterForm(QWidget* form);

// Selects the whole text of a text field.
void SelectAllText(QLineEdit* field);

// The width a window needs so that the window manager shows `title` whole beside
// its buttons (window titles are drawn bold).
int widthForTitle(const QWidget* window, const QString& title);
