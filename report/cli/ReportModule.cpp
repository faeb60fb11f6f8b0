/*
 * Renders one report as a PDF in memory and hands the bytes to the caller's write function through
 * a C entry point. The request is checked first, then Qt is prepared and the report is drawn into
 * a buffer. An application made here is gone and the message handler restored before the result is
 * delivered. When drawing fails, nothing is written and the request's error buffer gets a message.
 */
#include "ReportModule.h"

#include "report/render/ReportRender.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdio>
#include <memory>

namespace {

// Qt's notes about the session (a missing runtime folder, font cache chatter) are
// not the command's messages; only its errors reach standard error.
void errorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "kolvenctl: %s\n", qPrintable(message));
}

void setError(const KolvenReportRequest& request, const char* text)
{
    // snprintf cuts a long message to errorSize and still ends it with a null character.
    if (request.error && request.errorSize > 0)
        std::snprintf(request.error, request.errorSize, "%s", text);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int kolven_render_report_pdf(const KolvenReportRequest* request,
                                                                               int* pages)
{
    if (!request || !request->write)
        return 1;
    // Fonts need a GUI application; a script has no display to give it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application is made and restored after it is gone, so messages from its
    // start and end are filtered too.
    const QtMessageHandler previousHandler = qInstallMessageHandler(errorsOnly);
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance()) {
        // QGuiApplication keeps using argc and argv after its constructor, so they are static and
        // outlive it.
        static int argc = 1;
        static char name[] = "kolvenctl";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }

    const std::string title = request->title ? request->title : "";
    const std::string date = request->dateText ? request->dateText : "";
    // A null values pointer gives an empty span, whatever valueCount says.
    const std::span<const std::int32_t> values(request->values, request->values ? request->valueCount : 0);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    kolven::report::RenderResult result;
    {
        // The inner block destroys the writer before the buffer is read and before the application
        // goes away.
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("KOLVEN Report: ") + QString::fromStdString(title));
        writer.setCreator(QStringLiteral("kolvenctl"));
        writer.setPageLayout(kolven::report::pdfReportLayout());
        result = kolven::report::renderReport(writer, title,
                                              kolven::report::localeContent(values, request->printSetupParams != 0,
                                                                            request->printShiftData != 0,
                                                                            [&date] { return date; }));
    }
    application.reset();
    qInstallMessageHandler(previousHandler);
    if (!result.ok) {
        setError(*request, "the report could not be drawn");
        return 1;
    }
    const QByteArray& bytes = pdf.data();
    request->write(request->context, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (pages)
        *pages = result.pages;
    return 0;
}
