/*
 * Runs the main display: six values, the system message, a trend chart and the blow-off commands.
 * Each cycle first refreshes the message and the highest spindle number. On line, a pass reads six
 * addresses, and each value goes to its label and then to the trend; off line, the last three
 * labels are filled from the data set and the first three keep a dash. The Q.C. commands share one
 * send routine and differ only in the number they pass. Going on line also reads the spindle
 * number back through a link job that finishes later.
 */
#include "frmMain.h"

#include "EntryField.h"
#include "QCBlowoff.h"
#include "UpDown.h"
#include "ValueDisplay.h"
#include "ViewContext.h"
#include "ViewFactories.h"
#include "ViewIcons.h"

#include "base/LineBreaks.h"
#include "base/NumericText.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

#include <memory>

using kolven::views::EntryField;
using kolven::views::ViewRead;

namespace {

// The order is shared with m_addresses, the labels and the trend's channel numbers, so an entry
// moved here has to move in all of them.
constexpr std::array<const char*, 6> kDisplayCaptions = {
    "Machine CPM", "Appl No.1 RPM", "Appl No.2 RPM", "Good Cans", "Blow-offs", "Lifetime Count (x1000)",
};
// Data-set elements shown off line by lblDisplay(3..5).
constexpr std::array<int, 3> kOfflineElements = {37, 38, 121};

// Two machine sizes are told apart: more than 24 spindles counts as 36, anything else as 24.
std::int32_t spindleMax()
{
    return gNumSpindles > 24 ? 36 : 24;
}

// When rounding yields no 16-bit value, the result is 0.
std::int16_t valueOf16(const QString& text)
{
    return kolven::roundToInt16(kolven::numericValue(text.toStdString())).value_or(0);
}

// Brings the line breaks to plain line feeds, the form in which the text box returns its contents,
// so that beginCycle can compare the two.
QString messageText(const std::string& message)
{
    return QString::fromStdString(kolven::withLineFeeds(message));
}

} // namespace

frmMain::frmMain(QWidget* parent) : ChildView(QStringLiteral("Main Display"), parent)
{
    // Address i fills label i. The first three are shown as they are read, the last three as
    // grouped whole numbers.
    m_addresses = {"W112", "W526", "W528", "D1100", "D1104", "D1304"};
    setWindowIcon(kolven::views::mainDisplayIcon());
    buildWidgets();
}

void frmMain::buildWidgets()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(10);
    root->addLayout(buildValueDisplays());
    root->addWidget(buildMessageDisplay());

    auto* commands = new QHBoxLayout;
    commands->setSpacing(10);
    // The Q.C. box has to be built first, because buildBadCanBlowoff takes its button width from
    // cmdSingleBlowoff.
    commands->addWidget(buildQCBlowoff(), 0, Qt::AlignTop);
    commands->addWidget(buildBadCanBlowoff(), 0, Qt::AlignTop);
    // Below the messages the trend takes the rest of the commands' row, so that
    // the whole view fits a 1024 x 768 screen.
    trendChart = new kolven::views::TrendChart(this);
    commands->addWidget(trendChart, 1);
    root->addLayout(commands, 1);
    root->addStretch();

    // An auto-default button in a dialog is clicked by Enter when it has the focus; turning this
    // off keeps Enter from starting a blow-off that way.
    for (QPushButton* button : {cmdSingleBlowoff, cmdBlanketBlowoff, cmdMandrelBlowoff, cmdBadCanBlowoff})
        button->setAutoDefault(false);
    connect(cmdSingleBlowoff, &QPushButton::clicked, this, &frmMain::cmdSingleBlowoff_Click);
    connect(cmdBlanketBlowoff, &QPushButton::clicked, this, &frmMain::cmdBlanketBlowoff_Click);
    connect(cmdMandrelBlowoff, &QPushButton::clicked, this, &frmMain::cmdMandrelBlowoff_Click);
    connect(cmdBadCanBlowoff, &QPushButton::clicked, this, &frmMain::cmdBadCanBlowoff_Click);

    // The chain goes through the spindle number's inner text field, the part that takes the
    // typing, and places it directly after the command that uses it.
    setTabOrder(cmdSingleBlowoff, spindleNumber->textField());
    setTabOrder(spindleNumber->textField(), cmdBlanketBlowoff);
    setTabOrder(cmdBlanketBlowoff, cmdMandrelBlowoff);
    setTabOrder(cmdMandrelBlowoff, cmdBadCanBlowoff);
}

