/*
 * Shows the journal files as a filtered table that keeps itself up to date. Everything goes
 * through reload: the constructor calls it once, and after that the refresh timer and both filter
 * boxes do. It reads the files, filters the entries into m_shown and rebuilds the table only when
 * something has changed. The CSV export is made from m_shown as well, so it holds the same entries
 * in the same order as the table.
 */
#include "frmEventLog.h"

#include "base/SafeFileWrite.h"

#include "shell/core/JournalLog.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kRefreshMs = 2000;
// Upper limits in pixels for the What and Old → New columns, applied in reload after the columns
// were fitted to their contents.
constexpr int kWidestWhat = 420;
constexpr int kWidestChange = 300;

QString whatOf(const kolven::JournalEntry& e)
{
    // An entry without an address shows its caption alone, without a leading blank.
    return QString::fromStdString(e.address.empty() ? e.caption : e.address + " " + e.caption);
}

QString changeOf(const kolven::JournalEntry& e)
{
    // An unknown old value is shown as a question mark: a change to 15 reads "12 → 15" or, without
    // the old value, "? → 15".
    return QString::fromStdString((e.oldValue ? *e.oldValue : std::string("?")) + " \u2192 " + e.newValue);
}

} // namespace

// m_refresh is a member and also a child of the dialog. Members are destroyed before the base
// class deletes its children, and the timer takes itself off the child list then, so it is not
// deleted twice.
frmEventLog::frmEventLog(std::vector<std::string> files, std::function<QString()> saveName,
                         std::function<void(const QString&)> tell, QWidget* parent)
    : QDialog(parent), m_files(std::move(files)), m_saveName(std::move(saveName)), m_tell(std::move(tell)),
      m_refresh(this)
{
    setObjectName(QStringLiteral("frmEventLog"));
    setWindowTitle(QStringLiteral("Event Log"));
    cboKind = new QComboBox(this);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    // The filter compares the item's data with the entry's kind, not the caption shown; empty data
    // lets every kind through.
    cboKind->addItem(QStringLiteral("All kinds"), QString());
    cboKind->addItem(QStringLiteral("Writes"), QStringLiteral("write"));
    cboKind->addItem(QStringLiteral("Alarms"), QStringLiteral("alarm"));
    cboKind->addItem(QStringLiteral("Link"), QStringLiteral("link"));
    cboSpan = new QComboBox(this);
    cboSpan->setObjectName(QStringLiteral("cboSpan"));
    // The data is the span in seconds, with 0 for no limit; seven days make 7 * 86400 = 604800.
    cboSpan->addItem(QStringLiteral("Any time"), 0);
    cboSpan->addItem(QStringLiteral("Last hour"), 3600);
    cboSpan->addItem(QStringLiteral("Last 24 hours"), 86400);
    cboSpan->addItem(QStringLiteral("Last 7 days"), 7 * 86400);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto* cmdExport = new QPushButton(QStringLiteral("&Export CSV..."), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    auto* cmdClose = new QPushButton(QStringLiteral("&Close"), this);

    tblEvents = new QTableWidget(0, 6, this);
    tblEvents->setObjectName(QStringLiteral("tblEvents"));
    tblEvents->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Kind"), QStringLiteral("What"),
                                          QStringLiteral("Old \u2192 New"), QStringLiteral("Result"),
                                          QStringLiteral("Who")});
    tblEvents->verticalHeader()->hide();
    tblEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblEvents->horizontalHeader()->setStretchLastSection(true);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Show:"), this));
    filters->addWidget(cboKind);
    filters->addWidget(cboSpan);
    filters->addStretch();
    filters->addWidget(lblCount);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(tblEvents);
    layout->addLayout(buttons);

    // Connected after the boxes are filled, because the first addItem already changes the current
    // index and would call reload before the dialog is complete.
    connect(cboKind, &QComboBox::currentIndexChanged, this, &frmEventLog::reload);
    connect(cboSpan, &QComboBox::currentIndexChanged, this, &frmEventLog::reload);
    connect(cmdExport, &QPushButton::clicked, this, &frmEventLog::exportCsv);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    m_refresh.setObjectName(QStringLiteral("tmrRefresh"));
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &frmEventLog::reload);
    m_refresh.start();
    resize(1180, 560); // Result and Who beside the longest caption
    // Fills the table at once instead of after the first timer interval; it needs all the widgets
    // above.
    reload();
}

