/*
 * Builds the set-up form with its sixteen entry fields on three tabs and moves their values
 * between the screen, gDataSet and the controller. One field index ties together the tables, the
 * widget arrays and the gDataSet slot; captions are numbered differently and need a mapping. On
 * line, onlinePass returns reads for the shown tab, whose callbacks fill the widgets; off line,
 * offlinePass fills every field from gDataSet. A committed edit goes to gDataSet and then to
 * writeIfOnline. The tab range set by showTab decides what is read, so it must change together
 * with the visible page.
 */
#include "frmSetup.h"

#include "EntryField.h"
#include "QCBlowoff.h"
#include "TabPages.h"
#include "UpDown.h"
#include "ValueDisplay.h"
#include "ViewContext.h"
#include "ViewFactories.h"
#include "ViewIcons.h"

#include "base/NumericText.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

using kolven::views::EntryField;
using kolven::views::ViewRead;

namespace {

// Controller address of one entry field and the inclusive limits handed to its setRange.
struct Parameter {
    const char* address;
    std::int32_t min;
    std::int32_t max;
};

// The position in this table is the field index, and it also fixes the gDataSet slot (kFirstSlot +
// index), so reordering rows would move stored values to other parameters. B1010 stands at index
// 8, ahead of B1006 to B1009, because the solenoid grid needs indexes 9 to 12 in one run.
constexpr std::array<Parameter, frmSetup::kFields> kParameters = {{
    {"W1092", 0, 1999},
    {"W1094", 0, 1999},
    {"W1096", 0, 500},
    {"W1004", 0, 999},
    {"B1003", 1, 5},
    {"B1000", 0, 255},
    {"B1001", 0, 255},
    {"B1002", 0, 255},
    {"B1010", 1, 36},
    {"B1006", 5, 50},
    {"B1007", 5, 50},
    {"B1008", 5, 50},
    {"B1009", 5, 50},
    {"W830", 0, 359},
    {"W832", 0, 359},
    {"W834", 0, 359},
}};

// Indexed by caption, not by field. Captions 3 and 4 belong to the two roll speed displays, so
// fields 3 to 8 use captions 5 to 10, and captions 11 and 12 each serve two solenoid fields. From
// 13 on the two numberings agree again.
constexpr std::array<const char*, frmSetup::kFields> kDescriptions = {
    "&Canfeed Enable Low Speed:",
    "C&anfeed Enable High Speed:",
    "Applicator &Roll Speed Calibrate: (Roll RPM at 10VDC) ",
    "Applicator No.1 Roll Speed (RPM):",
    "Applicator No.2 Roll Speed (RPM):",
    "&Number of Pins to Pin Chain Blow-off Port:",
    "N&umber of Cans to Blow-off for Each Mis-load:",
    "Numb&er of Cans to Blow-off at Infeed Open:",
    "Number of Cans to Blow-off from Appl. No.&1 at Restart:",
    "Number of Cans to Blow-off from Appl. No.&2 at Restart:",
    "Q.C. Can Blow-off Port Shift &Offset:",
    "Bad &Can Blow-off Solenoid:",
    "Q.C. Blow-off So&lenoid:",
    "Bad Can B&low-off \"ON\" Position (degrees):",
    "Q.&C. Blow-off \"ON\" Position (degrees):",
    "Can &Gate Timing \"ON\" Position (degrees):",
};

// First and last field of each tab.
constexpr std::array<std::pair<std::int16_t, std::int16_t>, 3> kTabRanges = {{{0, 2}, {3, 12}, {13, 15}}};

// Index of the B1010 row in kParameters, the one field whose upper limit beginCycle changes at run
// time.
constexpr int kSpindleOffsetField = 8;

QGroupBox* frame(const char* caption, QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
    return box;
}

// The grid becomes the box's own layout. Column 0, the captions, takes all the spare width, so the
// value columns stay at their natural size when the box grows.
QGridLayout* rowsOf(QGroupBox* box)
{
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    return grid;
}

// Plain text format keeps a caption from being read as rich text and lets its "&" work as a
// shortcut once a buddy is set.
QLabel* description(const char* caption, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

frmSetup::frmSetup(QWidget* parent) : ChildView(QStringLiteral("Set-Up"), parent)
{
    for (int i = 0; i < kFields; ++i)
        m_addresses[i] = kParameters[i].address;
    setWindowIcon(kolven::views::setupIcon());
    buildWidgets();
}

// Creates field index with its range, names and commit handler, then files it in setupFields and
// its two parts in txtSetup and updSetup. The three arrays therefore point into the same
// EntryField, and they stay null until this has run for that index.
void frmSetup::createField(int index, QWidget* parent)
{
    kolven::views::EntryFieldRules rules;
    rules.title = "Set-up";
    auto* field = new EntryField(rules, parent);
    field->setRange(kParameters[index].min, kParameters[index].max);
    field->setFocusSink(cmdDefault());
    field->textField()->setText(QStringLiteral("0"));
    field->textField()->setObjectName(QStringLiteral("txtSetup%1").arg(index));
    field->upDown()->setObjectName(QStringLiteral("updSetup%1").arg(index));
    // Room for six digits plus 14 pixels. Being a fixed width, it is also the maximum width, which
    // buildSpeedTab reads back to size its displays.
    field->textField()->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
    const std::string address = kParameters[index].address;
    // The handler captures the index and address by value, so it needs neither this form nor the
    // loop that called createField. The value is stored in gDataSet on line as well as off line,
    // and only then offered to the controller. Committing field 8, for instance, sets Values[130]
    // and writes B1010.
    field->setCommitHandler([index, address](std::int32_t value, EntryField::Commit) {
        const std::size_t slot = static_cast<std::size_t>(kFirstSlot + index);
        if (slot < gDataSet.Values.size())
            gDataSet.Values[slot] = value;
        kolven::views::writeIfOnline(address, std::to_string(value));
    });
    setupFields[index] = field;
    txtSetup[index] = field->textField();
    updSetup[index] = field->upDown();
}

// Order matters here: the captions must exist before the tab builders place them, and the builders
// must have created the fields before captions and buddies are assigned.
void frmSetup::buildWidgets()
{
    for (int i = 0; i < kFields; ++i)
        lblDescription[i] = description(kDescriptions[i], this);
    // Field 2's caption stands on two lines, broken after "Calibrate:".
    lblDescription[2]->setWordWrap(true);
    // The measured text leaves out the "&" of "&Roll", since the mark is not drawn.
    lblDescription[2]->setMaximumWidth(
        lblDescription[2]->fontMetrics().horizontalAdvance(QStringLiteral("Applicator Roll Speed Calibrate: ")));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(0);

    tbsSetup =
        kolven::views::createTabStrip({QStringLiteral("S&peed Parameters"), QStringLiteral("&Blow-off Parameters"),
                                       QStringLiteral("&Machine Timing")},
                                      QStringLiteral("Set-up tabs"), this);
    root->addWidget(tbsSetup);

    QFrame* pages = kolven::views::createTabPanel(this);
    // The cast is unchecked, so createTabPanel must keep returning a frame whose layout is a
    // QVBoxLayout.
    auto* pageLayout = static_cast<QVBoxLayout*>(pages->layout());
    fraSetup[0] = buildSpeedTab();
    fraSetup[1] = buildBlowoffTab();
    fraSetup[2] = buildTimingTab();
    const std::array<const char*, 3> containerNames = {"Set Speed Parameters", "Set Blow-off Parameters",
                                                       "Machine Timing"};
    for (int k = 0; k < 3; ++k) {
        fraSetup[k]->setParent(pages);
        fraSetup[k]->setAccessibleName(QString::fromLatin1(containerNames[k]));
        pageLayout->addWidget(fraSetup[k]);
    }
    pageLayout->addStretch();
    root->addWidget(pages, 1);

    // Finds each field's caption: fields 0 to 2 and 13 to 15 use their own number, 3 to 8 are
    // shifted by two past the roll speed captions, 9 and 10 share caption 11, and 11 and 12 share
    // caption 12. Field 3 gets caption 5, for example.
    for (int i = 0; i < kFields; ++i) {
        QLabel* caption = nullptr;
        if (i <= 2 || i >= 13)
            caption = lblDescription[i];
        else if (i <= 8)
            caption = lblDescription[i + 2];
        else
            caption = lblDescription[i <= 10 ? 11 : 12];
        QString name = caption->text();
        // Odd indexes are the ON column and even ones the OFF column, so fields 9 and 10, which
        // share a row caption, still get different names.
        if (i >= 9 && i <= 12) // the solenoid grid: the row's caption and the column's
            name += i % 2 == 1 ? QStringLiteral(" ON (msec)") : QStringLiteral(" OFF (msec)");
        setupFields[i]->setCaption(name);
        // A label has a single buddy, and a later call would replace it. Fields 10 and 12 are left
        // out so that the shortcut of a solenoid row goes to its ON field.
        if (i <= 8 || i >= 13 || i == 9 || i == 11)
            caption->setBuddy(txtSetup[i]);
    }

    for (auto* button : cmdBadCanTest)
        connect(button, &QPushButton::clicked, this, &frmSetup::cmdBadCanTest_Click);
    for (auto* button : cmdQCTest)
        connect(button, &QPushButton::clicked, this, &frmSetup::cmdQCTest_Click);
    connect(cmdZeroResolver, &QPushButton::clicked, this, &frmSetup::cmdZeroResolver_Click);
    // Connected once the pages exist, because tbsSetup_Click leads to showTab, which uses all
    // three entries of fraSetup.
    connect(tbsSetup, &QTabBar::currentChanged, this, &frmSetup::tbsSetup_Click);
}

// Rows 0 to 2 hold fields 0 to 2; rows 3 and 4 hold the read-only roll speeds with captions 3 and
// 4. The fields must come first, as the displays copy their width from txtSetup[0].
QWidget* frmSetup::buildSpeedTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    fraSpeedParameters = frame("Set Speed Parameters", page);
    auto* grid = rowsOf(fraSpeedParameters);
    for (int i = 0; i < 3; ++i) {
        lblDescription[i]->setParent(fraSpeedParameters);
        createField(i, fraSpeedParameters);
        grid->addWidget(lblDescription[i], i, 0);
        grid->addWidget(setupFields[i], i, 1, Qt::AlignLeft);
    }
    for (int d = 0; d < 2; ++d) {
        lblDescription[3 + d]->setParent(fraSpeedParameters);
        lblDisplay[d] = kolven::views::createValueLabel(fraSpeedParameters);
        // Captions 3 and 4 contain no "&", so this link ties caption to value without adding a
        // shortcut key.
        lblDescription[3 + d]->setBuddy(lblDisplay[d]);
        // The same width as the text fields above, so the digits line up.
        lblDisplay[d]->setMinimumWidth(0);
        lblDisplay[d]->setFixedWidth(txtSetup[0]->maximumWidth());
        grid->addWidget(lblDescription[3 + d], 3 + d, 0);
        grid->addWidget(lblDisplay[d], 3 + d, 1, Qt::AlignLeft);
    }
    layout->addWidget(fraSpeedParameters);
    layout->addStretch();
    return page;
}

// Left, fields 3 to 8 in one column; right, the two-by-two solenoid grid above the first pair of
// test buttons.
QWidget* frmSetup::buildBlowoffTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    fraBlowoff[0] = frame("Blow-off Set-up", page);
    auto* rows = rowsOf(fraBlowoff[0]);
    for (int i = 3; i <= 8; ++i) {
        lblDescription[i + 2]->setParent(fraBlowoff[0]);
        createField(i, fraBlowoff[0]);
        // Both offsets start from field 3: it takes caption 5 and grid row 0, and field 8 takes
        // caption 10 and row 5.
        rows->addWidget(lblDescription[i + 2], i - 3, 0);
        rows->addWidget(setupFields[i], i - 3, 1);
    }
    layout->addWidget(fraBlowoff[0], 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    fraBlowoff[1] = frame("Solenoid Response Times", page);
    auto* grid = rowsOf(fraBlowoff[1]);
    lblLabel[0] = new QLabel(QStringLiteral("ON (msec)"), fraBlowoff[1]);
    lblLabel[1] = new QLabel(QStringLiteral("OFF (msec)"), fraBlowoff[1]);
    grid->addWidget(lblLabel[0], 0, 1, Qt::AlignHCenter);
    grid->addWidget(lblLabel[1], 0, 2, Qt::AlignHCenter);
    for (int row = 0; row < 2; ++row) {
        QLabel* caption = lblDescription[11 + row];
        caption->setParent(fraBlowoff[1]);
        grid->addWidget(caption, row + 1, 0);
        for (int column = 0; column < 2; ++column) {
            // Counts across the row first: row 0 gives fields 9 and 10, row 1 gives 11 and 12. The
            // widget goes one row down and one column right of that position, past the headings
            // and the captions.
            const int i = 9 + row * 2 + column;
            createField(i, fraBlowoff[1]);
            grid->addWidget(setupFields[i], row + 1, column + 1);
        }
    }
    right->addWidget(fraBlowoff[1]);

    fraTestBlowoff[0] = frame("Test Blow-off", page);
    auto* tests = new QHBoxLayout(fraTestBlowoff[0]);
    cmdBadCanTest[0] = new QPushButton(QStringLiteral("B&ad Can Blow-off"), fraTestBlowoff[0]);
    cmdQCTest[0] = new QPushButton(QStringLiteral("&Q.C. Can Blow-off"), fraTestBlowoff[0]);
    tests->addWidget(cmdBadCanTest[0]);
    tests->addWidget(cmdQCTest[0]);
    right->addWidget(fraTestBlowoff[0]);
    right->addStretch();
    layout->addLayout(right);
    layout->addStretch();
    return page;
}

// Fields 13 to 15 use captions of the same number. The position displays are lblDisplay[3] for the
// machine and lblDisplay[2] for the absolute value, the indexes onlinePass fills.
QWidget* frmSetup::buildTimingTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    fraMachineTiming = frame("Set Machine Timing", page);
    auto* rows = rowsOf(fraMachineTiming);
    for (int i = 13; i <= 15; ++i) {
        lblDescription[i]->setParent(fraMachineTiming);
        createField(i, fraMachineTiming);
        rows->addWidget(lblDescription[i], i - 13, 0);
        rows->addWidget(setupFields[i], i - 13, 1);
    }
    layout->addWidget(fraMachineTiming, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    auto* positions = new QHBoxLayout;
    positions->setSpacing(12);
    fraMachinePosition = frame("Machine Position", page);
    auto* machine = new QVBoxLayout(fraMachinePosition);
    lblDisplay[3] = kolven::views::createValueLabel(fraMachinePosition);
    machine->addWidget(lblDisplay[3]);
    machine->addStretch();
    positions->addWidget(fraMachinePosition);

    fraAbsolutePosition = frame("Absolute Position", page);
    auto* absolute = new QVBoxLayout(fraAbsolutePosition);
    lblDisplay[2] = kolven::views::createValueLabel(fraAbsolutePosition);
    cmdZeroResolver = new QPushButton(QStringLiteral("&Zero Resolver"), fraAbsolutePosition);
    absolute->addWidget(lblDisplay[2]);
    absolute->addWidget(cmdZeroResolver);
    absolute->addStretch();
    positions->addWidget(fraAbsolutePosition);
    right->addLayout(positions);

    fraTestBlowoff[1] = frame("Test Blow-off", page);
    auto* tests = new QHBoxLayout(fraTestBlowoff[1]);
    // Element 1 of each button array is this tab's button; buildWidgets connects both elements to
    // the same handler, so the two tabs act alike.
    cmdQCTest[1] = new QPushButton(QStringLiteral("&Q.C. Can Blow-off"), fraTestBlowoff[1]);
    cmdBadCanTest[1] = new QPushButton(QStringLiteral("B&ad Can Blow-off"), fraTestBlowoff[1]);
    tests->addWidget(cmdQCTest[1]);
    tests->addWidget(cmdBadCanTest[1]);
    right->addWidget(fraTestBlowoff[1]);
    right->addStretch();
    layout->addLayout(right);
    layout->addStretch();
    return page;
}

// k must be 0 to 2, as it indexes the arrays unchecked; tbsSetup_Click tests it and activate
// passes 0.
void frmSetup::showTab(int k)
{
    for (int j = 0; j < 3; ++j)
        fraSetup[j]->setVisible(j == k);
    // Both ends are inclusive. Tab 1 gives 3 and 12, so the next onlinePass asks for ten fields.
    m_firstIndex = kTabRanges[k].first;
    m_lastIndex = kTabRanges[k].second;
}

void frmSetup::tbsSetup_Click(int index)
{
    // A QTabBar reports -1 when it has no current tab, which must not reach showTab.
    if (index < 0 || index > 2)
        return;
    // The range is switched before tabChanged, so whatever that call starts already sees the new
    // tab's fields.
    showTab(index);
    tabChanged();
}

// Returns the form to the first tab. The signal is blocked so that tbsSetup_Click, and with it
// tabChanged, does not run; showTab is then called directly, which also covers the case where tab
// 0 was already current and no signal would come.
void frmSetup::activate()
{
    {
        const QSignalBlocker quiet(tbsSetup);
        tbsSetup->setCurrentIndex(0);
    }
    showTab(0);
}

void frmSetup::resetEditing()
{
    // The field the user is typing in, and that keeps the focus, starts its edit
    // afresh from its text: ending it would let the next refresh overwrite what
    // is being typed. Every other field's edit ends.
    for (EntryField* field : setupFields) {
        // The enabled test relies on both presentation methods setting the enabled states before
        // they call resetEditing: a field that has just been disabled has its edit ended.
        if (field->Editing() && field->ownsFocus() && field->textField()->isEnabled())
            field->renewSnapshot();
        else
            field->clearEditing();
    }
}

void frmSetup::beginCycle()
{
    // Narrows the table's limit of 36 to suit the machine: 24 spindles or fewer allow up to 24,
    // and 25 or more allow 36. Doing it here rather than in the constructor picks up a later
    // change of gNumSpindles.
    updSetup[kSpindleOffsetField]->setMaximum(gNumSpindles > 24 ? 36 : 24);
}

// In Qt a widget disabled by its own setEnabled(false) stays disabled when its parent is enabled
// again. Whatever applyOfflinePresentation turns off one by one must therefore be turned on one by
// one here.
void frmSetup::applyOnlinePresentation()
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{fraSpeedParameters, fraBlowoff[0], fraBlowoff[1], fraMachineTiming,
                                         fraAbsolutePosition, cmdZeroResolver, fraMachinePosition})
        w->setEnabled(true);
    for (int i = 0; i < kFields; ++i) {
        lblDescription[i]->setEnabled(true);
        txtSetup[i]->setEnabled(true);
        updSetup[i]->setEnabled(true);
    }
    for (int j = 0; j < 2; ++j) {
        fraTestBlowoff[j]->setEnabled(true);
        cmdBadCanTest[j]->setEnabled(true);
        cmdQCTest[j]->setEnabled(true);
        lblLabel[j]->setEnabled(true);
    }
    for (QLabel* label : lblDisplay)
        label->setEnabled(true);
    resetEditing();
}

