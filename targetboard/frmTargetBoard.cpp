/*
 * Builds the Target Board window and ties it to the monitor loop that fills it. The constructor
 * makes the four pages, prepare() reads the ident on disk and sets the controls up for its board
 * type, and the first show event creates the monitor and starts the timer. From then on
 * runMonitorStep() takes a step per timer shot, schedule() turns its answer into the next delay,
 * and the monitor calls back through the display methods. Entries and buttons go the other way,
 * into the monitor. endMonitor() has to run before the window and its fields go.
 */
#include "frmTargetBoard.h"

#include "targetboard/core/FaultCodes.h"
#include "targetboard/core/SetupFields.h"

#include "link/ProgramFiles.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/LinkJobs.h"
#include "shell/frame/FrameSignals.h"
#include "shell/frame/modUtility.h"
#include "views/EntryField.h"
#include "views/TabPages.h"
#include "views/UpDown.h"
#include "views/ValueDisplay.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using kolven::targetboard::IdentPart;
using kolven::targetboard::kSetupFields;
using kolven::targetboard::TargetBoardMonitor;
using kolven::views::EntryField;

namespace {

// Off line the loop only redraws the clock, so it looks again every tenth of a
// second; a link busy elsewhere (or a box over the window) is looked at again soon.
constexpr int kIdleInterval = 100;
constexpr int kWaitInterval = 50;

// Indexes into kSetupFields in the order of the columns, left to right. addRow takes them as
// arrays of exactly three.
constexpr int kTimeFields[] = {2, 3, 4};
constexpr int kDateFields[] = {5, 6, 7};

// fromStdString decodes UTF-8, which is why program names go through identText() instead: a lone
// byte of 200 is not valid UTF-8 but is a character in Latin-1.
QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// The line breaks of a text as the window draws them.
QString displayText(const std::string& text)
{
    QString shown = fromStd(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// A program name as the window shows it: each byte the character of that code,
// without the NUL characters that pad a name to eight.
QString identText(const std::string& name)
{
    const std::string shown = kolven::identWithoutPadding(name);
    return QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* textBox(const QString& accessibleName, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setAccessibleName(accessibleName);
    return box;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// cmdDefault is made before the pages because createField() hands it to the entry fields as their
// focus sink, and the signals are connected after the pages because three of the buttons come from
// the page builders. No monitor exists yet; Form_Activate() creates it, so the slots that need it
// test m_monitor.
frmTargetBoard::frmTargetBoard(RSComm& link, kolven::Prompter& prompter, QWidget* parent,
                               TargetBoardMonitor::WallClock clock)
    : QDialog(parent), m_link(link), m_prompter(prompter), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("frmTargetBoard"));
    setWindowTitle(QStringLiteral("Target Board Interface"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cmdDefault = new QPushButton(QStringLiteral("-"), this);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    cmdDefault->setAccessibleName(QStringLiteral("-"));
    cmdDefault->setFlat(true);
    cmdDefault->setFixedSize(1, 1);
    // With this and the focus policy below, Enter does not press the button and neither Tab nor a
    // click reaches it, so it can sit in the corner just to take the focus.
    cmdDefault->setAutoDefault(false);
    cmdDefault->setFocusPolicy(Qt::NoFocus);
    cmdDefault->move(0, 0);

    tabTargetBoard = kolven::views::createTabStrip(
        {QStringLiteral("&Fault Codes / Status"), QStringLiteral("&Program Ident/Revision"),
         QStringLiteral("&Set Network Address"), QStringLiteral("S&et Time && Date")},
        QStringLiteral("Target Board Interface tabs"), this);
    tabTargetBoard->setObjectName(QStringLiteral("tabTargetBoard"));
    // One page at a time, the window as large as the largest: its size stays when the tab changes.
    QFrame* pages = kolven::views::createTabPanel(this);
    m_pages = new QStackedWidget(pages);
    static_cast<QVBoxLayout*>(pages->layout())->addWidget(m_pages);
    // The order is that of the tabs above: tabTargetBoard_Click() uses the tab index unchanged as
    // the page index.
    fraTargetBoard = {buildFaultTab(), buildIdentTab(), buildNetworkTab(), buildTimeTab()};
    const char* const frameNames[] = {"Fault Codes / Status", "Program Ident/Revision", "Set Network Address",
                                      "Set Time & Date"};
    for (std::size_t k = 0; k < fraTargetBoard.size(); ++k) {
        fraTargetBoard[k]->setObjectName(QStringLiteral("fraTargetBoard%1").arg(k));
        fraTargetBoard[k]->setAccessibleName(QString::fromLatin1(frameNames[k]));
        m_pages->addWidget(fraTargetBoard[k]);
    }

    cmdGoOnline = button(QStringLiteral("&Go Online"), "cmdGoOnline", this);
    cmdOk = button(QStringLiteral("&Ok"), "cmdOk", this);
    for (QPushButton* b : {cmdGoOnline, cmdOk})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Go Online")) + 40);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(cmdGoOnline);
    buttons->addWidget(cmdOk);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(0);
    root->addWidget(tabTargetBoard);
    root->addWidget(pages, 1);
    root->addSpacing(10);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(tabTargetBoard, &QTabBar::currentChanged, this, &frmTargetBoard::tabTargetBoard_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmTargetBoard::cmdOk_Click);
    connect(cmdGoOnline, &QPushButton::clicked, this, &frmTargetBoard::cmdGoOnline_Click);
    connect(cmdResetFaults, &QPushButton::clicked, this, &frmTargetBoard::cmdResetFaults_Click);
    connect(cmdSetToCurrTime, &QPushButton::clicked, this, &frmTargetBoard::cmdSetToCurrTime_Click);
    connect(cmdSetToCurrDate, &QPushButton::clicked, this, &frmTargetBoard::cmdSetToCurrDate_Click);
    // A change of the on-line mode signalled from elsewhere starts the next step at once, not
    // after the idle pause.
    connect(&kolven::FrameSignals::instance(), &kolven::FrameSignals::onlineModeApplied, this, &frmTargetBoard::wake);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrMonitorLoop"));
    // Single shot, so that a step runs to its end before schedule() decides when the next is due.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &frmTargetBoard::runMonitorStep);
}

// The entry fields are still alive in this body, as Qt deletes child widgets later, in the base
// class, so endMonitor() may still reach them.
frmTargetBoard::~frmTargetBoard()
{
    endMonitor();
}

// Slots 0 to 5 get a caption each, but slot 2 has no text box and slot 3 uses the larger
// txtCorrectiveAction, so entries 2 and 3 of txtTargetBoard are not filled here. faultText() and
// showFaultText() test for a null entry.
QWidget* frmTargetBoard::buildFaultTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    for (std::size_t i = 0; i < 6; ++i) {
        lblTargetBoard[i] = caption(fromStd(kolven::targetboard::faultCaptionWithoutCode(static_cast<int>(i))), page);
        lblTargetBoard[i]->setObjectName(QStringLiteral("lblTargetBoard%1").arg(i));
    }
    const int boxWidth = fontMetrics().horizontalAdvance(QLatin1Char('n')) * 84;
    for (std::size_t i : {0u, 1u, 4u, 5u}) {
        QString name = fromStd(kolven::targetboard::faultCaptionWithoutCode(static_cast<int>(i)));
        name.chop(1);
        txtTargetBoard[i] = textBox(name, page);
        txtTargetBoard[i]->setObjectName(QStringLiteral("txtTargetBoard%1").arg(i));
        txtTargetBoard[i]->setMinimumWidth(boxWidth);
    }
    txtCorrectiveAction = new QPlainTextEdit(page);
    txtCorrectiveAction->setObjectName(QStringLiteral("txtTargetBoard3"));
    txtCorrectiveAction->setAccessibleName(QStringLiteral("Corrective Action"));
    txtCorrectiveAction->setReadOnly(true);
    txtCorrectiveAction->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtCorrectiveAction->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtCorrectiveAction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCorrectiveAction->setTabChangesFocus(true);
    // Room for about four lines: with a line spacing of 15 pixels the box is 4 * 15 + 12 = 72
    // pixels high. Longer texts are scrolled.
    txtCorrectiveAction->setFixedHeight(txtCorrectiveAction->fontMetrics().lineSpacing() * 4 + 12);
    for (std::size_t i : {0u, 1u, 4u, 5u})
        lblTargetBoard[i]->setBuddy(txtTargetBoard[i]);
    lblTargetBoard[3]->setBuddy(txtCorrectiveAction);

    fraDescription[0] = new QGroupBox(QStringLiteral("Internal Fault Code:"), page);
    auto* faults = new QGridLayout(fraDescription[0]);
    faults->setVerticalSpacing(2);
    faults->addWidget(lblTargetBoard[0], 0, 0);
    faults->addWidget(txtTargetBoard[0], 1, 0, 1, 2);
    faults->addItem(new QSpacerItem(0, 8), 2, 0);
    faults->addWidget(lblTargetBoard[1], 3, 0);
    // Shares the row of caption 1, at its right end, so hiding it does not move the rows below.
    faults->addWidget(lblTargetBoard[2], 3, 1, Qt::AlignRight);
    faults->addWidget(txtTargetBoard[1], 4, 0, 1, 2);
    faults->addItem(new QSpacerItem(0, 8), 5, 0);
    faults->addWidget(lblTargetBoard[3], 6, 0);
    faults->addWidget(txtCorrectiveAction, 7, 0, 1, 2);

    fraDescription[1] = new QGroupBox(QStringLiteral("Communications Network Error Codes:"), page);
    auto* comm = new QGridLayout(fraDescription[1]);
    comm->setVerticalSpacing(2);
    comm->addWidget(lblTargetBoard[4], 0, 0);
    comm->addWidget(txtTargetBoard[4], 1, 0);
    comm->addItem(new QSpacerItem(0, 8), 2, 0);
    comm->addWidget(lblTargetBoard[5], 3, 0);
    comm->addWidget(txtTargetBoard[5], 4, 0);

    cmdResetFaults = button(QStringLiteral("&Reset Faults"), "cmdResetFaults", page);
    cmdResetFaults->setEnabled(false);
    auto* reset = new QHBoxLayout;
    reset->addStretch();
    reset->addWidget(cmdResetFaults);

    layout->addWidget(fraDescription[0]);
    layout->addSpacing(6);
    layout->addWidget(fraDescription[1]);
    layout->addSpacing(6);
    layout->addLayout(reset);
    layout->addStretch();
    return page;
}

QWidget* frmTargetBoard::buildIdentTab()
{
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout);
    outer->addStretch();

    // Builds one group of title and value rows and stores the value labels through the raw
    // pointer, so the array behind it needs room for as many entries as there are rows: three for
    // the board, five for the disk. The number in a row goes into the title's object name; 10
    // gives lblTargetBoard10.
    const auto makeGroup = [page](const char* title, const std::vector<std::pair<int, const char*>>& rows,
                                  QLabel** values, const char* valueName) {
        auto* group = new QGroupBox(QString::fromLatin1(title), page);
        auto* grid = new QGridLayout(group);
        grid->setColumnStretch(1, 1);
        grid->setVerticalSpacing(8);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            auto* title = new QLabel(QString::fromLatin1(rows[r].second), group);
            title->setObjectName(QStringLiteral("lblTargetBoard%1").arg(rows[r].first));
            QLabel* value = kolven::views::createValueLabel(group, QStringLiteral("-"));
            value->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(valueName)).arg(r));
            value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            value->setTextFormat(Qt::PlainText);
            title->setBuddy(value);
            values[r] = value;
            grid->addWidget(title, static_cast<int>(r), 0);
            grid->addWidget(value, static_cast<int>(r), 1);
        }
        return group;
    };
    // The row order fixes the indexes: showBoardIdent() writes name, revision and checksum to 0, 1
    // and 2, and fillDiskColumn() relies on the order of its five rows in the same way.
    fraDescription[3] = makeGroup("In Target Board:", {{10, "Name:"}, {11, "Revision:"}, {12, "Checksum:"}},
                                  lblRevIdentInPLC.data(), "lblRevIdentInPLC");
    fraDescription[2] = makeGroup(
        "On Disk:", {{6, "Name:"}, {7, "Revision:"}, {8, "Checksum:"}, {9, "Target Board:"}, {13, "Rev Date:"}},
        lblRevIdentOnDisk.data(), "lblRevIdentOnDisk");
    // The titles are fetched back by object name, so each number here must appear in one of the
    // two row lists; otherwise findChild gives a null pointer.
    for (int i : {6, 7, 8, 9, 10, 11, 12, 13})
        lblTargetBoard[static_cast<std::size_t>(i)] =
            page->findChild<QLabel*>(QStringLiteral("lblTargetBoard%1").arg(i));
    for (QLabel* value : lblRevIdentInPLC)
        value->setEnabled(false);
    layout->addWidget(fraDescription[3], 1, Qt::AlignTop);
    layout->addWidget(fraDescription[2], 1, Qt::AlignTop);
    return page;
}

