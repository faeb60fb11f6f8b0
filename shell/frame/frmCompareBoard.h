#pragma once

#include "shell/core/DataSetCompare.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTableWidget;

// The working data set beside the board's values, element by element; the rows
// that differ are marked.
class frmCompareBoard : public QDialog {
    Q_OBJECT
public:
    frmCompareBoard(const std::vector<kolven::CompareRow>& rows, const QString& firstName, const QString& secondName,
                    QWidget* parent = nullptr);

    QTableWidget* table() const { return tblCompare; }
    // Hides the rows that do not differ, as the "Only the elements that differ" box does.
    void showOnlyDiffering(bool only);

private:
    QLabel* lblSummary = nullptr;
    QCheckBox* chkOnlyDiffering = nullptr;
    QTableWidget* tblCompare = nullptr;
};
