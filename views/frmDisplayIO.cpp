/*
 * Shows the controller's input and output points as one board frame and four frames of sixteen
 * bits, all inside a scroll area. The constructor creates the labels from the tables and flows the
 * frames into as many columns as the width holds, and each resize repeats that flow. On line, a
 * pass reads the addresses in table order and hands each value to showReading with its position,
 * which alone decides whether it fills one board row or sixteen bit labels. Each change of
 * presentation resets the states to a placeholder, so earlier readings do not linger.
 */
#include "frmDisplayIO.h"

#include "IOStatusPalette.h"
#include "ViewFactories.h"

#include "shell/frame/ViewTable.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kolven::views {

namespace {

// Plain text format keeps Qt from interpreting table texts or controller values as rich text.
QLabel* makeLabel(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    if (!tip.isEmpty())
        label->setToolTip(tip);
    return label;
}

QLabel* makeStateLabel(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* label = makeLabel(text, name, tip, parent);
    // Room for five digits, so the column keeps its width when the text changes between a
    // placeholder, ON or OFF and a number.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    setIOStateColour(label, kIOStateOnColour);
    return label;
}

// The signal's name beside its point: plain, in the window text's colour, so that
// the state beside it stays what the eye goes to.
QLabel* makeNameLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = makeLabel(text, name, QString(), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Unused points are dimmed through a palette role instead of a fixed colour, so they follow
    // the palette in use.
    if (text == QLatin1String("spare"))
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

// The address table, the scroll area and all frames are set up here in that order. The frames must
// all exist before flowFrames runs, because it asks every one of them for its size.
frmDisplayIO::frmDisplayIO(QWidget* parent) : ChildView(QStringLiteral("I/O Status"), parent)
{
    for (int i = 0; i < kIOStatusReads; ++i)
        m_addresses[static_cast<std::size_t>(i)] = ioStatusAddress(i);

    // The view fills the frame; the frames flow into as many columns as fit and
    // the rest scrolls.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrIOStatus"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(m_scroll);
    m_frames = new QGridLayout(content);
    m_frames->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // Frame 0 is the board and bit frame f is stored at f + 1; the object names follow the same
    // numbering.
    fraBMIO[0] = buildBoardFrame();
    for (int f = 0; f < static_cast<int>(kIOBitFrames.size()); ++f)
        fraBMIO[static_cast<std::size_t>(f + 1)] = buildBitFrame(f);
    // The frames are created as children of the view and moved here to the scrolled content, whose
    // grid lays them out.
    for (QGroupBox* frame : fraBMIO)
        frame->setParent(content);
    flowFrames();
}

void frmDisplayIO::resizeEvent(QResizeEvent* event)
{
    ChildView::resizeEvent(event);
    flowFrames();
}

// Finds the column count from the widest frame, then places the frames row by row. With two
// columns, frame 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1.
void frmDisplayIO::flowFrames()
{
    const QMargins margins = m_frames->contentsMargins();
    // The spacing can be reported as negative when the style gives no single value, so it is
    // raised to 0 before it enters the division.
    const int spacing = std::max(m_frames->horizontalSpacing(), 0);
    const int room = std::max(width() - margins.left() - margins.right() - 24, 1);
    int widest = 0;
    for (QGroupBox* frame : fraBMIO)
        widest = std::max(widest, frame->sizeHint().width());
    // n columns need n widths and n - 1 gaps, so adding one gap to both sides gives the count by
    // division. With 1000 pixels of room, frames 300 wide and a gap of 6, 1006 / 306 gives 3. The
    // clamp keeps one column in a narrow view and no more columns than frames.
    const int columns = std::clamp((room + spacing) / (widest + spacing), 1, static_cast<int>(fraBMIO.size()));
    // Most resize steps do not change the count and end here without touching the grid. m_columns
    // starts at 0, which the clamp never yields, so the first call always places the frames.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // All frames leave the grid before the first is put back, so no new cell is still taken by a
    // frame from the old arrangement.
    for (QGroupBox* frame : fraBMIO)
        m_frames->removeWidget(frame);
    for (int i = 0; i < static_cast<int>(fraBMIO.size()); ++i)
        m_frames->addWidget(fraBMIO[static_cast<std::size_t>(i)], i / columns, i % columns, Qt::AlignTop);
    // Columns no longer in use must get their stretch reset to 0; otherwise, after narrowing, an
    // empty column would still claim a share of the width.
    for (int c = 0; c < static_cast<int>(fraBMIO.size()); ++c)
        m_frames->setColumnStretch(c, c < columns ? 1 : 0);
}

QGroupBox* frmDisplayIO::buildBoardFrame()
{
    auto* frame = new QGroupBox(QString::fromLatin1(kIOBoardFrameCaption), this);
    frame->setObjectName(QStringLiteral("fraBMIO(0)"));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(12);
    // Counted separately from the table row r, because a separator takes a grid line of its own
    // and the two drift apart from there on.
    int line = 0;
    for (std::size_t r = 0; r < kIOBoardRows.size(); ++r) {
        const auto& row = kIOBoardRows[r];
        if (row.separatorAbove) {
            auto* rule = new QFrame(frame);
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Sunken);
            grid->addWidget(rule, line++, 0, 1, 3);
        }
        lblk6296[r] = makeLabel(QString::fromLatin1(row.caption), indexed("lblk6296", static_cast<int>(r)),
                                QString::fromLatin1(row.captionTip), frame);
        // The table's text stands only until the first presentation is applied, which replaces it
        // with the placeholder.
        lblk6296State[r] =
            makeStateLabel(QString::fromLatin1(row.designState), indexed("lblk6296State", static_cast<int>(r)),
                           QString::fromLatin1(row.stateTip), frame);
        // Ties the caption to its state for assistive technology, as the caption alone says which
        // point the state belongs to.
        lblk6296[r]->setBuddy(lblk6296State[r]);
        lblk6296Name[r] =
            makeNameLabel(QString::fromLatin1(row.captionTip), indexed("lblk6296Name", static_cast<int>(r)), frame);
        grid->addWidget(lblk6296[r], line, 0);
        grid->addWidget(lblk6296State[r], line, 1);
        grid->addWidget(lblk6296Name[r], line, 2);
        ++line;
    }
    grid->setColumnStretch(2, 1);
    // The line after the last row absorbs spare height, so the rows keep together when a taller
    // frame shares the grid row.
    grid->setRowStretch(line, 1);
    return frame;
}

// Builds the frame for entry f of the bit table, with one row for each bit from 0 to 15.
QGroupBox* frmDisplayIO::buildBitFrame(int f)
{
    const auto& bits = kIOBitFrames[static_cast<std::size_t>(f)];
    auto* frame = new QGroupBox(QString::fromLatin1(bits.caption), this);
    frame->setObjectName(indexed("fraBMIO", f + 1));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(12);
    // The slot captions line their bit numbers up with blanks, which needs even character widths.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // These must stay references: the labels are stored through them into the member arrays that
    // showReading and presentAll use later.
    auto& captions = captionsOf(f);
    auto& states = statesOf(f);
    for (int r = 0; r < 16; ++r) {
        const auto i = static_cast<std::size_t>(r);
        captions[i] = makeLabel(QString::fromStdString(ioBitCaption(bits, r)), indexed(bits.captionLabels, r),
                                QString::fromLatin1(bits.signalNames[i]), frame);
        captions[i]->setFont(fixed);
        states[i] = makeStateLabel(QStringLiteral("OFF"), indexed(bits.stateLabels, r),
                                   QString::fromStdString(ioBitStateTip(bits, r)), frame);
        captions[i]->setBuddy(states[i]);
        auto& names = lblBitName[static_cast<std::size_t>(f)];
        names[i] = makeNameLabel(QString::fromLatin1(bits.signalNames[i]),
                                 QStringLiteral("%1Name(%2)").arg(QLatin1String(bits.captionLabels)).arg(r), frame);
        grid->addWidget(captions[i], r, 0);
        grid->addWidget(states[i], r, 1);
        grid->addWidget(names[i], r, 2);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(16, 1);
    return frame;
}

// Maps a bit frame to its label array. The case order has to follow the order of the bit table,
// and any number above 2 falls to the last slot. statesOf must keep the same order, or captions
// and states would come from different frames.
std::array<QLabel*, 16>& frmDisplayIO::captionsOf(int frame)
{
    switch (frame) {
    case 0:
        return lblTmgChannel;
    case 1:
        return lblSlot00;
    case 2:
        return lblSlot01;
    default:
        return lblSlot02;
    }
}

std::array<QLabel*, 16>& frmDisplayIO::statesOf(int frame)
{
    switch (frame) {
    case 0:
        return lblTmgChannelState;
    case 1:
        return lblSlot00State;
    case 2:
        return lblSlot01State;
    default:
        return lblSlot02State;
    }
}

void frmDisplayIO::showReading(int i, const std::string& value)
{
    const int boardRows = static_cast<int>(kIOBoardRows.size());
    // A position outside the pass is ignored, before it can index the arrays below.
    if (i < 0 || i >= kIOStatusReads)
        return;
    if (i < boardRows) {
        QLabel* state = lblk6296State[static_cast<std::size_t>(i)];
        // Board rows are of two sorts: on/off inputs, shown as a state, and values, shown as the
        // text that was read.
        if (kIOBoardRows[static_cast<std::size_t>(i)].show == IOStateShow::OnOff)
            showIOState(state, ioInputOn(value));
        else
            state->setText(QString::fromStdString(value));
        return;
    }
    // Positions after the board rows are whole words, one per bit frame. With 11 board rows,
    // position 12 becomes frame 1, and each bit b of its word sets state label b.
    auto& states = statesOf(i - boardRows);
    for (int b = 0; b < 16; ++b)
        showIOState(states[static_cast<std::size_t>(b)], ioWordBitOn(value, b));
}

// Clears the states in both directions: going on line, nothing from before is shown as current,
// and going off line, no last reading stays behind.
void frmDisplayIO::presentAll(bool enabled)
{
    for (auto* frame : fraBMIO)
        frame->setEnabled(enabled);
    for (std::size_t r = 0; r < lblk6296.size(); ++r) {
        // Each label is switched itself as well as its frame, because a widget disabled on its own
        // stays disabled when its parent is enabled again.
        lblk6296[r]->setEnabled(enabled);
        lblk6296State[r]->setEnabled(enabled);
        lblk6296Name[r]->setEnabled(enabled);
        showIOPlaceholder(lblk6296State[r]);
    }
    for (int f = 0; f < static_cast<int>(kIOBitFrames.size()); ++f) {
        for (int b = 0; b < 16; ++b) {
            captionsOf(f)[static_cast<std::size_t>(b)]->setEnabled(enabled);
            lblBitName[static_cast<std::size_t>(f)][static_cast<std::size_t>(b)]->setEnabled(enabled);
            QLabel* state = statesOf(f)[static_cast<std::size_t>(b)];
            state->setEnabled(enabled);
            showIOPlaceholder(state);
        }
    }
}

void frmDisplayIO::applyOnlinePresentation()
{
    presentAll(true);
}

void frmDisplayIO::applyOfflinePresentation()
{
    presentAll(false);
}

// The position in the list is also the number given to showReading, so the reads must stay in
// address table order. The functions use the view itself and are valid only while it exists.
std::vector<ViewRead> frmDisplayIO::onlinePass()
{
    std::vector<ViewRead> reads;
    reads.reserve(m_addresses.size());
    for (int i = 0; i < kIOStatusReads; ++i)
        reads.push_back(
            {m_addresses[static_cast<std::size_t>(i)], [this, i](const std::string& v) { showReading(i, v); }});
    return reads;
}

} // namespace kolven::views

QWidget* createIOStatusView(QWidget* parent)
{
    return new kolven::views::frmDisplayIO(parent);
}