void frmTargetBoard::createField(int index, QWidget* parent)
{
    const auto& entry = kSetupFields[static_cast<std::size_t>(index)];
    kolven::views::EntryFieldRules rules;
    rules.title = kolven::targetboard::refusalTitle(index);
    auto* field = new EntryField(rules, parent);
    field->setRange(entry.min, entry.max);
    field->setFocusSink(cmdDefault);
    field->setCaption(QString::fromLatin1(entry.caption));
    field->textField()->setObjectName(QStringLiteral("txtSetup%1").arg(index));
    field->upDown()->setObjectName(QStringLiteral("updSetup%1").arg(index));
    field->textField()->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 14);
    field->setCommitHandler([this, index](std::int32_t value, EntryField::Commit) {
        // Entries committed before the monitor exists or after it was stopped are dropped here;
        // writeField() then makes its own checks of the link.
        if (m_monitor && m_monitor->RefreshActive())
            m_monitor->writeField(index, value);
    });
    setupFields[static_cast<std::size_t>(index)] = field;
    txtSetup[static_cast<std::size_t>(index)] = field->textField();
    updSetup[static_cast<std::size_t>(index)] = field->upDown();
    auto* title = caption(QString::fromLatin1(entry.caption), parent);
    title->setObjectName(QStringLiteral("lblSetupDesc%1").arg(index));
    title->setBuddy(field->textField());
    lblSetupDesc[static_cast<std::size_t>(index)] = title;
}

