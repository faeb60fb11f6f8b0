#pragma once

class QWidget;

namespace kolven {
class Prompter;

// The report's commands as the frame's menus and toolbar run them. The report
// module provides them; the program hands them to the frame with its services.
class ReportCommands {
public:
    virtual ~ReportCommands() = default;
    // "Report Setup": the options dialog, modal.
    virtual void reportSetup(QWidget* frame) = 0;
    // The print command once the upload question is answered: the printer dialog,
    // then the report generated under the wait window and the job ended.
    virtual void printReport(QWidget* frame, Prompter& prompter) = 0;
    // The pages the print command would print, in a preview window, modal.
    virtual void previewReport(QWidget* frame, Prompter& prompter) = 0;
};

} // namespace kolven
