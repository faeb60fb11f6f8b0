/*
 * Shows a finished comparison as a read-only table with a summary line and a filter box. The
 * constructor fills the table once from the given rows, and nothing refreshes it later. Filtering
 * only hides table rows, and both the user's click and showOnlyDiffering reach it through the
 * toggled signal of the check box.
 */
#include "frmCompareBoard.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

frmCompareBoard::frmCompareBoard(const std::vector<kolven::CompareRow>& rows, const QString& firstName,
                                 const QString& secondName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCompareBoard"));
    setWindowTitle(QStringLiteral("Compare with Board"));
    const int differing = kolven::differingRows(rows);
    // With 3 differing rows out of 40 the text reads "3 of 40 elements differ (marked)."
    lblSummary = new QLabel(
        differing == 0
            ? QStringLiteral("The board holds every value of the data set.")
            : QStringLiteral("%1 of %2 elements differ (marked).").arg(differing).arg(static_cast<int>(rows.size())),
        this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    chkOnlyDiffering = new QCheckBox(QStringLiteral("&Only the elements that differ"), this);
    chkOnlyDiffering->setObjectName(QStringLiteral("chkOnlyDiffering"));

    tblCompare = new QTableWidget(static_cast<int>(rows.size()), 5, this);
    tblCompare->setObjectName(QStringLiteral("tblCompare"));
    tblCompare->setHorizontalHeaderLabels(
        {QStringLiteral("Element"), QStringLiteral("Address"), QStringLiteral("Caption"), firstName, secondName});
    tblCompare->verticalHeader()->hide();
    tblCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblCompare->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A missing value gives an empty cell, which keeps it apart from a real 0.
    auto valueText = [](const std::optional<std::int32_t>& v) { return v ? QString::number(*v) : QString(); };
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        // The order of the cells must match the header labels above. For an unread row "not read"
        // takes the place of the second value, whatever that holds.
        const QStringList cells = {QString::number(row.element), QString::fromStdString(row.address),
                                   QString::fromStdString(row.caption), valueText(row.first),
                                   row.unread ? QStringLiteral("not read") : valueText(row.second)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 0, 3 and 4 hold numbers and are aligned right; address and caption keep the
            // default alignment.
            if (c == 0 || c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Bold type goes with the tinted background, so the mark does not depend on colour
            // alone.
            if (row.differs) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(QColor(255, 224, 224));
            }
            // The table takes ownership of the item.
            tblCompare->setItem(r, c, item);
        }
    }
    tblCompare->resizeColumnsToContents();
    tblCompare->horizontalHeader()->setStretchLastSection(true);
    // The rows are captured by copy, since the caller's vector may be gone when the box is
    // toggled. Table row r stands for rows[r], which holds only as long as the table is not
    // sorted.
    connect(chkOnlyDiffering, &QCheckBox::toggled, this, [this, rows](bool only) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            tblCompare->setRowHidden(r, only && !rows[static_cast<std::size_t>(r)].differs);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a QDialogButtonBox, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(chkOnlyDiffering);
    layout->addWidget(tblCompare);
    layout->addWidget(buttons);
    resize(760, 520);
}

void frmCompareBoard::showOnlyDiffering(bool only)
{
    // Setting the box rather than the rows keeps the box and the table in agreement; if the state
    // is already the wanted one, no signal is sent and nothing changes.
    chkOnlyDiffering->setChecked(only);
}
