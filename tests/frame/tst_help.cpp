/*
 * Checks the shipped help pages and the window that shows them. One test loads the pages into a
 * plain QTextBrowser and follows their links without a frame. The other tests build a FrameHarness
 * and open the window through the Help Topics action or F1, and those that expect a window first
 * copy the shipped pages into the harness's folder. That copy has to come before the trigger: with
 * no Help folder the frame raises a prompt and makes no window, which the last test relies on.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "shell/frame/HelpWindow.h"
#include "shell/frame/frmSetupComm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

using namespace kolven::test;

namespace {

// The help as the build ships it, beside the test executable.
QString shippedHelp()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Help"));
}

// The anchors a page has and the links it holds, as a QTextBrowser sees them
// once it has loaded the page (an anchor is a name it can scroll to).
struct PageLinks {
    QSet<QString> anchors;
    QStringList hrefs;
};

// Reads the document now in the browser, so the caller must have set the source first. Names go
// into a set for lookup by fragment; hrefs stay in page order without repeats, so a link used
// twice on a page is reported once.
PageLinks linksOf(QTextBrowser& browser)
{
    PageLinks links;
    // A format may carry names, an href or both, so the two are taken independently.
    const auto take = [&](const QTextCharFormat& format) {
        if (!format.isAnchor())
            return;
        for (const QString& name : format.anchorNames())
            links.anchors.insert(name);
        if (!format.anchorHref().isEmpty() && !links.hrefs.contains(format.anchorHref()))
            links.hrefs << format.anchorHref();
    };
    // A block without text has no fragments, so a name held by the block's own format would be
    // missed if the inner loop were the sole source.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        take(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            take(it.fragment().charFormat());
    }
    return links;
}

// Copies the shipped help into `folder`/Help.
void copyShippedHelp(const std::string& folder)
{
    // This overload throws when the copy fails, for instance when there is no Help beside the
    // executable. Overwriting lets it succeed where files of the same name already exist.
    std::filesystem::copy(shippedHelp().toStdString(), folder + "/Help",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

} // namespace

// The help pages, the help window and F1.
class HelpTest : public QObject {
    Q_OBJECT
private slots:
    // Every link of every page leads to a page of the folder and, when it names
    // one, to an anchor that page has; every page is reached from the contents.
    void everyLinkResolves()
    {
        const QDir folder(shippedHelp());
        // Subfolders are not listed, so a link to a page in one counts as broken: its relative
        // path is no key of the map below.
        const QStringList files = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(files.contains(QStringLiteral("index.html")));

        QTextBrowser browser;
        QMap<QString, PageLinks> pages;
        // The pages are all read before a link is judged, since a link may name an anchor on a
        // page that comes later in the list.
        for (const QString& file : files) {
            browser.setSource(QUrl::fromLocalFile(folder.filePath(file)));
            pages.insert(file, linksOf(browser));
        }

        QStringList broken;
        for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
            // Resolving against the page's own address also handles a bare fragment: #permission
            // on comm-port.html becomes comm-port.html#permission and is looked up among that
            // page's own anchors.
            const QUrl base = QUrl::fromLocalFile(folder.filePath(page.key()));
            for (const QString& href : page->hrefs) {
                const QUrl target = base.resolved(QUrl(href));
                const QString where = page.key() + QStringLiteral(": ") + href;
                if (!target.isLocalFile()) {
                    broken << where + QStringLiteral(" (leaves the help)");
                    continue;
                }
                // The local file path leaves the fragment out, so comm-port.html#permission gives
                // the key comm-port.html, and permission is then looked up in that page's anchors.
                const QString targetFile = folder.relativeFilePath(target.toLocalFile());
                if (!pages.contains(targetFile))
                    broken << where + QStringLiteral(" (no such page)");
                else if (target.hasFragment() && !pages[targetFile].anchors.contains(target.fragment()))
                    broken << where + QStringLiteral(" (no such anchor)");
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));

        // Walks the links breadth first from the contents. A page is marked when it is queued, so
        // pages that link to each other do not keep the loop going.
        QSet<QString> reached{QStringLiteral("index.html")};
        QStringList queue{QStringLiteral("index.html")};
        while (!queue.isEmpty()) {
            const QString page = queue.takeFirst();
            for (const QString& href : pages[page].hrefs) {
                // The path is compared as written, not resolved, so links have to name a page just
                // as the folder listing does. A link within the page has an empty path and is
                // passed over.
                const QString target = QUrl(href).path();
                if (!target.isEmpty() && !reached.contains(target)) {
                    reached.insert(target);
                    queue << target;
                }
            }
        }
        QStringList orphans;
        // KOLVEN.html may stand without a link to it; its own links were still checked above.
        for (const QString& file : files)
            if (!reached.contains(file) && file != QStringLiteral("KOLVEN.html"))
                orphans << file;
        QVERIFY2(orphans.isEmpty(), qPrintable(orphans.join(QLatin1Char(' '))));
    }

    // Escape and Ctrl+W close the help window, as in other help viewers.
    void escapeAndCtrlWCloseTheHelpWindow_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void escapeAndCtrlWCloseTheHelpWindow()
    {
        QFETCH(QKeySequence, keys);
        FrameHarness h;
        copyShippedHelp(h.folder.path());
        h.action("mnuHelpHelpTopics")->trigger();
        kolven::HelpWindow* help = h.frame->helpWindow();
        QVERIFY(help && help->isVisible());
        // Qt matches window shortcuts in the active window, so activation is awaited before the
        // keys are sent.
        help->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(help));
        // The keys go to the browser, the child that shows the text, so it must not swallow them.
        QTest::keySequence(help->browser(), keys);
        QVERIFY(!help->isVisible());
    }

    void helpTopicsOpensTheContents()
    {
        FrameHarness h;
        copyShippedHelp(h.folder.path());
        h.action("mnuHelpHelpTopics")->trigger();
        kolven::HelpWindow* help = h.frame->helpWindow();
        QVERIFY(help && help->isVisible());
        QVERIFY(!help->isModal());
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        QCOMPARE(help->windowTitle(), QStringLiteral("KOLVEN Help"));
        QVERIFY(h.openedUrls.empty());
        QVERIFY(h.prompter.prompts.empty());

        // Links, back, forward and the contents button.
        auto* back = help->findChild<QToolButton*>(QStringLiteral("cmdBack"));
        auto* forward = help->findChild<QToolButton*>(QStringLiteral("cmdForward"));
        QVERIFY(!back->isEnabled());
        // Emitting the signal stands in for a click on a link in the text, so no link has to be
        // found on screen. The fragment is part of the current page, and back and forward must
        // restore it too.
        emit help->browser()->anchorClicked(QUrl(QStringLiteral("comm-port.html#permission")));
        QCOMPARE(help->currentPage(), QStringLiteral("comm-port.html#permission"));
        QCOMPARE(help->windowTitle(), QStringLiteral("KOLVEN Help - Comm Port Settings"));
        back->click();
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        QVERIFY(forward->isEnabled());
        forward->click();
        QCOMPARE(help->currentPage(), QStringLiteral("comm-port.html#permission"));
        help->findChild<QToolButton*>(QStringLiteral("cmdContents"))->click();
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));

        // The same window comes back.
        help->close();
        h.action("mnuHelpHelpTopics")->trigger();
        // Comparing the pointers requires that closing hides the window and keeps the object.
        QCOMPARE(h.frame->helpWindow(), help);
        QVERIFY(help->isVisible());
    }

    void f1InEachViewOpensItsPage()
    {
        FrameHarness h;
        copyShippedHelp(h.folder.path());
        const char* pages[] = {"main-display.html", "setup-parameters.html", "shift-data.html", "io-states.html"};
        // The view number is the index into the pages. Counting down ends at view 0, which is why
        // the frame's own F1 below is expected to give pages[0].
        for (int view = 3; view >= 0; --view) {
            h.frame->ShowView(view);
            QWidget* widget = h.frame->currentViewWidget();
            QVERIFY(widget);
            QTest::keyClick(widget, Qt::Key_F1);
            QVERIFY(h.frame->helpWindow());
            QCOMPARE(h.frame->helpWindow()->currentPage(), QString::fromLatin1(pages[view]));
        }
        // The frame's own keys go to the view shown too.
        QTest::keyClick(h.frame.get(), Qt::Key_F1);
        QCOMPARE(h.frame->helpWindow()->currentPage(), QString::fromLatin1(pages[0]));
        QVERIFY(h.prompter.prompts.empty());
    }

    // F1 in a modal dialog: its page, in a help window that takes input while the
    // dialog is open and stays when the dialog closes.
    void f1InADialogOpensItsPage()
    {
        FrameHarness h;
        copyShippedHelp(h.folder.path());
        QString page;
        bool usable = false;
        // Opening the dialog blocks until it closes, so the checks are queued first and run inside
        // its event loop. They store results in locals because a failed QVERIFY here would leave
        // just the lambda, with the dialog still open.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmSetupComm*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("txtCommPort")), Qt::Key_F1);
            if (auto* help = h.frame->helpWindow()) {
                page = help->currentPage();
                // A modal dialog blocks other windows but not its own children, so being its child
                // is what lets the help take input.
                usable = help->isVisible() && help->parentWidget() == dialog;
            }
            // Ends the dialog, so that the trigger below returns.
            dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        h.action("mnuEditCommPort")->trigger();
        QCOMPARE(page, QStringLiteral("comm-port.html"));
        QVERIFY(usable);
        QVERIFY(h.frame->helpWindow());
        // The window must have been handed back to the frame, or it would be destroyed along with
        // the dialog that was its parent.
        QCOMPARE(h.frame->helpWindow()->parentWidget(), h.frame.get());
        QVERIFY(h.frame->helpWindow()->isVisible());
    }

    void missingHelpIsReported()
    {
        FrameHarness h;
        h.action("mnuHelpHelpTopics")->trigger();
        QVERIFY(!h.frame->helpWindow());
        QCOMPARE(h.prompter.prompts.size(), std::size_t(1));
        QVERIFY(h.prompter.prompts[0].text.find("index.html") != std::string::npos);
    }
};

KOLVEN_QTEST_MAIN(HelpTest)
#include "tst_help.moc"
