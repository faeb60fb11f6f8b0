#include "frmMDIMain.h"

#include "ToolbarIconEngine.h"

#include "shell/core/DataTransfer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using kolven::ToolbarIconEngine;
using Glyph = kolven::ToolbarIconEngine::Glyph;

namespace {

// The entries of the transfer menus by selection index; index 2 has no entry
// and index 3 is the separator.
struct TransferEntry {
    int selection;
    const char* caption;
};
constexpr TransferEntry kTransferEntries[] = {
    {kolven::kSelectSetup, "&Set-up Data"}, {kolven::kSelectShift, "S&hift Data"}, {kolven::kSelectAll, "&All"}};

} // namespace

std::span<const frmMDIMain::Command> frmMDIMain::commands()
{
    using F = frmMDIMain;
    // The disabled commands without a handler open windows that are not part of this program yet.
    // name, text, shortcut, flags, member; click or toggle; toolbar tip and image
    static const Command table[] = {
        {"mnuFileNew", "&New...", "Ctrl+N", 0, &F::mnuFileNew, &F::mnuFileNew_Click, nullptr, "New...", Glyph::New},
        {"mnuFileOpen", "&Open...", "Ctrl+O", 0, &F::mnuFileOpen, &F::mnuFileOpen_Click, nullptr, "Open...",
         Glyph::Open},
        {"mnuFileSave", "&Save", "Ctrl+S", 0, &F::mnuFileSave, &F::mnuFileSave_Click, nullptr, "Save", Glyph::Save},
        {"mnuFileSaveAs", "Save &As...", "", 0, &F::mnuFileSaveAs, &F::mnuFileSaveAs_Click},
        {"mnuFileExport", "Export Shift Data...", "Ctrl+X", 0, &F::mnuFileExport, &F::mnuFileExport_Click},
        {"mnuFileExportTrend", "Export &Trend...", "", 0, &F::mnuFileExportTrend, &F::mnuFileExportTrend_Click},
        {"mnuFileDownloadProgram", "&Download Program", "", 0, &F::mnuFileDownloadProgram,
         &F::mnuFileDownloadProgram_Click},
        {"mnuFileUploadProgram", "Upload Pro&gram...", "", 0, &F::mnuFileUploadProgram, &F::mnuFileUploadProgram_Click},
        {"mnuFilePrintSetup", "&Report Setup", "", 0, &F::mnuFilePrintSetup, &F::mnuFilePrintSetup_Click},
        {"mnuFilePrint", "&Print Report...", "Ctrl+P", 0, &F::mnuFilePrint, &F::mnuFilePrint_Click, nullptr, "Print",
         Glyph::Print},
        {"mnuFilePrintPreview", "Print Pre&view...", "", 0, &F::mnuFilePrintPreview, &F::mnuFilePrintPreview_Click},
        {"mnuFileExit", "E&xit", "", 0, &F::mnuFileExit, &F::mnuFileExit_Click},
        {"mnuEditOfflineEditing", "Enable &Offline Editing", "F2", Checkable, &F::mnuEditOfflineEditing, nullptr,
         &F::OfflineEditingSwitch},
        {"mnuEditCommPort", "Co&mm Port", "Ctrl+M", 0, &F::mnuEditCommPort, &F::mnuEditCommPort_Click},
        {"mnuEditPasscode", "Set-up Passcode", "", StartsDisabled, &F::mnuEditPasscode, &F::mnuEditPasscode_Click},
        {"mnuViewOnline", "O&nline Data", "F3", Checkable, &F::mnuViewOnline, &F::mnuViewOnline_Click},
        {"mnuViewOffline", "O&ffline Data", "", Checkable | StartsChecked, &F::mnuViewOffline,
         &F::mnuViewOffline_Click},
        {"mnuViewTargetBoardStatus", "&Target Board Interface", "F5", 0, &F::mnuViewTargetBoardStatus,
         &F::mnuViewTargetBoardStatus_Click, nullptr, "Target Board Interface", Glyph::TargetBoard},
        {"mnuHelpHelpTopics", "&Help Topics", "Ctrl+H", 0, &F::mnuHelpHelpTopics, &F::mnuHelpHelpTopics_Click},
        {"mnuHelpAbout", "&About KOLVEN", "", 0, &F::mnuHelpAbout, &F::mnuHelpAbout_Click},
        // Toolbar only.
        {"tbrOfflineEdit", "Offline Edit", "", Checkable, &F::tbrOfflineEdit, nullptr, &F::OfflineEditingSwitch,
         "Offline Edit", Glyph::OfflineEdit},
        {"tbrUpload", "Upload", "", 0, &F::tbrUpload, &F::tbrUpload_Click, nullptr, "Upload (save) Settings",
         Glyph::Upload},
        {"tbrDownload", "Download Data", "", 0, &F::tbrDownload, &F::tbrDownload_Click, nullptr,
         "Download (restore) Settings", Glyph::Download},
    };
    return table;
}