QGridLayout* frmMain::buildValueDisplays()
{
    auto* values = new QGridLayout;
    values->setHorizontalSpacing(10);
    values->setVerticalSpacing(8);
    // Three boxes to a row: box 4 goes to row 4 / 3 = 1 and column 4 % 3 = 1.
    for (int i = 0; i < 6; ++i) {
        fraDisplay[i] = new QGroupBox(QString::fromLatin1(kDisplayCaptions[i]), this);
        auto* box = new QVBoxLayout(fraDisplay[i]);
        lblDisplay[i] = kolven::views::createValueLabel(fraDisplay[i]);
        QFont font = lblDisplay[i]->font();
        // Scaled from the font in use, so a 10 point font gives 16 points and a larger system font
        // still gives a larger value.
        font.setPointSizeF(font.pointSizeF() * 1.6);
        lblDisplay[i]->setFont(font);
        box->addWidget(lblDisplay[i]);
        values->addWidget(fraDisplay[i], i / 3, i % 3);
    }
    return values;
}

QGroupBox* frmMain::buildMessageDisplay()
{
    fraMessageDisplay = new QGroupBox(QStringLiteral("Messages"), this);
    auto* messageBox = new QVBoxLayout(fraMessageDisplay);
    txtMessageDisplay = new QPlainTextEdit(fraMessageDisplay);
    txtMessageDisplay->setReadOnly(true);
    txtMessageDisplay->setAccessibleName(QStringLiteral("Messages"));
    txtMessageDisplay->setFocusPolicy(Qt::NoFocus);
    QPalette palette = txtMessageDisplay->palette();
    // All three colour groups are set, so the message stays black on yellow even when the window
    // is inactive or the box is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor(255, 255, 0));
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    txtMessageDisplay->setPalette(palette);
    QFont messageFont = txtMessageDisplay->font();
    messageFont.setPointSizeF(messageFont.pointSizeF() * 1.3);
    messageFont.setBold(true);
    txtMessageDisplay->setFont(messageFont);
    // Room for the longest message the status poll writes, three alarms of three
    // lines each, and the empty line its last line break leaves.
    constexpr int kMessageLines = 10;
    // The frame and the document margin each count twice, for top and bottom. With a frame of 1, a
    // margin of 4 and a line spacing of 20, the margins are 10 and the height is 20 * 10 + 10 + 2
    // = 212.
    const int margins =
        2 * txtMessageDisplay->frameWidth() + 2 * qCeil(txtMessageDisplay->document()->documentMargin());
    txtMessageDisplay->setFixedHeight(txtMessageDisplay->fontMetrics().lineSpacing() * kMessageLines + margins + 2);
    messageBox->addWidget(txtMessageDisplay);
    // The vertical policy is fixed so that spare height goes to the commands' row, where the trend
    // can use it.
    fraMessageDisplay->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return fraMessageDisplay;
}

QGroupBox* frmMain::buildQCBlowoff()
{
    fraQCBlowoff = new QGroupBox(QStringLiteral("Q.C. Blow-off"), this);
    auto* qc = new QGridLayout(fraQCBlowoff);
    cmdSingleBlowoff = new QPushButton(QStringLiteral("S&ingle Blow-off"), fraQCBlowoff);
    cmdBlanketBlowoff = new QPushButton(QStringLiteral("&Blanket Blow-off"), fraQCBlowoff);
    cmdMandrelBlowoff = new QPushButton(QStringLiteral("&Mandrel Blowoff"), fraQCBlowoff);
    // The three buttons are sized from one caption and so line up. It is measured without the
    // ampersand, which is not drawn but would add to the width.
    for (QPushButton* button : {cmdSingleBlowoff, cmdBlanketBlowoff, cmdMandrelBlowoff})
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("Blanket Blow-off")) + 30);
    qc->addWidget(cmdSingleBlowoff, 0, 0);
    qc->addWidget(buildSpindleNumber(fraQCBlowoff), 0, 1, 3, 1);
    qc->addWidget(cmdBlanketBlowoff, 1, 0);
    qc->addWidget(cmdMandrelBlowoff, 2, 0);
    return fraQCBlowoff;
}