// Fields 0 and 1 go into grid rows 2 and 3, below the comment and a spacer. The comment stays
// empty until prepare() fills it, and applyInitialFieldState() decides later whether the second
// address row is shown.
QWidget* frmTargetBoard::buildNetworkTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    fraDescription[4] = new QGroupBox(QStringLiteral("Target Board Network Address:"), page);
    auto* grid = new QGridLayout(fraDescription[4]);
    grid->setVerticalSpacing(8);
    lblNetworkAddComment = caption(QString(), fraDescription[4]);
    lblNetworkAddComment->setObjectName(QStringLiteral("lblNetworkAddComment"));
    lblNetworkAddComment->setWordWrap(true);
    grid->addWidget(lblNetworkAddComment, 0, 0, 1, 3);
    grid->addItem(new QSpacerItem(0, 8), 1, 0);
    for (int i : {0, 1}) {
        createField(i, fraDescription[4]);
        grid->addWidget(lblSetupDesc[static_cast<std::size_t>(i)], 2 + i, 0);
        grid->addWidget(setupFields[static_cast<std::size_t>(i)], 2 + i, 1);
    }
    grid->setColumnStretch(2, 1);
    layout->addWidget(fraDescription[4]);
    layout->addStretch();
    return page;
}

QWidget* frmTargetBoard::buildTimeTab()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);

    lblTargetBoardTime = caption(QStringLiteral("Target Board Time:"), page);
    lblTargetBoardTime->setObjectName(QStringLiteral("lblTargetBoardTime"));
    lblTargetBoardDate = caption(QStringLiteral("Target Board Date:"), page);
    lblTargetBoardDate->setObjectName(QStringLiteral("lblTargetBoardDate"));
    cmdSetToCurrTime = button(QStringLiteral("Set to Current &Time"), "cmdSetToCurrTime", page);
    cmdSetToCurrDate = button(QStringLiteral("Set to Current &Date"), "cmdSetToCurrDate", page);
    lblCurrTimeDesc = caption(QStringLiteral("Current Time:"), page);
    lblCurrTimeDesc->setObjectName(QStringLiteral("lblCurrTimeDesc"));
    lblCurrTime = kolven::views::createValueLabel(page, QStringLiteral("XX : XX : XX"));
    lblCurrTime->setObjectName(QStringLiteral("lblCurrTime"));
    lblCurrDateDesc = caption(QStringLiteral("Current Date:"), page);
    lblCurrDateDesc->setObjectName(QStringLiteral("lblCurrDateDesc"));
    lblCurrDate = kolven::views::createValueLabel(page, QStringLiteral("XX - XX - XX"));
    lblCurrDate->setObjectName(QStringLiteral("lblCurrDate"));
    for (QLabel* value : {lblCurrTime, lblCurrDate}) {
        value->setAlignment(Qt::AlignCenter);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00 - 00 - 0000")) + 16);
        value->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    lblCurrTimeDesc->setBuddy(lblCurrTime);
    lblCurrDateDesc->setBuddy(lblCurrDate);

    // Lays out a block of three grid rows: the column titles in row, the entry fields and the
    // button in row + 1, the computer's own value in row + 2. Called with 0 and 4 it fills rows 0
    // to 2 and 4 to 6, which leaves row 3 for the spacer, 7 for the stretch and 8 for the note.
    const auto addRow = [&](int row, QLabel* rowTitle, const int(&fields)[3], QPushButton* set, QLabel* nowTitle,
                            QLabel* now) {
        grid->addWidget(rowTitle, row + 1, 0);
        for (int c = 0; c < 3; ++c) {
            const int i = fields[c];
            createField(i, page);
            auto* title = lblSetupDesc[static_cast<std::size_t>(i)];
            title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            grid->addWidget(title, row, 1 + c, Qt::AlignHCenter);
            grid->addWidget(setupFields[static_cast<std::size_t>(i)], row + 1, 1 + c, Qt::AlignHCenter);
            setupFields[static_cast<std::size_t>(i)]->setCaption(rowTitle->text() + QLatin1Char(' ') +
                                                                 QString::fromLatin1(kSetupFields[i].caption));
        }
        grid->addWidget(set, row + 1, 4);
        auto* nowRow = new QHBoxLayout;
        nowRow->addWidget(nowTitle);
        nowRow->addWidget(now);
        nowRow->addStretch();
        grid->addLayout(nowRow, row + 2, 1, 1, 4);
    };
    addRow(0, lblTargetBoardTime, kTimeFields, cmdSetToCurrTime, lblCurrTimeDesc, lblCurrTime);
    grid->addItem(new QSpacerItem(0, 18), 3, 0);
    addRow(4, lblTargetBoardDate, kDateFields, cmdSetToCurrDate, lblCurrDateDesc, lblCurrDate);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(7, 1);

    lblTimeDateNote[0] = caption(QStringLiteral("Note:"), page);
    lblTimeDateNote[1] = caption(QStringLiteral("Only the V5382 Display Module and the R7737 Communications CO-CPU "
                                                "board are equipped with real time clocks."),
                                 page);
    lblTimeDateNote[1]->setWordWrap(true);
    for (std::size_t k = 0; k < lblTimeDateNote.size(); ++k)
        lblTimeDateNote[k]->setObjectName(QStringLiteral("lblTimeDateNote%1").arg(k));
    auto* note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(lblTimeDateNote[0], 0, Qt::AlignTop);
    note->addWidget(lblTimeDateNote[1], 1);
    grid->addLayout(note, 8, 0, 1, 6);
    return page;
}

