#pragma once

// The report command's bridge from kolvenctl, which links no Qt, to the module
// that draws the report with Qt. kolvenctl loads the module only for that command.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One report to render as PDF.
struct KolvenReportRequest {
    const char* title;     // the header's title, "[unnamed]" or "[" + file title + "]"
    const char* dateText;  // the footer's date and time
    const int32_t* values; // the data set's values by element
    size_t valueCount;
    int printSetupParams; // non-zero: the set-up section
    int printShiftData;   // non-zero: the shift-data section
    // Receives the PDF's bytes, in pieces, in order.
    void (*write)(void* context, const char* data, size_t size);
    void* context;
    char* error; // a message when the result is not 0
    size_t errorSize;
};

// Renders the report as a PDF document: 0 when done (the page count in *pages).
typedef int (*KolvenRenderReportPdf)(const struct KolvenReportRequest* request, int* pages);

#define KOLVEN_REPORT_MODULE_ENTRY "kolven_render_report_pdf"
#define KOLVEN_REPORT_MODULE_FILE "kolvenctl-report.so"

#ifdef __cplusplus
}
#endif
