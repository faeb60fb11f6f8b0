/*
 * Builds the three-tab shift data view and moves values between its labels, the controller link
 * and the off-line data set. One index runs through address table, caption, label and data set
 * element alike, and each tab owns a contiguous range of it. Selecting a tab stores that range,
 * and the next on-line pass plans reads for it alone, handing each value to the label and then to
 * the trips chart. Off line, labels and trip offset are filled from the data set. The two hold
 * buttons write 1 on press and 0 on release, and the destructor writes a 0 still owed.
 */
#include "frmData.h"

#include "EntryField.h"
#include "ShiftDataHoldButton.h"
#include "ShiftDataNumber.h"
#include "TabPages.h"
#include "UpDown.h"
#include "ViewContext.h"
#include "ViewFactories.h"

#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace kolven::views {

namespace {

// Set for the Active and Inactive colour groups only, so a disabled value label keeps the style's
// own disabled colour.
const QColor kValueColour{0, 0, 255};

// Totals are double words (up to 655,359,999); the per-spindle trips are words.
QLabel* makeValueLabel(QWidget* parent, const QString& widest)
{
    // The widest expected text fixes the minimum width, so the columns do not shift as the number
    // of digits changes between reads.
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest));
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, kValueColour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, kValueColour);
    label->setPalette(palette);
    return label;
}

// Gives array members distinct object names, for example "lblData" and 5 become "lblData(5)".
QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// The lower limit is ignored because the text already says 0, which matches the range set on the
// field. With a maximum of 23 it reads "Only a Number Between 0 and 23 can be Entered".
std::string tripOffsetMessage(std::int32_t, std::int32_t max)
{
    return "Only a Number Between 0 and " + std::to_string(max) + " can be Entered";
}

} // namespace

frmData::frmData(QWidget* parent) : ChildView(QStringLiteral("Shift Data"), parent)
{
    // Position k in the table is data index k, and onlinePass looks addresses up by that index, so
    // the order must not change.
    m_addresses.reserve(kShiftDataCount);
    for (int k = 0; k < kShiftDataCount; ++k)
        m_addresses.push_back(shiftDataAddress(k));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    QStringList captions;
    for (const auto& tab : kShiftDataTabs)
        captions << QString::fromLatin1(tab.caption);
    tbsData = createTabStrip(captions, QStringLiteral("Shift data tabs"), this);
    tbsData->setObjectName(QStringLiteral("tbsData"));
    layout->addWidget(tbsData);

    QFrame* pages = createTabPanel(this);
    auto* pageLayout = static_cast<QVBoxLayout*>(pages->layout());
    // The position in fraData is the tab number, which selectTab relies on. The pages are made
    // without a parent and are handed to the panel in the loop below.
    fraData[0] = buildTripsTab();
    fraData[1] = buildShiftTab(1);
    fraData[2] = buildShiftTab(2);
    for (std::size_t t = 0; t < fraData.size(); ++t) {
        fraData[t]->setObjectName(indexed("fraData", static_cast<int>(t)));
        fraData[t]->setParent(pages);
        pageLayout->addWidget(fraData[t]);
    }
    // The trips chart stands below the pages, on every tab.
    tripsChart = new TripsChart(pages);
    pageLayout->addWidget(tripsChart, 1);
    layout->addWidget(pages, 1);
    // Connected once the strip already holds its tabs, so adding them triggers neither slot. Qt
    // calls slots in connection order, so the chart changes tab before the view changes its index
    // range.
    connect(tbsData, &QTabBar::currentChanged, tripsChart, &TripsChart::showTab);
    connect(tbsData, &QTabBar::currentChanged, this, [this](int tab) {
        selectTab(tab);
        tabChanged();
    });
}

// A view closed while a command button is still held (a view switch from the
// keyboard) never sees the release; the command must not stay on in the controller.
frmData::~frmData()
{
    // The child widgets are deleted later, by the base class destructor, so the button can still
    // be asked for its state here. Reset Trips keeps no flag of its own; the button being down is
    // the sign that a 0 is still owed.
    if (cmdResetTrips && cmdResetTrips->isDown())
        writeUnlessFaulted(kResetTripsAddress, "0");
    if (m_endOfShiftHeld)
        writeUnlessFaulted(kEndOfShiftAddress, "0");
}