void frmTargetBoard::setRowEnabled(int field, bool enabled)
{
    lblSetupDesc[static_cast<std::size_t>(field)]->setEnabled(enabled);
    setupFields[static_cast<std::size_t>(field)]->setEnabled(enabled);
}

void frmTargetBoard::setClockControlsEnabled(bool enabled)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblTargetBoardTime, lblTargetBoardDate, cmdSetToCurrTime, cmdSetToCurrDate})
        w->setEnabled(enabled);
}

// Gets the window ready without showing it. The disk ident is read before a control is touched, so
// a failed read leaves the window as it was. m_disk must be set before applyInitialFieldState()
// and fillDiskColumn(), which both work from it.
bool frmTargetBoard::prepare(const std::string& VantorFile)
{
    const kolven::targetboard::DiskIdentRead read = kolven::targetboard::readDiskIdent(VantorFile);
    if (read.error) {
        m_prompter.ask("InitializeForm", kolven::errorBoxText(*read.error), kolven::Buttons::Ok,
                       kolven::Icon::Information);
        return false;
    }
    m_disk = read.ident;
    lblNetworkAddComment->setText(displayText(kolven::targetboard::networkAddressComment()));
    cmdGoOnline->hide();
    // Hidden first and shown again for the board types that have the slot. This hidden state is
    // the record of that choice: coCpuSlotShown() reads it back, and the monitor decides by it
    // whether to read B8175.
    lblTargetBoard[2]->hide();
    applyInitialFieldState();
    if (kolven::targetboard::showsCoCpuSlot(m_disk.boardType))
        lblTargetBoard[2]->show();
    fillDiskColumn();
    return true;
}

