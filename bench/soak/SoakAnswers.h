#pragma once

#include "link/Prompter.h"
#include "report/PrintDialogs.h"
#include "shell/frame/FrameDialogs.h"

#include <QElapsedTimer>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace kolven::bench {

// The operator's hand on the message boxes: each box is logged with the time it
// came and answered as an operator who wants the job done would answer it.
// Boxes the soak brings about on purpose (the transfer and print questions, a
// refused entry, the fault alert of a processor fault and the reset question)
// are expected; any other box is a finding.
class SoakPrompter final : public Prompter {
public:
    struct Box {
        double seconds; // since the run started
        std::string title;
        std::string text; // line breaks as " / "
        bool expected;
    };

    explicit SoakPrompter(const QElapsedTimer& runClock) : m_runClock(runClock) {}

    Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;

    // Boxes shown so far (a view compares it before and after an entry).
    std::size_t count() const { return m_boxes.size(); }
    const std::vector<Box>& boxes() const { return m_boxes; }
    // How many boxes of each title, expected ones and the others apart.
    std::map<std::string, int> countsByTitle(bool expected) const;

private:
    const QElapsedTimer& m_runClock;
    std::vector<Box> m_boxes;
    int m_retriesInARow = 0;
};

// The common dialogs: the Target Board Interface's program file is chosen, every
// other dialog is cancelled.
class SoakDialogs final : public FrameDialogs {
public:
    explicit SoakDialogs(QString programFile) : m_programFile(std::move(programFile)) {}
    QString openFileName(QWidget*, const QString&, const QString&, const QString& = {}) override
    {
        return m_programFile;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString& = {}) override { return {}; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, bool) override { return {}; }

private:
    QString m_programFile;
};

// The printer dialog answered with a PDF file; the preview is not used.
class SoakPrintDialogs final : public report::PrintDialogs {
public:
    explicit SoakPrintDialogs(QString pdfFile) : m_pdfFile(std::move(pdfFile)) {}
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void preview(QWidget*, QPrinter&, const std::function<void(QPrinter&)>&) override {}

    const QString& pdfFile() const { return m_pdfFile; }
    int chosen() const { return m_chosen; }

private:
    QString m_pdfFile;
    int m_chosen = 0;
};

} // namespace kolven::bench