// Frames, fields and column headings follow gOfflineEditing, while live displays, test buttons and
// the resolver command are disabled whatever its value.
void frmSetup::applyOfflinePresentation()
{
    const bool editable = gOfflineEditing;
    for (QWidget* w : std::initializer_list<QWidget*>{fraSpeedParameters, fraBlowoff[0], fraBlowoff[1],
                                                      fraMachineTiming, lblLabel[0], lblLabel[1]})
        w->setEnabled(editable);
    for (int i = 0; i < kFields; ++i) {
        lblDescription[i]->setEnabled(editable);
        txtSetup[i]->setEnabled(editable);
        updSetup[i]->setEnabled(editable);
    }
    // These two captions label the live roll speeds, not entry fields, so the state the loop above
    // gave them is overridden.
    lblDescription[3]->setEnabled(false);
    lblDescription[4]->setEnabled(false);
    for (QLabel* label : lblDisplay) {
        label->setEnabled(false);
        // offlinePass does not fill these labels, so the dash replaces the last live reading.
        label->setText(QStringLiteral("-"));
    }
    for (int j = 0; j < 2; ++j) {
        fraTestBlowoff[j]->setEnabled(false);
        cmdBadCanTest[j]->setEnabled(false);
        cmdQCTest[j]->setEnabled(false);
    }
    fraMachinePosition->setEnabled(false);
    fraAbsolutePosition->setEnabled(false);
    cmdZeroResolver->setEnabled(false);
    resetEditing();
}