// Turns one table row into an action owned by the frame. The caller stores the pointer.
QAction* frmMDIMain::makeAction(const Command& command)
{
    auto* action = new QAction(tr(command.text), this);
    action->setObjectName(QString::fromLatin1(command.name));
    // Portable text reads names such as "Ctrl+N" the same way under any interface language. An
    // empty text gives an empty sequence, which means no shortcut.
    action->setShortcut(QKeySequence::fromString(QString::fromLatin1(command.keys), QKeySequence::PortableText));
    // Tests the first character, so a row without a tip needs an empty string here, not a null
    // pointer.
    if (*command.tip)
        action->setToolTip(tr(command.tip));
    if (command.glyph)
        action->setIcon(ToolbarIconEngine::icon(*command.glyph));
    // The toolbar shows the images; the menus stay text only.
    action->setIconVisibleInMenu(false);
    // The action is made checkable before its mark is set, since a mark has meaning only on a
    // checkable action. The row of mnuViewOffline has both flags and so starts checked, in step
    // with the OFFLINE text the status bar starts with.
    action->setCheckable(command.flags & Checkable);
    action->setChecked(command.flags & StartsChecked);
    action->setEnabled(!(command.flags & StartsDisabled));
    // triggered comes from a user's choice or trigger(), not from setChecked, so code can correct
    // a mark without running the handler again. For a checkable entry Qt flips the mark before the
    // handler runs; for mnuViewOnline and mnuViewOffline, ApplyOnlineModeHandler later sets both
    // marks from the mode in effect.
    if (command.click)
        connect(action, &QAction::triggered, this, command.click);
    // Passes the state after the click: choosing an unchecked Offline Edit calls
    // OfflineEditingSwitch(true).
    if (command.toggle)
        connect(action, &QAction::triggered, this, command.toggle);
    return action;
}

void frmMDIMain::createActions()
{
    // Writes each new action into the member its row names, so a new command needs a member and a
    // row but no code here.
    for (const Command& command : commands())
        this->*command.action = makeAction(command);

    // Each selection gets one upload and one download action, stored at the slot of its own
    // number. Slots without an entry are not filled here, so code walking these arrays has to
    // allow for them.
    for (const auto& entry : kTransferEntries) {
        const QString caption = tr(entry.caption);
        const int s = entry.selection;
        auto* up = new QAction(caption, this);
        up->setObjectName(QStringLiteral("mnuFileUploadData"));
        up->setData(s);
        // The number is captured by value, because the loop variable is gone when the entry is
        // chosen.
        connect(up, &QAction::triggered, this, [this, s] { mnuFileUploadData_Click(s); });
        mnuFileUploadData[static_cast<std::size_t>(s)] = up;
        auto* down = new QAction(caption, this);
        down->setObjectName(QStringLiteral("mnuFileDownloadData"));
        down->setData(s);
        connect(down, &QAction::triggered, this, [this, s] { mnuFileDownloadData_Click(s); });
        mnuFileDownloadData[static_cast<std::size_t>(s)] = down;
    }

    // The entries follow the order of ViewForms, numbered from 1 for the user: view 0 gets the
    // text "&1" plus its caption, which makes 1 its access key.
    for (int i = 0; i < static_cast<int>(mnuWindowForm.size()); ++i) {
        auto* action =
            new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(ViewForms[static_cast<std::size_t>(i)].caption), this);
        action->setObjectName(QStringLiteral("mnuWindowForm"));
        action->setCheckable(true);
        action->setData(i);
        // The marks are set from CurrentView as it stands after ShowView, not from the entry
        // chosen, so they show the view that is really current.
        connect(action, &QAction::triggered, this, [this, i] {
            ShowView(i);
            // Choosing the entry already checked toggled its mark off; put it back.
            for (std::size_t j = 0; j < mnuWindowForm.size(); ++j)
                mnuWindowForm[j]->setChecked(static_cast<int>(j) == CurrentView);
        });
        mnuWindowForm[static_cast<std::size_t>(i)] = action;
    }
}

