#pragma once

#include "frmWaitDisplay.h"

#include "shell/frame/ReportCommands.h"

#include <QPointer>

#include <memory>

class QPrinter;

namespace kolven::report {

class PrintDialogs;
class QtPrintDialogs;

// The report's commands on the Qt printer: the options dialog, the print command
// with its printer dialog and wait window, and the print preview. One printer is
// kept for the run, so the next print starts with the printer and copies chosen last.
class QtReportCommands final : public ReportCommands {
public:
    // `dialogs`: the printer dialogs to show; the Qt ones when null.
    explicit QtReportCommands(PrintDialogs* dialogs = nullptr);
    ~QtReportCommands() override;

    void reportSetup(QWidget* frame) override;
    void printReport(QWidget* frame, Prompter& prompter) override;
    void previewReport(QWidget* frame, Prompter& prompter) override;

    QPrinter& printer();
    // The wait window of the print job in progress, if any.
    frmWaitDisplay* waitWindow() const { return m_wait; }

private:
    std::unique_ptr<QtPrintDialogs> m_qtDialogs;
    PrintDialogs* m_dialogs = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<frmWaitDisplay> m_wait;
};

} // namespace kolven::report