void frmTargetBoard::InitializeForm(const std::string& VantorFile)
{
    if (prepare(VantorFile))
        exec();
}

// Starts from the smallest set, with the clock fields disabled and the second address hidden, and
// opens up what the board type has. The second address is considered only for boards with a clock,
// because of the return before it. On a board without a clock the fields keep their "-", as
// showFieldValue() skips disabled clock fields.
void frmTargetBoard::applyInitialFieldState()
{
    const std::size_t second = kolven::targetboard::kSecondNetworkAddressField;
    lblSetupDesc[second]->hide();
    setupFields[second]->hide();
    for (int i = kolven::targetboard::kFirstClockField; i < static_cast<int>(kSetupFields.size()); ++i) {
        setRowEnabled(i, false);
        setupFields[static_cast<std::size_t>(i)]->setText(QStringLiteral("-"));
    }
    setClockControlsEnabled(false);
    if (!kolven::targetboard::hasRealTimeClock(m_disk.boardType))
        return;
    for (int i = kolven::targetboard::kFirstClockField; i < static_cast<int>(kSetupFields.size()); ++i)
        setRowEnabled(i, true);
    setClockControlsEnabled(true);
    if (kolven::targetboard::hasSecondNetworkAddress(m_disk.boardType)) {
        lblSetupDesc[second]->show();
        setupFields[second]->show();
        setupFields[second]->setText(QString());
    }
}

