#pragma once

#include "shell/core/JournalEntry.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

// The change journal as a table, newest first, filtered by kind and time span;
// it reads the journal again every few seconds while it is open, and exports
// what it shows as CSV.
class frmEventLog : public QDialog {
    Q_OBJECT
public:
    // `files`: the journal's files, the older first. `saveName` asks for the CSV
    // file's name (empty: cancelled); `tell` reports a failed export.
    frmEventLog(std::vector<std::string> files, std::function<QString()> saveName,
                std::function<void(const QString&)> tell, QWidget* parent = nullptr);

    QTableWidget* table() const { return tblEvents; }
    void reload();
    // The rows shown, as CSV.
    QString csvText() const;

private:
    void exportCsv();

    std::vector<std::string> m_files;
    std::function<QString()> m_saveName;
    std::function<void(const QString&)> m_tell;
    std::vector<kolven::JournalEntry> m_shown;
    int m_damaged = -1;
    QComboBox* cboKind = nullptr;
    QComboBox* cboSpan = nullptr;
    QLabel* lblCount = nullptr;
    QTableWidget* tblEvents = nullptr;
    QTimer m_refresh;
};