// Builds the read list for the visible tab only, each entry pairing an address with the callback
// that shows its value. The extra reads hang on the last field of their tab, giving 5 reads for
// the first tab, 10 for the second and 6 for the third. The callbacks hold plain widget pointers,
// so the widgets must outlive the list.
std::vector<ViewRead> frmSetup::onlinePass()
{
    std::vector<ViewRead> reads;
    for (int i = m_firstIndex; i <= m_lastIndex; ++i) {
        EntryField* field = setupFields[i];
        reads.push_back(
            {m_addresses[i], [field](const std::string& v) { field->refreshText(QString::fromStdString(v)); }});
        if (i == 2) {
            for (int d = 0; d < 2; ++d) {
                QLabel* label = lblDisplay[d];
                reads.push_back({d == 0 ? "W526" : "W528",
                                 [label](const std::string& v) { label->setText(QString::fromStdString(v)); }});
            }
        }
        if (i == 15) {
            QPushButton* zero = cmdZeroResolver;
            // The button follows F119 while the timing tab is read: a value above 0 enables it,
            // and 0 disables it again.
            reads.push_back({"F119", [zero](const std::string& v) { zero->setEnabled(kolven::numericValue(v) > 0); }});
            QLabel* absolute = lblDisplay[2];
            // This value is fetched by calling PLSPos() on the link, not by reading a register.
            reads.push_back({"", [absolute](const std::string& v) { absolute->setText(QString::fromStdString(v)); },
                             [](RSComm& link) { return link.PLSPos(); }});
            QLabel* machine = lblDisplay[3];
            // The count is reduced to one turn: 725 shows as 5 and 360 as 0. If rounding yields no
            // integer, 0 is shown.
            reads.push_back({"W180", [machine](const std::string& v) {
                                 const std::int32_t position =
                                     kolven::roundToInt32(kolven::numericValue(v)).value_or(0);
                                 machine->setText(QString::number(position % 360));
                             }});
        }
    }
    return reads;
}