void frmTargetBoard::fillDiskColumn()
{
    if (m_disk.noProgramFile) {
        for (QLabel* label : lblRevIdentOnDisk)
            label->setText(QStringLiteral("-"));
        return;
    }
    lblRevIdentOnDisk[0]->setText(identText(m_disk.name));
    lblRevIdentOnDisk[1]->setText(QString::number(m_disk.revision));
    lblRevIdentOnDisk[2]->setText(QString::number(m_disk.checksum));
    lblRevIdentOnDisk[3]->setText(fromStd(m_link.TargetboardName(m_disk.boardType)));
    lblRevIdentOnDisk[4]->setText(fromStd(kolven::targetboard::revDateText(m_disk.imagePath)));
}

void frmTargetBoard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events come again, for example when a minimized window is restored; a second
    // Form_Activate() would replace the running monitor.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmTargetBoard::Form_Activate()
{
    CenterForm(this);
    tabTargetBoard->setCurrentIndex(0);
    // setCurrentIndex() gives no signal when tab 0 is already current, so the page is set by a
    // direct call.
    tabTargetBoard_Click(0);
    tabTargetBoard->setFocus(Qt::OtherFocusReason);
    kolven::targetboard::TargetBoardDisplay& display = *this;
    m_monitor = std::make_unique<TargetBoardMonitor>(m_link, m_prompter, display, m_clock);
    // The handler holds a QPointer because a read may complete after the window is gone.
    m_monitor->setResumeHandler([self = QPointer<frmTargetBoard>(this)](TargetBoardMonitor::Next next) {
        if (self)
            self->schedule(next);
    });
    // The fields are released only now that there is a monitor to take their entries.
    for (EntryField* field : setupFields)
        field->setSuspended(false);
    // The first step comes from the event loop and not from a direct call, so the show event is
    // finished before the link is used.
    m_timer->start(0);
}

void frmTargetBoard::tabTargetBoard_Click(int index)
{
    if (index >= 0 && index < static_cast<int>(fraTargetBoard.size()))
        m_pages->setCurrentIndex(index);
}