// Ending the shift replaces the last shift's counts: one click must not do it unasked.
void frmData::cmdEndofShift_MouseDown()
{
    // A press that arrives while the command is already on neither asks again nor writes a second
    // 1.
    if (m_endOfShiftHeld)
        return;
    if (viewPrompter().askDefaultNo(kEndOfShiftTitle, kEndOfShiftQuestion, Buttons::YesNo, Icon::Question) !=
        Answer::Yes)
        return;
    // The result of the write is kept as the flag, so a write that reports failure leaves nothing
    // for the release or the destructor to take back.
    m_endOfShiftHeld = writeUnlessFaulted(kEndOfShiftAddress, "1");
}

void frmData::cmdEndofShift_MouseUp()
{
    // The flag is cleared before the 0 is written, so a repeated release, or the destructor after
    // it, does not write again. A release after the answer No finds the flag false and writes
    // nothing.
    if (std::exchange(m_endOfShiftHeld, false))
        writeUnlessFaulted(kEndOfShiftAddress, "0");
}

// Creates the caption and value label of data index k and stores them under that index, where the
// passes and the enabling code look them up. It takes two neighbouring grid columns, column and
// column + 1.
void frmData::addPair(QGridLayout* grid, int k, int row, int column, QWidget* parent)
{
    const auto i = static_cast<std::size_t>(k);
    lblDescription[i] = new QLabel(QString::fromStdString(shiftDataCaption(k)), parent);
    lblDescription[i]->setObjectName(indexed("lblDescription", k));
    // The kind 'D' marks the double word totals, which need room for nine digits with separators;
    // the rest get room for five.
    const bool total = kShiftDataTable[i].kind == 'D';
    lblData[i] = makeValueLabel(parent, total ? QStringLiteral("000,000,000") : QStringLiteral("00,000"));
    lblData[i]->setObjectName(indexed("lblData", k));
    // The caption labels the value for assistive technology; the value label's name is the value it shows.
    lblDescription[i]->setBuddy(lblData[i]);
    grid->addWidget(lblDescription[i], row, column);
    grid->addWidget(lblData[i], row, column + 1);
}

// Lays consecutive data indexes out column by column, top to bottom. Each block uses three grid
// columns: caption, value and a gap. The second block therefore starts at grid column 3, and grid
// column 2 before it is the gap, held at least 24 pixels wide.
QWidget* frmData::buildSpindleColumns(int firstIndex, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    for (int s = 0; s < kSpindleColumns * kSpindlesPerColumn; ++s) {
        const int column = s / kSpindlesPerColumn;
        addPair(grid, firstIndex + s, s % kSpindlesPerColumn, column * 3, box);
        if (column > 0)
            grid->setColumnMinimumWidth(column * 3 - 1, 24);
    }
    // The empty row below the last spindle takes spare height, so the rows stay together at the
    // top.
    grid->setRowStretch(kSpindlesPerColumn, 1);
    return box;
}

// Needs fraSpindleTrip to exist already, because the field and its caption are created as its
// children.
void frmData::buildTripOffset(QGridLayout* grid, int row)
{
    EntryFieldRules rules;
    rules.title = kTripOffsetTitle;
    rules.message = tripOffsetMessage;
    rules.checkAfterFocusLost = true;
    rules.snapshot16 = true;
    txtSpindleTripOffset = new EntryField(std::move(rules), fraSpindleTrip);
    txtSpindleTripOffset->setObjectName(QStringLiteral("txtSpindleTripOffset"));
    txtSpindleTripOffset->textField()->setObjectName(QStringLiteral("txtSpindleTripOffset"));
    txtSpindleTripOffset->upDown()->setObjectName(QStringLiteral("updSpindleTripOffset"));
    txtSpindleTripOffset->setCaption(QString::fromLatin1(kTripOffsetCaption));
    // The widest range the view uses; beginCycle lowers the maximum to 23 for a machine of 24
    // spindles or fewer.
    txtSpindleTripOffset->setRange(0, 35);
    txtSpindleTripOffset->setText(QStringLiteral("0"));
    txtSpindleTripOffset->textField()->setFixedWidth(
        txtSpindleTripOffset->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14);
    txtSpindleTripOffset->setFocusSink(cmdDefault());
    // Each commit, whatever its kind, goes into the data set first and then to the controller if
    // on line. The data set must hold the element, since at() throws when the index is out of
    // range.
    txtSpindleTripOffset->setCommitHandler([](std::int32_t value, EntryField::Commit) {
        gDataSet.Values.at(kTripOffsetElement) = value;
        writeIfOnline(kTripOffsetAddress, std::to_string(value));
    });

    auto* caption = new QLabel(QString::fromLatin1(kTripOffsetCaption), fraSpindleTrip);
    caption->setObjectName(indexed("lblDescription", kShiftDataCount));
    caption->setBuddy(txtSpindleTripOffset->textField());
    // The trip offset has no entry in lblData, so its caption takes the one extra place at the end
    // of lblDescription.
    lblDescription[kShiftDataCount] = caption;
    grid->addWidget(caption, row, 0);
    grid->addWidget(txtSpindleTripOffset, row, 1, Qt::AlignRight);
}