QGroupBox* frmMain::buildSpindleNumber(QWidget* parent)
{
    fraSpindleNumber = new QGroupBox(QStringLiteral("Spindle Number"), parent);
    auto* spindle = new QHBoxLayout(fraSpindleNumber);

    kolven::views::EntryFieldRules rules;
    rules.title = "Q.C. Blow-off";
    // Only the maximum is put in; the 1 in the text matches the lower end of the range set below.
    rules.message = [](std::int32_t, std::int32_t max) {
        return "Only a Number Between 1 and " + std::to_string(max) + " can be Entered";
    };
    rules.checkAfterFocusLost = false;
    rules.snapshot16 = true;
    spindleNumber = new EntryField(rules, fraSpindleNumber);
    spindleNumber->textField()->setObjectName(QStringLiteral("txtSpindleBlowoff"));
    spindleNumber->upDown()->setObjectName(QStringLiteral("updSpindleNumber"));
    spindleNumber->setCaption(QStringLiteral("Spindle Number"));
    // The range for the largest machine, in force until beginCycle sets the maximum for the actual
    // spindle count.
    spindleNumber->setRange(1, 36);
    spindleNumber->setText(QStringLiteral("1"));
    spindleNumber->textField()->setFixedWidth(spindleNumber->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                                              14);
    spindleNumber->setFocusSink(cmdDefault());
    // Only a step with the arrows is written to the controller at once, and only when on line.
    spindleNumber->setCommitHandler([](std::int32_t value, EntryField::Commit how) {
        // Leaving the field stores nothing; the number is used by the next Single Blow-off.
        if (how == EntryField::Commit::Arrows)
            kolven::views::writeIfOnline("B2088", std::to_string(value));
    });
    spindle->addWidget(spindleNumber, 0, Qt::AlignCenter);
    return fraSpindleNumber;
}

QGroupBox* frmMain::buildBadCanBlowoff()
{
    fraBadCanBlowoff = new QGroupBox(QStringLiteral("Bad Can Blow-off"), this);
    auto* badCan = new QVBoxLayout(fraBadCanBlowoff);
    cmdBadCanBlowoff = new QPushButton(QStringLiteral("&Test Trip/Blow-off"), fraBadCanBlowoff);
    // Reads a button made by buildQCBlowoff, so this must run after it.
    cmdBadCanBlowoff->setMinimumWidth(cmdSingleBlowoff->minimumWidth());
    badCan->addWidget(cmdBadCanBlowoff);
    badCan->addStretch();
    return fraBadCanBlowoff;
}

// Takes the number from the field's text at the moment of the click, so a typed number counts even
// though it was never written to the controller on its own.
void frmMain::cmdSingleBlowoff_Click()
{
    SendQCBlowoff(valueOf16(spindleNumber->text()));
}

void frmMain::cmdBlanketBlowoff_Click()
{
    // Numbers just above the spindle count stand for the whole-machine commands: with 24 spindles,
    // the blanket blow-off sends 25 and the mandrel blow-off 26. The spindle count must therefore
    // be right before these are used.
    SendQCBlowoff(static_cast<std::int16_t>(gNumSpindles + 1));
}

void frmMain::cmdMandrelBlowoff_Click()
{
    SendQCBlowoff(static_cast<std::int16_t>(gNumSpindles + 2));
}

void frmMain::cmdBadCanBlowoff_Click()
{
    // A single write on the click, with no question asked first; the write is subject to the
    // link's fault check.
    kolven::views::writeUnlessFaulted("F830", "1");
}

void frmMain::beginCycle()
{
    const QString message = messageText(gSystemMessage);
    // The text is replaced only when it differs, because setting it again would throw away the
    // reader's scroll position on every cycle.
    if (txtMessageDisplay->toPlainText() != message)
        txtMessageDisplay->setPlainText(message);
    // The Max is known before the on-line presentation fills the field from "B2088".
    spindleNumber->setMaximum(spindleMax());
}