void frmMDIMain::createMenus()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(mnuFileNew);
    mnuFile->addAction(mnuFileOpen);
    mnuFile->addAction(mnuFileSave);
    mnuFile->addAction(mnuFileSaveAs);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileExport);
    mnuFile->addAction(mnuFileExportTrend);
    mnuFile->addSeparator();
    mnuFileUpload = mnuFile->addMenu(tr("&Upload (save) Data"));
    mnuFileUpload->setObjectName(QStringLiteral("mnuFileUpload"));
    mnuFile->addAction(mnuFileDownloadProgram);
    mnuFile->addAction(mnuFileUploadProgram);
    mnuFileDownload = mnuFile->addMenu(tr("Dow&nload (restore) Data"));
    mnuFileDownload->setObjectName(QStringLiteral("mnuFileDownload"));
    auto* compare = mnuFile->addAction(tr("Compare with Board..."));
    compare->setObjectName(QStringLiteral("mnuFileCompareBoard"));
    connect(compare, &QAction::triggered, this, &frmMDIMain::mnuFileCompareBoard_Click);
    for (QMenu* menu : {mnuFileUpload, mnuFileDownload}) {
        auto& entries = menu == mnuFileUpload ? mnuFileUploadData : mnuFileDownloadData;
        menu->addAction(entries[0]);
        menu->addAction(entries[1]);
        menu->addSeparator();
        menu->addAction(entries[4]);
    }
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFilePrintSetup);
    mnuFile->addAction(mnuFilePrint);
    mnuFile->addAction(mnuFilePrintPreview);
    mnuFile->addSeparator();
    // The set-up files used last; shown only while there are some.
    for (std::size_t i = 0; i < mnuFileRecent.size(); ++i) {
        auto* recent = mnuFile->addAction(QString());
        recent->setObjectName(QStringLiteral("mnuFileRecent"));
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, [this, i] { openRecentFile(i); });
        mnuFileRecent[i] = recent;
    }
    m_recentSeparator = mnuFile->addSeparator();
    m_recentSeparator->setVisible(false);
    connect(mnuFile, &QMenu::aboutToShow, this, &frmMDIMain::updateRecentFiles);
    updateRecentFiles();
    mnuFile->addAction(mnuFileExit);

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(mnuEditOfflineEditing);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuEditCommPort);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuEditPasscode);

    mnuView = menuBar()->addMenu(tr("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuView->addAction(mnuViewOnline);
    mnuView->addAction(mnuViewOffline);
    mnuView->addSeparator();
    mnuView->addAction(mnuViewTargetBoardStatus);
    auto* eventLog = mnuView->addAction(tr("&Event Log"));
    eventLog->setObjectName(QStringLiteral("mnuViewEventLog"));
    connect(eventLog, &QAction::triggered, this, &frmMDIMain::mnuViewEventLog_Click);

    mnuWindow = menuBar()->addMenu(tr("&Window"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    for (QAction* action : mnuWindowForm)
        mnuWindow->addAction(action);

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->addAction(mnuHelpHelpTopics);
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuHelpAbout);
}

// Reuses the menu actions for the plain buttons and builds the two transfer buttons by hand, since
// those also need a drop-down menu.
void frmMDIMain::createToolBars()
{
    Toolbar1 = addToolBar(tr("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Stops a right click from reaching the main window, whose standard popup would let the user
    // hide the toolbar.
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);

    // An empty widget four pixels wide, which sets the first button off from the edge.
    auto* placeHolder = new QWidget(Toolbar1);
    placeHolder->setObjectName(QStringLiteral("PlaceHolder"));
    placeHolder->setFixedWidth(4);
    Toolbar1->addWidget(placeHolder);
    Toolbar1->addAction(mnuFileNew);
    Toolbar1->addAction(mnuFileOpen);
    Toolbar1->addAction(mnuFileSave);
    Toolbar1->addSeparator();
    Toolbar1->addAction(mnuFilePrint);
    Toolbar1->addSeparator();
    Toolbar1->addAction(tbrOfflineEdit);
    Toolbar1->addSeparator();

    // Buttons 10 and 11: a click moves everything, the drop-down one group.
    auto makeTransferButton = [this](QAction* action, bool upload) {
        // The frame owns the menu, as QToolButton::setMenu does not take ownership.
        auto* menu = new QMenu(this);
        menu->setObjectName(upload ? QStringLiteral("UploadDropDown") : QStringLiteral("DownloadDropDown"));
        // A negative selection makes a greyed entry with no handler behind it.
        const auto add = [&](const QString& text, int selection) {
            QAction* entry = menu->addAction(text);
            if (selection < 0) {
                entry->setEnabled(false);
                return;
            }
            // Everything is captured by value because the entry is chosen long after this helper
            // has returned. The choice takes the same path as the File menu: Shift Data on the
            // upload button calls UploadCommand(kSelectShift), as mnuFileUploadData_Click does for
            // that entry.
            connect(entry, &QAction::triggered, this, [this, upload, selection] {
                if (upload)
                    UploadCommand(selection);
                else
                    DownloadCommand(selection);
            });
        };
        add(tr("Set-up Data"), kolven::kSelectSetup);
        add(tr("Shift Data"), kolven::kSelectShift);
        add(tr("Label Data"), -1); // the data set has no label data
        menu->addSeparator();
        add(tr("All"), kolven::kSelectAll);

        auto* button = new QToolButton(Toolbar1);
        // The default action supplies the icon, tip and enabled state, and a click on the button's
        // main part triggers it.
        button->setDefaultAction(action);
        button->setMenu(menu);
        // Splits off a separate arrow for the menu, so the main part still moves everything with
        // one click.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setFocusPolicy(Qt::NoFocus); // as the toolbar's other buttons: no Tab stop
        button->setObjectName(upload ? QStringLiteral("Upload") : QStringLiteral("Download Data"));
        Toolbar1->addWidget(button);
        return button;
    };
    m_uploadButton = makeTransferButton(tbrUpload, true);
    m_downloadButton = makeTransferButton(tbrDownload, false);
    Toolbar1->addSeparator();
    Toolbar1->addAction(mnuViewTargetBoardStatus);

    // The toolbar makes these buttons itself when an action is added, so they can be named only
    // afterwards. The two transfer buttons got their names when they were built.
    const std::pair<QAction*, const char*> keys[] = {{mnuFileNew, "New"},
                                                     {mnuFileOpen, "Open"},
                                                     {mnuFileSave, "Save"},
                                                     {mnuFilePrint, "Print"},
                                                     {tbrOfflineEdit, "Offline Edit"},
                                                     {mnuViewTargetBoardStatus, "Target Board Interface"}};
    for (const auto& [action, key] : keys) {
        // widgetForAction gives null for an action that is not on the toolbar, and such an entry
        // is skipped.
        if (QWidget* button = Toolbar1->widgetForAction(action))
            button->setObjectName(QString::fromLatin1(key));
    }
}
