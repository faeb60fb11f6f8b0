/*
 * Shows a read-only block of system facts and fills in the board's ident a little at a time, so
 * the window stays usable during the read. The constructor gathers the facts, creates a reader
 * only when the link is on line, and then starts a timer whose ticks each run one step of that
 * reader. When the reader has finished, its text goes into the stored facts and the block is
 * written again. Whether the reader exists is the state that the timer start, the step and the
 * placeholder text all depend on.
 */
#include "frmSystemInfo.h"

#include "modUtility.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kReadInterval = 20;
} // namespace

frmSystemInfo::frmSystemInfo(RSComm* link, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSystemInfo"));
    // The dialog deletes itself when it closes, so it must be created with new, and a pointer to
    // it is no longer valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("KOLVEN System Info"));

    txtSystemInfo = new QPlainTextEdit(this);
    txtSystemInfo->setObjectName(QStringLiteral("txtSystemInfo"));
    txtSystemInfo->setAccessibleName(QStringLiteral("System Info"));
    txtSystemInfo->setReadOnly(true);
    txtSystemInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtSystemInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSystemInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    cmdCopy = new QPushButton(QStringLiteral("&Copy"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    // Without this a focused Copy button would take the Enter key; now Enter stays with OK.
    cmdCopy->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdCopy, &QPushButton::clicked, this, &frmSystemInfo::cmdCopy_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtSystemInfo, 1);
    layout->addLayout(buttons);

    m_facts = kolven::gatherSystemFacts(std::string(qVersion()), link);
    // The reader has to exist before showFacts runs, because its presence selects the placeholder.
    if (m_facts.online && link)
        m_reader = std::make_unique<kolven::BoardIdentReader>(*link);
    showFacts();

    // Wide enough for every line, the board's ident line once it is in among them.
    const QFontMetrics metrics(txtSystemInfo->font());
    int widest = metrics.horizontalAdvance(QStringLiteral("Board: BLOWOFF, revision 255, checksum 255, firmware 255"));
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // A widest line of 600 pixels gives 624; one of 890 would give 914 and is held at 900, and the
    // rest is reached by scrolling since lines don't wrap.
    txtSystemInfo->setMinimumSize(std::min(widest + 24, 900), metrics.lineSpacing() * 9 + 16);

    m_timer = new QTimer(this);
    m_timer->setInterval(kReadInterval);
    connect(m_timer, &QTimer::timeout, this, &frmSystemInfo::readStep);
    if (m_reader)
        m_timer->start();
    CenterForm(this);
}

frmSystemInfo::~frmSystemInfo() = default;

QString frmSystemInfo::text() const
{
    return txtSystemInfo->toPlainText();
}

void frmSystemInfo::readStep()
{
    if (!m_reader)
        return;
    // A true result means there is more to read, so the timer keeps running.
    if (m_reader->step())
        return;
    m_timer->stop();
    m_facts.boardIdent = m_reader->text();
    if (m_facts.boardIdent.empty())
        m_facts.boardIdent = "could not be read";
    // Released only after its text was taken, and before showFacts, which would otherwise show the
    // placeholder again.
    m_reader.reset();
    showFacts();
}

void frmSystemInfo::showFacts()
{
    // The placeholder goes into a copy, so it never ends up in m_facts.
    kolven::SystemFacts shown = m_facts;
    if (m_reader)
        shown.boardIdent = "reading ...";
    txtSystemInfo->setPlainText(QString::fromStdString(kolven::systemInfoText(shown)).trimmed());
}

void frmSystemInfo::cmdCopy_Click()
{
    // Puts back one line end, since showFacts trimmed the text.
    QApplication::clipboard()->setText(text() + QLatin1Char('\n'));
}
