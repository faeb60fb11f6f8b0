/*
 * Shows Qt's print and preview dialogs on a printer the caller owns, and blocks until the user
 * closes them. The print dialog's choices are left in that printer, while the preview gets its
 * pages from the caller's paint function.
 */
#include "PrintDialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace kolven::report {

bool QtPrintDialogs::choosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Report"));
    // The report always prints whole; there are no pages or selection to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

void QtPrintDialogs::preview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // The signal can come more than once; paint may be captured by reference because exec returns
    // before this function does.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    // A parent of 1000 by 800 gives a preview of 800 by 720.
    if (parent)
        dialog.resize(parent->width() * 4 / 5, parent->height() * 9 / 10);
    dialog.exec();
}

} // namespace kolven::report