// Takes one step and schedules the next. m_inStep keeps a timer shot from entering the monitor
// again while a step is still running, for example when the step has opened a box with its own
// event loop. Such a shot is dropped, since the running step schedules its successor when it
// returns.
void frmTargetBoard::runMonitorStep()
{
    if (!m_monitor || m_inStep)
        return;
    // A box over the window (a refusal, a question, a link alert) holds the loop.
    const QWidget* modal = QApplication::activeModalWidget();
    // The window is modal itself, so finding it here is the normal case. Another widget means a
    // box above it, and the step is tried again after 50 ms.
    if (modal && modal != this) {
        schedule(TargetBoardMonitor::Next::Wait);
        return;
    }
    // The window may be destroyed during the step. The QPointer is then null, and neither m_inStep
    // nor the timer may be touched.
    QPointer<frmTargetBoard> self(this);
    m_inStep = true;
    const TargetBoardMonitor::Next next = m_monitor->step();
    if (!self)
        return;
    m_inStep = false;
    schedule(next);
}

// start() on a running timer replaces its delay, so the last call decides and one shot at most is
// pending.
void frmTargetBoard::schedule(TargetBoardMonitor::Next next)
{
    switch (next) {
    case TargetBoardMonitor::Next::Now:
        m_timer->start(0);
        break;
    case TargetBoardMonitor::Next::Idle:
        m_timer->start(kIdleInterval);
        break;
    case TargetBoardMonitor::Next::Wait:
        m_timer->start(kWaitInterval);
        break;
    case TargetBoardMonitor::Next::Finished:
        m_timer->stop();
        break;
    case TargetBoardMonitor::Next::Pending:
        // The step's read is out on the link: its completion schedules the next step.
        m_timer->stop();
        break;
    }
}

// Cuts a pause short. During a step it does nothing, as the step's own answer sets the timer. With
// a read still out, the extra step just answers Pending and the timer stops again.
void frmTargetBoard::wake()
{
    if (m_monitor && m_monitor->RefreshActive() && !m_inStep)
        m_timer->start(0);
}

// The monitor is stopped first, so a read that completes later ends in Finished and does not start
// the timer again.
void frmTargetBoard::endMonitor()
{
    if (m_monitor)
        m_monitor->stop();
    m_timer->stop();
    // Focus leaving a field as the window goes commits nothing.
    for (EntryField* field : setupFields)
        field->setSuspended(true);
}

// accept(), reject() and closing the window come through here. The monitor ends before
// QDialog::done() hides the window, because hiding takes the focus from a field and the fields
// must be suspended by then.
void frmTargetBoard::done(int result)
{
    endMonitor();
    QDialog::done(result);
}

void frmTargetBoard::cmdOk_Click()
{
    accept();
}

void frmTargetBoard::cmdGoOnline_Click()
{
    if (!m_monitor || !m_monitor->RefreshActive() || kolven::linkBusyHere(m_link))
        return;
    m_monitor->goOnline();
    wake();
}

// The fault pass is started by the completion of the write job in the monitor, not by this call of
// wake(), which just brings the next step forward.
void frmTargetBoard::cmdResetFaults_Click()
{
    if (!m_monitor || !m_monitor->RefreshActive())
        return;
    m_monitor->resetFaults();
    wake();
}

void frmTargetBoard::cmdSetToCurrTime_Click()
{
    if (m_monitor && m_monitor->RefreshActive())
        m_monitor->setToCurrentTime();
}

void frmTargetBoard::cmdSetToCurrDate_Click()
{
    if (m_monitor && m_monitor->RefreshActive())
        m_monitor->setToCurrentDate();
}

// Gives an empty text for a slot without a box, such as 2, and for a number out of range.
QString frmTargetBoard::faultText(int slot) const
{
    if (slot == kolven::targetboard::kCorrectiveActionSlot)
        return txtCorrectiveAction->toPlainText();
    if (slot < 0 || slot >= static_cast<int>(txtTargetBoard.size()) || !txtTargetBoard[static_cast<std::size_t>(slot)])
        return {};
    return txtTargetBoard[static_cast<std::size_t>(slot)]->text();
}

// ---------------------------------------------------------------------------
// What the monitor shows

void frmTargetBoard::presentQuietly(void (frmTargetBoard::*present)())
{
    // A presentation that disables the field being edited moves the focus; that
    // is not the user leaving the field, so nothing is checked or written, and
    // the edit ends so that the field shows what the board holds.
    for (EntryField* field : setupFields)
        field->setLeaveChecks(false);
    (this->*present)();
    // A field without the focus drops its edit; one that still owns the focus keeps it, so a
    // presentation does not disturb typing there.
    for (EntryField* field : setupFields) {
        field->setLeaveChecks(true);
        if (!field->ownsFocus())
            field->clearEditing();
    }
}