QWidget* frmData::buildTripsTab()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);

    fraSpindleTrip = new QGroupBox(QStringLiteral("Spindle Trip"), page);
    fraSpindleTrip->setObjectName(QStringLiteral("fraSpindleTrip"));
    auto* grid = new QGridLayout(fraSpindleTrip);
    grid->setVerticalSpacing(10);
    buildTripOffset(grid, 0);

    cmdResetTrips = new ShiftDataHoldButton(QStringLiteral("&Reset Trips"), fraSpindleTrip);
    cmdResetTrips->setObjectName(QStringLiteral("cmdResetTrips"));
    // Reset Trips acts at once without a question: the press writes 1 and the release writes 0 to
    // the same address.
    connect(cmdResetTrips, &ShiftDataHoldButton::mousePressed, this,
            [] { writeUnlessFaulted(kResetTripsAddress, "1"); });
    connect(cmdResetTrips, &ShiftDataHoldButton::mouseReleased, this,
            [] { writeUnlessFaulted(kResetTripsAddress, "0"); });
    grid->addWidget(cmdResetTrips, 1, 0, 1, 2);
    // Index 0 stands in the group box with the offset and the reset button, apart from the spindle
    // trips, which start at index 1.
    addPair(grid, 0, 2, 0, fraSpindleTrip);

    row->addWidget(fraSpindleTrip, 0, Qt::AlignTop);
    row->addSpacing(16);
    row->addWidget(buildSpindleColumns(1, page), 0, Qt::AlignTop);
    row->addStretch(1);
    return page;
}

// The six totals occupy the first six indexes of a shift's range; the spindle trips follow
// directly after them, which is why buildShiftTab continues at firstTotal + 6.
void frmData::buildTotals(QGroupBox* frame, int firstIndex)
{
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(16);
    for (int i = 0; i < 6; ++i)
        addPair(grid, firstIndex + i, i, 0, frame);
}

// Tab 1 gets the current shift's totals and the Transfer Data button; any other number gets the
// last shift's totals, so it is meant for 1 and 2. Both tabs share the same index layout, shifted
// by the tab's first index.
QWidget* frmData::buildShiftTab(int tab)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    const int firstTotal = kShiftDataTabs[static_cast<std::size_t>(tab)].first;
    if (tab == 1) {
        fraCurrentShift = new QGroupBox(QStringLiteral("Current Shift"), page);
        fraCurrentShift->setObjectName(QStringLiteral("fraCurrentShift"));
        buildTotals(fraCurrentShift, firstTotal);
        left->addWidget(fraCurrentShift);

        fraEndofShift = new QGroupBox(QStringLiteral("End of Shift"), page);
        fraEndofShift->setObjectName(QStringLiteral("fraEndofShift"));
        auto* end = new QVBoxLayout(fraEndofShift);
        cmdEndofShift = new ShiftDataHoldButton(QStringLiteral("T&ransfer Data"), fraEndofShift);
        cmdEndofShift->setObjectName(QStringLiteral("cmdEndofShift"));
        connect(cmdEndofShift, &ShiftDataHoldButton::mousePressed, this, &frmData::cmdEndofShift_MouseDown);
        connect(cmdEndofShift, &ShiftDataHoldButton::mouseReleased, this, &frmData::cmdEndofShift_MouseUp);
        end->addWidget(cmdEndofShift);
        left->addWidget(fraEndofShift);
    } else {
        fraLastShift = new QGroupBox(QStringLiteral("Last Shift"), page);
        fraLastShift->setObjectName(QStringLiteral("fraLastShift"));
        buildTotals(fraLastShift, firstTotal);
        left->addWidget(fraLastShift);
    }
    left->addStretch(1);
    row->addLayout(left);
    row->addSpacing(16);
    row->addWidget(buildSpindleColumns(firstTotal + 6, page), 0, Qt::AlignTop);
    row->addStretch(1);
    return page;
}

void frmData::selectTab(int tab)
{
    // An index outside the table, such as the -1 a tab bar reports when it has no current tab,
    // leaves page and range as they were.
    if (tab < 0 || tab >= static_cast<int>(kShiftDataTabs.size()))
        return;
    for (std::size_t t = 0; t < fraData.size(); ++t)
        fraData[t]->setVisible(static_cast<int>(t) == tab);
    // The next onlinePass reads this range, inclusive at both ends, so page and range have to
    // change together.
    m_firstIndex = kShiftDataTabs[static_cast<std::size_t>(tab)].first;
    m_lastIndex = kShiftDataTabs[static_cast<std::size_t>(tab)].last;
}

