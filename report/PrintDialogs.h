#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace kolven::report {

// The printer dialogs the report's commands show; tests answer them instead.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The printer dialog on `printer`: printer (a PDF file among them) and copies.
    // False on Cancel.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // A modal preview of the pages `paint` draws on the printer it is given.
    virtual void preview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
};

// The Qt print and print preview dialogs.
class QtPrintDialogs final : public PrintDialogs {
public:
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void preview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;
};

} // namespace kolven::report