void frmTargetBoard::presentOnline()
{
    presentQuietly(&frmTargetBoard::presentOnlineNow);
}

void frmTargetBoard::presentOffline()
{
    presentQuietly(&frmTargetBoard::presentOfflineNow);
}

// Enables the rows in two passes: first those that are not hidden, then the clock rows off again
// if the board has no clock. Without a clock that leaves the first network address. isHidden() is
// used because isVisible() is also false for rows on a page behind the current tab.
void frmTargetBoard::presentOnlineNow()
{
    for (QLabel* value : lblRevIdentInPLC)
        value->setEnabled(true);
    for (int i = 0; i < static_cast<int>(kSetupFields.size()); ++i) {
        if (!lblSetupDesc[static_cast<std::size_t>(i)]->isHidden())
            setRowEnabled(i, true);
    }
    const bool clock = kolven::targetboard::hasRealTimeClock(m_disk.boardType);
    if (!clock) {
        for (int i = kolven::targetboard::kFirstClockField; i < static_cast<int>(kSetupFields.size()); ++i)
            setRowEnabled(i, false);
    }
    setClockControlsEnabled(clock);
}

void frmTargetBoard::presentOfflineNow()
{
    for (QLabel* value : lblRevIdentInPLC)
        value->setEnabled(false);
    for (int i = 0; i < static_cast<int>(kSetupFields.size()); ++i) {
        if (!lblSetupDesc[static_cast<std::size_t>(i)]->isHidden())
            setRowEnabled(i, false);
    }
    setClockControlsEnabled(false);
}

void frmTargetBoard::setResetEnabled(bool enabled)
{
    cmdResetFaults->setEnabled(enabled);
}

void frmTargetBoard::setGoOnlineVisible(bool visible)
{
    cmdGoOnline->setVisible(visible);
}

// Asks isHidden(), which stays false while another tab is in front; with isVisible() the slot
// would seem to be missing then.
bool frmTargetBoard::coCpuSlotShown() const
{
    return !lblTargetBoard[kolven::targetboard::kCoCpuSlot]->isHidden();
}

void frmTargetBoard::showFaultCaption(int slot, const std::string& text)
{
    // From 6 on the array holds the titles of the ident page, so the limit is 6 and not its size.
    if (slot >= 0 && slot < 6)
        lblTargetBoard[static_cast<std::size_t>(slot)]->setText(fromStd(text));
}

void frmTargetBoard::showFaultText(int slot, const std::string& text)
{
    if (slot == kolven::targetboard::kCorrectiveActionSlot) {
        txtCorrectiveAction->setPlainText(fromStd(text));
        return;
    }
    if (slot >= 0 && slot < 6 && txtTargetBoard[static_cast<std::size_t>(slot)]) {
        QLineEdit* box = txtTargetBoard[static_cast<std::size_t>(slot)];
        box->setText(fromStd(text));
        // setText() leaves the cursor at the end, so a long text would show its tail; this brings
        // its beginning back into view.
        box->setCursorPosition(0);
    }
}

// During the ident phase the name comes again after each byte, with the part read so far. It is
// made of byte values and goes through identText(); the other two are ordinary texts.
void frmTargetBoard::showBoardIdent(IdentPart part, const std::string& text)
{
    QLabel* label = lblRevIdentInPLC[part == IdentPart::Name ? 0 : part == IdentPart::Revision ? 1 : 2];
    label->setText(part == IdentPart::Name ? identText(text) : fromStd(text));
}

void frmTargetBoard::showFieldValue(int field, const std::string& text)
{
    if (field < 0 || field >= static_cast<int>(setupFields.size()))
        return;
    EntryField* entry = setupFields[static_cast<std::size_t>(field)];
    // Network fields are judged by being hidden alone, so a disabled one still takes the value,
    // while clock fields must be enabled. Neither test depends on which tab is in front.
    const bool shows = kolven::targetboard::isNetworkField(field) ? !entry->isHidden() : entry->isEnabled();
    if (shows)
        entry->refreshText(fromStd(text));
}

void frmTargetBoard::showClock(const std::string& time, const std::string& date)
{
    lblCurrTime->setText(fromStd(time));
    lblCurrDate->setText(fromStd(date));
}
