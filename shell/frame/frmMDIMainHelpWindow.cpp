#include "frmMDIMain.h"

#include "HelpWindow.h"

#include "base/ProgramFolder.h"
#include "link/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

// The help page of each child view, by view index.
const char* const kViewHelpPages[] = {"main-display.html", "setup-parameters.html", "shift-data.html",
                                      "io-states.html"};
// A view added to ViewTable without a page here stops the build, which keeps the lookup by
// CurrentView inside the array.
static_assert(std::size(kViewHelpPages) == std::tuple_size_v<kolven::ViewTable>);

// The help page of the dialogs that do not name one themselves, by object name.
struct DialogHelp {
    const char* objectName;
    const char* page;
};
constexpr DialogHelp kDialogHelpPages[] = {
    {"frmSetupComm", "comm-port.html"},
    {"frmTargetBoard", "target-board.html"},
    {"frmDownloadProg", "program-download.html"},
    {"frmProcessing", "transfer.html"},
    {"frmReportSetup", "report.html"},
    {"frmAbout", "index.html"},
    {"HelpWindow", "index.html"},
};

// F1 opens the help page of the window that has the keyboard.
class HelpKeyFilter : public QObject {
public:
    explicit HelpKeyFilter(frmMDIMain& frame) : QObject(nullptr), m_frame(frame) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the events of the whole application, including those of objects that are
        // not widgets, so the type is tested before the cast below.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored, but Shift+F1 or Ctrl+F1 passes through to the widget.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QString page = m_frame.helpPageFor(static_cast<QWidget*>(watched));
        // Without a page the key is left to the widget; returning true further down consumes it.
        if (page.isEmpty())
            return false;
        m_frame.showHelpPage(page);
        return true;
    }

private:
    frmMDIMain& m_frame;
};

} // namespace

void frmMDIMain::installHelpKeys()
{
    // The filter has no QObject parent because the unique_ptr owns it; Qt drops a filter from the
    // application when the filter is destroyed.
    m_helpKeys = std::make_unique<HelpKeyFilter>(*this);
    qApp->installEventFilter(m_helpKeys.get());
}

QString frmMDIMain::helpFolder() const
{
    return QDir(QString::fromStdString(kolven::programFolder())).filePath(QStringLiteral("Help"));
}

kolven::HelpWindow* frmMDIMain::helpWindow() const
{
    return m_helpWindow;
}

// Walks from the widget up through its parents, and the nearest match wins. At each level a
// "helpPage" property goes before the name table; a property holding an empty text still counts
// and yields no page. For a field in frmSetupComm the walk ends at the dialog with
// "comm-port.html". A dialog that matches nothing leads on to its parent, so one owned by the
// frame gets the page of the current view.
QString frmMDIMain::helpPageFor(const QWidget* widget) const
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const QVariant page = w->property("helpPage"); page.isValid())
            return page.toString();
        for (const auto& entry : kDialogHelpPages)
            if (w->objectName() == QLatin1String(entry.objectName))
                return QString::fromLatin1(entry.page);
        if (w == this)
            return QString::fromLatin1(kViewHelpPages[static_cast<std::size_t>(CurrentView)]);
    }
    return {};
}

void frmMDIMain::showHelpPage(const QString& page)
{
    // The part from '#' on names a place inside the page, not a file: "report.html#margins" is
    // looked up as "report.html", while showPage gets the full text.
    const QString file = QDir(helpFolder()).filePath(page.section(QLatin1Char('#'), 0, 0));
    if (!QFileInfo::exists(file)) {
        m_prompter->ask("KOLVEN", "The help file cannot be found:\r\n" + QDir::toNativeSeparators(file).toStdString(),
                        kolven::Buttons::Ok, kolven::Icon::Exclamation);
        return;
    }

    // A window behind a modal dialog takes no input, so over one the help window
    // belongs to that dialog until it closes.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    if (!m_helpWindow) {
        m_helpWindow = new kolven::HelpWindow(helpFolder(), owner);
    } else if (m_helpWindow->parentWidget() != owner) {
        // setParent hides the window and can move it, so its geometry is saved and restored.
        // Qt::Window keeps it a separate window instead of embedding it in the owner.
        const QRect geometry = m_helpWindow->geometry();
        m_helpWindow->setParent(owner, Qt::Window);
        m_helpWindow->setGeometry(geometry);
    }
    // The unique connection keeps repeated F1 presses in one dialog from stacking up calls.
    if (auto* dialog = qobject_cast<QDialog*>(owner); dialog && owner != this)
        connect(dialog, &QDialog::finished, this, &frmMDIMain::reclaimHelpWindow, Qt::UniqueConnection);
    m_helpWindow->showPage(page);
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

// Runs while the finished dialog still exists. Left as its child, the help window would be deleted
// together with the dialog.
void frmMDIMain::reclaimHelpWindow()
{
    if (!m_helpWindow || m_helpWindow->parentWidget() == this)
        return;
    // Read before setParent, which hides the window; a help window that was already hidden stays
    // hidden.
    const bool shown = m_helpWindow->isVisible();
    const QRect geometry = m_helpWindow->geometry();
    m_helpWindow->setParent(this, Qt::Window);
    m_helpWindow->setGeometry(geometry);
    if (shown)
        m_helpWindow->show();
}