void frmEventLog::reload()
{
    const kolven::JournalRead read = kolven::readJournalFiles(m_files);
    const std::string kind = cboKind->currentData().toString().toStdString();
    const qint64 span = cboSpan->currentData().toLongLong();
    // The oldest time still shown. With a span of 3600 and the clock at 1000000 it is 996400: an
    // entry of exactly that second stays, one of 996399 is dropped.
    const qint64 from = QDateTime::currentSecsSinceEpoch() - span;
    std::vector<kolven::JournalEntry> shown;
    // The files are given with the older first, so walking backwards puts the newest entry on top.
    for (auto it = read.entries.rbegin(); it != read.entries.rend(); ++it) {
        if (!kind.empty() && it->kind != kind)
            continue;
        // An entry whose time cannot be read is left out of any limited span and appears only
        // under "Any time".
        if (span > 0) {
            const auto at = kolven::journalSeconds(it->time);
            if (!at || *at < from)
                continue;
        }
        shown.push_back(*it);
    }
    // Nothing new: the table stays as it is, so a reader scrolling through it is not moved.
    if (shown == m_shown && read.damaged == m_damaged && tblEvents->rowCount() == static_cast<int>(shown.size()))
        return;
    m_shown = std::move(shown);
    // Starts at -1, which no count of damaged lines equals, so the first reload passes the
    // comparison above and sets the count label even for an empty journal.
    m_damaged = read.damaged;
    // Rebuilding may move the scroll bar, so its value is put back at the end. This keeps the
    // position and not the entry: new entries on top push the others down.
    const int scrolled = tblEvents->verticalScrollBar()->value();
    // Surplus rows go with their items, and setItem below replaces the items of the rows that
    // stay.
    tblEvents->setRowCount(static_cast<int>(m_shown.size()));
    for (int r = 0; r < static_cast<int>(m_shown.size()); ++r) {
        const auto& e = m_shown[static_cast<std::size_t>(r)];
        const QStringList cells = {QString::fromStdString(e.time),
                                   QString::fromStdString(e.kind),
                                   whatOf(e),
                                   changeOf(e),
                                   QString::fromStdString(e.result),
                                   QString::fromStdString(e.user + "@" + e.host + " (" + e.program + ")")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            tblEvents->setItem(r, c, item);
        }
    }
    // Comes before the limits below, which only narrow a column that turned out too wide.
    tblEvents->resizeColumnsToContents();
    // A long program path or ident must not push Result and Who out of sight; the tool tip has it whole.
    for (const auto& [column, widest] : {std::pair{2, kWidestWhat}, std::pair{3, kWidestChange}})
        if (tblEvents->columnWidth(column) > widest)
            tblEvents->setColumnWidth(column, widest);
    tblEvents->verticalScrollBar()->setValue(scrolled);
    QString count = m_shown.size() == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(m_shown.size());
    if (read.damaged > 0)
        count += read.damaged == 1 ? QStringLiteral(", 1 damaged line skipped")
                                   : QStringLiteral(", %1 damaged lines skipped").arg(read.damaged);
    lblCount->setText(count);
}

// Uses the entries of the last reload without reading the files again, and takes their fields
// directly rather than the joined texts of the table cells.
QString frmEventLog::csvText() const
{
    std::string out = kolven::journalCsvHeader();
    for (const auto& e : m_shown)
        out += kolven::journalCsvLine(e);
    return QString::fromStdString(out);
}

void frmEventLog::exportCsv()
{
    // Without a callback, or with an empty name, nothing is written. The CSV text is made only
    // after the name is known, so it includes refreshes that took place while the user was
    // choosing.
    const QString path = m_saveName ? m_saveName() : QString();
    if (path.isEmpty())
        return;
    // A failure is reported through m_tell, if the caller gave one; a successful export says
    // nothing.
    if (const auto error = kolven::writeTextFileSafely(path.toStdString(), csvText().toStdString()); error && m_tell)
        m_tell(QStringLiteral("The event log could not be written to %1: %2")
                   .arg(path, QString::fromStdString(error->description)));
}
