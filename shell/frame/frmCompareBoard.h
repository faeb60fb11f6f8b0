#pragma once

#include "shell/core/DataSetCompare.h"

#include <QDialog>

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

private:
    QLabel* lblSummary = nullptr;
    QTableWidget* tblCompare = nullptr;
};
