/*
 * Shows local HTML help pages in a QTextBrowser with Contents, Back and Forward buttons. Pages are
 * reached through showPage() or through a clicked link, which followLink() resolves; both end in
 * the browser's setSource(). The browser's signals then drive the rest: its history enables Back
 * and Forward, and a changed source renews the window title. The browser holds the current page,
 * and the window keeps no copy of it.
 */
#include "HelpWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kolven {

namespace {

const char* const kContentsPage = "index.html";

QToolButton* makeButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The folder is made absolute once, so that a later change of the current directory does not move
// the help pages.
HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(QDir(folder).absolutePath())
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("KOLVEN Help"));

    m_contents = makeButton(this, "cmdContents", QStringLiteral("&Contents"), QStyle::SP_DirHomeIcon);
    m_back = makeButton(this, "cmdBack", QStringLiteral("&Back"), QStyle::SP_ArrowBack);
    m_forward = makeButton(this, "cmdForward", QStringLiteral("&Forward"), QStyle::SP_ArrowForward);
    // These must follow makeButton(): setText() there sets a button's shortcut from the ampersand
    // in its text, and would overwrite a key set earlier.
    m_back->setShortcut(QKeySequence(QKeySequence::Back));
    m_forward->setShortcut(QKeySequence(QKeySequence::Forward));
    // There is no history yet; the browser's signals connected below enable the buttons when there
    // is.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    m_browser->setSearchPaths({m_folder});
    // Pages of the folder open here; anything else goes to the desktop.
    m_browser->setOpenLinks(false);
    // With setOpenLinks(false) the browser only reports a click, so without this connection links
    // would do nothing.
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
    connect(m_contents, &QToolButton::clicked, this, &HelpWindow::showContents);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 0);
    bar->addWidget(m_contents);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    // As other help viewers: Escape or Ctrl+W closes the window.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, this);
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }

    resize(780, 620);
}

void HelpWindow::showPage(const QString& page)
{
    // The anchor is split off first, because fromLocalFile() would take "#" as part of the file
    // name. "status-bar.html#alarms" gives the file status-bar.html and the fragment "alarms".
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(page.section(QLatin1Char('#'), 0, 0)));
    const QString anchor = page.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing places the window; shown again, it stays where the user has moved it.
    if (m_placed)
        return;
    m_placed = true;
    // At the right of the screen, where it leaves the middle, and the dialogs there, free.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen smaller than the window the size is limited for this sum, so that the top
        // left corner stays within the area.
        const QSize size = frameGeometry().size().boundedTo(area.size());
        // QRect::right() is left + width - 1, hence the + 1. On an area of 1920 x 1040 at 0,0, a
        // 780 x 620 window goes to x = 1919 - 780 + 1 = 1140 and y = (1040 - 620) / 2 = 210.
        move(area.right() - size.width() + 1, area.top() + (area.height() - size.height()) / 2);
    }
}

void HelpWindow::showContents()
{
    showPage(QString::fromLatin1(kContentsPage));
}

QString HelpWindow::currentPage() const
{
    const QUrl source = m_browser->source();
    // The reverse of showPage(): the path is made relative to the folder again, and the anchor is
    // put back behind "#".
    QString page = QDir(m_folder).relativeFilePath(source.toLocalFile());
    if (source.hasFragment())
        page += QLatin1Char('#') + source.fragment();
    return page;
}

void HelpWindow::followLink(const QUrl& url)
{
    // A link such as "#speed" or "status-bar.html" is relative to the page shown, so it is
    // resolved against that page before its scheme is tested.
    const QUrl target = m_browser->source().resolved(url);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        m_browser->setSource(target);
        return;
    }
    QDesktopServices::openUrl(target);
}

void HelpWindow::updateTitle()
{
    const QString title = m_browser->documentTitle();
    const QString help = QStringLiteral("KOLVEN Help");
    // A page without a title, or titled like the window, gives the bare name, not "KOLVEN Help -
    // KOLVEN Help". A page titled "Alarms" gives "KOLVEN Help - Alarms".
    setWindowTitle(title.isEmpty() || title == help ? help : help + QStringLiteral(" - ") + title);
}

} // namespace kolven