// Switches the commands and the values together. The message box is left out on purpose of neither
// state: it stays readable on line and off.
void frmMain::setControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{fraQCBlowoff, fraSpindleNumber, spindleNumber->textField(),
                                                      spindleNumber->upDown(), cmdSingleBlowoff, cmdBlanketBlowoff,
                                                      cmdMandrelBlowoff, fraBadCanBlowoff, cmdBadCanBlowoff})
        w->setEnabled(enabled);
    for (int i = 0; i < 6; ++i) {
        lblDisplay[i]->setEnabled(enabled);
        fraDisplay[i]->setEnabled(enabled);
    }
}

// Enables the controls, then fills the spindle number from the controller, or with 1 when there is
// no working link. The field keeps its previous text until the read has finished.
void frmMain::applyOnlinePresentation()
{
    setControlsEnabled(true);
    if (!gRSComm || gRSComm->CommError) {
        spindleNumber->setText(QStringLiteral("1"));
    } else {
        // The job and its follow-up run after this method has returned, so the text they pass
        // between them must be shared and not a local variable.
        auto read = std::make_shared<std::string>();
        // The view can be closed while the read is still waiting; the guarded pointer is then null
        // and the follow-up does nothing.
        QPointer<kolven::views::EntryField> field(spindleNumber);
        kolven::postLinkJob(
            *gRSComm, [read](RSComm& link) { *read = link.RSRead("B2088"); },
            [read, field] {
                if (!field)
                    return;
                // The value read is fitted to the field. With a maximum of 24, "30" becomes 24,
                // "0" becomes 1 and "12" is shown as it was read.
                const double value = kolven::numericValue(*read);
                if (value > field->maximum())
                    field->setText(QString::number(field->maximum()));
                else if (value == 0)
                    field->setText(QStringLiteral("1"));
                else
                    field->setText(QString::fromStdString(*read));
            });
    }
    // Does not wait for the read above; the first command has the focus as soon as the view is on
    // line.
    cmdSingleBlowoff->setFocus(Qt::OtherFocusReason);
}

void frmMain::applyOfflinePresentation()
{
    setControlsEnabled(false);
    // The dash replaces the number while the field is disabled; applyOnlinePresentation puts a
    // number back.
    spindleNumber->setText(QStringLiteral("-"));
    for (QLabel* label : lblDisplay)
        label->setText(QStringLiteral("-"));
}

std::vector<ViewRead> frmMain::onlinePass()
{
    std::vector<ViewRead> reads;
    for (int i = 0; i < 6; ++i) {
        QLabel* label = lblDisplay[i];
        // The split at 3 separates the speeds, which are only trimmed, from the counts, which get
        // digit grouping.
        if (i < 3)
            reads.push_back(
                {m_addresses[i], [label](const std::string& v) { label->setText(kolven::views::trimmedValue(v)); }});
        else
            reads.push_back({m_addresses[i],
                             [label](const std::string& v) { label->setText(kolven::views::groupedWholeNumber(v)); }});
    }
    // The trend takes each value as its label does.
    for (int i = 0; i < 6; ++i)
        reads[i].show = [show = reads[i].show, chart = trendChart, i](const std::string& v) {
            // The captured function is a copy taken before the assignment, so this runs the
            // label's step and not itself. The label is updated first, then the trend under the
            // same number i.
            show(v);
            if (chart)
                chart->valueRead(i, v);
        };
    return reads;
}

// Fills only the three counts; the speeds have no data set element here and keep the dash from
// applyOfflinePresentation.
void frmMain::offlinePass()
{
    for (int k = 0; k < 3; ++k) {
        const int element = kOfflineElements[k];
        // A data set too short to hold the element gives 0 instead of an access past its end.
        const double value = element < static_cast<int>(gDataSet.Values.size()) ? gDataSet.Values[element] : 0;
        const QString text = kolven::views::groupedWholeNumber(value);
        // An unchanged text is left alone, so repeated off-line cycles do not set the same label
        // again.
        if (lblDisplay[3 + k]->text() != text)
            lblDisplay[3 + k]->setText(text);
    }
}

// The parent given owns the view, as usual in Qt; without a parent the caller has to delete it.
QWidget* createMainDisplayView(QWidget* parent)
{
    return new frmMain(parent);
}