void frmData::activate()
{
    {
        // With signals blocked, returning to the first tab does not run the tab-change slot and
        // its tabChanged(). The signal could not be relied on anyway, since none is sent when tab
        // 0 is already current, so selectTab is called directly.
        const QSignalBlocker quiet(tbsData);
        tbsData->setCurrentIndex(0);
    }
    selectTab(0);
}

void frmData::beginCycle()
{
    // The highest offset is one below the spindle count of the machine size: 35 for more than 24
    // spindles, otherwise 23. It is set again each cycle because it depends on the global spindle
    // count.
    txtSpindleTripOffset->setMaximum(gNumSpindles > 24 ? 35 : 23);
}

void frmData::enableTripOffset(bool enabled)
{
    // The group box also contains Reset Trips and data index 0. Enabling it for off-line editing
    // would leave those usable too, so enableCounters switches them one by one.
    fraSpindleTrip->setEnabled(enabled);
    lblDescription[kShiftDataCount]->setEnabled(enabled);
    txtSpindleTripOffset->setEnabled(enabled);
}

void frmData::enableCounters(bool enabled)
{
    lblDescription[0]->setEnabled(enabled);
    lblData[0]->setEnabled(enabled);
    // The dash is set in both directions. On line it stands until the first value is read; off
    // line it stays, because offlinePass starts at index 1.
    lblData[0]->setText(QStringLiteral("-"));
    cmdResetTrips->setEnabled(enabled);
    fraEndofShift->setEnabled(enabled);
    cmdEndofShift->setEnabled(enabled);
    fraCurrentShift->setEnabled(enabled);
    fraLastShift->setEnabled(enabled);
    for (int k = 1; k < kShiftDataCount; ++k) {
        lblDescription[static_cast<std::size_t>(k)]->setEnabled(enabled);
        lblData[static_cast<std::size_t>(k)]->setEnabled(enabled);
    }
}

void frmData::applyOnlinePresentation()
{
    enableTripOffset(true);
    enableCounters(true);
}

void frmData::applyOfflinePresentation()
{
    // Off line the offset can be edited only while off-line editing is on; the counters and both
    // command buttons are disabled either way.
    enableTripOffset(gOfflineEditing);
    enableCounters(false);
}

std::vector<ViewRead> frmData::onlinePass()
{
    std::vector<ViewRead> reads;
    // One place per index, plus one for the trip offset that accompanies index 0. The first tab, 0
    // to 36, gives 36 - 0 + 2 = 38 reads.
    reads.reserve(static_cast<std::size_t>(m_lastIndex - m_firstIndex + 2));
    for (int k = m_firstIndex; k <= m_lastIndex; ++k) {
        QLabel* label = lblData[static_cast<std::size_t>(k)];
        reads.push_back({m_addresses[static_cast<std::size_t>(k)],
                         [label](const std::string& v) { label->setText(shiftDataNumber(v)); }});
        if (k == 0) {
            EntryField* field = txtSpindleTripOffset;
            // Whether the field is being edited is decided when the step comes, not when the pass was planned.
            reads.push_back({kTripOffsetAddress,
                             [field](const std::string& v) { field->refreshText(QString::fromStdString(v)); },
                             {},
                             [field] { return !field->Editing(); }});
        }
    }
    // The trips chart takes each value as its label does.
    for (ViewRead& read : reads)
        read.show = [show = read.show, chart = tripsChart, address = read.address](const std::string& v) {
            // The capture copies the old function before the assignment replaces it, so this calls
            // the label's own step and not itself. The chart is held by a guarded pointer that
            // turns null if the chart is deleted, hence the test after it.
            show(v);
            if (chart)
                chart->valueRead(address, v);
        };
    return reads;
}

void frmData::offlinePass()
{
    // Index 0 is left out of this pass and keeps its dash; for the rest, label k shows data set
    // element k.
    txtSpindleTripOffset->refreshText(QString::number(gDataSet.Values.at(kTripOffsetElement)));
    for (int k = 1; k < kShiftDataCount; ++k)
        lblData[static_cast<std::size_t>(k)]->setText(shiftDataNumber(gDataSet.Values.at(static_cast<std::size_t>(k))));
}

} // namespace kolven::views

QWidget* createShiftDataView(QWidget* parent)
{
    return new kolven::views::frmData(parent);
}