// Fills all sixteen fields, not just the visible tab, so the other tabs are already up to date
// when chosen. Field 0 reads slot 122 and field 15 slot 137; a slot beyond the end of Values shows
// 0.
void frmSetup::offlinePass()
{
    for (int i = 0; i < kFields; ++i) {
        const std::size_t slot = static_cast<std::size_t>(kFirstSlot + i);
        const std::int32_t value = slot < gDataSet.Values.size() ? gDataSet.Values[slot] : 0;
        setupFields[i]->refreshText(QString::number(value));
    }
}

// Goes through writeUnlessFaulted, unlike field edits, which use writeIfOnline.
void frmSetup::cmdBadCanTest_Click()
{
    kolven::views::writeUnlessFaulted("F830", "1");
}

void frmSetup::cmdQCTest_Click()
{
    SendQCBlowoff(1);
}

void frmSetup::cmdZeroResolver_Click()
{
    const auto answer = kolven::views::viewPrompter().ask(
        "Zero Resolver", "You are about change the Resolver offset.\r\n\r\nDo you wish to continue?",
        kolven::Buttons::YesNoCancel, kolven::Icon::Question);
    // Only Yes writes F831; No and Cancel both leave the controller untouched.
    if (answer == kolven::Answer::Yes)
        kolven::views::writeUnlessFaulted("F831", "1");
}

// Gives callers the form as a plain QWidget, so they need not know its class. A non-null parent
// owns and deletes it; without one, the caller does.
QWidget* createSetupView(QWidget* parent)
{
    return new frmSetup(parent);
}
