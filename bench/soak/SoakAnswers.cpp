/*
 * Stands in for the operator at message boxes and the printer dialog. A box is first sorted as
 * expected or not by its title and text, then logged, then answered; the sorting has no effect on
 * the answer. The log is later grouped into counts, and a single unexpected entry fails the soak
 * run.
 */
#include "SoakAnswers.h"

#include "shell/core/DataTransfer.h"
#include "shell/core/SetupFileCommands.h"
#include "targetboard/core/FaultCodes.h"

#include <QPrinter>

#include <cstdio>

namespace kolven::bench {

namespace {

std::string oneLine(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A run of breaks becomes one separator: "a\r\n\r\nb" gives "a / b".
            while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n'))
                ++i;
            out += " / ";
        } else {
            out += c;
        }
    }
    return out;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The boxes the soak's own actions and the board's events bring up.
bool expectedBox(const std::string& title, const std::string& text)
{
    using namespace kolven::transfer_text;
    if (title == kUploadTitle && text == kUploadQuestion)
        return true;
    // The download's question, after what the comparison with the board found.
    if (title == kDownloadTitle && text.find("You are about to download ") != std::string::npos)
        return true;
    if (title == kolven::setup_text::kTitle && text == kolven::setup_text::kUploadFirst)
        return true;
    // Compared letter for letter, so a box whose text differs in spelling counts as unexpected.
    if (title == "KOLVEN" && text == "Faults Acitve in Target Board")
        return true;
    if (title == kolven::targetboard::kResetTitle && text == kolven::targetboard::kResetQuestion)
        return true;
    return title == "Set-up" && startsWith(text, "Only a Number Between ");
}

} // namespace

Answer SoakPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon)
{
    // Judged on the raw text; only the logged copy has its line breaks replaced.
    const bool expected = expectedBox(title, text);
    m_boxes.push_back({m_runClock.elapsed() / 1000.0, title, oneLine(text), expected});
    if (!expected) {
        std::fprintf(stderr, "%8.1f s  box: %s: %s\n", m_boxes.back().seconds, title.c_str(),
                     m_boxes.back().text.c_str());
        std::fflush(stderr);
    }
    // Retry boxes 1 to 3 in a row get Retry, the 4th and later ones Cancel, until a box with other
    // buttons sets the count back to 0.
    if (buttons != Buttons::RetryCancel)
        m_retriesInARow = 0;
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::RetryCancel:
        // An operator retries a few times, then gives up.
        return ++m_retriesInARow <= 3 ? Answer::Retry : Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        // Nothing is saved to a file in the soak; every other question goes on.
        return text == kolven::setup_text::kSaveChanges ? Answer::No : Answer::Yes;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    }
    return Answer::Cancel;
}

std::map<std::string, int> SoakPrompter::countsByTitle(bool expected) const
{
    std::map<std::string, int> counts;
    for (const Box& box : m_boxes) {
        if (box.expected == expected)
            ++counts[box.title + ": " + box.text];
    }
    return counts;
}

bool SoakPrintDialogs::choosePrinter(QWidget*, QPrinter& printer)
{
    ++m_chosen;
    // Output is set to a PDF file, and true reports the dialog as accepted, so printing needs no
    // real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdfFile);
    return true;
}

} // namespace kolven::bench
