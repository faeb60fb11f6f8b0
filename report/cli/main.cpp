/*
 * Draws one report as a PDF in memory and then writes it to standard output. The arguments are
 * checked before Qt starts, and no byte goes out until the drawing has succeeded, so a failed
 * drawing leaves the output empty. Failures end in a message on standard error and exit status 1.
 */
#include "HelperProcess.h"
#include "ReportHelper.h"

#include "report/render/ReportRender.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Qt's notes about the session (a missing runtime folder, font cache chatter) are
// not the command's messages; only its errors reach standard error.
void errorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "kolvenctl: %s\n", qPrintable(message));
}

int fail(const char* text)
{
    std::fprintf(stderr, "kolvenctl: %s\n", text);
    return 1;
}

std::optional<std::int32_t> valueOf(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" stops early, "2147483648" is out of range, and an
    // empty text is refused too.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = kolven::report::programArguments(argc, argv);
    // Only the first three arguments are required; the list of values may be empty.
    if (arguments.size() < 3)
        return fail("kolvenctl-report is run by kolvenctl's report command");
    const std::string& title = arguments[0];
    const std::string& date = arguments[1];
    const std::string_view sections = arguments[2];
    if (sections != "setup" && sections != "shift" && sections != "both")
        return fail("kolvenctl-report: the sections are setup, shift or both");
    std::vector<std::int32_t> values;
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        const auto value = valueOf(arguments[i]);
        if (!value)
            return fail("kolvenctl-report: a value is not a 32-bit number");
        values.push_back(*value);
    }

    // Fonts need a GUI application; a script has no display to give it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application is made, so that its start-up notes are filtered too.
    qInstallMessageHandler(errorsOnly);
    // Qt sees none of the arguments: a value or a title is never one of its options.
    int qtArgc = 1;
    // QGuiApplication keeps referring to qtArgc and qtArgv, so both must outlive it.
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    kolven::report::RenderResult result;
    {
        // The writer's scope ends before the buffer is read below.
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("KOLVEN Report: ") + QString::fromStdString(title));
        writer.setCreator(QStringLiteral("kolvenctl"));
        writer.setPageLayout(kolven::report::pdfReportLayout());
        // "setup" makes the two flags true and false, "shift" false and true, "both" true and
        // true.
        result = kolven::report::renderReport(
            writer, title,
            kolven::report::localeContent(values, sections != "shift", sections != "setup", [&date] { return date; }));
    }
    if (!result.ok)
        return fail("the report could not be drawn");
    const QByteArray& bytes = pdf.data();
    // This must come before the first byte is written.
    kolven::report::useBinaryStandardOutput();
    // fwrite may only fill the stream's buffer; the flush brings out a write error while it can
    // still change the exit status.
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) !=
            static_cast<std::size_t>(bytes.size()) ||
        std::fflush(stdout) != 0)
        return fail("the report could not be handed to kolvenctl");
    return 0;
}
